// The world-map event service: active list, queries and feed operations.
#include "progression/stages/WorldMapEventManager.h"

#include "app/GameDataManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/JsonExtensions.h"
#include "platform/engine/Debug.h"
#include "progression/RegionData.h"

#include <algorithm>

namespace Valdrenn {
namespace {

using NodePointer = WorldMapEventManager::NodePointer;

// Among the event's nodes matching the quest node: the first in progress,
// else the first; none when no node matches.
NodePointer ChooseNode(const WorldMapEventData& event, std::int32_t questNodeIdentifier)
{
    NodePointer first;
    for (const NodePointer& node : event.Nodes) {
        if (!node || !node->Matches(questNodeIdentifier)) {
            continue;
        }
        if (node->IsInProgress(event)) {
            return node;
        }
        if (!first) {
            first = node;
        }
    }
    return first;
}

}  // namespace

void WorldMapEventManager::Initialize()
{
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        _gameDataToken = data->GameDataUpdate([self = engine::Ref<WorldMapEventManager>(this)](
                                                  const std::shared_ptr<GameData>& record) {
            if (WorldMapEventManager* manager = self.get()) {
                manager->GameDataUpdated(record);
            }
        });
        _subscribed = true;
    }
}

void WorldMapEventManager::Destroy()
{
    if (_subscribed) {
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
            data->RemoveGameDataUpdate(_gameDataToken);
        }
        _subscribed = false;
    }
}

void WorldMapEventManager::GameDataUpdated(const std::shared_ptr<GameData>& record)
{
    // The cache keeps the events built before the reload until the next
    // rebuild.
    if (std::dynamic_pointer_cast<WorldMapEventManagerData>(record)) {
        _activeEvents.clear();
    }
}

const std::vector<WorldMapEventManager::EventPointer>& WorldMapEventManager::GetActiveEvents(bool forceRefresh)
{
    if (_cachedActiveEvents && !forceRefresh) {
        return *_cachedActiveEvents;
    }
    std::vector<EventPointer> events;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<WorldMapEventManagerData> design = data != nullptr ? data->WorldMapEventManager() : nullptr;
    if (design) {
        for (const WSWorldMapEvent& record : _activeEvents) {
            if (EventPointer event = design->GetEventFromData(record)) {
                events.push_back(std::move(event));
            }
        }
    }
    _cachedActiveEvents = std::move(events);
    return *_cachedActiveEvents;
}

void WorldMapEventManager::Rebuild()
{
    _cachedActiveEvents.reset();
    GetActiveEvents(true);
}

std::vector<WorldMapEventManager::EventPointer> WorldMapEventManager::GetEventOnRegion(std::int32_t regionId,
                                                                                         bool checkForActiveEvents)
{
    std::vector<EventPointer> result;
    for (const EventPointer& event : GetActiveEvents(false)) {
        if (event->RegionId == regionId && (!checkForActiveEvents || event->AnyNodeInProgress())) {
            result.push_back(event);
        }
    }
    return result;
}

WorldMapEventManager::EventPointer WorldMapEventManager::GetEventOnNode(std::int32_t regionId,
                                                                        std::int32_t questNodeIdentifier,
                                                                        NodePointer& currentActiveNode)
{
    currentActiveNode.reset();
    for (const EventPointer& event : GetActiveEvents(false)) {
        if (event->RegionId != regionId || !event->AnyNodeInProgress()) {
            continue;
        }
        if (NodePointer node = ChooseNode(*event, questNodeIdentifier)) {
            currentActiveNode = std::move(node);
            return event;
        }
    }
    return nullptr;
}

WorldMapEventManager::EventPointer WorldMapEventManager::GetEventOnNode(const QuestNodeData& questNode,
                                                                        const RegionData& region,
                                                                        NodePointer& currentActiveNode)
{
    return GetEventOnNode(region.RegionId, questNode.QuestNodeIdentifier, currentActiveNode);
}

WorldMapEventManager::NodePointer WorldMapEventManager::GetWorldMapEventNodeFromQuestNode(
    std::int32_t regionId, std::int32_t questNodeIdentifier, EventPointer& eventData)
{
    eventData.reset();
    for (const EventPointer& event : GetActiveEvents(false)) {
        if (event->RegionId != regionId) {
            continue;
        }
        const bool offers = std::any_of(event->Nodes.begin(), event->Nodes.end(), [&](const NodePointer& node) {
            return node && (node->NodeId == 0 || (node->NodeId == questNodeIdentifier && node->IsInProgress(*event)));
        });
        if (offers) {
            eventData = event;
            return ChooseNode(*event, questNodeIdentifier);
        }
    }
    return nullptr;
}

// ------------------------------------------------------------------ feed

void WorldMapEventManager::InitEventData(std::vector<WSWorldMapEvent> records)
{
    _activeEvents = std::move(records);
    Rebuild();
    WorldMapEventGetEvent.Invoke();
}

void WorldMapEventManager::UpdateEventData(const std::optional<WSWorldMapEvent>& record)
{
    if (!record) {
        return;
    }
    const auto known = std::find_if(_activeEvents.begin(), _activeEvents.end(),
                                    [&](const WSWorldMapEvent& entry) { return entry.Id == record->Id; });
    if (known != _activeEvents.end()) {
        *known = *record;
    } else {
        _activeEvents.push_back(*record);
    }
    Rebuild();
    EventPointer updated;
    for (const EventPointer& event : *_cachedActiveEvents) {
        if (event->EventId == record->EventId) {
            updated = event;
            break;
        }
    }
    WorldMapEventUpdateEvent.Invoke(updated);
}

