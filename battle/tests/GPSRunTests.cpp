// Automatic repeat runs on a code-built stage against the real dev server:
// the repeat screen (GPSMenu, from its template) opened, a load started,
// then frames until the run stops. The battle screen's start wait starts
// the wave loop at once and the game-over calls run the real end-of-battle
// routines, so every victory goes through the silent claim and the save.
#include "battle/testing/StageWorld.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/records/AssetReference.h"
#include "battle/GameOverHelper.h"
#include "battle/GameStatistics.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "battle/ui/GPSMenu.h"
#include "battle/ui/GPSMenuPresenter.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "devserver/routes/GameRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/RESTHelper.h"
#include "framework/Seam.h"
#include "framework/tests/RESTGameHostFake.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "platform/engine/ui/Controls.h"
#include "platform/services/AnalyticsEvents.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "platform/engine/Object.h"
#include "platform/engine/PlayerPrefs.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "rewards/RewardServices.h"
#include "ui/menus/GameNotificationMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIGameScreens.h"
#include "ui/menus/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

namespace Valdrenn::testing {
namespace {

// The battle screens of an automatic run: the start wait starts the wave
// loop, the game-over calls run the end-of-battle routines, the repeat
// calls reach the screen.
class RunScreens final : public GPSMenuScreens {
public:
    // Battles begun so far. Tests also use it to tell a finished run from one that has not begun,
    // since both look inactive.
    int starts = 0;
    void HeroCreated(Hero&) override {}
    void Show() override {}
    // StartGame gets a coroutine of its own on the LevelManager, so this routine ends at once and
    // its caller goes on while the waves run. Without a LevelManager only the counter moves.
    engine::Routine WaitForStart() override
    {
        ++starts;
        if (LevelManager* levels = LevelManager::Instance()) levels->StartCoroutine(levels->StartGame());
        co_return;
    }
    void GameOver() override {}
    void StartObjective(const std::string&) override {}
    void CompleteObjective() override {}
    void ShowGameOver() override {}
    void GameOverVictory(const std::shared_ptr<GameStatistics>& gameStats) override
    {
        // Victory is a routine over several frames, so it has to be started on a running object;
        // GameOverVictory itself returns at once.
        GameManager::Instance()->StartCoroutine(GameOverHelper::Victory(gameStats));
    }
    void GameOverDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered) override
    {
        GameOverHelper::RunDefeat(gameStats, surrendered);
    }
    void ReturnToHub() override {}
};

class SellingRewardServices final : public IRewardServices {
public:
    // Off by default, so common items are shown like others unless a test turns the sale on.
    bool grey = false;
    bool HasAutoSellGreyTalent() override { return grey; }
};

class GPSRun : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        // The client and the REST host must name the same user, 7, because the tests read that
        // user's table back from the server.
        PointClientAt(7);
        restHost.fetchUserId = [] { return 7; };
        // The cache is static and outlives a test. Entries left by an earlier one would be taken
        // for this run's unsent claims.
        RequestChangelog::CachedChangelogs().clear();
        StageWorld::Options options;
        options.objective = false;
        // Waves without enemies let a battle reach its victory without any fighting.
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
        options.repeatScreen = true;
        world = std::make_unique<StageWorld>(options);
        // The world is built before these seams are installed, and TearDown removes them in
        // reverse before it destroys the world, so none of them ever points past the world's
        // lifetime.
        battleScreens = std::make_unique<VelkoCore::ScopedSeam<IBattleScreens>>(runScreens);
        gameScreens = std::make_unique<VelkoCore::ScopedSeam<IGameScreens>>(uiScreens);
        gameOverScreens = std::make_unique<VelkoCore::ScopedSeam<IGameOverScreens>>(gpsGameOver);
        rewardServices = std::make_unique<VelkoCore::ScopedSeam<IRewardServices>>(selling);
        // Starts from a copy of the current hooks, so only VisualizeReward is replaced and the
        // other rules stay as they are. A drop that arrives while no repeat screen exists is
        // ignored.
        PlayerRulesHooks hooks = PlayerRulesHooks::Current();
        hooks.VisualizeReward = [](std::shared_ptr<IDropable> drop) {
            if (GPSMenu* screen = GPSMenu::Current()) screen->VisualizeReward(std::move(drop));
        };
        rulesHooks = std::make_unique<ScopedPlayerRulesHooks>(std::move(hooks));
        // Three battles a run, the basis of the counters "1/3" to "3/3" and of the 15 gold in the
        // tests below.
        Game().GPSMaxRepeatCount = 3;
        // With endless waves a battle would never reach its victory and the run would never
        // repeat.
        world->Levels().InfiniteWaves = false;
        PlayerSaveData::Instance().SetAllowSaveData(true);
        // The recorder is shared by all tests, so it is emptied here for Sent to count only this
        // test's events.
        engine::services::RecordingAnalyticsEvents::Default().Reset();
    }
    void TearDown() override
    {
        // Waiting popups live in a static queue and would otherwise show up in the next test.
        ModalPopupMenu::ClearQueue();
        rulesHooks.reset();
        rewardServices.reset();
        gameOverScreens.reset();
        gameScreens.reset();
        battleScreens.reset();
        world.reset();
        ResetClientSettings();
        DevServerFixture::TearDown();
    }

    // Creates the group if the game data has none, so that a test can set a value without checking
    // first.
    GameManagerData::GameGroup& Game()
    {
        std::shared_ptr<GameManagerData> data = world->Data().GameManager();
        if (!data->Game) data->Game = std::make_shared<GameManagerData::GameGroup>();
        return *data->Game;
    }
    UserDataSaveData& User() { return *PlayerSaveData::Instance().UserData_()->GetData(true); }
    // How often the analytics event went out.
    static int Sent(const std::string& name)
    {
        const auto& events = engine::services::RecordingAnalyticsEvents::Default().events;
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
    }
    // Dereferences the current screen unchecked. It exists because SetUp asks the world for a
    // repeat screen.
    GPSMenu& Screen() { return *GPSMenu::Current(); }
    LevelManager& Levels() { return world->Levels(); }

    std::shared_ptr<Stage> RunStage(std::shared_ptr<Currency> cost = nullptr,
        EntryConsumeType consume = EntryConsumeType::ConsumeOnStart)
    {
        std::shared_ptr<Stage> stage = world->MakeStage();
        // Five gold for each victory. The tests count won battles by it: 5 after one, 15 after
        // three.
        stage->CompleteRewardList = {std::make_shared<Gold>(5)};
        stage->EntryCost = std::move(cost);
        stage->ConsumeType = consume;
        return stage;
    }
    // Opens the screen and starts the first load as the entry screens do.
    void StartRun(const std::shared_ptr<Stage>& stage)
    {
        Screen().Show();
        // This only starts the routine. The load goes on as the caller steps the world, so a test
        // can act while the stage is still loading.
        GameManager::Instance()->StartCoroutine(Levels().LoadMap(stage, GameMode::Story, false));
    }
    // Frames (real time passes for the loopback server) until `done`;
    // `each` sees every frame.
    bool StepUntil(const std::function<bool()>& done, const std::function<void()>& each = {})
    {
        // The deadline is in real time, because the server on the loopback answers in real time
        // while the world's clock moves by fixed steps. The condition is tested before the first
        // step, so one that already holds costs no frame, and `each` has seen a frame before the
        // condition is tested on it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->Step();
            if (each) each();
            std::this_thread::yield();
        }
        return true;
    }
    bool SavedAll()
    {
        PlayerSaveData& save = PlayerSaveData::Instance();
        // All three must be clear in the same frame: between two stages of a save one of them can
        // be clear while another still announces work.
        return StepUntil([&] { return !save.SaveRoutineActive() && !save.IsRequestingSaving() && !save.RequestCoroutineStart(); });
    }
    std::vector<std::string> Toasts() const
    {
        std::vector<std::string> texts;
        if (UIManager* manager = UIManager::Instance()) {
            // Without a UIManager or a notification menu the list is empty, so a missing toast and
            // a missing menu look the same to Toasted.
            if (GameNotificationMenu* menu = manager->GetMenu<GameNotificationMenu>()) {
                for (GameNotificationEntry* entry : menu->Entries()) texts.push_back(entry->Text());
            }
        }
        return texts;
    }
    bool Toasted(const std::string& text) const
    {
        const auto shown = Toasts();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
    std::string CounterText() const { return GPSMenu::Current()->CurrentRepeatCountText->text(); }
    bool StopShown() { return Screen().StopButton->gameObject()->activeSelf(); }
    // Answers the stop question with the button of that label.
    void AnswerStop(const std::string& label)
    {
        Screen().StopButtonClicked();
        ModalPopupMenu* popup = ModalPopupMenu::Current();
        // A failed ASSERT leaves only this helper and not the test that called it; the test then
        // fails but runs on.
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->Title(), GPSMenu::kStopTitle);
        ASSERT_EQ(popup->Description(), GPSMenu::kStopText);
        EXPECT_EQ(popup->CancelButtonText(), std::optional<std::string>("Continue"));
        // The label may sit on either confirm button, so the first is compared and the second must
        // match otherwise. A label on neither fails here and no button is pressed.
        if (popup->ConfirmButtonText() == label) {
            ASSERT_TRUE(popup->PressConfirm());
        } else {
            ASSERT_EQ(popup->Confirm2ButtonText(), std::optional<std::string>(label));
            ASSERT_TRUE(popup->PressConfirm2());
        }
    }

    VelkoCore::testing::FakeRESTGameHost restHost;
    std::unique_ptr<StageWorld> world;
    // These objects are declared before the seams that refer to them. Members are destroyed in
    // reverse order, so a seam always goes before the object it hands out.
    RunScreens runScreens;
    UIGameScreens uiScreens;
    GPSGameOverScreens gpsGameOver;
    SellingRewardServices selling;
    std::unique_ptr<VelkoCore::ScopedSeam<IBattleScreens>> battleScreens;
    std::unique_ptr<VelkoCore::ScopedSeam<IGameScreens>> gameScreens;
    std::unique_ptr<VelkoCore::ScopedSeam<IGameOverScreens>> gameOverScreens;
    std::unique_ptr<VelkoCore::ScopedSeam<IRewardServices>> rewardServices;
    std::unique_ptr<ScopedPlayerRulesHooks> rulesHooks;
};

