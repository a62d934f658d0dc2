// World-map events: runtime events built from server records, the
// in-progress window, the queries by region and node, and the feed
// operations of the event service.
#include "progression/tests/WorldMapEventFixture.h"

#include "app/SubsystemSeams.h"
#include "framework/Seam.h"
#include "platform/engine/Debug.h"
#include "progression/RegionData.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using engine::LogType;

// Builds runtime events from a shared design record and server records, then checks them directly
// and through the event service. A record's event id selects a template added with AddTemplate,
// and its data text fills in node ids and counts. The service receives such records through its
// feed operations, keeps the resulting events in a list and answers region and node queries from
// it. Whether a node is in progress also depends on the server clock, which the fixture sets to
// 12:00 on 1 June 2026 and some tests move.
class WorldMapEvents : public WorldMapEventWorld {};

// One template is read against differing data texts. Entries pair with template nodes by position,
// so a short list leaves the remaining nodes with id 0 and count 0, and the template's own NodeId
// of 99 must never show through.
TEST_F(WorldMapEvents, RuntimeNodesTakeTheRecordsProgress)
{
    // nodeIds and counts are indexed by node position, three entries each. The logged flag says
    // whether reading the data must report at least one error.
    struct Case {
        const char* what;
        std::optional<std::string> data;
        std::vector<int> nodeIds, counts;
        bool logged;
    };
    const Case cases[] = {
        {"two entries for three nodes: the third is generic with no count",
         R"([{"node_id":4,"node_progress":3},{"node_id":5,"node_progress":1}])", {4, 5, 0}, {3, 1, 0}, false},
        {"a count above its target is capped", R"([{"node_id":4,"node_progress":12}])", {4, 0, 0}, {10, 0, 0},
         false},
        {"no data", std::nullopt, {0, 0, 0}, {0, 0, 0}, false},
        {"data that is no list", R"({"node_id":4})", {0, 0, 0}, {0, 0, 0}, true},
        {"data that is no JSON", "not json", {0, 0, 0}, {0, 0, 0}, true},
    };
    // The targets serve as the caps: a reported progress of 12 on the first node becomes 10, while
    // 3 stays 3.
    AddTemplate(1, {10, 5, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture per case keeps an error logged by one malformed text from counting for
        // the next.
        engine::LogCapture log;
        auto event = design->GetEventFromData(Record(31, 1, 6, c.data, UtcAt(2026, 6, 1)));
        ASSERT_TRUE(event);
        EXPECT_EQ(event->Id, 31);
        EXPECT_EQ(event->RegionId, 6);
        ASSERT_EQ(event->Nodes.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(event->Nodes[i]->NodeId, c.nodeIds[i]);
            EXPECT_EQ(event->Nodes[i]->CurrentCompletionCount, c.counts[i]);
            // Each node carries the record's id, 31, rather than the template's event id, 1.
            EXPECT_EQ(event->Nodes[i]->Id, 31);
        }
        // Missing data is a normal state and stays silent; data of the wrong shape logs an error,
        // yet still yields an event with blank nodes.
        EXPECT_EQ(log.errorCount() > 0, c.logged);
    }
    // The template's stage is shared, not copied.
    auto event = design->GetEventFromData(Record(31, 1, 6, std::nullopt, UtcAt(2026, 6, 1)));
    // This compares pointers, so writing to a stage through a runtime event would also change the
    // template and each later event built from it.
    EXPECT_EQ(event->Nodes[1]->EventStage, design->WorldMapEvents[0]->Nodes[1]->EventStage);
    // Only event id 1 has a template here, so a record for event 2 gives a null event.
    EXPECT_FALSE(design->GetEventFromData(Record(32, 2, 6, std::nullopt, UtcAt(2026, 6, 1))));
}

TEST_F(WorldMapEvents, ANodeIsInProgressInsideTheWindowUntilItsTargetIsReached)
{
    struct Case {
        const char* what;
        bool boss;
        int progress;
        engine::DateTime now;
        bool inProgress;
    };
    // With 3600 seconds the window runs from 12:00:00 to 13:00:00 and both ends belong to it:
    // 11:59:59 and 13:00:01 fall outside.
    const engine::DateTime start = UtcAt(2026, 6, 1, 12);
    const Case cases[] = {
        {"open node at the start", false, 2, start, true},
        {"open node before the start", false, 2, UtcAt(2026, 6, 1, 11, 59, 59), false},
        {"finished node inside the window", false, 12, UtcAt(2026, 6, 1, 12, 30), false},
        {"finished boss node inside the window", true, 12, UtcAt(2026, 6, 1, 12, 30), true},
        {"boss node at the exact end", true, 12, UtcAt(2026, 6, 1, 13), true},
        {"boss node one second after the end", true, 12, UtcAt(2026, 6, 1, 13, 0, 1), false},
    };
    // The two templates differ only in the boss flag. Progress 12 is capped at the target of 10,
    // which finishes the ordinary node but leaves the boss node in progress until the window
    // closes.
    AddTemplate(1, {10}, 3600.0f);
    AddTemplate(2, {10}, 3600.0f, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The time must be set before IsInProgress is asked, since the node is judged against the
        // server clock and not against a time passed in.
        SetServerTime(c.now);
        const std::string data = R"([{"node_id":4,"node_progress":)" + std::to_string(c.progress) + "}]";
        auto event = design->GetEventFromData(Record(1, c.boss ? 2 : 1, 6, data, start));
        ASSERT_TRUE(event);
        EXPECT_EQ(event->Nodes[0]->IsInProgress(*event), c.inProgress);
    }
}

TEST_F(WorldMapEvents, WithoutAFeedNothingRuns)
{
    // A template alone creates no active event; that takes a server record.
    AddTemplate(1, {10});
    EXPECT_TRUE(service->GetActiveEvents().empty());
    EXPECT_TRUE(service->GetEventOnRegion(6, false).empty());
    WorldMapEventManager::NodePointer node;
    EXPECT_FALSE(service->GetEventOnNode(6, 4, node));
    EXPECT_FALSE(node);
    int calls = 0;
    // Even with a null event the callback must run, once and with null data, before the call
    // returns, so a waiting caller is not left without an answer.
    service->SubmitClaimReward(nullptr, 0, [&](const WSWorldMapEventScoreData* data) {
        EXPECT_EQ(data, nullptr);
        ++calls;
    });
    EXPECT_EQ(calls, 1);
}

TEST_F(WorldMapEvents, FeedOperationsReplaceAppendAndStop)
{
    AddTemplate(1, {10, 10});
    AddTemplate(2, {10});
    const engine::DateTime start = UtcAt(2026, 6, 1, 11);
    int got = 0;
    std::vector<WorldMapEventManager::EventPointer> updated, stopped;
    service->WorldMapEventGetEvent.AddListener([&] { ++got; });
    service->WorldMapEventUpdateEvent.AddListener([&](WorldMapEventManager::EventPointer e) { updated.push_back(e); });
    service->WorldMapEventStopEvent.AddListener([&](WorldMapEventManager::EventPointer e) { stopped.push_back(e); });

    // A record without a template is left out of the active list.
    service->InitEventData({Record(10, 1, 6, std::nullopt, start), Record(11, 9, 6, std::nullopt, start)});
    // The event fires once per batch, not once per record: two records went in.
    EXPECT_EQ(got, 1);
    ASSERT_EQ(service->GetActiveEvents().size(), 1u);

    // Id 12 is not in the list yet, so the event is appended at the back and announced to the
    // update listeners.
    service->UpdateEventData(Record(12, 2, 7, std::nullopt, start));
    ASSERT_EQ(service->GetActiveEvents().size(), 2u);
    EXPECT_EQ(service->GetActiveEvents()[1]->Id, 12);
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated[0]->Id, 12);

    // A known id is replaced in place.
    service->UpdateEventData(Record(10, 1, 8, R"([{"node_id":3,"node_progress":2}])", start));
    ASSERT_EQ(service->GetActiveEvents().size(), 2u);
    EXPECT_EQ(service->GetActiveEvents()[0]->Id, 10);
    EXPECT_EQ(service->GetActiveEvents()[0]->RegionId, 8);
    EXPECT_EQ(service->GetActiveEvents()[0]->Nodes[0]->CurrentCompletionCount, 2);
    // An empty update is ignored. The count stays at two, from ids 12 and 10.
    service->UpdateEventData(std::nullopt);
    EXPECT_EQ(updated.size(), 2u);

    engine::LogCapture log;
    // Keeps the listed instance alive past its removal, so that the pointer handed to the stop
    // listeners can be compared with it.
    const auto before = service->GetActiveEvents()[0];
    service->StopEvent(Record(10, 1, 8, std::nullopt, start));
    EXPECT_TRUE(log.Contains(LogType::Log, "[StopEvent] Removed 1 events."));
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0], before);
    ASSERT_EQ(service->GetActiveEvents().size(), 1u);
    EXPECT_EQ(service->GetActiveEvents()[0]->Id, 12);
    // Stopping an id that is already gone still raises the stop event, but with a null pointer, so
    // listeners have to check for null. The log capture still holds the first message; the
    // differing number keeps the two checks apart.
    service->StopEvent(Record(10, 1, 8, std::nullopt, start));
    EXPECT_TRUE(log.Contains(LogType::Log, "[StopEvent] Removed 0 events."));
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_FALSE(stopped[1]);
}

