// The game-over screen on a loaded code-built stage: the presenter's
// game-over calls reach it, the retry label and visibility per mode, the
// entry cost, and the back button's way to the hub.
#include "battle/WaveTypes.h"
#include "battle/testing/StageWorld.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/SubsystemSeams.h"
#include "battle/GameStatistics.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/ui/GameOverMenu.h"
#include "battle/ui/GameOverPresenter.h"
#include "framework/Seam.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/stages/Stage.h"
#include "progression/stages/WorldMapEvent.h"
#include "progression/stages/WorldMapEventManager.h"
#include "framework/VelkoTime.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "webapi/Websocket/WSRecords.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Answers yes to the question whether an automatic battle is active. Installed for one block only,
// it lets a test compare the retry button with and without automatic repeat.
class RepeatingScreens : public IGameScreens {
public:
    bool AutoBattleActive() override { return true; }
};

// The real battle screens with the way back to the hub counted.
class HubCountingScreens final : public GameMenuScreens {
public:
    int hub = 0;
    void ReturnToHub() override { ++hub; }
};

// The real end-of-battle screens with the way back to the hub counted.
class HubCountingGameOver final : public GameOverScreensPresenter {
public:
    int hub = 0;
    // Counts and then runs the real method, so a test can check both that the way back was taken
    // once and what it did to the battle.
    void ShowHub() override
    {
        ++hub;
        GameOverScreensPresenter::ShowHub();
    }
};

class GameOverScreen : public ::testing::Test {
protected:
    static StageWorld::Options Options()
    {
        StageWorld::Options options;
        options.objective = false;
        options.battleScreen = true;
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
        return options;
    }
    GameOverScreen() : world(Options()) {}
    // The entry cost is put on the stage before the world loads it. Without an argument it is
    // null, which means a stage that is free to enter.
    void Load(std::shared_ptr<Currency> entryCost = nullptr)
    {
        std::shared_ptr<Stage> stage = world.MakeStage();
        stage->EntryCost = std::move(entryCost);
        ASSERT_TRUE(world.Load(stage, GameMode::Story));
        ASSERT_NE(Screen(), nullptr);
    }
    GameOverMenu* Screen() { return GameOverMenu::Current(); }
    // Valid only while a map is loaded. Tests that leave the battle look at CurrentMap itself
    // afterwards, since this would dereference null.
    Map& TheMap() { return *world.Levels().CurrentMap; }

    StageWorld world;
    HubCountingScreens screens;
};

TEST_F(GameOverScreen, ThePresenterShowsTheDefeatAndHidesAfterAVictory)
{
    Load();
    VelkoCore::ScopedSeam<IBattleScreens> installed(screens);
    GameOverMenu& screen = *Screen();
    const auto stats = std::make_shared<GameStatistics>();

    // The calls go through the seam, not straight to the menu, so the test covers the presenter's
    // forwarding as well. ShowGameOver comes before the result each time.
    VelkoCore::Seam<IBattleScreens>::Get().ShowGameOver();
    VelkoCore::Seam<IBattleScreens>::Get().GameOverDefeat(stats, false);
    EXPECT_TRUE(screen.IsOpen());
    EXPECT_TRUE(screen.DefeatPanel->activeSelf());
    EXPECT_FALSE(screen.VictoryPanel->activeSelf());
    // No frame has been stepped since the defeat, so its routine has not yet reached the point of
    // showing this button.
    EXPECT_FALSE(screen.GameStatsButton->gameObject()->activeSelf()) << "the defeat routine shows it";
    EXPECT_FALSE(screen.RetryButton->gameObject()->activeSelf()) << "hidden until labelled";

    // The same screen is used again without a reset, so the victory has to switch off the panel
    // that the defeat left on.
    VelkoCore::Seam<IBattleScreens>::Get().ShowGameOver();
    VelkoCore::Seam<IBattleScreens>::Get().GameOverVictory(stats);
    EXPECT_FALSE(screen.IsOpen()) << "the reward screen takes its place";
    EXPECT_TRUE(screen.VictoryPanel->activeSelf());
    EXPECT_FALSE(screen.DefeatPanel->activeSelf());
}

