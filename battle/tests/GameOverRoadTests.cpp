// The end of a battle on a loaded code-built stage against the real dev
// server: the victory routine (liveness poll and resend question, entry
// costs paid at victory, story progress, the claim), the defeat routine's
// hints and retry, CleanGame per mode, and the retry's refusals. The
// screens are a recording double of IGameOverScreens; popups are a fake
// that the tests answer.
#include "battle/tests/GameOverRoadFixture.h"

#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"

namespace Valdrenn::testing {
namespace {


// A failed poll asks whether to resend: Yes polls again, No gives up the whole victory. The poll
// answer "0" stands for the failure here.
TEST_F(GameOverRoad, AnUnreachableServerAsksToResendUntilThePlayerGivesUp)
{
    LoadStage();
    devserver::routes::SetPollAnswer(Server(), "0");
    const engine::Coroutine victory = StartVictory();
    ASSERT_TRUE(StepUntil([&] { return popups.Count(GameOverHelper::kResendText) == 1; }));
    EXPECT_EQ(popups.popups.front().text, "Lost connection to the game server. Please check your connection.");
    ASSERT_TRUE(popups.Answer(true));
    ASSERT_TRUE(StepUntil([&] { return popups.Count(GameOverHelper::kResendText) == 2; })) << "asked again";
    // One poll at the start and one after the Yes. Showing the question again sends nothing by
    // itself.
    EXPECT_EQ(Server().RequestCount("api/v1/game/poll"), 2);
    ASSERT_TRUE(popups.Answer(false));
    ASSERT_TRUE(RunToEnd(victory));
    EXPECT_EQ(User().Gold, 0) << "nothing is granted";
    EXPECT_EQ(User().CurrentStageLevel, 0);
    EXPECT_FALSE(world->Levels().CurrentMap) << "back to the hub";
    // The full list: giving up goes straight to the hub and the stage map, without statistics, a
    // retry button or a reward screen.
    EXPECT_EQ(screens.calls, (std::vector<std::string>{"Hub", "QuestButton"}));
}

TEST_F(GameOverRoad, AYesAfterTheServerIsBackGrantsTheRewards)
{
    LoadStage();
    devserver::routes::SetPollAnswer(Server(), "0");
    const engine::Coroutine victory = StartVictory();
    ASSERT_TRUE(StepUntil([&] { return popups.Count(GameOverHelper::kResendText) == 1; }));
    // Must come before the answer, because Answer runs the Yes action at once and the next poll
    // has to find the server back. An empty optional takes the forced answer away.
    devserver::routes::SetPollAnswer(Server(), std::nullopt);
    ASSERT_TRUE(popups.Answer(true));
    ASSERT_TRUE(RunToEnd(victory));
    EXPECT_EQ(User().Gold, 5);
}

// The reward screen is held open to look at the state in between: progress and gold are already
// booked while the map is still loaded, and the hub follows only when the screen closes.
TEST_F(GameOverRoad, AWonStoryStageAdvancesTheLevelAndClaimsTheRewards)
{
    struct Case {
        const char* what;
        std::int32_t levelBefore;
        std::int32_t maxLevel;
        std::int32_t levelAfter;
        const char* retry;
    };
    // The won stage raises the level to 12. From 0 with a maximum of 100 that gives 12, with a
    // maximum of 10 it gives 10, and a player already at 20 stays there.
    const Case cases[] = {
        {"a first clear raises the level and offers no retry", 0, 100, 12, "Retry(hide,victory)"},
        {"the level is capped at the maximum", 0, 10, 10, "Retry(hide,victory)"},
        {"a replay leaves the level and offers a retry", 20, 100, 20, "Retry(show,victory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder lives for the whole test, so entries of the previous case would satisfy the
        // checks of this one.
        screens.calls.clear();
        Game().MaxCurrentStageLevel = c.maxLevel;
        User().CurrentStageLevel = c.levelBefore;
        User().Gold = 0;
        LoadStage();
        // Declared before its seam, so the seam is removed first and never points at a destroyed
        // screen.
        HeldRewardScreen rewardScreen;
        VelkoCore::ScopedSeam<IRewardScreen> held(rewardScreen);
        const engine::Coroutine victory = StartVictory();
        // Waits for both signs, so the checks below do not depend on which of them comes first.
        ASSERT_TRUE(StepUntil([&] { return rewardScreen.presented == 1 && screens.Called("RewardStatsButton"); }));
        EXPECT_EQ(User().CurrentStageLevel, c.levelAfter);
        EXPECT_EQ(User().Gold, 5) << "the completion gold";
        EXPECT_TRUE(screens.Called("SetGameStats"));
        EXPECT_TRUE(screens.Called(c.retry)) << "the map is still loaded behind the reward screen";
        EXPECT_FALSE(screens.Called("Hub"));
        // Runs the callback the claim is waiting for; from here the routine can go on to
        // CleanGame.
        rewardScreen.Close();
        ASSERT_TRUE(RunToEnd(victory));
        EXPECT_TRUE(screens.Called("Hub")) << "the claim returns through CleanGame";
        EXPECT_TRUE(screens.Called("QuestButton")) << "room in the inventory: the stage map again";
        EXPECT_FALSE(world->Levels().CurrentMap);
    }
}

// Follows the claim past the client: the save is pushed out and the stored table is read back from
// the server.
TEST_F(GameOverRoad, TheClaimedRewardsAreSavedOnTheServerWithNothingLeftInTheJournal)
{
    LoadStage();
    ASSERT_TRUE(RunToEnd(StartVictory()));
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Saving is allowed only now, after the victory has run, so the save below carries its whole
    // result.
    save.SetAllowSaveData(true);
    save.SaveDirtyData();
    // All three must be quiet: a running save routine, a request on its way, and a start that has
    // been asked for but not yet made.
    ASSERT_TRUE(StepUntil([&] {
        return !save.SaveRoutineActive() && !save.IsRequestingSaving() && !save.RequestCoroutineStart();
    }));
    const auto stored = devserver::routes::GetPlayerTable(Server(), 7, "user_data");
    ASSERT_TRUE(stored && stored->Data);
    EXPECT_NE(stored->Data->find("\"Gold\":5"), std::string::npos) << *stored->Data;
    EXPECT_NE(stored->Data->find("\"CurrentStageLevel\":12"), std::string::npos);
    EXPECT_TRUE(RequestChangelog::LoadAll().empty()) << "nothing is left to post";
}

// LoadStage's default consume type applies, so the cost falls due at victory: 1000 - 100 + 5 =
// 905.
TEST_F(GameOverRoad, APayOnVictoryCostIsTakenBeforeTheRewards)
{
    User().Gold = 1000;
    LoadStage(GameMode::Story, std::make_shared<Gold>(100));
    ASSERT_TRUE(RunToEnd(StartVictory()));
    EXPECT_EQ(User().Gold, 905);
    EXPECT_TRUE(world->Log().Contains(engine::LogType::Log, "Stage EntryCost deducted"));
}

// Regeneration needs a new starting time only when the stock was full before the payment. One
// ticket below the maximum the clock is taken to be running already and must not be moved.
TEST_F(GameOverRoad, PayingAFullTicketStockAtVictoryRestartsItsRegeneration)
{
    struct Case {
        std::int32_t held;
        bool restarted;
    };
    for (const Case c : {Case{Game().MaxEventTickets, true}, Case{Game().MaxEventTickets - 1, false}}) {
        SCOPED_TRACE(c.held);
        User().EventTicket = c.held;
        // Zero serves as the mark: any other value afterwards means the clock was started again.
        User().EventTimeLastClaimTicks = 0;
        LoadStage(GameMode::Story, std::make_shared<EventTicket>(1));
        ASSERT_TRUE(RunToEnd(StartVictory()));
        EXPECT_EQ(User().EventTicket, c.held - 1);
        EXPECT_EQ(User().EventTimeLastClaimTicks != 0, c.restarted);
    }
}

// The stage is loaded directly, so nobody has taken the 100 at the start either. 1000 + 5 = 1005
// shows that the victory leaves such a cost alone; taking it would give 905.
TEST_F(GameOverRoad, APayOnStartCostIsNotTakenAgain)
{
    User().Gold = 1000;
    LoadStage(GameMode::Story, std::make_shared<Gold>(100), EntryConsumeType::ConsumeOnStart);
    ASSERT_TRUE(RunToEnd(StartVictory()));
    EXPECT_EQ(User().Gold, 1005);
}

// The purse is empty and the cost is 1000. Level and gold both stay at 0, so the payment is
// settled before any progress or reward is booked.
TEST_F(GameOverRoad, AnUnpayableCostAtVictoryReturnsToTheHubWithNothingGranted)
{
    LoadStage(GameMode::Story, std::make_shared<Gold>(1000));
    ASSERT_TRUE(RunToEnd(StartVictory()));
    EXPECT_TRUE(world->Log().Contains(engine::LogType::Log, GameOverHelper::kInsufficientFundsText));
    EXPECT_EQ(popups.Count(GameOverHelper::kInsufficientFundsText), 1);
    EXPECT_EQ(popups.popups.back().title, "Error");
    EXPECT_EQ(User().Gold, 0);
    EXPECT_EQ(User().CurrentStageLevel, 0);
    EXPECT_FALSE(world->Levels().CurrentMap) << "not left on the loaded map";
    EXPECT_TRUE(screens.Called("Hub"));
}

// The player does hold the key, so the refusal can come only from the failed poll. It ends like a
// lack of funds: same popup, key kept, no reward, map left.
TEST_F(GameOverRoad, AKeyPaymentWhosePollFailsCountsAsNotPaid)
{
    User().CommonKey = 1;
    LoadStage(GameMode::Story, std::make_shared<CommonKey>(1));
    // The victory's own poll has answered when the stage hears the end: the
    // key payment's poll fails.
    devserver::DevServer* server = &Server();
    // The callback stays with the stage, so it holds a pointer to the fixture's server, which
    // outlives it. Breaking the poll earlier would stop the victory at its first poll with the
    // resend question instead.
    world->Levels().CurrentMap->CurrentStage->PreGameOverCallback = [server](Stage&, bool, GameMode) { devserver::routes::SetPollAnswer(*server, "0"); };
    const engine::Coroutine victory = StartVictory();
    ASSERT_TRUE(RunToEnd(victory)) << "never waits for ever";
    EXPECT_EQ(User().CommonKey, 1);
    EXPECT_EQ(User().Gold, 0);
    EXPECT_EQ(popups.Count(GameOverHelper::kInsufficientFundsText), 1);
    EXPECT_FALSE(world->Levels().CurrentMap);
}

// The gold is still granted, but the road neither opens the hub nor unloads the map, and it ends
// without anyone closing a screen.
TEST_F(GameOverRoad, DuringAutomaticBattleTheClaimIsSilentAndLeavesTheScreensAlone)
{
    RepeatingScreens repeating;
    LoadStage();
    VelkoCore::ScopedSeam<IGameScreens> installed(repeating);
    ASSERT_TRUE(RunToEnd(StartVictory()));
    EXPECT_EQ(User().Gold, 5);
    EXPECT_FALSE(screens.Called("Hub"));
    EXPECT_TRUE(world->Levels().CurrentMap) << "the automatic-repeat listener drives the next battle";
}

// Of the four hints offered, AdjustSkills drops out because no ability can be chosen. Two
// different ones are then drawn from the remaining three.
TEST_F(GameOverRoad, ADefeatDrawsTheHintsAndOffersTheRetry)
{
    Game().GameOverMaxTips = 2;
    // A fixed seed makes the draw the same on every run.
    VelkoCore::SeedRandom::Default().SetSeed(5);
    LoadStage();
    // Unlike the victory, the defeat is a plain call: hints and buttons are there as soon as it
    // returns. The second argument is true for a surrender.
    GameOverHelper::RunDefeat(std::make_shared<GameStatistics>(), false);
    ASSERT_EQ(screens.hints.size(), 2u);
    EXPECT_NE(screens.hints[0], screens.hints[1]);
    EXPECT_EQ(std::count(screens.hints.begin(), screens.hints.end(), Hint::AdjustSkills), 0)
        << "the player has no active ability to choose";
    EXPECT_TRUE(screens.Called("Retry(show,defeat)"));
    EXPECT_TRUE(screens.Called("GameOverStatsButton"));
    EXPECT_TRUE(world->Levels().CurrentMap) << "the defeat screen stays";
}

// Splits what CleanGame shows within the call from what it leaves to a later frame, and compares
// whole lists so that an extra or misplaced screen fails too.
TEST_F(GameOverRoad, CleanGameReopensTheScreenOfEachMode)
{
    struct Case {
        GameMode mode;
        bool showWorldMap;
        bool manageInventory;
        std::vector<std::string> atOnce;
        std::vector<std::string> aFrameLater;
    };
    // The last two rows change the player's side, not the mode: without the world map only the hub
    // opens, and a player sent to the inventory gets neither the stage map nor the dungeon screen.
    const Case cases[] = {
        {GameMode::Story, true, false, {"Hub", "QuestButton"}, {}},
        {GameMode::Event, true, false, {"Hub", "QuestButton"}, {}},
        {GameMode::Dimension, true, false, {"Hub", "QuestButton"}, {}},
        {GameMode::Dungeon, true, false, {"Hub", "QuestButton"}, {"Dungeon"}},
        {GameMode::SquadDimension, true, false, {"Hub"}, {"SquadMission"}},
        {GameMode::Arena, true, false, {"Hub"}, {}},
        {GameMode::Story, false, false, {"Hub"}, {}},
        {GameMode::Dungeon, true, true, {"Hub"}, {}},
    };
    LoadStage();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // CleanGame unloads the map, so from the second case on a new one is needed to carry the
        // mode.
        if (!world->Levels().CurrentMap) LoadStage();
        world->Levels().CurrentMap->GameMode = c.mode;
        screens.calls.clear();
        screens.manageInventory = c.manageInventory;
        GameOverHelper::CleanGame(c.showWorldMap);
        EXPECT_FALSE(world->Levels().CurrentMap);
        EXPECT_EQ(screens.calls, c.atOnce);
        // Dungeon and squad screens follow the hub with a delay; two frames are enough for them to
        // appear.
        world->Step(2);
        std::vector<std::string> all = c.atOnce;
        all.insert(all.end(), c.aFrameLater.begin(), c.aFrameLater.end());
        EXPECT_EQ(screens.calls, all);
    }
    // Back to the default, so that the automatic battle below is the only thing that can hold back
    // the hub.
    screens.manageInventory = false;

    RepeatingScreens repeating;
    VelkoCore::ScopedSeam<IGameScreens> installed(repeating);
    LoadStage();
    screens.calls.clear();
    GameOverHelper::CleanGame(true);
    EXPECT_FALSE(world->Levels().CurrentMap) << "the map is unloaded during automatic battle too";
    EXPECT_EQ(screens.calls, std::vector<std::string>{"HideEndScreens"}) << "but the hub is never shown";
}

// A retry in event mode first has to find the stage's event and then ask the hub for it. Each way
// this can fail must end in an error popup whose OK leads to the hub.
TEST_F(GameOverRoad, AnEventRetryAsksForTheEventAndNeverWaitsForEver)
{
    // Event 1 runs on region 6 with quest node 7 in progress.
    auto event = std::make_shared<WorldMapEventData>();
    event->EventId = 1;
    event->EventName = "Event 1";
    event->EventDurationInSeconds = 3600.0f;
    auto eventNode = std::make_shared<WorldMapEventNode>();
    // Five completions are wanted and the record below counts one, so the node is still open.
    eventNode->TargetCompletionCount = 5;
    event->Nodes = {eventNode};
    // The test's own template alone, not the built-in event of the same id.
    world->Data().WorldMapEventManager()->WorldMapEvents = {event};
    auto* service = engine::GameObject::Create("WorldMapEventManager")->AddComponent<WorldMapEventManager>();
    WSWorldMapEvent record;
    record.Id = 10;
    // Ties the player's record to the template above; 10 is the id of the record itself.
    record.EventId = 1;
    record.RegionId = 6;
    record.Data = R"([{"node_id":7,"node_progress":1}])";
    // Started half an hour ago with a duration of 3600 seconds, so half an hour is left and the
    // event counts as running.
    record.EventStartTime = VelkoTime::CurrentServerTime().AddHours(-0.5);
    service->InitEventData({record});
    // Reports a connection and does nothing more, so a request sent through it gets no answer.
    struct ConnectedHub final : IGameHub {
        bool WebsocketConnected() override { return true; }
    } connectedHub;

    struct Case {
        const char* name;
        bool fromNode;
        bool connected;
        const char* refusal;
        // 0 means the refusal is there when RetryStage returns.
        int frames;  // until the refusal shows
    };
    const Case cases[] = {
        {"a stage of no running event", false, true, GameOverHelper::kEventExpiredText, 0},
        {"a disconnected hub fails at once", true, false, GameOverHelper::kEventFetchFailedText, 0},
        {"an unanswered request times out", true, true, GameOverHelper::kEventFetchFailedText, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Stage> stage = LoadStage();
        // Region 6 and node 7 match the record above. Without a node the stage belongs to no
        // running event and is refused before the connection matters.
        screens.eventNode = c.fromNode ? std::optional<std::pair<std::int32_t, std::int32_t>>({6, 7}) : std::nullopt;
        // Filled only for the connected cases. It is built anew in each pass, so the hub is gone
        // again before the next case.
        std::optional<VelkoCore::ScopedSeam<IGameHub>> hub;
        if (c.connected) hub.emplace(connectedHub);
        screens.calls.clear();
        GameOverHelper::RetryStage(stage, GameMode::Event);
        if (c.frames > 0) {
            // With 300 frames the popup must still be absent after 285 and present after 301,
            // which pins the timeout without fixing the exact frame.
            world->Step(c.frames - 15);
            EXPECT_EQ(popups.Count(c.refusal), 0) << "still waiting for the answer";
            world->Step(16);
        }
        ASSERT_EQ(popups.Count(c.refusal), 1);
        EXPECT_EQ(popups.popups.back().title, "Error");
        EXPECT_TRUE(world->Levels().CurrentMap) << "nothing is loaded or left before the player answers";
        ASSERT_TRUE(popups.popups.back().ok);
        popups.popups.back().ok();
        EXPECT_FALSE(world->Levels().CurrentMap);
        EXPECT_TRUE(screens.Called("Hub"));
        // Two cases expect the same text, so the count must start from zero for each.
        popups.popups.clear();
    }
    // The test created this service object itself; left alive it could be found by later tests.
    engine::Object::DestroyImmediate(service->gameObject());
}

// 150 gold pays for one retry at 100. The 50 left do not pay for a second, which ends in the
// shop's notice and back at the hub.
TEST_F(GameOverRoad, ARetryPaysAndLoadsTheStageAgain)
{
    User().Gold = 150;
    std::shared_ptr<Stage> stage =
        LoadStage(GameMode::Story, std::make_shared<Gold>(100), EntryConsumeType::ConsumeOnStart);
    // Reads the recorder of the stage world, not the fixture's screens: the battle menu showing up
    // means the load has gone through.
    const auto shown = [&] {
        const auto& calls = world->Screens().calls;
        return std::count(calls.begin(), calls.end(), std::string("GameMenu.Show"));
    };
    // The first load may have shown the menu already, so only a rise above this number counts.
    const auto shownBefore = shown();
    GameOverHelper::RetryStage(stage, GameMode::Story);
    EXPECT_EQ(User().Gold, 50);
    ASSERT_TRUE(StepUntil([&] { return shown() > shownBefore; })) << "the load reaches the battle screen";
    EXPECT_TRUE(world->Levels().CurrentMap) << "the same stage is loaded again";

    screens.calls.clear();
    // Takes the stage from the map just loaded, as the retry has replaced the earlier map.
    GameOverHelper::RetryStage(world->Levels().CurrentMap->CurrentStage, GameMode::Story);
    EXPECT_EQ(User().Gold, 50) << "not enough for another try";
    EXPECT_EQ(shop.insufficient, std::vector<std::string>{"enter this area."});
    // The shop double presses OK at once, so the map has already been left when the call returns.
    EXPECT_FALSE(world->Levels().CurrentMap);
}

// Follows one result all the way: post, new ratings on both sides, result screen, claim. The
// rating rewards are chosen by the new rating, not the old one.
TEST_F(GameOverRoad, AWonArenaFightPostsItsResultShowsTheRatingsAndClaims)
{
    // The points and tokens of the new rating (1020) join the claim.
    auto arena = std::make_shared<ArenaUIData>();
    auto lowPoints = std::make_shared<ArenaPoint>();
    lowPoints->Value = 3;
    auto highPoints = std::make_shared<ArenaPoint>();
    highPoints->Value = 8;
    // The first number is the rating a row starts from, and the rows are not in rising order. 1020
    // reaches the row at 0 but not the one at 2000, so 3 points are due; the token row at 1000 is
    // reached as well.
    arena->ArenaPointByRating = {{2000, highPoints}, {0, lowPoints}};
    auto tokens = std::make_shared<HeroXpDrop>();
    tokens->Amount = 4;
    arena->HeroXpByRating = {{1000, tokens}};
    world->Data().InternalUpdate(arena);
    StartArenaFight();
    // Remembered beforehand, because the tokens are added to whatever the player already has.
    const std::int32_t heroXp = User().HeroXp;
    ASSERT_TRUE(RunToEnd(StartVictory()));
    // The routine can end before the server has answered the post, so the return to the arena
    // needs its own wait.
    ASSERT_TRUE(StepUntil([&] { return screens.Called("Arena(Fight)"); }));
    ASSERT_TRUE(screens.arenaResult);
    EXPECT_EQ(screens.arenaResult->MyOldRating, devserver::routes::kArenaStartRating);
    EXPECT_EQ(screens.arenaResult->MyNewRating, devserver::routes::kArenaStartRating + devserver::routes::kArenaRatingStep);
    EXPECT_EQ(ClientRating(), screens.arenaResult->MyNewRating);
    // The winner's gain is the loser's loss: player 12 drops by the same step on the server.
    EXPECT_EQ(devserver::routes::ArenaRating(Server(), 12),
        devserver::routes::kArenaStartRating - devserver::routes::kArenaRatingStep);
    EXPECT_EQ(User().Gold, 5) << "without gold find, claimed after the result screen";
    EXPECT_EQ(PlayerSaveData::Instance().ArenaPoint().GetValue(), 3) << "the points of the new rating";
    EXPECT_EQ(User().HeroXp, heroXp + tokens->GetXpValue()) << "the hero tokens of the new rating";
    EXPECT_FALSE(world->Levels().CurrentMap);
    EXPECT_FALSE(GameOverHelper::ArenaFight()) << "posted once";
}

// The rating falls by one step and the result screen still shows. Neither a retry nor the advice
// to try another stage is offered, since an arena fight has no stage to choose.
TEST_F(GameOverRoad, ALostArenaFightPostsItsResultWithoutRewards)
{
    StartArenaFight();
    GameOverHelper::RunDefeat(std::make_shared<GameStatistics>(), false);
    ASSERT_TRUE(StepUntil([&] { return screens.Called("Arena(Fight)"); }));
    EXPECT_TRUE(screens.Called("ArenaResult"));
    EXPECT_EQ(ClientRating(), devserver::routes::kArenaStartRating - devserver::routes::kArenaRatingStep);
    EXPECT_EQ(std::count(screens.hints.begin(), screens.hints.end(), Hint::TryDifferentStage), 0);
    EXPECT_TRUE(screens.Called("Retry(hide,defeat)"));
}

// The client must not work out a rating by itself: without the server's answer it stays at 1000,
// no result is shown and no gold is claimed, yet the player still gets back to the arena.
TEST_F(GameOverRoad, ARefusedArenaPostChangesNoRatingAndGrantsNothing)
{
    StartArenaFight(false);  // the server knows no such session
    ASSERT_TRUE(RunToEnd(StartVictory()));
    ASSERT_TRUE(StepUntil([&] { return screens.Called("Arena(Fight)"); })) << "back to the arena";
    EXPECT_FALSE(screens.Called("ArenaResult"));
    EXPECT_EQ(ClientRating(), 1000);
    EXPECT_EQ(User().Gold, 0);
    EXPECT_FALSE(world->Levels().CurrentMap);
}

// The return waits on AnyOpen, so an error message is not swept away together with the battle.
TEST_F(GameOverRoad, AFailedArenaPostLeavesTheBattleOnlyOnceNoPopupIsOpen)
{
    StartArenaFight(false);  // the server knows no such session
    popups.holdOpen = true;
    ASSERT_TRUE(RunToEnd(StartVictory()));
    // The running fight is cleared once the post has been dealt with, which makes it the sign to
    // wait for here.
    ASSERT_TRUE(StepUntil([] { return !GameOverHelper::ArenaFight(); })) << "the post failed";
    // Sixty further frames show that the road is really waiting and not just slow.
    world->Step(60);
    EXPECT_FALSE(screens.Called("Arena(Fight)")) << "the error is read on the battle";
    EXPECT_TRUE(world->Levels().CurrentMap);
    popups.holdOpen = false;
    ASSERT_TRUE(StepUntil([&] { return screens.Called("Arena(Fight)"); }));
    EXPECT_FALSE(world->Levels().CurrentMap);
}

// Both outcomes are run, because the hero left standing takes the victory pose after a lost fight
// too.
TEST_F(GameOverRoad, TheHeroesStandingAtAnArenaEndTakeTheVictoryState)
{
    for (const bool victory : {false, true}) {
        SCOPED_TRACE(victory ? "won" : "lost");
        StartArenaFight(false);  // the post fails: straight back to the arena
        Hero& hero = *GameManager::Instance()->PlayerHero;
        // Set to Idle first, so the Victory state found later can only come from the end of this
        // battle.
        hero.Behavior()->SetUnitState(UnitState::Idle);
        if (victory) {
            ASSERT_TRUE(RunToEnd(StartVictory()));
        } else {
            GameOverHelper::RunDefeat(std::make_shared<GameStatistics>(), false);
        }
        // Checked before waiting for the post, since returning to the arena unloads the battle.
        EXPECT_EQ(hero.Behavior()->CurrentUnitState(), UnitState::Victory);
        EXPECT_TRUE(screens.Called("FadeOut"));
        ASSERT_TRUE(StepUntil([&] { return screens.Called("Arena(Fight)"); }));
        // Otherwise the FadeOut and arena entries of the first fight would pass for those of the
        // second.
        screens.calls.clear();
    }
}

// Needs no server or stage: the check compares two records and nothing else.
TEST(GameOverArena, AnAnswerForAnotherBattleDoesNotMatch)
{
    ArenaBattleData sent;
    sent.BattleSession = "s-1";
    sent.MyId = 7;
    sent.OpponentId = 12;
    sent.Victory = true;
    ArenaBattleData answer = sent;
    // The new rating is what the answer adds, so a difference there must not count as a mismatch.
    answer.MyNewRating = 1020;
    EXPECT_TRUE(GameOverHelper::ArenaAnswerMatches(sent, answer));
    // Each change spoils one field alone, so every field is shown to matter by itself. An answer
    // without a session is refused as well.
    const std::function<void(ArenaBattleData&)> changes[] = {
        [](ArenaBattleData& a) { a.MyId = 8; }, [](ArenaBattleData& a) { a.OpponentId = 13; },
        [](ArenaBattleData& a) { a.BattleSession = "s-2"; }, [](ArenaBattleData& a) { a.BattleSession.reset(); },
        [](ArenaBattleData& a) { a.Victory = false; }};
    for (const auto& change : changes) {
        ArenaBattleData other = answer;
        change(other);
        EXPECT_FALSE(GameOverHelper::ArenaAnswerMatches(sent, other));
    }
}

// The first fight is known to the server, so a post would be accepted and would move the rating;
// an unchanged rating proves that none was made.
TEST_F(GameOverRoad, PracticeFightsPostNothingAndReturnToTheDefenceTab)
{
    StartArenaFight();
    GameOverHelper::ArenaPracticeMode() = true;
    ASSERT_TRUE(RunToEnd(StartVictory()));
    EXPECT_TRUE(screens.Called("Arena(Defense)"));
    EXPECT_FALSE(screens.Called("ArenaResult"));
    EXPECT_EQ(popups.Count("You won!"), 1);
    // No is the button for the statistics in this popup.
    ASSERT_TRUE(popups.Answer(false));
    EXPECT_TRUE(screens.Called("GameStats")) << "the popup's statistics answer";
    EXPECT_EQ(User().Gold, 0) << "a practice fight grants nothing";
    EXPECT_EQ(devserver::routes::ArenaRating(Server(), 7), devserver::routes::kArenaStartRating);

    // A second practice fight, this time given up by the player.
    StartArenaFight(false);
    GameOverHelper::ArenaPracticeMode() = true;
    GameOverHelper::RunDefeat(std::make_shared<GameStatistics>(), true);
    EXPECT_EQ(popups.Count("You lost!"), 0) << "no popup after a surrender";
    EXPECT_FALSE(world->Levels().CurrentMap);
}

// The player's dimension table with an active dimension of `level` and
// `durability` tries.
std::shared_ptr<UserDimensionDB> ActiveDimensionTable(std::int32_t level, std::int32_t durability)
{
    // Puts the table in place as the client's current one and returns the same pointer, so a test
    // can read it after the road has changed it.
    auto table = std::make_shared<UserDimensionDB>();
    auto record = std::make_shared<UserDimensionSaveData>();
    record->ActiveDimension->Level = level;
    record->ActiveDimension->Durability = durability;
    table->SaveData(record);
    // Filling in the record may mark the table as changed. Cleared here, the flag later tells
    // whether the road itself touched it.
    table->SetDirty(false);
    PlayerSaveData::Instance().Dimension().SetCurrentData(table);
    return table;
}

// The entry cost comes first and the try second. With 40 gold against 100 both purse and tries
// stay as they were; with 150 the purse falls to 50 and the tries from 2 to 1.
TEST_F(GameOverRoad, ADimensionRetryThatCannotBePaidCostsNoTry)
{
    User().Gold = 40;
    std::shared_ptr<Stage> stage =
        LoadStage(GameMode::Dimension, std::make_shared<Gold>(100), EntryConsumeType::ConsumeOnStart);
    const auto table = ActiveDimensionTable(10, 2);
    screens.calls.clear();
    GameOverHelper::RetryStage(stage, GameMode::Dimension);
    EXPECT_EQ(shop.insufficient, std::vector<std::string>{"enter this area."});
    EXPECT_EQ(table->GetData(true)->ActiveDimension->Durability, 2) << "the try is taken only once the entry is paid";
    EXPECT_EQ(User().Gold, 40);

    User().Gold = 150;
    // The refused retry left the battle, so a map is loaded again. The stage passed to the retry
    // is still the first one, with the same cost.
    LoadStage(GameMode::Dimension, std::make_shared<Gold>(100), EntryConsumeType::ConsumeOnStart);
    GameOverHelper::RetryStage(stage, GameMode::Dimension);
    EXPECT_EQ(User().Gold, 50);
    EXPECT_EQ(table->GetData(true)->ActiveDimension->Durability, 1) << "paid: one try taken";
}

// The stage is free here, so the state of the dimension alone decides. Level 0 means there is no
// dimension, even with 5 tries on record.
TEST_F(GameOverRoad, ADimensionRetryTakesOneTryOrRefusesAnEmptyDimension)
{
    struct Case {
        const char* name;
        std::int32_t level;
        std::int32_t durability;
        bool refused;
    };
    const Case cases[] = {
        {"no tries left", 10, 0, true},
        {"no dimension", 0, 5, true},
        {"two tries left", 10, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Stage> stage = LoadStage(GameMode::Dimension);
        const auto table = ActiveDimensionTable(c.level, c.durability);
        // Popups and save requests add up over the cases, so each case compares with the numbers
        // from before its own retry.
        const int before = popups.Count("Invalid dimension.");
        const int saves = PlayerSaveData::Instance().SaveRequestCount();
        GameOverHelper::RetryStage(stage, GameMode::Dimension);
        EXPECT_EQ(popups.Count("Invalid dimension.") - before, c.refused ? 1 : 0);
        EXPECT_EQ(table->GetData(true)->ActiveDimension->Durability, c.refused ? c.durability : c.durability - 1);
        EXPECT_EQ(PlayerSaveData::Instance().SaveRequestCount() - saves, c.refused ? 0 : 1) << "the taken try is saved";
        // A refusal must leave the table unmarked, or the next save would send a record that has
        // not changed.
        if (c.refused) {
            EXPECT_FALSE(table->GetDirty());
        }
        if (c.refused) {
            ASSERT_TRUE(popups.popups.back().ok);
            popups.popups.back().ok();  // back to the hub
            EXPECT_FALSE(world->Levels().CurrentMap);
        } else {
            // The load takes several frames; the next case starts only when it has brought a map.
            ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(world->Levels().CurrentMap); }));
        }
    }
}

// Calls the stage's completion directly, without the victory routine. Only a won battle in
// Dimension mode empties the active dimension and asks for a save; a loss or another mode leaves
// the table unmarked.
TEST_F(GameOverRoad, AWonDimensionIsClearedOnlyInDimensionMode)
{
    struct Case {
        GameMode mode;
        bool victory;
        bool cleared;
    };
    for (const Case c : {Case{GameMode::Dimension, true, true}, Case{GameMode::Dimension, false, false},
             Case{GameMode::SquadDimension, true, false}, Case{GameMode::Story, true, false}}) {
        // Mode and outcome in one number, so the won and the lost Dimension case can be told apart
        // in a failure message.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.victory);
        LoadStage(c.mode);
        const auto table = ActiveDimensionTable(10, 2);
        const int saves = PlayerSaveData::Instance().SaveRequestCount();
        // This object is not the loaded stage and is told only the outcome, so the mode has to
        // come from the map loaded above.
        DimensionStage played;
        played.StageCompleteApply(c.victory);
        EXPECT_EQ(table->GetData(true)->ActiveDimension->IsEmpty(false), c.cleared);
        EXPECT_EQ(PlayerSaveData::Instance().SaveRequestCount() - saves, c.cleared ? 1 : 0);
        if (!c.cleared) {
            EXPECT_FALSE(table->GetDirty());
        }
        // Unloads the map, so the next case begins without the mode of this one.
        GameOverHelper::CleanGame(false);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