TEST_F(WorldMapEvents, ADesignReloadEmptiesTheListButKeepsTheCacheUntilTheNextFeed)
{
    AddTemplate(1, {10});
    service->InitEventData({Record(10, 1, 6, std::nullopt, UtcAt(2026, 6, 1, 11))});
    // The reload takes both steps: the design record is updated, then the patch-loaded notice is
    // raised. No new records are fed in between.
    manager->InternalUpdate(design);
    manager->InvokePatchLoaded();
    // The plain call still returns the old event after the reload, while passing true returns
    // none, so the argument decides which state a caller sees.
    EXPECT_EQ(service->GetActiveEvents().size(), 1u);
    EXPECT_TRUE(service->GetActiveEvents(true).empty());
}

TEST_F(WorldMapEvents, QueriesMatchRegionNodeAndProgress)
{
    AddTemplate(1, {5, 5, 5});
    // The default duration of 3600 seconds ends this window at 12:00, exactly the fixture's clock.
    // The nodes count as running only because the end is inclusive; an earlier start would break
    // the cases below.
    const engine::DateTime start = UtcAt(2026, 6, 1, 11);
    // Node 4 finished, node 7 open, then a generic node.
    service->InitEventData({Record(10, 1, 6, R"([{"node_id":4,"node_progress":5},{"node_id":7,"node_progress":1}])",
                                   start)});
    // A chosenIndex of -1 goes with event == false and is never used as an index.
    struct Case {
        int region, questNode;
        bool event;
        int chosenIndex;  // index of the chosen event node
    };
    const Case cases[] = {
        {6, 4, true, 2},  // its own node is finished: the generic node is in progress
        {6, 7, true, 1},  // its own node comes first and is in progress
        {6, 9, true, 2},  // only the generic node matches
        {5, 7, false, -1},
    };
    const auto& event = service->GetActiveEvents()[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questNode);
        WorldMapEventManager::NodePointer node;
        auto found = service->GetEventOnNode(c.region, c.questNode, node);
        EXPECT_EQ(static_cast<bool>(found), c.event);
        EXPECT_EQ(node, c.event ? event->Nodes[c.chosenIndex] : nullptr);
        WorldMapEventManager::EventPointer owner;
        // The mirrored query returns the node and hands out the event, where GetEventOnNode does
        // the reverse. Both must settle on the same pair, including two nulls for region 5.
        auto fromQuest = service->GetWorldMapEventNodeFromQuestNode(c.region, c.questNode, owner);
        EXPECT_EQ(fromQuest, node);
        EXPECT_EQ(owner, found);
    }
    EXPECT_EQ(service->GetEventOnRegion(6, true).size(), 1u);
    // After the window no node is in progress: the region still lists the
    // event unless running ones are asked for, and no node offers it.
    SetServerTime(UtcAt(2026, 6, 1, 13));
    EXPECT_EQ(service->GetEventOnRegion(6, false).size(), 1u);
    EXPECT_TRUE(service->GetEventOnRegion(6, true).empty());
    WorldMapEventManager::NodePointer node;
    EXPECT_FALSE(service->GetEventOnNode(6, 7, node));
    int calls = 0;
    service->SubmitClaimReward(event, 0, [&](const WSWorldMapEventScoreData*) { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST_F(WorldMapEvents, ScoresAndLeaderboardsAreKeptPerEventAndRelayed)
{
    std::vector<int> got, updated, boards;
    service->WorldMapEventScoreGetEvent.AddListener([&](const WSWorldMapEventScoreData& d) { got.push_back(d.PlayerProgress); });
    service->WorldMapEventScoreUpdateEvent.AddListener(
        [&](const WSWorldMapEventScoreData& d) { updated.push_back(d.PlayerProgress); });
    service->WorldMapEventLeaderboardUpdateEvent.AddListener(
        [&](const WSWorldMapEventLeaderboardData& d) { boards.push_back(d.Id); });
    WSWorldMapEventScoreData score;
    score.Id = 10;
    score.PlayerProgress = 3;
    // GetScore and UpdateScore take in server data and write the same entry for id 10, but each
    // raises its own event. The stored progress therefore ends at 4, while the listeners see 3 and
    // 4 separately.
    service->GetScore(score);
    score.PlayerProgress = 4;
    service->UpdateScore(score);
    // Empty messages neither reach the listeners nor disturb what is stored.
    service->GetScore(std::nullopt);
    service->UpdateScore(std::nullopt);
    WSWorldMapEventLeaderboardData board;
    board.Id = 10;
    service->GetLeaderboard(board);
    service->GetLeaderboard(std::nullopt);
    EXPECT_EQ(got, std::vector<int>{3});
    EXPECT_EQ(updated, std::vector<int>{4});
    EXPECT_EQ(boards, std::vector<int>{10});
    ASSERT_TRUE(service->Score(10));
    EXPECT_EQ(service->Score(10)->PlayerProgress, 4);
    EXPECT_FALSE(service->Score(11));
    EXPECT_TRUE(service->Leaderboard(10));
}

// A connected hub that keeps what is sent and the last callback.
struct KeptHub final : IGameHub {
    std::vector<HalvaneWebAPIShared::Websocket::WSGameSync> sent;
    GameSyncCallback pending;
    bool WebsocketConnected() override { return true; }
    void SendGameSync(const HalvaneWebAPIShared::Websocket::WSGameSync& sync, GameSyncCallback callback) override
    {
        sent.push_back(sync);
        // Holding the callback instead of running it lets the test choose when the answer arrives.
        // A second send would overwrite it.
        pending = std::move(callback);
    }
};

TEST_F(WorldMapEvents, AStageResultIsReportedForItsNodeAndTheAnswerUpdatesTheEvent)
{
    KeptHub hub;
    VelkoCore::ScopedSeam<IGameHub> scope(hub);
    AddTemplate(1, {1, 2});
    // Both nodes share id 7, so only the position tells them apart; the report for Nodes[1] must
    // carry node_index 1.
    service->InitEventData({Record(10, 1, 6, R"([{"node_id":7,"node_progress":0},{"node_id":7,"node_progress":0}])",
        UtcAt(2026, 6, 1, 11))});
    const auto event = service->GetActiveEvents(false).front();
    service->SubmitScoreUpdate(event, event->Nodes[1], true, 12, Difficulties::Hard);
    ASSERT_EQ(hub.sent.size(), 1u);
    EXPECT_EQ(hub.sent[0].SyncType, std::optional<std::string>(WorldMapEventManager::kWorldMapEventScoreSync));
    ASSERT_TRUE(hub.sent[0].Data);
    // Comparing parsed JSON keeps key order and spacing out of the check. Difficulties::Hard
    // travels as the number 2.
    EXPECT_EQ(nlohmann::json::parse(*hub.sent[0].Data),
        nlohmann::json::parse(R"({"id":10,"node_index":1,"victory":true,"stage_level":12,"difficulty":2})"));

    // The server's answer: the instance with the player's progress.
    HalvaneWebAPIShared::Websocket::WSGameSync answer(WorldMapEventManager::kWorldMapEventScoreSync,
        std::optional<std::vector<std::int32_t>>());
    // The inner data field is itself JSON text inside a string, hence the escaped quotes. Id 10
    // matches the active event, so the answer updates that one.
    answer.Data = R"([{"id":10,"event_id":1,"region_id":6,"event_start_time":"2026-06-01T11:00:00Z",)"
                  R"("data":"[{\"node_id\":7,\"node_progress\":1},{\"node_id\":7,\"node_progress\":1}]"}])";
    int updates = 0;
    service->WorldMapEventUpdateEvent.AddListener([&](WorldMapEventManager::EventPointer) { ++updates; });
    hub.pending(answer);
    EXPECT_EQ(updates, 1);
    // Fetched again because the update replaces the list entry. Node 0 now has 1 of 1 and is
    // finished, while node 1 has 1 of 2.
    const auto after = service->GetActiveEvents(false).front();
    EXPECT_EQ(after->Nodes[0]->CurrentCompletionCount, 1);
    EXPECT_FALSE(after->Nodes[0]->IsInProgress(*after)) << "its target reached";
    EXPECT_EQ(after->Nodes[1]->CurrentCompletionCount, 1);

    // Nothing is reported without an event, or for a node it does not have.
    service->SubmitScoreUpdate(nullptr, after->Nodes[0], true, 12, Difficulties::Normal);
    // A newly made node is not among the event's nodes, so there is no index to report and the hub
    // still holds one message.
    service->SubmitScoreUpdate(after, std::make_shared<WorldMapEventNode>(), true, 12, Difficulties::Normal);
    EXPECT_EQ(hub.sent.size(), 1u);
}

}  // namespace
}  // namespace Valdrenn::testing
