// World-map event records: runtime events and nodes built from a server
// record, the in-progress rule and their texts.
#include "progression/stages/WorldMapEvent.h"

#include "app/gamedata/GameDataRecords.h"
#include "framework/JsonExtensions.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "webapi/Websocket/WSRecords.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <exception>

VALDRENN_RECORD_TABLES(Valdrenn::EventTier, Valdrenn::WorldMapEventNode, Valdrenn::WorldMapEventData)

namespace Valdrenn {

// Entries are matched to template nodes by position, so the list order must be kept as stored. A
// parse error is caught here, so the event can still be built without progress.
std::vector<WSWorldMapEventNode> ReadEventNodeProgress(const WSWorldMapEvent& record)
{
    if (!record.Data) {
        return {};
    }
    try {
        return VelkoCore::JsonExtensions::DeserializeJson<std::vector<WSWorldMapEventNode>>(*record.Data);
    } catch (const std::exception& error) {
        // Every node then counts 0 completions and matches every quest node.
        engine::Debug::LogErrorFormat("World-map event {0} (event id {1}): node progress is not a list: {2}",
                                      record.Id, record.EventId, error.what());
        return {};
    }
}

bool WorldMapEventNode::IsInProgress(const WorldMapEventData& eventData) const
{
    // A non-boss node at 3 of 3 is finished even while the event runs, and one with target 0 is
    // finished from the start.
    if (!IsBoss && CurrentCompletionCount >= TargetCompletionCount) {
        return false;
    }
    // Read once so that both ends are compared with the same instant. With a duration of 3600
    // seconds, a node started at 12:00:00 still runs at 13:00:00 and has ended just after.
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    return eventData.EventStartTime <= now && now <= eventData.EventExpiryTime();
}

std::shared_ptr<WorldMapEventNode> WorldMapEventNode::ToWorldMapEventNode(std::int32_t index,
                                                                          const WSWorldMapEvent& record) const
{
    // Parses the record's JSON on each call; a caller converting several nodes should read the
    // list once and use the other overload, as GetEventFromData does.
    return ToWorldMapEventNode(index, ReadEventNodeProgress(record), record.Id);
}

std::shared_ptr<WorldMapEventNode> WorldMapEventNode::ToWorldMapEventNode(
    std::int32_t index, const std::vector<WSWorldMapEventNode>& progress, std::int32_t id) const
{
    // Copied field by field, so a field added to the class keeps its default in runtime nodes
    // until it is also set here. EventStage is copied as a pointer.
    auto node = std::make_shared<WorldMapEventNode>();
    node->Id = id;
    node->QuestNodeIds = QuestNodeIds;
    node->IsBoss = IsBoss;
    node->TargetCompletionCount = TargetCompletionCount;
    node->EventStage = EventStage;
    node->EasyLevelFactor = EasyLevelFactor;
    node->NormalLevelFactor = NormalLevelFactor;
    node->HardLevelFactor = HardLevelFactor;
    node->DifficultySpawnInfos = DifficultySpawnInfos;
    node->DifficultyBossSpawnInfos = DifficultyBossSpawnInfos;
    // With 3 progress entries, index 2 reads the last one, while index 3 or a negative index falls
    // back to a default entry.
    const bool inList = index >= 0 && static_cast<std::size_t>(index) < progress.size();
    const WSWorldMapEventNode entry = inList ? progress[static_cast<std::size_t>(index)] : WSWorldMapEventNode{};
    // Stored progress of 7 against a target of 5 becomes 5. The cap applies to boss nodes too,
    // though their count does not end them.
    node->CurrentCompletionCount = std::min(entry.NodeProgress, TargetCompletionCount);
    node->NodeId = entry.NodeId;
    return node;
}

std::string WorldMapEventNode::ToString() const
{
    return fmt::format("{0}: {1}\n{2}: {3}\n{4}: {5}", "IsBoss", IsBoss ? "True" : "False", "TargetCompletionCount",
                       TargetCompletionCount, "CurrentCompletionCount", CurrentCompletionCount);
}

bool WorldMapEventData::AnyNodeInProgress() const
{
    // Null nodes count as not in progress, so an event with no usable node gives false.
    return std::any_of(Nodes.begin(), Nodes.end(),
                       [this](const std::shared_ptr<WorldMapEventNode>& node) { return node && node->IsInProgress(*this); });
}

std::string WorldMapEventData::ToString() const
{
    std::string nodes;
    for (std::size_t i = 0; i < Nodes.size(); ++i) {
        if (i > 0) {
            nodes += "\n";
        }
        // A null node leaves an empty line, keeping the nodes after it apart from those before.
        nodes += Nodes[i] ? Nodes[i]->ToString() : std::string();
    }
    // A value outside the enum prints as empty text.
    const char* availability = boost::describe::enum_to_string(AvailabilityType, "");
    return fmt::format("Nodes: {0}\n{1}: {2}\nEventName: {3}\n{4}: {5}\n{6}: {7}\n{8}: [{9} - {10}]", nodes,
                       "EventId", EventId, EventName, "EventDurationInSeconds", EventDurationInSeconds,
                       "AvailabilityType", availability, "Availability", Availability.TimeStart().ToString(),
                       Availability.TimeEnd().ToString());
}

std::shared_ptr<WorldMapEventData> WorldMapEventManagerData::GetEventFromData(const WSWorldMapEvent& record) const
{
    // Null templates are skipped, and the first match wins if two templates share an EventId.
    const auto found = std::find_if(WorldMapEvents.begin(), WorldMapEvents.end(),
                                    [&](const std::shared_ptr<WorldMapEventData>& event) {
                                        return event && event->EventId == record.EventId;
                                    });
    if (found == WorldMapEvents.end()) {
        return nullptr;
    }
    const WorldMapEventData& source = **found;
    // Building a new event leaves the template untouched. The tier list is copied, but the rewards
    // inside it are shared pointers to the same objects.
    auto event = std::make_shared<WorldMapEventData>();
    event->Availability = source.Availability;
    event->EventName = source.EventName;
    event->AvailabilityType = source.AvailabilityType;
    event->EventDurationInSeconds = source.EventDurationInSeconds;
    event->TieredEventRewards = source.TieredEventRewards;
    event->MinimumRequiredChapterIndex = source.MinimumRequiredChapterIndex;
    event->DifficultyCompleteRewards = source.DifficultyCompleteRewards;
    event->Id = record.Id;
    // Parsed once, ahead of the loop, and shared by all nodes.
    const std::vector<WSWorldMapEventNode> progress = ReadEventNodeProgress(record);
    for (std::size_t i = 0; i < source.Nodes.size(); ++i) {
        const WorldMapEventNode fallback;
        // A null template node becomes a default node instead of being dropped, because dropping
        // it would shift later nodes onto the wrong progress. In a list of A, null, C, node C
        // keeps index 2 and reads entry 2.
        const WorldMapEventNode& node = source.Nodes[i] ? *source.Nodes[i] : fallback;
        event->Nodes.push_back(node.ToWorldMapEventNode(static_cast<std::int32_t>(i), progress, record.Id));
    }
    event->RegionId = record.RegionId;
    event->EventId = record.EventId;
    // EventExpiryTime is computed from this value, so a record without a start moves both ends of
    // the window to the default date.
    event->EventStartTime = record.EventStartTime.value_or(engine::DateTime());
    return event;
}

}  // namespace Valdrenn
