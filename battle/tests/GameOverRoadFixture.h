// The end-of-battle road's fixture: a loaded code-built stage against the
// real dev server, a recording double of the game-over screens, popups the
// tests answer and a reward screen the tests close.
#pragma once

#include "battle/GameOverHelper.h"
#include "battle/WaveTypes.h"
#include "battle/testing/StageWorld.h"


#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/GameStatistics.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "devserver/routes/GameRoutes.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/UserDimensionSaveData.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "playerdata/PlayerTables.h"
#include "social/PlayerSnapshots.h"
#include "framework/tests/RESTGameHostFake.h"
#include "playerdata/RequestChangelog.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/RESTHelper.h"
#include "framework/SeedRandom.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "app/gamedata/GameDataRecords.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/WorldMapEvent.h"
#include "progression/stages/WorldMapEventManager.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "rewards/RewardServices.h"
#include "screens/shop/ShopScreensPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <chrono>
#include <thread>

namespace Valdrenn::testing {

using Hint = IGameOverScreens::Hint;

// The shop's notices the road asks for: the action text of each
// insufficient-funds notice; OK is pressed at once.
class RecordingShopScreens final : public IShopScreens {
public:
    // One entry per notice, in the order shown, so a test can compare the whole list and catch a
    // second notice as well.
    std::vector<std::string> insufficient;
    void InsufficientFunds(const std::shared_ptr<Currency>&, const std::string& actionText,
                           std::function<void()> ok) override
    {
        // The text is stored before OK runs, so it is already on record for whatever the callback
        // sets off. The callback may be empty.
        insufficient.push_back(actionText);
        if (ok) ok();
    }
};

// Writes most screen requests as text into one ordered list. Tests compare that whole list where
// order matters and use Called where it doesn't. The queries (HintButtons, GoToManageInventory,
// EventQuestNode) answer without leaving an entry, and ShowHints fills its own field.
class RecordingGameOver final : public IGameOverScreens {
public:
    std::vector<std::string> calls;
    std::vector<Hint> hints;
    // The answer to GoToManageInventory. When true, CleanGame is expected to stop after the hub
    // and open neither the quest map nor the dungeon screen.
    bool manageInventory = false;
    void SetGameStats(const std::shared_ptr<GameStatistics>&) override { calls.emplace_back("SetGameStats"); }
    void ShowGameOverStatsButton() override { calls.emplace_back("GameOverStatsButton"); }
    void ShowRewardStatsButton() override { calls.emplace_back("RewardStatsButton"); }
    void UpdateRetryButton(bool show, bool victory) override
    {
        // Both flags go into the entry: a lost battle that may be tried again gives
        // "Retry(show,defeat)".
        calls.push_back(std::string("Retry(") + (show ? "show" : "hide") + (victory ? ",victory)" : ",defeat)"));
    }
    std::vector<HintButton> HintButtons() override
    {
        // More hints than the defeat test lets through (GameOverMaxTips of 2), so the draw really
        // has to choose.
        return {{Hint::TryDifferentStage, 1}, {Hint::EquipAndUpgrade, 1}, {Hint::PurchaseItem, 1}, {Hint::AdjustSkills, 1}};
    }
    void ShowHints(const std::vector<Hint>& shown) override { hints = shown; }
    void FadeOutBattleScreen() override { calls.emplace_back("FadeOut"); }
    void HideBattleEndScreens() override { calls.emplace_back("HideEndScreens"); }
    void ShowHub() override { calls.emplace_back("Hub"); }
    bool GoToManageInventory() override { return manageInventory; }
    void PressQuestButton() override { calls.emplace_back("QuestButton"); }
    void ShowDungeonScreen() override { calls.emplace_back("Dungeon"); }
    void ShowSquadMission() override { calls.emplace_back("SquadMission"); }
    void ShowManageInventory() override { calls.emplace_back("ManageInventory"); }
    void StopAutoBattle(bool) override { calls.emplace_back("StopAutoBattle"); }
    void ShowArena(ArenaTab tab) override
    {
        // A tab other than Defense or Fight is recorded as plain "Arena".
        calls.emplace_back(tab == ArenaTab::Defense ? "Arena(Defense)" : tab == ArenaTab::Fight ? "Arena(Fight)" : "Arena");
    }
    std::optional<ArenaBattleData> arenaResult;
    // Closes itself at once. The entry and the result are stored before closed() runs, so
    // "ArenaResult" comes ahead of every call the closing causes, and the road goes on without
    // help from the test.
    void ShowArenaResult(const ArenaBattleData& result, Action closed) override
    {
        calls.emplace_back("ArenaResult");
        arenaResult = result;
        if (closed) closed();
    }
    void ShowGameStats() override { calls.emplace_back("GameStats"); }
    // The world-map node of an event stage, as the stage's screens know it.
    std::optional<std::pair<std::int32_t, std::int32_t>> eventNode;
    // Gives the same answer for every stage. An empty optional means the stage belongs to no event
    // node.
    std::optional<std::pair<std::int32_t, std::int32_t>> EventQuestNode(const Stage&) override { return eventNode; }
    // Matches whole entries, so arguments must be spelled out: "Retry(show,victory)" is found,
    // "Retry" is not.
    bool Called(const std::string& what) const { return std::count(calls.begin(), calls.end(), what) > 0; }
};

// Keeps each popup with its callbacks and runs none of them by itself. A road that waits for the
// player therefore stands still until the test calls Answer or the stored ok.
class FakePopups final : public IPopupNotices {
public:
    struct Popup {
        std::string title, text;
        bool question = false;
        Action ok, yes, no;
    };
    std::vector<Popup> popups;
    // A popup the test holds open (AnyOpen answers it).
    bool holdOpen = false;
    bool AnyOpen() override { return holdOpen; }
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
        Action okAction) override
    {
        // Not a question, so Answer passes it over; a test presses OK by calling the stored ok
        // itself.
        popups.push_back({title.value_or(""), description.value_or(""), false, std::move(okAction), {}, {}});
    }
    void ShowYesNo(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
        std::optional<std::string>, Action yesAction, Action noAction) override
    {
        popups.push_back({title.value_or(""), description.value_or(""), true, {}, std::move(yesAction), std::move(noAction)});
    }
    // Counts popups ever shown, answered ones included, because Answer leaves the entry in the
    // list. Tests therefore expect 1 and then 2, compare with an earlier count, or clear the list.
    int Count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(popups.begin(), popups.end(), [&](const Popup& p) { return p.text == text; }));
    }
    // The last open question, answered.
    bool Answer(bool yes)
    {
        // Newest first. A question whose two actions are both empty counts as answered, so a
        // second Answer reaches the question before it or returns false.
        for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
            if (!it->question || (!it->yes && !it->no)) continue;
            // The chosen action is moved out and both slots are emptied before it runs. It may
            // show another popup, which can reallocate the vector and invalidate the iterator, so
            // the entry must not be touched after the call.
            Action action = yes ? std::move(it->yes) : std::move(it->no);
            it->yes = {};
            it->no = {};
            if (action) action();
            return true;
        }
        return false;
    }
};