TEST_F(GPSRun, ThreeBattlesRepeatOnOneMapWithEachClaimSavedAndOneMergedReward)
{
    ASSERT_NE(GPSMenu::Current(), nullptr);
    StartRun(RunStage());
    std::vector<std::string> counters;
    // The addresses serve as identities only and are never dereferenced, as the last map is gone
    // when they are counted.
    std::set<const Map*> maps;
    std::vector<std::int32_t> goldAtEachStart;
    // A count of 0 and an inactive screen also describe the time before the run; the check on the
    // starts keeps the loop from ending in the first frame.
    ASSERT_TRUE(StepUntil([&] { return Screen().CurrentRepeatCount == 0 && !Screen().AutoBattleActive && runScreens.starts > 0; },
        [&] {
            if (!Screen().AutoBattleActive) return;
            // Only a changed counter is recorded, together with the gold held in that frame. The
            // gold list 0, 5, 10 therefore shows that battle two was counted with battle one's
            // claim already booked, and battle three with both.
            if (counters.empty() || counters.back() != CounterText()) {
                counters.push_back(CounterText());
                goldAtEachStart.push_back(User().Gold);
            }
            if (Levels().CurrentMap) maps.insert(Levels().CurrentMap.get());
        }));
    EXPECT_EQ(counters, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
    EXPECT_EQ(goldAtEachStart, (std::vector<std::int32_t>{0, 5, 10})) << "each battle's claim before the next load";
    EXPECT_EQ(maps.size(), 1u) << "the same map is reset for every battle";
    EXPECT_EQ(runScreens.starts, 3);
    EXPECT_TRUE(Toasted(GPSMenu::kCompletedText));
    EXPECT_EQ(User().Gold, 15);
    // The current count has gone back to 0; the number of battles of the finished run is kept
    // here.
    EXPECT_EQ(Screen().LastVisitRepeatCount, 3);
    EXPECT_FALSE(Screen().AutoBattleAbortedByUser);

    // Stopping after the third won battle unloads its map without
    // counting it again as a defeat.
    EXPECT_FALSE(Levels().CurrentMap);
    EXPECT_EQ(Sent("game_stage_victory"), 3);
    EXPECT_EQ(Sent("game_stage_defeat"), 0);

    // One gold entry with the three battles' gold and one of their
    // experience, shown in the reward panel.
    ASSERT_EQ(Screen().entries().size(), 2u);
    auto* gold = dynamic_cast<Gold*>(Screen().entries().front().drop.get());
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GetValue(), 15);
    EXPECT_NE(dynamic_cast<XpDrop*>(Screen().entries().back().drop.get()), nullptr);
    EXPECT_TRUE(Screen().RewardPanel->activeSelf());
    EXPECT_TRUE(Screen().SelectMissionButton->gameObject()->activeSelf());

    // The claims reached the dev server.
    ASSERT_TRUE(SavedAll());
    const auto stored = devserver::routes::GetPlayerTable(Server(), 7, "user_data");
    ASSERT_TRUE(stored && stored->Data);
    EXPECT_NE(stored->Data->find("\"Gold\":15"), std::string::npos) << *stored->Data;
    EXPECT_TRUE(RequestChangelog::LoadAll().empty()) << "nothing is left to post";

    // The restart button runs the stage again as a new run.
    EXPECT_TRUE(Screen().StageRestartButton->gameObject()->activeSelf());
    // The button reuses the stage of the finished run, so nothing has to be selected again.
    ASSERT_TRUE(Screen().StageRestartButton->Press());
    ASSERT_TRUE(StepUntil([&] { return Screen().AutoBattleActive; }));
    EXPECT_TRUE(Screen().entries().empty()) << "a new run starts with an empty reward panel";
    EXPECT_EQ(CounterText(), "1/3");
}

