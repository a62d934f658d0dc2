// The start of an arena fight on the stage world against the dev server:
// the ticket is spent only after a successful start, the regeneration mark
// moves only from a full pool, a refused start loads nothing, and a
// practice fight spends and posts nothing and never leaves its mark behind.


#include "social/tests/ArenaFightFixture.h"

#include "platform/engine/Debug.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

TEST_F(ArenaFightStart, RankedFightSpendsOneTicketAfterTheStartAndLoadsTheArena)
{
    // `held` is the ticket count before the fight, and `markMoves` tells whether the regeneration
    // mark must be reset by it.
    struct Case {
        std::int32_t held;
        bool markMoves;
    };
    // The fixture's maximum is 5, so the first case spends from a full pool and starts the clock,
    // while the second spends from 3 with the clock already running.
    for (const Case c : {Case{5, true}, Case{3, false}}) {
        SCOPED_TRACE(c.held);
        // The list is put back in each round, so the second start does not depend on what the
        // first one left of it.
        KeepOpponentList();
        SetTickets(c.held);
        // A mark of 1234 ticks lies far below any current server time, so a moved mark and an
        // untouched one cannot be confused.
        User().ArenaTimeLastClaimTicks = 1234;
        std::vector<bool> interactable;
        bool loaded = false;
        const auto before = ::VelkoTime::CurrentServerTime().Ticks();
        // A true result only means that the fight was accepted. The ticket, the map and the
        // callbacks follow over later frames, so everything is checked after `loaded`.
        ASSERT_TRUE(ArenaFight::Fight(12, {[&](bool on) { interactable.push_back(on); }, [&] { loaded = true; }}));
        ASSERT_TRUE(StepUntil([&] { return loaded; })) << "the arena stage loads";
        EXPECT_TRUE(InArena());
        EXPECT_EQ(Tickets(), c.held - 1);
        if (c.markMoves) {
            EXPECT_GE(User().ArenaTimeLastClaimTicks, before) << "regeneration counts from the start";
        } else {
            // Moving the mark here would throw away the time already counted towards the next
            // ticket.
            EXPECT_EQ(User().ArenaTimeLastClaimTicks, 1234);
        }
        ASSERT_TRUE(ArenaFight::ArenaBattleData());
        EXPECT_EQ(ArenaFight::ArenaBattleData()->MyId, 7);
        EXPECT_EQ(ArenaFight::ArenaBattleData()->OpponentId, 12);
        // The button is switched off once and is not given back after a successful start.
        EXPECT_EQ(interactable, std::vector<bool>{false});
        // The fixture sets the story level to 12, so the reward becomes 10 * 12 = 120 instead of
        // the stage's own 5. The second round reads 120 again, so the amount does not build up on
        // the shared stage.
        EXPECT_EQ(std::static_pointer_cast<Gold>(stage->CompleteRewardList[0])->Value, 120) << "ten times the story stage level";
        // The arena has to be gone before the next round, or InArena could be satisfied by the old
        // map.
        world->Levels().UnloadCurrentMap();
        world->Step(5);
    }
    EXPECT_EQ(StartCalls(), 2);
}

TEST_F(ArenaFightStart, WithoutATicketOrWithARefusedStartNothingIsSpentOrLoaded)
{
    // With an empty pool Fight refuses at once: it returns false and explains itself through the
    // notice popup, not through the transport's error popup.
    SetTickets(0);
    EXPECT_FALSE(ArenaFight::Fight(12));
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].first, "Insufficient funds");
    // The 30 in the text is the fixture's MinutesPerArenaTicket.
    EXPECT_EQ(popups.shown[0].second,
        "Not enough Arena Ticket to start a battle.\nYou gain 1 Arena Ticket every 30 minutes.");
    // A few frames pass first, so that a request sent by mistake would have a chance to be
    // counted.
    world->Step(5);
    EXPECT_EQ(StartCalls(), 0);

    SetTickets(2);
    std::vector<bool> interactable;
    // Fight still returns true for the unknown opponent 99, because the refusal only arrives with
    // the server's answer.
    ASSERT_TRUE(ArenaFight::Fight(99, {[&](bool on) { interactable.push_back(on); }, {}}));
    ASSERT_TRUE(StepUntil([&] { return errorPopups == 1; })) << "the start is refused (unknown opponent)";
    // The extra frames give a late ticket charge or map load time to show up before the checks.
    world->Step(30);
    EXPECT_EQ(Tickets(), 2) << "no ticket spent";
    EXPECT_FALSE(InArena());
    EXPECT_FALSE(ArenaFight::ArenaBattleData());
    EXPECT_EQ(interactable, std::vector<bool>{false}) << "the button stays disabled";
}

// Design data without an arena stage: a ranked fight keeps its ticket, makes
// no start call and gives the button back; a practice leaves no mark.
TEST_F(ArenaFightStart, WithoutAnArenaStageTheTicketIsKeptAndNothingIsPosted)
{
    // This replaces the fixture's arena record with one whose ArenaStage is unset.
    world->Data().InternalUpdate(std::make_shared<ArenaUIData>());
    for (const bool practice : {false, true}) {
        SCOPED_TRACE(practice);
        engine::LogCapture log;  // the missing stage is logged
        KeepOpponentList();
        SetTickets(3);
        User().ArenaTimeLastClaimTicks = 1234;
        // The mark is set by hand before Fight, so the practice round also proves that the aborted
        // start clears it.
        GameOverHelper::ArenaPracticeMode() = practice;
        std::vector<bool> interactable;
        bool loaded = false;
        ASSERT_TRUE(ArenaFight::Fight(12, {[&](bool on) { interactable.push_back(on); }, [&] { loaded = true; }}));
        // The second button report is the signal to wait for, as `loaded` is not called on this
        // path: off at the start, on again when the stage turns out to be missing.
        ASSERT_TRUE(StepUntil([&] { return interactable.size() == 2; }));
        world->Step(30);
        EXPECT_EQ(interactable, (std::vector<bool>{false, true})) << "the button is given back";
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(InArena());
        EXPECT_EQ(Tickets(), 3) << "no ticket spent";
        EXPECT_EQ(User().ArenaTimeLastClaimTicks, 1234);
        EXPECT_EQ(StartCalls(), 0) << "no start call";
        EXPECT_FALSE(GameOverHelper::ArenaPracticeMode());
    }
}

