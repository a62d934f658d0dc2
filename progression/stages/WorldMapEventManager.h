// WorldMapEventManager: the running world-map events. It keeps the server
// records of the active events and the runtime events built from them,
// answers which event runs on a region or a quest node, and relays score
// and leaderboard data to the screens. The list changes only through the
// feed operations (InitEventData, UpdateEventData, StopEvent, GetLeaderboard,
// GetScore, UpdateScore). The hub's answers to the event request (sent
// when the hub connects and when the world map opens) and to a stage
// result feed the list; the score, leaderboard and claim requests send
// nothing. It is emptied whenever the event design data loads. Main
// thread only.
#pragma once

#include "framework/MonoSingleton.h"
#include "platform/engine/Event.h"
#include "progression/stages/WorldMapEvent.h"
#include "webapi/Websocket/WSRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {

class GameData;
struct QuestNodeData;
struct RegionData;

using HalvaneWebAPIShared::Websocket::WSWorldMapEventLeaderboardData;
using HalvaneWebAPIShared::Websocket::WSWorldMapEventScoreData;

class WorldMapEventManager final : public VelkoCore::MonoSingleton<WorldMapEventManager> {
public:
    using EventPointer = std::shared_ptr<WorldMapEventData>;
    using NodePointer = std::shared_ptr<WorldMapEventNode>;

    engine::Event<> WorldMapEventGetEvent;
    engine::Event<EventPointer> WorldMapEventUpdateEvent;
    engine::Event<EventPointer> WorldMapEventStopEvent;
    engine::Event<const WSWorldMapEventLeaderboardData&> WorldMapEventLeaderboardUpdateEvent;
    engine::Event<const WSWorldMapEventScoreData&> WorldMapEventScoreUpdateEvent;
    engine::Event<const WSWorldMapEventScoreData&> WorldMapEventScoreGetEvent;

    void Initialize() override;
    void Destroy() override;

    // ---- queries ----
    // The runtime events of the active records (records without a template
    // left out), cached until a feed operation or `forceRefresh`.
    const std::vector<EventPointer>& GetActiveEvents(bool forceRefresh = false);
    // The active events of a region; with `checkForActiveEvents` only those
    // with a node in progress.
    std::vector<EventPointer> GetEventOnRegion(std::int32_t regionId, bool checkForActiveEvents);
    // The first active event of the node's region with a node matching it
    // and some node in progress; `currentActiveNode` is its first matching
    // node in progress, else its first matching node (none without event).
    EventPointer GetEventOnNode(std::int32_t regionId, std::int32_t questNodeIdentifier, NodePointer& currentActiveNode);
    EventPointer GetEventOnNode(const QuestNodeData& questNode, const RegionData& region,
                                NodePointer& currentActiveNode);
    // The event node of a quest node: `eventData` is the first active event
    // of the region with a generic node or the quest node's own node in
    // progress; the node is chosen as for GetEventOnNode.
    NodePointer GetWorldMapEventNodeFromQuestNode(std::int32_t regionId, std::int32_t questNodeIdentifier,
                                                  EventPointer& eventData);

    // ---- feed ----
    void InitEventData(std::vector<WSWorldMapEvent> records);
    void UpdateEventData(const std::optional<WSWorldMapEvent>& record);
    void StopEvent(const std::optional<WSWorldMapEvent>& record);
    void GetLeaderboard(const std::optional<WSWorldMapEventLeaderboardData>& data);
    void GetScore(const std::optional<WSWorldMapEventScoreData>& scoreData);
    void UpdateScore(const std::optional<WSWorldMapEventScoreData>& scoreData);

    // The last leaderboard and score relayed for an event instance.
    const WSWorldMapEventLeaderboardData* Leaderboard(std::int32_t eventInstanceId) const;
    const WSWorldMapEventScoreData* Score(std::int32_t eventInstanceId) const;

    // ---- requests ----
    // The hub game sync that asks for the running events; the server
    // answers with one of the same kind whose data is their JSON list.
    static constexpr const char* kWorldMapEventGetSync = "client-command-worldmap-event-get";
    // The hub game sync that reports an event stage's result (the data a
    // WSWorldMapEventLeaderboardSubmitEntry); the server answers with one of
    // the same kind whose data is the instance, in a list, with the
    // player's progress after it.
    static constexpr const char* kWorldMapEventScoreSync = "client-command-worldmap-event-score";
    using LeaderboardCallback = std::function<void(const WSWorldMapEventLeaderboardData*)>;
    using ClaimCallback = std::function<void(const WSWorldMapEventScoreData*)>;
    using EventListCallback = std::function<void(const std::vector<WSWorldMapEvent>*)>;
    // Asks the hub for the running events (all of them for none or 0): the
    // answer replaces the list (one instance's answer updates it) before the
    // callback gets it; a hub that is not connected answers none at once,
    // one that never answers never calls back.
    void SendWebSocketWorldMapEventGet(std::optional<std::int32_t> eventId, EventListCallback callback);
    // Reports an event stage's result for the event's node
    // `currentActiveNode` (nothing without both, or for a node that is not
    // the event's); the server counts a victory on the player's progress.
    void SubmitScoreUpdate(const EventPointer& eventData, const NodePointer& currentActiveNode, bool victory,
                           std::int32_t stageLevel, Difficulties difficulty);
    // No server route carries the requests below; none sends anything.
    void SendGetEventScore(const WSWorldMapEventScoreData& scoreData);
    void SubmitLeaderboardGet(const WorldMapEventData& eventData, LeaderboardCallback callback);
    // Without an event or with none of its nodes in progress the callback
    // is called at once with none.
    void SubmitClaimReward(const EventPointer& eventData, std::int32_t index, const ClaimCallback& callback);

private:
    void GameDataUpdated(const std::shared_ptr<GameData>& record);
    void Rebuild();

    std::vector<WSWorldMapEvent> _activeEvents;
    std::optional<std::vector<EventPointer>> _cachedActiveEvents;
    std::map<std::int32_t, WSWorldMapEventLeaderboardData> _leaderboardDatas;
    std::map<std::int32_t, WSWorldMapEventScoreData> _scoreDatas;
    engine::EventToken _gameDataToken{};
    bool _subscribed = false;
};

}  // namespace Valdrenn