TEST_F(GPSRun, TheDetailPanelsFightButtonWithTheRepeatToggleOnStartsARun)
{
    ASSERT_NE(GPSMenu::Current(), nullptr);
    // The panel's real template is used, and InternalInit is called by hand before Show to prepare
    // the menu.
    auto* select = engine::Object::Instantiate(StageSelectMenuTemplate())->GetComponent<StageSelectMenu>();
    select->InternalInit();
    select->Show();
    select->StageDetailPopupRoot->SetActive(true);
    StageSelectDetailPanel* panel = select->StageDetailPanel.get();
    auto node = std::make_shared<QuestNodeData>();
    node->Level = 12;
    // The node type decides the mode: the stage is the same as in the other tests, yet its maps
    // must load as GameMode::Event.
    node->NodeType = NodeTypes::Event;
    panel->SetData(std::make_shared<RegionData>(), 0, node, RunStage(), false);
    ASSERT_TRUE(panel->GPSToggleRoot->activeSelf()) << "an event stage offers the repeat";
    // The toggle's state is kept in the player preferences and may already be on. Pressing it then
    // would turn the repeat off.
    if (!panel->GPSToggle->isOn()) {
        ASSERT_TRUE(panel->GPSToggle->Press());
    }
    ASSERT_TRUE(panel->FightButton->Press());
    EXPECT_FALSE(select->IsOpen()) << "the stage select gives way to the repeat screen";
    EXPECT_TRUE(Screen().IsOpen());
    std::vector<std::string> counters;
    std::set<GameMode> modes;
    ASSERT_TRUE(StepUntil([&] { return Screen().CurrentRepeatCount == 0 && !Screen().AutoBattleActive && runScreens.starts > 0; },
        [&] {
            if (!Screen().AutoBattleActive) return;
            if (counters.empty() || counters.back() != CounterText()) counters.push_back(CounterText());
            if (Levels().CurrentMap) modes.insert(Levels().CurrentMap->GameMode);
        }));
    EXPECT_EQ(counters, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
    // One entry only: the second and third battle, which the repeat screen loads, keep the mode of
    // the first.
    EXPECT_EQ(modes, (std::set<GameMode>{GameMode::Event}));
    EXPECT_EQ(runScreens.starts, 3);
    EXPECT_EQ(User().Gold, 15);
    // Puts the stored toggle back to off, because the preferences outlast this test.
    engine::PlayerPrefs::SetInt(StageSelectDetailPanel::GPSKey(), 0);
}

TEST_F(GPSRun, EveryStopReasonEndsTheRunWithItsToast)
{
    // A defeat.
    StartRun(RunStage());
    // The defeat is called only once combat has begun, so that there is a battle to lose.
    ASSERT_TRUE(StepUntil([&] { return Levels().CombatStarted; }));
    Levels().Defeat(false, false);
    ASSERT_TRUE(StepUntil([&] { return !Screen().AutoBattleActive; }));
    EXPECT_TRUE(Toasted(GPSMenu::kDefeatText));
    EXPECT_EQ(Sent("game_stage_defeat"), 1) << "the lost battle is counted once";
    EXPECT_FALSE(Levels().CurrentMap);

    // A full inventory after a won battle.
    Screen().SelectMission();
    auto inventory = PlayerSaveData::Instance().Inventory().CurrentData()->GetData(true);
    // Kept so that the real number can be put back at the end.
    const std::int32_t slots = inventory->InventorySlotsUnlocked;
    std::shared_ptr<Stage> stage = RunStage();
    stage->CompleteRewardList.push_back(std::make_shared<ItemData>());
    // One free slot lets the run begin although the stage gives an item. It is taken away once the
    // screen counts the first battle, so the full inventory is first met when the run wants to go
    // on.
    inventory->InventorySlotsUnlocked = inventory->InventorySize + 1;
    StartRun(stage);
    ASSERT_TRUE(StepUntil([&] { return Screen().CurrentRepeatCount == 1; }));
    // As many slots as are in use leave no room. The size is read again here, so items added since
    // the start are included.
    inventory->InventorySlotsUnlocked = inventory->InventorySize;
    ASSERT_TRUE(StepUntil([&] { return !Screen().AutoBattleActive; }));
    EXPECT_TRUE(Toasted(GPSMenu::kInventoryFullText));
    // The 1 comes from the defeat in the first half of this test; the recorder was not emptied in
    // between.
    EXPECT_EQ(Sent("game_stage_defeat"), 1) << "the won battle is not counted as a defeat";
    inventory->InventorySlotsUnlocked = slots;
}

// Each row fails to pay for its second battle in another way: too little gold (50 of 100), an
// advert without success, and a key the player owns but cannot spend while the poll fails.
TEST_F(GPSRun, AnEntryCostThatCannotBePaidStopsTheRunBeforeTheNextLoad)
{
    struct Case {
        const char* what;
        std::shared_ptr<Currency> cost;
        // The liveness poll fails once the first battle's claim is done.
        bool pollFails;
    };
    const Case cases[] = {
        {"the balance runs out", std::make_shared<Gold>(100), false},
        {"an advert that fails", std::make_shared<AdvertisementTicket>(1), false},
        {"a key whose liveness poll fails", std::make_shared<CommonKey>(1), true},
    };
    User().Gold = 50;
    // Five keys are enough for every battle, so a missing key cannot be the reason the third run
    // stops.
    User().CommonKey = 5;
    std::int32_t goldWon = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first battle is entered as if paid by the entry screen.
        StartRun(RunStage(c.cost));
        goldWon += 5;
        if (c.pollFails) {
            // The claim has to be booked before the poll is broken, or the victory itself would
            // fail and not the payment. In this third row the wait is for 50 + 15 = 65 gold.
            ASSERT_TRUE(StepUntil([&] { return User().Gold == 50 + goldWon; }));
            devserver::routes::SetPollAnswer(Server(), "0");
        }
        ASSERT_TRUE(StepUntil([&] { return !Screen().AutoBattleActive; })) << "the run never waits for ever";
        // Takes the fixed answer away again, so the next row starts with a server that answers
        // normally.
        devserver::routes::SetPollAnswer(Server(), std::nullopt);
        ModalPopupMenu::ClearQueue();
        EXPECT_TRUE(Toasted("Insufficient <color=yellow>" + c.cost->Name() + "</color> for Auto Battle!"))
            << ::testing::PrintToString(Toasts());
        // One battle was fought and the second never began.
        EXPECT_EQ(Screen().LastVisitRepeatCount, 1);
        EXPECT_FALSE(Levels().CurrentMap);
        Screen().SelectMission();
    }
    // The three first battles brought 5 gold each: 50 + 15 = 65. A cost taken by mistake would
    // show here or in the keys below.
    EXPECT_EQ(User().Gold, 65) << "nothing taken, three battles' gold won";
    EXPECT_EQ(User().CommonKey, 5);
}

