// The stage-select tree (LevelManagerData::StageSelectDatas) and the record
// of the last node the player selected on the world map. Design data.
#pragma once

#include "app/records/AssetReference.h"
#include "dimensions/DimensionIds.h"
#include "playerdata/LevelUnlock.h"
#include "progression/ProgressionIds.h"
#include "progression/RegionData.h"
#include "ui/widgets/GameNotification.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// What selecting a stage-select entry does.
enum class StageSelectType : std::int32_t {
    Scenario = 0,   // lists the regions of SubData.RegionIds with a difficulty choice
    Arena = 1,      // opens the arena screen
    Dimension = 2,  // lists its SubDatas
    Dungeon = 3,    // opens the dungeon screen on the first of DungeonIds
    Hunter = 4,     // opens the hunter screen for the first of HunterIds
    Compass = 5,    // opens the compass screen
    Trial = 6,      // opens the trial screen
    WorldMap = 7,   // opens the world map screen over this one
};
BOOST_DESCRIBE_ENUM(StageSelectType, Scenario, Arena, Dimension, Dungeon, Hunter, Compass, Trial, WorldMap)

struct StageSelectData {
    std::string StageText;
    // The entry is not drawn.
    bool IsDisabled = false;
    Valdrenn::LevelUnlock LevelUnlock;
    Valdrenn::GameNotification GameNotification;
    StageSelectType StageType = StageSelectType::Scenario;
    // Regions a Scenario entry lists (read from the entry's SubData).
    std::optional<std::vector<VelkoRegionId>> RegionIds;
    std::optional<std::vector<VelkoDimensionStageId>> DungeonIds;
    std::optional<std::vector<VelkoHunterId>> HunterIds;
    // The nested entry holding a Scenario entry's regions.
    std::shared_ptr<StageSelectData> SubData;
    // The child entries of a Dimension entry.
    std::optional<std::vector<std::shared_ptr<StageSelectData>>> SubDatas;
    // Picture of the entry (asset group "Icons").
    AssetReference SpriteAsset;
};
BOOST_DESCRIBE_STRUCT(StageSelectData, (),
                      (StageText, IsDisabled, LevelUnlock, GameNotification, StageType, RegionIds, DungeonIds,
                       HunterIds, SubData, SubDatas, SpriteAsset))

// The node last selected on the world map, stored as JSON under
// "{userId}-LastSelectedNode" in the device store.
struct LastSelectedNodeData {
    std::int32_t Chapter = 0;
    std::int32_t Level = 0;
    QuestTypes QuestType = QuestTypes::DangerousTargetChurch;
    NodeTypes NodeType = NodeTypes::Normal;
};
BOOST_DESCRIBE_STRUCT(LastSelectedNodeData, (), (Chapter, Level, QuestType, NodeType))

}  // namespace Valdrenn

// Type tables built once, in StageSelectData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::StageSelectData, Valdrenn::LastSelectedNodeData)