void WorldMapEventManager::StopEvent(const std::optional<WSWorldMapEvent>& record)
{
    if (!record) {
        return;
    }
    EventPointer stopped;
    if (_cachedActiveEvents) {
        for (const EventPointer& event : *_cachedActiveEvents) {
            if (event->Id == record->Id) {
                stopped = event;
                break;
            }
        }
    }
    const auto removed = std::erase_if(_activeEvents, [&](const WSWorldMapEvent& entry) { return entry.Id == record->Id; });
    engine::Debug::LogFormat("[StopEvent] Removed {0} events.", removed);
    Rebuild();
    WorldMapEventStopEvent.Invoke(stopped);
}

void WorldMapEventManager::GetLeaderboard(const std::optional<WSWorldMapEventLeaderboardData>& data)
{
    if (!data) {
        return;
    }
    _leaderboardDatas[data->Id] = *data;
    WorldMapEventLeaderboardUpdateEvent.Invoke(_leaderboardDatas[data->Id]);
}

void WorldMapEventManager::GetScore(const std::optional<WSWorldMapEventScoreData>& scoreData)
{
    if (!scoreData) {
        return;
    }
    _scoreDatas[scoreData->Id] = *scoreData;
    WorldMapEventScoreGetEvent.Invoke(_scoreDatas[scoreData->Id]);
}

void WorldMapEventManager::UpdateScore(const std::optional<WSWorldMapEventScoreData>& scoreData)
{
    if (!scoreData) {
        return;
    }
    _scoreDatas[scoreData->Id] = *scoreData;
    WorldMapEventScoreUpdateEvent.Invoke(_scoreDatas[scoreData->Id]);
}

const WSWorldMapEventLeaderboardData* WorldMapEventManager::Leaderboard(std::int32_t eventInstanceId) const
{
    const auto found = _leaderboardDatas.find(eventInstanceId);
    return found != _leaderboardDatas.end() ? &found->second : nullptr;
}

const WSWorldMapEventScoreData* WorldMapEventManager::Score(std::int32_t eventInstanceId) const
{
    const auto found = _scoreDatas.find(eventInstanceId);
    return found != _scoreDatas.end() ? &found->second : nullptr;
}

// -------------------------------------------------------------- requests

void WorldMapEventManager::SendWebSocketWorldMapEventGet(std::optional<std::int32_t> eventId,
                                                         EventListCallback callback)
{
    using HalvaneWebAPIShared::Websocket::WSGameSync;
    // No id (or 0) asks for every running event, an id for that instance.
    const bool one = eventId && *eventId != 0;
    WSGameSync request(kWorldMapEventGetSync, std::optional<std::vector<std::int32_t>>());
    if (one) request.Data = std::to_string(*eventId);
    IGameHub::GameSyncCallback answered = [self = engine::Ref<WorldMapEventManager>(this), one,
                                           callback = std::move(callback)](const WSGameSync& answer) {
        // No data (a hub that is not connected) or data that does not read
        // as an event list answers none and leaves the list as it was.
        std::optional<std::vector<WSWorldMapEvent>> events = answer.GetDataAs<std::vector<WSWorldMapEvent>>();
        if (events) {
            if (WorldMapEventManager* manager = self.get()) {
                if (one) {
                    for (const WSWorldMapEvent& event : *events) manager->UpdateEventData(event);
                } else {
                    manager->InitEventData(*events);
                }
            }
        }
        if (callback) callback(events ? &*events : nullptr);
    };
    Subsystem<IGameHub>().SendGameSync(request, std::move(answered));
}

void WorldMapEventManager::SendGetEventScore(const WSWorldMapEventScoreData& scoreData) { (void)scoreData; }

void WorldMapEventManager::SubmitLeaderboardGet(const WorldMapEventData& eventData, LeaderboardCallback callback)
{
    (void)eventData, (void)callback;
}

void WorldMapEventManager::SubmitScoreUpdate(const EventPointer& eventData, const NodePointer& currentActiveNode,
                                             bool victory, std::int32_t stageLevel, Difficulties difficulty)
{
    using HalvaneWebAPIShared::Websocket::WSGameSync;
    using HalvaneWebAPIShared::Websocket::WSWorldMapEventLeaderboardSubmitEntry;
    if (!eventData || !currentActiveNode) return;
    const auto at = std::find(eventData->Nodes.begin(), eventData->Nodes.end(), currentActiveNode);
    if (at == eventData->Nodes.end()) return;
    WSWorldMapEventLeaderboardSubmitEntry entry;
    entry.Id = eventData->Id;
    entry.NodeIndex = static_cast<std::int32_t>(at - eventData->Nodes.begin());
    entry.Victory = victory;
    entry.StageLevel = stageLevel;
    entry.Difficulty = static_cast<std::int32_t>(difficulty);
    WSGameSync request(kWorldMapEventScoreSync, std::optional<std::vector<std::int32_t>>());
    request.Data = VelkoCore::JsonExtensions::SerializeToJson(entry);
    // The answer is the instance with the player's progress after the
    // result; it replaces the instance in the list.
    IGameHub::GameSyncCallback answered = [self = engine::Ref<WorldMapEventManager>(this)](const WSGameSync& answer) {
        const std::optional<std::vector<WSWorldMapEvent>> events = answer.GetDataAs<std::vector<WSWorldMapEvent>>();
        WorldMapEventManager* manager = self.get();
        if (!events || manager == nullptr) return;
        for (const WSWorldMapEvent& event : *events) manager->UpdateEventData(event);
    };
    Subsystem<IGameHub>().SendGameSync(request, std::move(answered));
}

void WorldMapEventManager::SubmitClaimReward(const EventPointer& eventData, std::int32_t index,
                                             const ClaimCallback& callback)
{
    (void)index;
    if (eventData && eventData->AnyNodeInProgress()) {
        return;
    }
    if (callback) {
        callback(nullptr);
    }
}

}  // namespace Valdrenn