TEST_F(GPSRun, AWonBattleWhoseResultIsNotResentIsNotCountedAgainAsADefeat)
{
    StartRun(RunStage());
    ASSERT_TRUE(StepUntil([&] { return Levels().CombatStarted; }));
    // Set while the battle runs, so the battle is won normally and only the sending of its result
    // fails.
    devserver::routes::SetPollAnswer(Server(), "0");
    // The lost connection's notice, then the resend question.
    const auto asked = [] {
        ModalPopupMenu* popup = ModalPopupMenu::Current();
        if (popup == nullptr || !popup->IsOpen()) return false;
        if (popup->Description() == GameOverHelper::kResendText) return true;
        if (!popup->CancelButtonText()) popup->PressConfirm();
        return false;
    };
    ASSERT_TRUE(StepUntil(asked)) << "the won battle's result cannot be sent";
    const float combatTime = Levels().CurrentMap->CombatTime;
    // Ninety frames with the question open. If the clock went on, the time of a battle already won
    // would grow while the player thinks.
    world->Step(90);
    EXPECT_FLOAT_EQ(Levels().CurrentMap->CombatTime, combatTime) << "the ended battle's clock stands";
    // The connection works again before the answer is given, so it is the player's No that drops
    // the result and not another failed attempt.
    devserver::routes::SetPollAnswer(Server(), std::nullopt);
    ASSERT_TRUE(ModalPopupMenu::Current()->PressCancel()) << "No";
    ASSERT_TRUE(StepUntil([&] { return !Screen().AutoBattleActive; }));
    // The victory was reported when the battle was won, before the sending failed; so it counts
    // although no reward is granted.
    EXPECT_EQ(Sent("game_stage_victory"), 1);
    EXPECT_EQ(Sent("game_stage_defeat"), 0) << "no surrender of a battle already won";
    EXPECT_FALSE(Levels().CurrentMap);
    EXPECT_EQ(User().Gold, 0) << "nothing granted";
}

