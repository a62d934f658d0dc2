// RegionData: one region of the story campaign with its quest nodes, and
// QuestNodeData, one node of a region (stage design data). Asked for a
// region difficulty, a node builds the Stage it offers (GetStage, in
// progression/stages/QuestNodeStages.cpp). The records are design data the
// game never changes (but for RegionId, given after each patch).
#pragma once

#include "app/records/AssetReference.h"
#include "combat/records/UnitAttributeType.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class Stage;
struct RegionData;

// Which quest-type stage template a Normal node plays, and its icon.
enum class QuestTypes : std::int32_t {
    DangerousTargetChurch = 0,
    Missing = 1,
    GoShopping = 2,
    DangerousTargetOutskirts = 3,
    GatherMedicalSupplies = 4,
    Escort = 5,
};
BOOST_DESCRIBE_ENUM(QuestTypes, DangerousTargetChurch, Missing, GoShopping, DangerousTargetOutskirts,
                    GatherMedicalSupplies, Escort)

// The kind of a node and the stage it offers.
enum class NodeTypes : std::int32_t {
    Normal = 0,  // the quest-type template of its QuestType
    Story = 1,   // its chapter's story stage while that chapter is current
    Event = 2,   // the stage of the world-map event running on it
    Boss = 3,    // the boss stage of its level
};
BOOST_DESCRIBE_ENUM(NodeTypes, Normal, Story, Event, Boss)

// One quest node of a region.
struct QuestNodeData {
    // The node's id within its region (a reference names region and id).
    std::int32_t QuestNodeIdentifier = 0;
    Valdrenn::QuestTypes QuestType = Valdrenn::QuestTypes::DangerousTargetChurch;
    Valdrenn::NodeTypes NodeType = Valdrenn::NodeTypes::Normal;
    // Story chapter, index from 0 into LevelManagerData::Chapters.
    std::int32_t Chapter = 0;
    // Base level at difficulty 0.
    std::int32_t Level = 0;
    // Anchored position of the node's button on its region's map panel.
    glm::vec2 AnchorPosition{0.0f, 0.0f};

    // Level + regionDifficulty x LevelsPerDifficulty (0 per step without
    // stage design data).
    std::int32_t GetNodeLevel(std::int32_t regionDifficulty) const;
    // The stage the node offers at `regionDifficulty` (the difficulty index
    // of the stage-select screen, 0 on the world map): always a fresh copy
    // the caller may change, or none when the player may not see the node
    // yet or its template is missing (logged). `available`: it may be
    // started now; `isStory`: it is the chapter's story stage. Needs the
    // player's user record (none without one).
    std::shared_ptr<Stage> GetStage(const RegionData& region, std::int32_t regionDifficulty, bool& available,
                                    bool& isStory) const;
};
BOOST_DESCRIBE_STRUCT(QuestNodeData, (), (QuestNodeIdentifier, QuestType, NodeType, Chapter, Level, AnchorPosition))

struct RegionData {
    // Title on the map, the stage select and the region list.
    std::string FriendlyName;
    // Size of the world map's scroll content while the region shows.
    glm::ivec2 RegionScrollSize{0, 0};
    // Anchored position of the region's map panel.
    glm::ivec2 RegionOffset{0, 0};
    // Unlocked once the player's highest stage level reaches it.
    std::optional<std::int32_t> RegionLevelUnlock;
    // Picture of the stage-select tile (asset group "Icons").
    AssetReference RegionSpriteAsset;
    // The region's quest nodes (none when the region has no list).
    std::optional<std::vector<std::shared_ptr<QuestNodeData>>> QuestNodeDatas
        = std::vector<std::shared_ptr<QuestNodeData>>{};
    // Left out of the automatic-battle region list.
    bool HideFromGPS = false;
    // Element of the region's stages, given to a stage whose node level is
    // above AttributeStartLevel (Neutral at or below it).
    UnitAttributeType AttributeType = UnitAttributeType::None;
    std::int32_t AttributeStartLevel = 0;
    // The region's key in LevelManagerData::RegionData, given by
    // LevelManagerData::OnAllDataLoaded after each patch (not stored).
    std::int32_t RegionId = 0;
};
BOOST_DESCRIBE_STRUCT(RegionData, (),
                      (FriendlyName, RegionScrollSize, RegionOffset, RegionLevelUnlock, RegionSpriteAsset,
                       QuestNodeDatas, HideFromGPS, AttributeType, AttributeStartLevel))

}  // namespace Valdrenn

// Type tables built once, in RegionData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::QuestNodeData, Valdrenn::RegionData)