// The reward screen stays open until the test closes it.
class HeldRewardScreen final : public IRewardScreen {
public:
    // Doubles as the open flag: the screen counts as open while a callback is held.
    std::function<void()> onClosed;
    int presented = 0;
    bool IsOpen() override { return static_cast<bool>(onClosed); }
    void Present(const RewardClaimSettings&, const DropList&, std::function<void()> closed) override
    {
        ++presented;
        onClosed = std::move(closed);
    }
    void Close()
    {
        // The callback is taken out and the member cleared first, so IsOpen is already false while
        // it runs and a new Present made from inside it is kept. The explicit clear is needed
        // because a moved-from std::function has an unspecified state.
        std::function<void()> closed = std::move(onClosed);
        onClosed = {};
        if (closed) closed();
    }
};

// Reports automatic battle as running. A test installs it through a ScopedSeam for as long as it
// needs that state.
class RepeatingScreens final : public IGameScreens {
public:
    bool AutoBattleActive() override { return true; }
};

// Joins the doubles, the loaded world and the dev server. A test usually loads a stage, starts the
// victory routine or calls the defeat or retry directly, steps frames until something shows, then
// reads the recorded calls and the player data. The client acts as player 7 throughout.
class GameOverRoad : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the client is then pointed at its server.
        DevServerFixture::SetUp();
        PointClientAt(7);
        StageWorld::Options options;
        options.objective = false;
        // No objective and three empty waves: nothing on the stage ends the battle by itself, so
        // the test decides when it is won or lost.
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
        restHost.fetchUserId = [] { return 7; };
        // The cached journal is static and outlives a test; entries left by an earlier one would
        // spoil the check that nothing remains to post.
        RequestChangelog::CachedChangelogs().clear();
        world = std::make_unique<StageWorld>(options);
        screensInstalled = std::make_unique<VelkoCore::ScopedSeam<IGameOverScreens>>(screens);
        popupsInstalled = std::make_unique<VelkoCore::ScopedSeam<IPopupNotices>>(popups);
        shopInstalled = std::make_unique<VelkoCore::ScopedSeam<IShopScreens>>(shop);
    }
    void TearDown() override
    {
        // The running fight and the practice flag are static in GameOverHelper and would leak into
        // the next test.
        GameOverHelper::ArenaFight().reset();
        GameOverHelper::ArenaPracticeMode() = false;
        // Undone in the reverse order of SetUp: the seams go while their doubles still exist, then
        // the world, and the base fixture last.
        shopInstalled.reset();
        popupsInstalled.reset();
        screensInstalled.reset();
        world.reset();
        ResetClientSettings();
        DevServerFixture::TearDown();
    }

    // Without arguments this is a free story stage. A cost given without a consume type is due at
    // victory. Loading does not take the cost, so tests can set the purse before or after.
    std::shared_ptr<Stage> LoadStage(GameMode mode = GameMode::Story, std::shared_ptr<Currency> cost = nullptr,
        EntryConsumeType consume = EntryConsumeType::ConsumeOnVictory)
    {
        std::shared_ptr<Stage> stage = world->MakeStage();
        // These 5 gold are the mark of a granted claim that the tests look for.
        stage->CompleteRewardList = {std::make_shared<Gold>(5)};
        stage->EntryCost = std::move(cost);
        stage->ConsumeType = consume;
        // EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(world->Load(stage, mode));
        return stage;
    }
    // A loaded map in arena mode with the running fight of the player (7)
    // against player 12, rated 1000 on both sides.
    void StartArenaFight(bool onServer = true)
    {
        LoadStage();
        // Loaded as a story stage and switched on the map afterwards, so only what reads the map's
        // mode from here on sees an arena.
        world->Levels().CurrentMap->GameMode = GameMode::Arena;
        ArenaBattleData fight;
        fight.BattleSession = "s-1";
        fight.MyId = 7;
        fight.OpponentId = 12;
        GameOverHelper::ArenaFight() = fight;
        // Without this the server does not know session "s-1" and refuses the posted result.
        if (onServer) devserver::routes::AddArenaBattle(Server(), "s-1", 7, 12);
        auto own = std::make_shared<UserArenaDB>();
        own->Rating = 1000;
        PlayerSaveData::Instance().Arena().SetCurrentData(own);
    }
    std::int32_t ClientRating() { return PlayerSaveData::Instance().Arena().CurrentData()->Rating; }
    UserDataSaveData& User() { return *PlayerSaveData::Instance().UserData_()->GetData(true); }
    GameManagerData::GameGroup& Game()
    {
        std::shared_ptr<GameManagerData> data = world->Data().GameManager();
        // Created on demand, so a test can set a limit whether or not the data already holds this
        // group.
        if (!data->Game) data->Game = std::make_shared<GameManagerData::GameGroup>();
        return *data->Game;
    }

    // Frames (real time passes for the loopback server) until `done`.
    bool StepUntil(const std::function<bool()>& done)
    {
        // Twenty seconds of real time, not frames. The condition is tested before the first step,
        // so one that already holds costs no frame, and a timeout returns false to fail the test
        // instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->Step();
            std::this_thread::yield();
        }
        return true;
    }
    // Starts the victory routine as the game-over screen does.
    engine::Coroutine StartVictory()
    {
        return GameManager::Instance()->StartCoroutine(GameOverHelper::Victory(std::make_shared<GameStatistics>()));
    }
    bool RunToEnd(const engine::Coroutine& routine)
    {
        // Tells only that the routine has stopped, not how it ended; work it started elsewhere,
        // such as the arena post, may still be under way.
        return StepUntil([&] { return !routine.running(); });
    }

    VelkoCore::testing::FakeRESTGameHost restHost;
    std::unique_ptr<StageWorld> world;
    RecordingGameOver screens;
    FakePopups popups;
    // Held by pointer so that SetUp decides when each double is installed and TearDown when it is
    // removed, while the doubles themselves live as long as the fixture.
    std::unique_ptr<VelkoCore::ScopedSeam<IGameOverScreens>> screensInstalled;
    std::unique_ptr<VelkoCore::ScopedSeam<IPopupNotices>> popupsInstalled;
    RecordingShopScreens shop;
    std::unique_ptr<VelkoCore::ScopedSeam<IShopScreens>> shopInstalled;
};

}  // namespace Valdrenn::testing
