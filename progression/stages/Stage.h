// Stage: one playable battle: its level, map, objective, enemies, boss,
// completion rewards, entry cost and the callbacks run when it ends.
// Templates live in LevelManagerData; every screen that enters a battle
// works on a Clone, adjusts it and hands it to the stage driver, which calls
// Init, spawns SpawnInfos and BossSpawnInfo, grants GetRewards on victory
// and runs the game-over callbacks. Also the chapter record (Chapter) and
// the map marker SpawnArea. Stages are shared by reference; main thread only.
#pragma once

#include "dimensions/DimensionIds.h"
#include "battle/BossSpawnInfo.h"
#include "battle/GameMode.h"
#include "items/Currency.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "combat/records/UnitAttributeType.h"
#include "combat/units/SpawnInfo.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/InsertionOrderedMap.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct GameStatistics;
class StageQuest;

// When the entry cost is taken.
enum class EntryConsumeType : std::int32_t {
    // The entering screen takes the cost before the map loads.
    ConsumeOnStart = 0,
    // The entering screen only checks the player holds it; victory takes it.
    ConsumeOnVictory = 1,
};
BOOST_DESCRIBE_ENUM(EntryConsumeType, ConsumeOnStart, ConsumeOnVictory)

enum class Difficulties : std::int32_t { Easy = 0, Normal = 1, Hard = 2 };
BOOST_DESCRIBE_ENUM(Difficulties, Easy, Normal, Hard)

class Stage {
public:
    using PreGameOverAction = std::function<void(Stage& stage, bool victory, GameMode mode)>;
    using GameOverAction = std::function<void(Stage& stage, bool victory, GameMode mode, const GameStatistics& stats)>;

    virtual ~Stage() = default;

    bool SkipVictoryAirDropAnimation = false;
    // Enemy level and item-level base; also the default random seed.
    std::int32_t Level = 0;
    std::int32_t ChapterIndex = 0;
    std::vector<SpawnInfo> SpawnInfos;
    std::shared_ptr<Valdrenn::BossSpawnInfo> BossSpawnInfo = std::make_shared<Valdrenn::BossSpawnInfo>();
    std::vector<std::shared_ptr<IDropable>> CompleteRewardList;
    // Further victory rewards, in design order; only the keys are granted
    // and shown.
    engine::InsertionOrderedMap<std::shared_ptr<IDropable>, float> CompleteReward;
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
    // The price of entering the stage; none: free.
    std::shared_ptr<Currency> EntryCost;
    EntryConsumeType ConsumeType = EntryConsumeType::ConsumeOnStart;
    // Runs first when the battle ends.
    PreGameOverAction PreGameOverCallback;
    // Run in order when the battle ends (empty entries are skipped).
    std::vector<GameOverAction> GameOverCallbacks;
    // The world-map node component the stage was opened from; none elsewhere.
    engine::Ref<engine::Component> QuestNode;
    // The difficulty chosen for an event stage.
    Difficulties Difficulty = Difficulties::Easy;
    // The dimension stage this stage is, when it is one (a dimension or
    // dungeon battle); none for every other stage. Set when the stage is
    // built, never stored with the design data.
    std::optional<VelkoDimensionStageId> DimensionStageId;

    virtual std::int32_t RandomSeed() const { return Level; }
    // Sets ItemLevelRange from the stage level (with the upper spread), then
    // stores GetSpawnInfo(true) and GetBossSpawnInfo(hasBoss).
    virtual void Init(bool hasBoss);
    // A copy: the boss spawns, entry cost, cached objective and callback
    // functions are shared; the reward list, reward table and callback list
    // are its own, so changing them never changes the source.
    virtual std::shared_ptr<Stage> Clone() const;

    // SpawnInfos; when it is empty and `loadDefaultIfEmpty`, a newly
    // generated list instead (not stored: Init stores it). Generation is
    // seeded with RandomSeed, so a seed always yields the same enemies.
    std::vector<SpawnInfo> GetSpawnInfo(bool loadDefaultIfEmpty) const;
    // BossSpawnInfo; when it has no spawns and `loadDefaultIfEmpty`, a new
    // record with the spawns of a boss set drawn for Level (the current
    // record when no set holds the level). The level argument some callers
    // pass is accepted and ignored.
    std::shared_ptr<Valdrenn::BossSpawnInfo> GetBossSpawnInfo(bool loadDefaultIfEmpty, std::int32_t level = 0) const;
    // True only for a completable-once stage whose QuestId the player's
    // completed quests do not hold (no user record: not held).
    bool IsNotCompletedYet() const;
    void InvokePreGameOverCallback(bool victory, GameMode mode);
    void InvokeGameOverCallback(bool victory, GameMode mode, const GameStatistics& stats);

    // The objective: a copy of QuestManagerData::StageQuests[QuestId],
    // cached on first success; none for an unknown id (looked up again on
    // the next call).
    std::shared_ptr<StageQuest> GetQuestObject();
    // A new list of CompleteRewardList followed by the keys of
    // CompleteReward, in ascending sort order (stable; an empty entry sorts
    // as 0); not rolled.
    std::vector<std::shared_ptr<IDropable>> GetRewards() const;

protected:
    // A copy resolves its objective again.
    void ForgetQuestObject() { _questObject.reset(); }

private:
    std::shared_ptr<StageQuest> _questObject;
};
BOOST_DESCRIBE_STRUCT(Stage, (),
                      (SkipVictoryAirDropAnimation, Level, ChapterIndex, SpawnInfos, BossSpawnInfo,
                       CompleteRewardList, CompleteReward, ItemLevelRange, QuestId, Simulation, IncludeItemMonsterDrops, MapId,
                       LastStageOfChapter, EventNPCConversation, IsCompletableOnce, AttributeType, EntryCost,
                       ConsumeType, Difficulty))

// One story chapter: its story stage. LevelManagerData::Chapters is indexed
// by chapter number from 0.
struct Chapter {
    std::shared_ptr<Valdrenn::Stage> Story;
};
BOOST_DESCRIBE_STRUCT(Chapter, (), (Story))

// A marker map templates may carry; no game code looks it up.
class SpawnArea final : public engine::CopyableComponent<SpawnArea, engine::Component> {};

}  // namespace Valdrenn

// Type tables built once, in Stage.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Stage, Valdrenn::Chapter)