TEST_F(GPSRun, ARunWhoseCostOrLoadFailsStopsAndLetsTheNextBattleLoad)
{
    // A cost paid at victory that the player can no longer pay.
    User().Gold = 50;
    // A cost taken at victory does not stop the load, so the battle is fought and the shortage of
    // 100 against 50 gold only shows at the claim.
    StartRun(RunStage(std::make_shared<Gold>(100), EntryConsumeType::ConsumeOnVictory));
    ASSERT_TRUE(StepUntil([&] { return !Screen().AutoBattleActive; })) << "the run stops";
    EXPECT_TRUE(Toasted("Insufficient <color=yellow>" + std::make_shared<Gold>(1)->Name() + "</color> for Auto Battle!"))
        << ::testing::PrintToString(Toasts());
    EXPECT_FALSE(Levels().CurrentMap);
    // Neither side of the claim is booked: the cost is not taken, and the 5 gold for the victory
    // are not given.
    EXPECT_EQ(User().Gold, 50) << "nothing taken, nothing granted";
    EXPECT_EQ(Sent("game_stage_defeat"), 0);
    // A stopped run must release the loader, or every later battle would be refused.
    EXPECT_TRUE(Levels().CanLoadMap());
    ModalPopupMenu::ClearQueue();
    Screen().SelectMission();

    // The next battle's load fails: its map template went away.
    auto& maps = world->Data().LevelManager()->MapAssetReferences;
    // A copy and not a reference, since the entry is erased below and put back from this copy.
    const AssetReference map = maps[kStageMapId];
    StartRun(RunStage());
    ASSERT_TRUE(StepUntil([&] { return Levels().CombatStarted; }));
    // Erased only when combat has begun: the first battle already has its map, and the next load
    // is the first to find the entry missing.
    maps.erase(kStageMapId);
    ASSERT_TRUE(StepUntil([&] { return !Screen().AutoBattleActive; })) << "the run stops";
    maps[kStageMapId] = map;
    // The second battle is counted when it is begun, so it is included although its map never
    // loaded.
    EXPECT_EQ(Screen().LastVisitRepeatCount, 2);
    EXPECT_FALSE(Levels().CurrentMap);
    EXPECT_TRUE(Levels().CanLoadMap()) << "no later load is refused";
    ModalPopupMenu::ClearQueue();
}

