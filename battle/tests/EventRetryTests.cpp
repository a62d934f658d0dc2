// The event-stage retry once the hub answers its event request: the node
// still in progress pays and loads the stage again; a node completed or an
// event gone meanwhile refuses; an answer without a readable list, or one
// that comes after the time-out, loads nothing.
#include "battle/tests/GameOverRoadFixture.h"

#include "platform/serializer/Json.h"
#include "webapi/Websocket/WSRecords.h"

namespace Valdrenn::testing {
namespace {

using HalvaneWebAPIShared::Websocket::WSGameSync;

// A connected hub that keeps the event request for the test to answer.
struct AnsweringHub final : IGameHub {
    // Every request in order of sending; the tests clear it before the retry they look at.
    std::vector<WSGameSync> sent;
    // Holds the callback of the latest request only; a second request before the answer would
    // replace it.
    GameSyncCallback pending;
    bool WebsocketConnected() override { return true; }
    void SendGameSync(const WSGameSync& sync, GameSyncCallback callback) override
    {
        sent.push_back(sync);
        pending = std::move(callback);
    }
    void Answer(const std::optional<std::string>& data)
    {
        WSGameSync answer(WorldMapEventManager::kWorldMapEventGetSync, std::optional<std::vector<std::int32_t>>());
        answer.Data = data;
        // The callback is taken out and the member emptied before the call, so a request sent from
        // inside the callback can store its own callback without it being wiped afterwards.
        // Without a waiting request the answer goes nowhere.
        GameSyncCallback callback = std::move(pending);
        pending = {};
        if (callback) callback(answer);
    }
};

class EventRetry : public GameOverRoad {
protected:
    void SetUp() override
    {
        // The base comes first because the lines below already use its world.
        GameOverRoad::SetUp();
        // Event 1 runs on region 6; its only node is quest node 7's, five
        // completions long.
        auto event = std::make_shared<WorldMapEventData>();
        event->EventId = 1;
        event->EventName = "Event 1";
        event->EventDurationInSeconds = 3600.0f;
        auto node = std::make_shared<WorldMapEventNode>();
        // A node is complete at progress 5, so the records with progress 1 and 2 are still in
        // progress and the one with 5 is done.
        node->TargetCompletionCount = 5;
        event->Nodes = {node};
        // The test's own template alone, not the built-in event of the same id.
        world->Data().WorldMapEventManager()->WorldMapEvents = {event};
        service = engine::GameObject::Create("WorldMapEventManager")->AddComponent<WorldMapEventManager>();
        hubInstalled = std::make_unique<VelkoCore::ScopedSeam<IGameHub>>(hub);
    }
    void TearDown() override
    {
        // Taken down against the order of SetUp: the hub is uninstalled first, then the service is
        // destroyed while the base's world still exists.
        hubInstalled.reset();
        engine::Object::DestroyImmediate(service->gameObject());
        GameOverRoad::TearDown();
    }
    // The server's record of event 1 with quest node 7 at `progress`.
    static WSWorldMapEvent Record(int progress)
    {
        WSWorldMapEvent record;
        record.Id = 10;
        record.EventId = 1;
        record.RegionId = 6;
        // The node list is itself JSON text inside the record. Record(2) gives
        // [{"node_id":7,"node_progress":2}].
        record.Data = R"([{"node_id":7,"node_progress":)" + std::to_string(progress) + "}]";
        // Started half an hour ago with a duration of 3600 seconds, the event has about 1800
        // seconds left and counts as running.
        record.EventStartTime = VelkoTime::CurrentServerTime().AddHours(-0.5);
        return record;
    }
    static std::string List(const std::vector<WSWorldMapEvent>& records)
    {
        return engine::serializer::ToJson(records).dump();
    }
    std::int64_t MenusShown() const
    {
        // The count covers all calls since the world was built, so callers compare it with a count
        // taken before the retry.
        const auto& calls = world->Screens().calls;
        return std::count(calls.begin(), calls.end(), std::string("GameMenu.Show"));
    }