TEST_F(GameOverScreen, RetryLabels)
{
    struct Case {
        bool inventoryShort;
        GameMode mode;
        std::optional<std::int32_t> durability;
        std::string label;
    };
    // A short inventory wins over everything else, even in a dimension with tries left. Otherwise
    // only dimensions add a count: 100000 is still printed, 100001 is not, and a missing
    // durability reads as 0. The singular covers both 0 and 1. An event ignores the durability
    // altogether.
    const std::vector<Case> cases = {
        {false, GameMode::Story, std::nullopt, "Play Again"},
        {true, GameMode::Story, std::nullopt, "Manage Inventory"},
        {true, GameMode::Dimension, 3, "Manage Inventory"},
        {false, GameMode::Dimension, 1, "Play Again\n1 try left"},
        {false, GameMode::Dimension, 3, "Play Again\n3 tries left"},
        {false, GameMode::Dimension, 100000, "Play Again\n100000 tries left"},
        {false, GameMode::Dimension, 100001, "Play Again"},
        {false, GameMode::Dimension, std::nullopt, "Play Again\n0 try left"},
        {false, GameMode::Event, 1, "Play Again"},
    };
    for (const Case& c : cases) {
        // RetryLabel is static and works from its arguments alone, so this test loads no stage.
        EXPECT_EQ(GameOverMenu::RetryLabel("Play Again", "Manage Inventory", c.inventoryShort, c.mode, c.durability),
            c.label)
            << static_cast<int>(c.mode) << " " << c.durability.value_or(-1);
    }
}

TEST_F(GameOverScreen, RetryVisibilityPerMode)
{
    Load();
    GameOverMenu& screen = *Screen();
    screen.Show();
    struct Case {
        GameMode mode;
        bool show;
        bool victory;
        bool retryShown;
    };
    // In story mode the offer alone decides and the result makes no difference; the remaining
    // modes stay hidden here even though a retry is offered.
    const std::vector<Case> cases = {
        {GameMode::Story, true, false, true},
        {GameMode::Story, true, true, true},
        {GameMode::Story, false, false, false},
        {GameMode::Event, true, false, false},  // the event request is not answered
        {GameMode::SquadDimension, true, false, false},
        {GameMode::Dimension, true, false, false},  // no active dimension: empty
    };
    for (const Case& c : cases) {
        // Only the mode on the loaded map changes between rows; the button is read straight after
        // the update, with no frame stepped.
        TheMap().GameMode = c.mode;
        screen.UpdateRetryButton(c.show, c.victory);
        EXPECT_EQ(screen.RetryButton->gameObject()->activeSelf(), c.retryShown)
            << static_cast<int>(c.mode) << " " << c.show << " " << c.victory;
    }
}

TEST_F(GameOverScreen, AutomaticBattleLeavesTheRetryAlone)
{
    Load();
    GameOverMenu& screen = *Screen();
    {
        // The inner block limits the seam's life. Once it closes, the identical call shows the
        // button, so automatic repeat alone accounts for the difference.
        RepeatingScreens repeating;
        VelkoCore::ScopedSeam<IGameScreens> installed(repeating);
        screen.UpdateRetryButton(true, false);
        EXPECT_FALSE(screen.RetryButton->gameObject()->activeSelf());
    }
    screen.UpdateRetryButton(true, false);
    EXPECT_TRUE(screen.RetryButton->gameObject()->activeSelf());
}

TEST_F(GameOverScreen, TheEntryCostShowsWithItsValue)
{
    // The amount of 25 must come out as plain text in the panel.
    Load(std::make_shared<Gold>(25));
    GameOverMenu& screen = *Screen();
    screen.UpdateEntryCost();
    EXPECT_TRUE(screen.EntryCostPanel->activeSelf());
    EXPECT_EQ(screen.EntryCostText->text(), "25");

    // Taking the cost off the running stage changes nothing on the screen by itself; the next
    // UpdateEntryCost has to hide the panel that was showing.
    TheMap().CurrentStage->EntryCost = nullptr;
    screen.UpdateEntryCost();
    EXPECT_FALSE(screen.EntryCostPanel->activeSelf());
}

TEST_F(GameOverScreen, BackUnloadsTheBattleAndReturnsToTheHub)
{
    Load();
    // Declared before the seam that installs it, so it is still alive when the seam is taken down.
    HubCountingGameOver gameOver;
    VelkoCore::ScopedSeam<IGameOverScreens> installed(gameOver);
    GameOverMenu& screen = *Screen();
    screen.Show();
    // The defeat comes first so that the back button is pressed from a finished battle, as a
    // player would do it.
    screen.Defeat(std::make_shared<GameStatistics>(), false);
    ASSERT_TRUE(screen.BackButton->Press());
    EXPECT_FALSE(screen.IsOpen());
    EXPECT_FALSE(world.Levels().CurrentMap) << "the map is unloaded";
    // Exactly one: leaving must not ask for the hub twice.
    EXPECT_EQ(gameOver.hub, 1);
}