TEST_F(GPSRun, StopImmediatelyWithoutABattleStopsAtOnce)
{
    Screen().Show();
    // Reporting the stage directly makes the run active without any load, which is how the screen
    // comes to have a run but no map.
    Screen().StageStarted(RunStage(), GameMode::Story);
    ASSERT_TRUE(Screen().AutoBattleActive);
    ASSERT_FALSE(Levels().CurrentMap);
    AnswerStop("Stop Immediately");
    EXPECT_FALSE(Screen().AutoBattleActive) << "nothing to wait for";
    // An immediate stop that has to wait locks the button. Here there is no wait, so it must still
    // be usable.
    EXPECT_TRUE(Screen().StopButton->interactable());
    EXPECT_EQ(Sent("game_stage_defeat"), 0);
}

TEST_F(GPSRun, StopAfterCompletionLetsTheBattleFinishThenKeepsTheHubButton)
{
    StartRun(RunStage());
    ASSERT_TRUE(StepUntil([&] { return Levels().CombatStarted; }));
    EXPECT_TRUE(StopShown());
    AnswerStop("Stop after completion");
    // The request is only noted; the running battle goes on and the run ends before the next load.
    EXPECT_TRUE(Screen().StopAtNextBattle);
    EXPECT_FALSE(StopShown());
    // The cancel button takes the place of the stop button, so the player can still withdraw the
    // request.
    EXPECT_TRUE(Screen().CancelStopButton->gameObject()->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return !Screen().AutoBattleActive; }));
    // The run counts as ended by the player even though the battle itself was finished and won.
    EXPECT_TRUE(Screen().AutoBattleAbortedByUser);
    EXPECT_TRUE(Screen().LastStopAtNextBattle);
    // Exactly one battle's reward: the running one is paid and no second one was fought.
    EXPECT_EQ(User().Gold, 5) << "the running battle's rewards are granted";
    EXPECT_EQ(Sent("game_stage_defeat"), 0);
    EXPECT_FALSE(Levels().CurrentMap);
}