    WorldMapEventManager* service = nullptr;
    AnsweringHub hub;
    std::unique_ptr<VelkoCore::ScopedSeam<IGameHub>> hubInstalled;
};

// Each row starts from the same state and differs only in the hub's answer, so the outcome can
// come from nothing else.
TEST_F(EventRetry, TheAnswerDecidesBetweenLoadingAndRefusing)
{
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        const char* refusal;  // none: paid and loaded
    };
    const Case cases[] = {
        {"the node is still in progress", List({Record(2)}), nullptr},
        {"the node completed meanwhile", List({Record(5)}), GameOverHelper::kEventNodeCompletedText},
        {"the event ended meanwhile", List({}), GameOverHelper::kEventNodeCompletedText},
        {"an answer that is no event list", std::string("{\"id\":"), GameOverHelper::kEventFetchFailedText},
        {"an answer without data", std::nullopt, GameOverHelper::kEventFetchFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Before the retry the client believes the node is at progress 1. A refusal therefore has
        // to rest on the hub's answer and not on the list already held.
        service->InitEventData({Record(1)});
        // The entry costs 100, so 150 pays for exactly one: 50 is left after a load and 150 after
        // a refusal. Loading the stage for the test takes nothing, as the check before the answer
        // shows.
        User().Gold = 150;
        std::shared_ptr<Stage> stage =
            LoadStage(GameMode::Event, std::make_shared<Gold>(100), EntryConsumeType::ConsumeOnStart);
        // Region 6 and quest node 7, the same pair as in the records; it tells the retry which
        // node to look for in the answer.
        screens.eventNode = std::pair<std::int32_t, std::int32_t>(6, 7);
        hub.sent.clear();
        popups.popups.clear();
        screens.calls.clear();
        const auto menusBefore = MenusShown();

        GameOverHelper::RetryStage(stage, GameMode::Event);
        ASSERT_EQ(hub.sent.size(), 1u) << "one request for every running event";
        EXPECT_EQ(hub.sent[0].SyncType, std::optional<std::string>(WorldMapEventManager::kWorldMapEventGetSync));
        // The request carries no data: it names no event and asks for the whole list.
        EXPECT_FALSE(hub.sent[0].Data);
        // Thirty frames without an answer must neither refuse nor pay; the decision waits for the
        // hub.
        world->Step(30);
        EXPECT_TRUE(popups.popups.empty()) << "waiting for the answer";
        EXPECT_EQ(User().Gold, 150);

        hub.Answer(c.answer);
        if (c.refusal == nullptr) {
            EXPECT_TRUE(popups.popups.empty());
            EXPECT_EQ(User().Gold, 50) << "the entry is paid";
            ASSERT_TRUE(StepUntil([&] { return MenusShown() > menusBefore; })) << "the stage loads again";
            EXPECT_TRUE(world->Levels().CurrentMap);
            continue;
        }
        // Must hold before the popup list is read, since back() on an empty list is undefined.
        ASSERT_EQ(popups.Count(c.refusal), 1);
        EXPECT_EQ(popups.popups.back().title, "Error");
        EXPECT_EQ(User().Gold, 150) << "nothing is paid";
        ASSERT_TRUE(popups.popups.back().ok);
        // The old map stays until the player confirms the message; only then is it unloaded and
        // the hub opened.
        popups.popups.back().ok();
        EXPECT_FALSE(world->Levels().CurrentMap);
        EXPECT_TRUE(screens.Called("Hub"));
    }
}

TEST_F(EventRetry, AnAnswerAfterTheTimeOutLoadsNothing)
{
    service->InitEventData({Record(1)});
    User().Gold = 150;
    std::shared_ptr<Stage> stage =
        LoadStage(GameMode::Event, std::make_shared<Gold>(100), EntryConsumeType::ConsumeOnStart);
    screens.eventNode = std::pair<std::int32_t, std::int32_t>(6, 7);
    GameOverHelper::RetryStage(stage, GameMode::Event);
    // Long enough to pass the time-out, where the 30 frames of the test above were still waiting.
    world->Step(301);
    ASSERT_EQ(popups.Count(GameOverHelper::kEventFetchFailedText), 1);

    // Progress 2 would have paid and loaded the stage in time, so only the time-out can be what
    // stops it here.
    hub.Answer(List({Record(2)}));
    EXPECT_EQ(popups.popups.size(), 1u) << "no second verdict";
    EXPECT_EQ(User().Gold, 150) << "nothing is paid";
    EXPECT_EQ(service->GetActiveEvents().size(), 1u) << "the late answer still refreshes the list";
}

}  // namespace
}  // namespace Valdrenn::testing
