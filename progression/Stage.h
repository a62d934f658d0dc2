// Stage: one playable stage: its level, map, objective, enemies and
// completion rewards. Only what the battle flow needs so far; the enemy
// generation and the rest of the stage rules join with the stage code.
// Design data; the battle plays a Clone of the stage it is given.
#pragma once

#include "dimensions/DimensionIds.h"
#include "battle/BossSpawnInfo.h"
#include "combat/records/UnitAttributeType.h"
#include "combat/units/SpawnInfo.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class StageQuest;

class Stage {
public:
    virtual ~Stage() = default;

    bool SkipVictoryAirDropAnimation = false;
    // Enemy level and item-level base; also the default random seed.
    std::int32_t Level = 0;
    std::int32_t ChapterIndex = 0;
    std::vector<SpawnInfo> SpawnInfos;
    std::shared_ptr<Valdrenn::BossSpawnInfo> BossSpawnInfo = std::make_shared<Valdrenn::BossSpawnInfo>();
    std::vector<std::shared_ptr<IDropable>> CompleteRewardList;
    // Inclusive item levels (x = min, y = max) of the stage's drops; set by Init.
    glm::ivec2 ItemLevelRange{0, 0};
    // The objective's id in QuestManagerData::StageQuests.
    std::string QuestId;
    // Killed enemies drop no random items.
    bool Simulation = false;
    // The inventory check before entering counts the enemies' item drops.
    bool IncludeItemMonsterDrops = false;
    // When set, units that are not heroes take their level from it.
    std::function<std::int32_t()> CustomLevelEvaluator;
    // The key of the map template in LevelManagerData::MapAssetReferences.
    std::int32_t MapId = 0;
    bool LastStageOfChapter = false;
    // The conversation given to the map's interactable ally.
    std::string EventNPCConversation;
    bool IsCompletableOnce = false;
    // The element given to every unit of the stage that has none.
    std::optional<UnitAttributeType> AttributeType;
    // The dimension stage this stage is, when it is one (a dimension or
    // dungeon battle); none for every other stage. Set when the stage is
    // built, never stored with the design data.
    std::optional<VelkoDimensionStageId> DimensionStageId;

    virtual std::int32_t RandomSeed() const { return Level; }
    // Sets ItemLevelRange from the stage level (with the upper spread).
    // The spawn lists are kept as they are.
    virtual void Init(bool hasBoss);
    // A copy: the spawn list, boss spawns, cached objective and level
    // evaluator are shared, the reward list is its own.
    virtual std::shared_ptr<Stage> Clone() const;

    // The objective: a copy of QuestManagerData::StageQuests[QuestId],
    // cached on first success; none for an unknown id (looked up again on
    // the next call).
    std::shared_ptr<StageQuest> GetQuestObject();
    // A new list of the completion rewards in ascending sort order (stable);
    // not rolled.
    std::vector<std::shared_ptr<IDropable>> GetRewards() const;

protected:
    // A copy resolves its objective again.
    void ForgetQuestObject() { _questObject.reset(); }

private:
    std::shared_ptr<StageQuest> _questObject;
};
BOOST_DESCRIBE_STRUCT(Stage, (),
                      (SkipVictoryAirDropAnimation, Level, ChapterIndex, SpawnInfos, BossSpawnInfo,
                       CompleteRewardList, ItemLevelRange, QuestId, Simulation, IncludeItemMonsterDrops, MapId,
                       LastStageOfChapter, EventNPCConversation, IsCompletableOnce, AttributeType))

}  // namespace Valdrenn

// Type tables built once, in Stage.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Stage)