TEST_F(GPSRun, StopImmediatelySurrendersTheRunningBattle)
{
    struct Case {
        const char* what;
        bool duringLoading;
    };
    for (const Case c : {Case{"during combat", false}, Case{"during loading: once combat has started", true}}) {
        SCOPED_TRACE(c.what);
        StartRun(RunStage());
        // The run becomes active while the stage is still loading, so the second case can ask for
        // the stop at this point.
        ASSERT_TRUE(StepUntil([&] { return Screen().AutoBattleActive; }));
        if (!c.duringLoading) {
            ASSERT_TRUE(StepUntil([&] { return Levels().CombatStarted; }));
        }
        // Makes sure the second case tests what it says: had combat already started, it would only
        // repeat the first.
        ASSERT_FALSE(Levels().CombatStarted && c.duringLoading);
        // Both cases share one recorder, so the surrender is measured against the count before the
        // stop.
        const std::int32_t defeats = Sent("game_stage_defeat");
        AnswerStop("Stop Immediately");
        if (c.duringLoading) {
            // A stage that is still loading cannot be surrendered yet. The run stays active until
            // combat starts, and the locked button keeps the question from being asked twice.
            EXPECT_TRUE(Screen().AutoBattleActive) << "waits for the battle to start";
            EXPECT_FALSE(Screen().StopButton->interactable());
        }
        ASSERT_TRUE(StepUntil([&] { return !Screen().AutoBattleActive; }));
        EXPECT_TRUE(Screen().AutoBattleAbortedByUser);
        EXPECT_TRUE(Screen().StopButton->interactable());
        EXPECT_EQ(Sent("game_stage_defeat"), defeats + 1) << "surrendered once";
        // The surrender also reaches the screen as a lost battle. Showing the defeat toast for it
        // would tell the player of a defeat he chose himself.
        EXPECT_FALSE(Toasted(GPSMenu::kDefeatText)) << "the surrender's game-over call is ignored";
        EXPECT_FALSE(Levels().CurrentMap);
        EXPECT_EQ(User().Gold, 0);
    }
}