TEST_F(GameOverScreen, EveryHintButtonLeavesTheBattle)
{
    Load();
    HubCountingGameOver gameOver;
    VelkoCore::ScopedSeam<IGameOverScreens> installed(gameOver);
    GameOverMenu& screen = *Screen();
    // An assertion rather than an expectation, because the next press indexes into this list.
    ASSERT_EQ(screen.MethodsButtons.size(), 4u) << "the four hints by default";
    screen.Show();
    // No defeat is shown beforehand: an open screen is enough for a hint to close it and unload
    // the map.
    ASSERT_TRUE(screen.MethodsButtons[1].first->Press());
    EXPECT_FALSE(screen.IsOpen());
    EXPECT_FALSE(world.Levels().CurrentMap);
    EXPECT_EQ(gameOver.hub, 1);
}

// An event stage's two retries against the hub's answer to the event
// request: the reward screen is loaded, event 1 runs on region 6 with quest
// node 7's node (five completions long), and the hub keeps the request for
// the test to answer.
class EventStageRetry : public ::testing::Test {
protected:
    // A hub whose replies the test controls. It counts the requests and holds the latest callback,
    // so a test can look at the screen before, after or entirely without an answer.
    struct AnsweringHub final : IGameHub {
        int sent = 0;
        GameSyncCallback pending;
        bool WebsocketConnected() override { return true; }
        void SendGameSync(const HalvaneWebAPIShared::Websocket::WSGameSync&, GameSyncCallback callback) override
        {
            ++sent;
            // A newer request replaces the held callback. A test that wants to answer an older one
            // has to move it out first.
            pending = std::move(callback);
        }
        // Null data stands for a reply that carries nothing, which differs from a reply with an
        // empty list of events.
        void Answer(const std::optional<std::string>& data)
        {
            HalvaneWebAPIShared::Websocket::WSGameSync answer(
                WorldMapEventManager::kWorldMapEventGetSync, std::optional<std::vector<std::int32_t>>());
            answer.Data = data;
            // Emptied before the call, so a request sent from inside the callback is kept and not
            // erased. Answering with nothing pending does nothing.
            GameSyncCallback callback = std::move(pending);
            pending = {};
            if (callback) callback(answer);
        }
    };
    struct EventNodeScreens final : GameOverScreensPresenter {
        // Gives the same pair for whatever stage is asked about. It has to agree with the region
        // and node id that Record writes, or no record would match the stage.
        std::optional<std::pair<std::int32_t, std::int32_t>> EventQuestNode(const Stage&) override
        {
            return std::make_pair(6, 7);
        }
    };
    static StageWorld::Options Options()
    {
        StageWorld::Options options;
        options.objective = false;
        options.battleScreen = true;
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
        // Registers the reward screen's templates too; the test needs that screen because its
        // retry button is checked beside the menu's own.
        options.moreScreens = {&RegisterRewardMenuTemplates};
        return options;
    }
    EventStageRetry() : world(Options())
    {
        auto event = std::make_shared<WorldMapEventData>();
        event->EventId = 1;
        event->EventName = "Event 1";
        event->EventDurationInSeconds = 3600.0f;
        auto node = std::make_shared<WorldMapEventNode>();
        // The limit that progress is measured against: a record at 2 is in progress, a record at 5
        // is complete.
        node->TargetCompletionCount = 5;
        event->Nodes = {node};
        world.Data().WorldMapEventManager()->WorldMapEvents.push_back(event);
        service = engine::GameObject::Create("WorldMapEventManager")->AddComponent<WorldMapEventManager>();
    }
    // The destructor's body runs before the members are destroyed, so the service goes while the
    // world and both seams still stand.
    ~EventStageRetry() override { engine::Object::DestroyImmediate(service->gameObject()); }
    // The server's record of event 1 with quest node 7 at `progress`.
    static WSWorldMapEvent Record(int progress)
    {
        WSWorldMapEvent record;
        record.Id = 10;
        record.EventId = 1;
        record.RegionId = 6;
        // Node progress travels as JSON text inside the record: Record(2) holds
        // [{"node_id":7,"node_progress":2}].
        record.Data = R"([{"node_id":7,"node_progress":)" + std::to_string(progress) + "}]";
        // Begun half an hour ago with a duration of 3600 seconds, the event has about another half
        // hour to run, so it cannot expire during the test.
        record.EventStartTime = VelkoTime::CurrentServerTime().AddHours(-0.5);
        return record;
    }
    static std::string List(const std::vector<WSWorldMapEvent>& records) { return engine::serializer::ToJson(records).dump(); }

    StageWorld world;
    WorldMapEventManager* service = nullptr;
    AnsweringHub hub;
    // Member order matters here: each seam follows the object it installs, so it is built after
    // that object and destroyed before it.
    VelkoCore::ScopedSeam<IGameHub> hubInstalled{hub};
    EventNodeScreens screens;
    VelkoCore::ScopedSeam<IGameOverScreens> screensInstalled{screens};
};