TEST_F(ArenaFightStart, PracticeSpendsAndPostsNothingAndAFailedOneLeavesNoMark)
{
    // With no tickets held, a practice that asked for one could not start.
    SetTickets(0);
    // The practice is fought against player 7's own build, so the server needs a rating and a
    // loadout for 7 as well.
    devserver::routes::SetArenaRating(Server(), 7, 1000);
    devserver::routes::SetPlayerTable(Server(), 7, "user_inventory",
        std::string(R"({"inv0":[{"uid":3}],"cl":[{"ei":{"Body":3}}],"defal":0})"), 1);
    bool loaded = false;
    GameManager::Instance()->StartCoroutine(ArenaFight::PracticeFight(7, {{}, [&] { loaded = true; }}));
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    EXPECT_TRUE(InArena());
    EXPECT_TRUE(GameOverHelper::ArenaPracticeMode()) << "cleared by the end of battle";
    EXPECT_EQ(Tickets(), 0);
    EXPECT_EQ(StartCalls(), 0) << "no start call";
    ASSERT_TRUE(ArenaFight::FullData());
    EXPECT_EQ(ArenaFight::FullData()->UserId, 7);
    world->Levels().UnloadCurrentMap();
    world->Step(5);
    // The map was unloaded without an end of battle, so the mark is cleared by hand; otherwise the
    // check after the failed practice would see the old one.
    GameOverHelper::ArenaPracticeMode() = false;

    // A practice whose build does not come leaves no mark: the next ranked
    // fight pays its ticket.
    engine::Coroutine failed = GameManager::Instance()->StartCoroutine(ArenaFight::PracticeFight(99));
    // No callback is passed here, so the end of the coroutine itself is awaited.
    ASSERT_TRUE(StepUntil([&] { return !failed.running(); }));
    EXPECT_FALSE(GameOverHelper::ArenaPracticeMode());
    // Exactly one ticket is held: a leftover practice mark would leave it at 1, while a ranked
    // fight brings it to 0.
    SetTickets(1);
    loaded = false;
    KeepOpponentList();
    ASSERT_TRUE(ArenaFight::Fight(12, {{}, [&] { loaded = true; }}));
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    EXPECT_EQ(Tickets(), 0);
    EXPECT_EQ(StartCalls(), 1);
}

// B saved a defence build; A opens B (the build fetched, the slots filled)
// and fights: the arena loads with B's hero dressed in that build on the
// enemy team.
TEST_F(ArenaFightStart, TheArenaLoadsWithTheOpponentsHeroFromTheSnapshot)
{
    // The loadout's Body entry 3 refers to the inventory item with uid 3, which is the instance id
    // expected on the spawned hero.
    devserver::routes::SetPlayerTable(Server(), 12, "user_inventory",
        std::string(R"({"inv0":[{"uid":3,"item_id":611,"bli":7101,"pu_ilvl":5}],)"
                    R"("cl":[{"ln":"defence","ei":{"Body":3},"ac":[0,0,0,0],"pa":[301]}],"defal":0})"),
        1);
    devserver::routes::SetPlayerTable(Server(), 12, "user_data", std::string(R"({"lvl":33})"), 1);
    SetTickets(1);
    std::shared_ptr<UserArenaDB> build;
    bool fetched = false;
    GameManager::Instance()->StartCoroutine(ArenaCalls::GetOpponentBuild(12, [&](std::shared_ptr<UserArenaDB> b) {
        build = std::move(b);
        fetched = true;
    }));
    ASSERT_TRUE(StepUntil([&] { return fetched; }));
    ASSERT_TRUE(build);
    // The order matters: the fetched build is stored first, then its slots are filled in place,
    // and only then does the fight start and dress the hero from it.
    ArenaFight::FullData() = build;
    const auto slots = ArenaFight::PrepareOpponentItems(*build);
    // The build already has a Body, so no default items are added.
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots.at(ItemTypes::Body).ItemId, 611);

    bool loaded = false;
    KeepOpponentList();
    ASSERT_TRUE(ArenaFight::Fight(12, {{}, [&] { loaded = true; }}));
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    ASSERT_TRUE(InArena());
    EXPECT_EQ(Tickets(), 0);
    Hero* opponent = GameManager::Instance()->ArenaEnemyHero.get();
    ASSERT_NE(opponent, nullptr) << "B's hero is placed";
    EXPECT_EQ(opponent->Team(), TeamManager::Instance()->EnemyTeam());
    EXPECT_EQ(opponent->Level, 33);
    ASSERT_EQ(opponent->CharacterData->OverrideEquippedItems.count(ItemTypes::Body), 1u);
    EXPECT_EQ(opponent->CharacterData->OverrideEquippedItems.at(ItemTypes::Body)->UniqueInstanceId, 3);
    EXPECT_EQ(opponent->CharacterData->OverrideSelectedPassiveSkills, (std::vector<std::int32_t>{301}));
    EXPECT_NE(opponent, GameManager::Instance()->PlayerHero.get());
}

}  // namespace
}  // namespace Valdrenn::testing