// Nine drops become five entries: the three untagged golds add up to 5 + 5 + 5 = 15 and the
// experience to 10 + 7 = 17. The tagged gold stays apart with 2, the rare item and the empty drop
// have their own entries, and the common item is left out.
TEST_F(GPSRun, RewardsMergeByKindAndTag)
{
    // Set by hand, because rewards are only taken while a run is active and this test needs no
    // battle.
    Screen().AutoBattleActive = true;
    auto tagged = std::make_shared<Gold>(2);
    tagged->CustomTag = "event";
    auto grey = std::make_shared<ItemData>();
    grey->Rarity = Rarities::Common;
    auto rare = std::make_shared<ItemData>();
    rare->Rarity = Rarities::Rare;
    auto xp = [](std::int32_t amount) {
        auto drop = std::make_shared<XpDrop>();
        drop->Amount = amount;
        return drop;
    };
    // With the talent on, the common item is not listed; the rare one shows that only the low
    // rarity is affected.
    selling.grey = true;
    for (const std::shared_ptr<IDropable>& drop : std::vector<std::shared_ptr<IDropable>>{std::make_shared<Gold>(5), xp(10),
             std::make_shared<Gold>(5), tagged, grey, xp(7), std::make_shared<Gold>(5), rare, nullptr}) {
        Screen().VisualizeReward(drop);
    }
    // A reference to the screen's own list, so the later size check sees the present state and not
    // a copy. Entries keep the order in which their kind first came.
    const auto& entries = Screen().entries();
    ASSERT_EQ(entries.size(), 5u) << "gold, experience, tagged gold, the rare item and the empty drop";
    EXPECT_EQ(dynamic_cast<Gold&>(*entries[0].drop).GetValue(), 15);
    EXPECT_EQ(dynamic_cast<XpDrop&>(*entries[1].drop).Amount, 17);
    EXPECT_EQ(dynamic_cast<Gold&>(*entries[2].drop).GetValue(), 2);
    EXPECT_EQ(entries[3].drop, rare) << "the common item is sold by the claim and not shown";
    // An empty drop must be accepted without being dereferenced when the screen looks for an entry
    // to merge with.
    EXPECT_EQ(entries[4].drop, nullptr);

    Screen().AutoBattleActive = false;
    Screen().VisualizeReward(std::make_shared<Gold>(1));
    EXPECT_EQ(entries.size(), 5u) << "nothing while no run is active";
    Screen().SelectMission();
    EXPECT_TRUE(Screen().entries().empty());
    EXPECT_TRUE(Screen().StageSelectPanel->activeSelf());
}

TEST_F(GPSRun, TheHubShowsTheRewardsOfARunThatEndedByItselfOnce)
{
    // A copy of the shared hooks, taken before they are bound to the repeat screen and put back in
    // the last line.
    const HubScreenHooks saved = HubScreenHooks::Current();
    BindGPSMenuHooks();
    const HubScreenHooks& hub = HubScreenHooks::Current();
    // One battle a run, so the runs below end by themselves after their first victory.
    Game().GPSMaxRepeatCount = 1;
    StartRun(RunStage());
    // The starts must be tested too, because the screen is also inactive before the first load
    // reports its stage.
    ASSERT_TRUE(StepUntil([&] { return runScreens.starts > 0 && !Screen().AutoBattleActive; }));
    Screen().Hide();
    EXPECT_EQ(Screen().LastVisitRepeatCount, 0) << "hiding forgets the last run";

    // A run that ended by itself: the next arrival at the hub shows it once.
    StartRun(RunStage());
    // The count reaches 1 while the only battle is still going on, which gives a moment to ask the
    // hub during an active run.
    ASSERT_TRUE(StepUntil([&] { return Screen().CurrentRepeatCount == 1; }));
    EXPECT_FALSE(hub.AutoBattleWantsArrival()) << "not while a run is active";
    ASSERT_TRUE(StepUntil([&] { return !Screen().AutoBattleActive; }));
    EXPECT_TRUE(hub.AutoBattleWantsArrival());
    // Showing the screen uses up the pending arrival, so the same finished run cannot pull the
    // player away from the hub again.
    hub.ShowAutoBattle();
    EXPECT_TRUE(Screen().IsOpen());
    EXPECT_FALSE(hub.AutoBattleWantsArrival()) << "a second arrival does not show it again";

    // A run the player stopped is not shown again.
    Game().GPSMaxRepeatCount = 3;
    // Three battles would be allowed now, so this run can only end early through the stop below.
    StartRun(RunStage());
    ASSERT_TRUE(StepUntil([&] { return Levels().CombatStarted; }));
    // The true marks the stop as the player's own. He has seen the end of the run, and the hub has
    // nothing to show him later.
    Screen().StopAutoBattle(true);
    EXPECT_FALSE(hub.AutoBattleWantsArrival());
    HubScreenHooks::Current() = saved;
}

}  // namespace
}  // namespace Valdrenn::testing