TEST_F(EventStageRetry, BothRetriesShowOnlyWhileTheHubSaysTheNodeIsInProgress)
{
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Event));
    GameOverMenu& screen = *GameOverMenu::Current();
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    ASSERT_NE(rewards, nullptr);
    screen.Show();
    struct Case {
        const char* name;
        bool show;
        bool rewardOpen;
        bool answered;
        std::optional<std::string> answer;
        bool retryShown;
        bool rewardRetryShown;
    };
    // A retry appears only if it is offered and the reply lists the node below five completions.
    // An open reward screen then keeps the menu's own button hidden, while its own shows in either
    // case.
    const Case cases[] = {
        {"the node is still in progress", true, false, true, List({Record(2)}), true, true},
        {"under the open reward screen only its retry", true, true, true, List({Record(2)}), false, true},
        {"a retry not offered", false, false, true, List({Record(2)}), false, false},
        {"the node completed meanwhile", true, false, true, List({Record(5)}), false, false},
        {"the event ended meanwhile", true, false, true, List({}), false, false},
        {"an answer without data", true, false, true, std::nullopt, false, false},
        {"no answer", true, false, false, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the service back to progress 1, because the previous row's reply may have completed
        // the node or ended the event.
        service->InitEventData({Record(1)});
        if (c.rewardOpen) rewards->Show();
        hub.sent = 0;
        screen.UpdateRetryButton(c.show, false);
        ASSERT_EQ(hub.sent, 1) << "one request for the running events";
        // Checked before any reply: the update itself must hide both buttons, which may still show
        // from the previous row.
        EXPECT_FALSE(screen.RetryButton->gameObject()->activeSelf()) << "hidden until the answer";
        EXPECT_FALSE(rewards->RetryButton->gameObject()->activeSelf());
        if (c.answered) hub.Answer(c.answer);
        // Stepped even when no reply was given, so a button that appeared on its own after a while
        // would be caught.
        world.Step(30);
        EXPECT_EQ(screen.RetryButton->gameObject()->activeSelf(), c.retryShown);
        EXPECT_EQ(rewards->RetryButton->gameObject()->activeSelf(), c.rewardRetryShown);
        // Drops the callback of the row that never answers, so that it cannot be mistaken for the
        // next row's request.
        hub.pending = {};
        if (c.rewardOpen) rewards->Hide();
    }

    // An answer to an earlier call changes nothing.
    service->InitEventData({Record(1)});
    screen.UpdateRetryButton(true, false);
    // Taken out before the second call, whose own request would otherwise overwrite it.
    AnsweringHub::GameSyncCallback stale = std::move(hub.pending);
    screen.UpdateRetryButton(false, false);
    HalvaneWebAPIShared::Websocket::WSGameSync answer(
        WorldMapEventManager::kWorldMapEventGetSync, std::optional<std::vector<std::int32_t>>());
    answer.Data = List({Record(2)});
    // The first row shows that this same content brings the retry up when it answers the current
    // call. Here a later call has withdrawn the offer, so the button must stay hidden.
    stale(answer);
    EXPECT_FALSE(screen.RetryButton->gameObject()->activeSelf());
}

TEST_F(GameOverScreen, ADefeatWithoutABattleOrPlayerDataStartsNoRoutine)
{
    Load();
    GameOverMenu& screen = *Screen();
    HubCountingGameOver gameOver;
    VelkoCore::ScopedSeam<IGameOverScreens> installed(gameOver);
    struct Case {
        const char* name;
        bool mapLoaded;
        bool dataLoaded;
        bool routine;
    };
    // The row without a map comes last because it unloads the battle, and nothing in the loop
    // loads it again.
    const Case cases[] = {
        {"a battle with the player's data", true, true, true},
        {"the player's data not loaded", true, false, false},
        {"no map loaded", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.mapLoaded && world.Levels().CurrentMap) world.Levels().UnloadCurrentMap();
        PlayerSaveData::Instance().SetDataLoaded(c.dataLoaded);
        screen.Defeat(std::make_shared<GameStatistics>(), false);
        // One frame gives the defeat routine the chance to run; the panel is expected in every
        // row, with or without it.
        world.Step();
        EXPECT_TRUE(screen.DefeatPanel->activeSelf());
        // The defeat routine shows the statistics button and labels the retry.
        EXPECT_EQ(screen.GameStatsButton->gameObject()->activeSelf(), c.routine);
        // Hidden again so that the next row cannot pass or fail on the button this row left
        // showing.
        screen.GameStatsButton->gameObject()->SetActive(false);
    }
    // The save data is one shared instance that outlasts the test, so the flag is left on for the
    // tests that follow, whatever the last row set.
    PlayerSaveData::Instance().SetDataLoaded(true);
}

}  // namespace
}  // namespace Valdrenn::testing
