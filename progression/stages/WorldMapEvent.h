// World-map events: timed events on a region of the world map. A template
// (WorldMapEventData inside WorldMapEventManagerData::WorldMapEvents) lists
// its event nodes, reward tiers, rewards per difficulty and a duration; a
// server record (WSWorldMapEvent) names a template and a region and carries
// the nodes' progress, and WorldMapEventManagerData::GetEventFromData builds
// the runtime event from both. Runtime events share their templates' stages,
// reward lists and tiers: screens that change a stage work on a Clone.
#pragma once

#include "app/records/AssetReference.h"
#include "battle/BossSpawnInfo.h"
#include "combat/units/SpawnInfo.h"
#include "framework/DateTimeRange.h"
#include "framework/VelkoPair.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"
#include "progression/ProgressionIds.h"
#include "progression/stages/Stage.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace HalvaneWebAPIShared::Websocket {
struct WSWorldMapEvent;
struct WSWorldMapEventNode;
}  // namespace HalvaneWebAPIShared::Websocket

namespace Valdrenn {

using HalvaneWebAPIShared::Websocket::WSWorldMapEvent;
using HalvaneWebAPIShared::Websocket::WSWorldMapEventNode;
class WorldMapEventData;

// How an event template's availability is decided.
enum class DateTimeRangeType : std::int32_t { Available = 0, Unavailable = 1, DateTimeRange = 2 };
BOOST_DESCRIBE_ENUM(DateTimeRangeType, Available, Unavailable, DateTimeRange)

// One reward tier of an event, reached at a player and a global goal.
struct EventTier {
    std::vector<std::shared_ptr<IDropable>> Rewards;
    // Portrait of the quest giver (asset group "Avatars").
    AssetReference Avatar;
    std::string QuestGiver;
    std::string Story;
    std::string Task;

    friend bool operator==(const EventTier&, const EventTier&) = default;
};
BOOST_DESCRIBE_STRUCT(EventTier, (), (Rewards, Avatar, QuestGiver, Story, Task))
// The record layer compares a tier's rewards by their contents (its own ==
// compares the reward pointers, so a copied tier would differ).
inline void DescribeMarks(engine::serializer::Marks<EventTier>& marks) { marks.Info().equals = nullptr; }

// One node of an event: a stage on a quest node of the event's region with
// a completion target.
class WorldMapEventNode {
public:
    // The running instance's id (from the server record).
    std::int32_t Id = 0;
    // Quest nodes named by the design; carried into runtime nodes.
    std::vector<VelkoQuestNodeId> QuestNodeIds;
    // The quest node (its QuestNodeIdentifier) the node runs on; 0 makes it
    // generic, matching every quest node of the region.
    std::int32_t NodeId = 0;
    // A boss node stays in progress whatever its count.
    bool IsBoss = false;
    std::int32_t TargetCompletionCount = 0;
    // Completions so far (from the server record).
    std::int32_t CurrentCompletionCount = 0;
    std::shared_ptr<Stage> EventStage = std::make_shared<Stage>();
    float EasyLevelFactor = 0.8f;
    float NormalLevelFactor = 1.0f;
    float HardLevelFactor = 1.2f;
    std::map<Difficulties, std::vector<SpawnInfo>> DifficultySpawnInfos;
    std::map<Difficulties, std::vector<BossSpawnInfo>> DifficultyBossSpawnInfos;

    // Whether the node matches the quest node `questNodeIdentifier`.
    bool Matches(std::int32_t questNodeIdentifier) const { return NodeId == 0 || NodeId == questNodeIdentifier; }
    // False for a non-boss node whose count reached its target; otherwise
    // whether the server time lies in the event's window, both ends included.
    bool IsInProgress(const WorldMapEventData& eventData) const;
    // The runtime node at `index` of a template: the template's design
    // values with the record's id, and the count (capped at the target) and
    // node id of progress entry `index` (0 and generic past the list's end).
    std::shared_ptr<WorldMapEventNode> ToWorldMapEventNode(std::int32_t index, const WSWorldMapEvent& record) const;
    std::shared_ptr<WorldMapEventNode> ToWorldMapEventNode(std::int32_t index,
                                                           const std::vector<WSWorldMapEventNode>& progress,
                                                           std::int32_t id) const;
    std::string ToString() const;
};
BOOST_DESCRIBE_STRUCT(WorldMapEventNode, (),
                      (Id, QuestNodeIds, NodeId, IsBoss, TargetCompletionCount, CurrentCompletionCount, EventStage,
                       EasyLevelFactor, NormalLevelFactor, HardLevelFactor, DifficultySpawnInfos,
                       DifficultyBossSpawnInfos))

// An event: a template, or a running instance built from a server record.
class WorldMapEventData {
public:
    using TierKey = VelkoCore::VelkoPair<std::int32_t, std::int32_t>;  // (player goal, global goal)
    using TierEntry = VelkoCore::VelkoPair<TierKey, EventTier>;

    // The running instance's id (from the server record).
    std::int32_t Id = 0;
    // The template's id.
    std::int32_t EventId = 0;
    std::vector<std::shared_ptr<WorldMapEventNode>> Nodes;
    float PickRollFactor = 0.0f;
    std::vector<std::int32_t> PickRegionIds;
    std::string EventName;
    // The region the event runs on (from the server record).
    std::int32_t RegionId = 0;
    // Reward tiers in design order, keyed by their goals.
    std::vector<TierEntry> TieredEventRewards;
    std::map<Difficulties, std::vector<std::shared_ptr<IDropable>>> DifficultyCompleteRewards;
    float EventDurationInSeconds = 0.0f;
    // The chapter the player must have reached for the event's stages.
    std::int32_t MinimumRequiredChapterIndex = 0;
    DateTimeRangeType AvailabilityType = DateTimeRangeType::Available;
    Valdrenn::DateTimeRange Availability;
    // Start of the running instance (from the server record).
    engine::DateTime EventStartTime;

    engine::DateTime EventExpiryTime() const { return EventStartTime.AddSeconds(EventDurationInSeconds); }
    // Whether any node is in progress.
    bool AnyNodeInProgress() const;
    std::string ToString() const;
};
BOOST_DESCRIBE_STRUCT(WorldMapEventData, (),
                      (Id, EventId, Nodes, PickRollFactor, PickRegionIds, EventName, RegionId, TieredEventRewards,
                       DifficultyCompleteRewards, EventDurationInSeconds, MinimumRequiredChapterIndex,
                       AvailabilityType, Availability, EventStartTime))

// The progress entries of a server record: its Data read as a JSON list;
// empty without Data, and empty (logged) when Data is not such a list.
std::vector<WSWorldMapEventNode> ReadEventNodeProgress(const WSWorldMapEvent& record);

}  // namespace Valdrenn

// Type tables built once, in WorldMapEvent.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::EventTier, Valdrenn::WorldMapEventNode, Valdrenn::WorldMapEventData)
