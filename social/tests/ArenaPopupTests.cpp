// The arena's fight popup and result popup on the stage world against the
// dev server: the opponent's build in the slots, the read-only item panel,
// Fight usable only with a build, the ticket text counting, the result
// texts and Back, and one whole ranked battle from the opponent list to
// the claimed points and hero tokens.

#include "social/tests/ArenaPopupFixture.h"

#include "battle/GameStatistics.h"
#include "combat/units/Unit.h"
#include "devserver/routes/SocialRoutes.h"
#include "items/DropKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "social/ui/ArenaFightPopup.h"
#include "social/ui/ArenaGameOverScreens.h"
#include "social/ui/ArenaRewardMenu.h"
#include "ui/slots/VelkoItemSlot.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

// The tests drive two popups over one shared world, dev server and player save, stepping frames
// where an answer must come over the network and then reading widget texts and active flags. The
// fight popup is shown first and given a row with SetEntry; its Fight button becomes usable when
// that opponent's build has come, and pressing it spends a ticket and loads the arena. The result
// popup takes a row, an optional battle and a callback through SetData, and Back hides it before
// running the callback. The last test joins both popups, so its stages depend on their order:
// list, build, fight, battle, result, claim.
TEST_F(ArenaPopups, TheOpponentsBuildFillsTheSlotsAndFightStartsTheArena)
{
    SaveDefenceOfB();
    KeepOpponentList();
    SetTickets(2);
    popup->Show();
    EXPECT_EQ(popup->ArenaTicketText->text(), "2");
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(popup->PlayerExpBar->activeSelf());
    ASSERT_EQ(popup->EquipSlots.size(), 6u) << "one slot per item type";

    // The server holds the build until the popup has been seen without it.
    Server().HoldAnswers("v2/user/arena/opponentV5/12");
    popup->SetEntry(Row(12));
    EXPECT_EQ(popup->PlayerNameText->text(), engine::ui::RichText::Escape(kBenName)) << "markup shown literally";
    // Ben's name must contain markup for the check above to mean anything: with a plain name,
    // escaped and raw text would be equal and a popup that never escaped would pass.
    EXPECT_NE(popup->PlayerNameText->text(), kBenName);
    EXPECT_EQ(popup->PlayerRatingText->text(), "1100");
    EXPECT_FALSE(FightUsable()) << "not while the build is fetched";
    // The check before this loop runs with no frame stepped, so it shows only the starting state.
    // Thirty frames with the answer still held show that nothing else turns the button on.
    for (int frame = 0; frame < 30; ++frame) world->Step();
    EXPECT_FALSE(FightUsable()) << "not while the build is fetched";
    Server().ReleaseHeld();
    ASSERT_TRUE(StepUntil([&] { return FightUsable(); }));
    ASSERT_TRUE(SlotOf(ItemTypes::Body)->Data);
    // Body is filled and Helmet is empty, which gives the clicks further down one slot of each
    // kind.
    EXPECT_EQ(SlotOf(ItemTypes::Body)->Data->ItemId, 611);
    EXPECT_FALSE(SlotOf(ItemTypes::Helmet)->Data);
    // The build is also held in ArenaFight, outside the popup. Its user id must match the row that
    // was set, otherwise the fight would start against someone other than the opponent on display.
    ASSERT_TRUE(ArenaFight::FullData());
    EXPECT_EQ(ArenaFight::FullData()->UserId, 12);
    EXPECT_EQ(ArenaFight::FullData()->Name, std::optional<std::string>(kBenName)) << "the server names the build";

    Click(SlotOf(ItemTypes::Body));
    ASSERT_TRUE(PanelShown()) << "an item opens read-only";
    ASSERT_TRUE(popup->ItemInfoPanel->Data);
    EXPECT_EQ(popup->ItemInfoPanel->Data->ItemId, 611);
    EXPECT_FALSE(popup->ItemInfoPanel->Settings.CanEquipItem);
    EXPECT_TRUE(popup->ItemInfoPanel->Settings.ShowCloseButton);
    // The order of the two clicks matters: the panel is open from the Body slot here, so finding
    // it closed afterwards proves that the empty slot hid it.
    Click(SlotOf(ItemTypes::Helmet));
    EXPECT_FALSE(PanelShown()) << "an empty slot hides the panel";

    ASSERT_TRUE(popup->FightButton->Press());
    // No frame runs between the press and this check, so the button has to go off within the press
    // itself. That keeps a second press from starting another fight while the first start call is
    // under way.
    EXPECT_FALSE(FightUsable());
    ASSERT_TRUE(StepUntil([&] { return InArena() && !popup->IsOpen(); })) << "the arena loads and the popup hides";
    // Two tickets minus one leaves 1, and exactly one start call reached the server, so a fight is
    // neither charged nor started twice.
    EXPECT_EQ(Tickets(), 1);
    EXPECT_EQ(StartCalls(), 1);
    ASSERT_TRUE(GameManager::Instance()->ArenaEnemyHero);
    EXPECT_EQ(GameManager::Instance()->ArenaEnemyHero->CharacterData->CharacterName, std::optional<std::string>(kBenName));
}

// A failed build fetch must cost the player nothing: Fight stays off, the slots stay empty, no
// start call goes out and both tickets remain.
TEST_F(ArenaPopups, AnOpponentWhoseBuildDoesNotComeOffersNoFight)
{
    SetTickets(2);
    popup->Show();
    popup->SetEntry(Row(99));
    ASSERT_TRUE(StepUntil([&] { return errorPopups == 1; })) << "the framework's error popup";
    // A few more frames after the error popup catch a button or slot that would change only after
    // the failure was reported.
    world->Step(5);
    EXPECT_FALSE(FightUsable());
    for (const engine::Ref<VelkoEquipSlot>& slot : popup->EquipSlots) EXPECT_FALSE(slot->Data);
    EXPECT_EQ(StartCalls(), 0);
    EXPECT_EQ(Tickets(), 2);
}

TEST_F(ArenaPopups, TheTicketTextCountsToTheNewValue)
{
    SetTickets(5);
    popup->Show();
    ASSERT_EQ(popup->ArenaTicketText->text(), "5");
    // The tickets are taken from the save, not through the popup, so the text has to follow the
    // saved value by itself while frames run.
    PlayerSaveData::Instance().ArenaTicket().Consume(3);
    std::vector<std::string> seen;
    for (int frame = 0; frame < 30; ++frame) {
        // Only a changed text is stored, so seen holds the distinct values in order. A count such
        // as 5, 4, 3, 2 gives four entries, while a jump from 5 straight to 2 gives two and fails
        // the check below.
        if (seen.empty() || seen.back() != popup->ArenaTicketText->text()) seen.push_back(popup->ArenaTicketText->text());
        world->Step();
    }
    EXPECT_EQ(popup->ArenaTicketText->text(), "2") << "the count ends on the value";
    EXPECT_GT(seen.size(), 2u) << "values in between are shown";
    // Every value must be lower than the one before, so a count that overshoots or bounces back
    // fails. The conversion also requires the text to start with a whole number in every frame
    // sampled.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(std::stoi(seen[i]), std::stoi(seen[i - 1]));
}

// The change is the new rating minus the old: 1185 - 1200 gives -15 in red and 1115 - 1100 gives
// +15 in green. Zero counts as a gain, with a plus sign and green.
TEST_F(ArenaPopups, TheResultShowsBothRatingChangesAndTheBanner)
{
    struct Case {
        const char* what;
        // Empty means that SetData is given no battle result, which is different from a lost
        // battle: neither banner shows.
        std::optional<ArenaBattleData> battle;
        const char* myRating;
        const char* myDelta;
        const char* opponentRating;
        const char* opponentDelta;
        bool victory;
        bool defeat;
    };
    const auto battle = [](bool victory, int myOld, int myNew, int opponentOld, int opponentNew) {
        ArenaBattleData data;
        data.Victory = victory;
        data.MyOldRating = myOld;
        data.MyNewRating = myNew;
        data.OpponentOldRating = opponentOld;
        data.OpponentNewRating = opponentNew;
        return std::optional<ArenaBattleData>(data);
    };
    // The cases run in this order on one popup, and the last depends on the one before it. Without
    // a battle the texts stay at 0, 5 and +0 from the second case, so moving or removing that case
    // changes what the third must expect.
    const Case cases[] = {
        {"a lost fight", battle(false, 1200, 1185, 1100, 1115), "1185", "(<color=#ed1515ff>-15</color>)", "1115",
            "(<color=#1bb544ff>+15</color>)", false, true},
        {"no change reads +0", battle(true, 0, 0, 5, 5), "0", "(<color=#1bb544ff>+0</color>)", "5",
            "(<color=#1bb544ff>+0</color>)", true, false},
        {"without a result the ratings keep their texts", std::nullopt, "0", "(<color=#1bb544ff>+0</color>)", "5",
            "(<color=#1bb544ff>+0</color>)", false, false},
    };
    auto match = Row(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        result->Show();
        result->SetData(match, c.battle, {});
        EXPECT_EQ(result->MyPlayerText->text(), engine::ui::RichText::Escape("<b>Ana</b>"));
        EXPECT_EQ(result->OpponentPlayerText->text(), engine::ui::RichText::Escape(kBenName));
        EXPECT_EQ(result->MyPlayerRatingText->text(), c.myRating);
        EXPECT_EQ(result->MyPlayerRatingDeltaText->text(), c.myDelta);
        EXPECT_EQ(result->OpponentPlayerRatingText->text(), c.opponentRating);
        EXPECT_EQ(result->OpponentPlayerRatingDeltaText->text(), c.opponentDelta);
        EXPECT_EQ(result->VictoryRectTransform->activeSelf(), c.victory);
        EXPECT_EQ(result->DefeatRectTransform->activeSelf(), c.defeat);
    }
}

TEST_F(ArenaPopups, BackHidesTheResultAndRunsTheCallbackOncePerPress)
{
    int called = 0;
    result->Show();
    // The callback captures locals by reference and runs only on Back, so both the counter and the
    // popup must outlive every press in this test.
    result->SetData(Row(12), std::nullopt, [&] {
        // The check sits inside the callback because only there can the order be seen: after the
        // press returns, the popup would be closed whichever step came first.
        EXPECT_FALSE(result->IsOpen()) << "hidden first";
        ++called;
    });
    ASSERT_TRUE(result->BackButton->Press());
    EXPECT_EQ(called, 1);
    // Showing the popup again without SetData keeps the earlier callback, so the second press
    // raises the count to 2.
    result->Show();
    ASSERT_TRUE(result->BackButton->Press());
    EXPECT_EQ(called, 2);
    // An empty callback takes the place of the old one. The press must still succeed with nothing
    // to run, and the count stays at 2.
    result->SetData(Row(12), std::nullopt, {});
    result->Show();
    ASSERT_TRUE(result->BackButton->Press());
    EXPECT_EQ(called, 2) << "the next SetData replaces the callback";
}

// Two accounts on one server: B saved a defence loadout; A lists the
// opponents, opens B in the popup, fights on the arena stage against B's
// hero in automatic combat to the end, the result is posted and shown with
// both rating changes, and Back claims the points and hero tokens of the
// new rating.
TEST_F(ArenaPopups, ARankedBattleRunsFromTheOpponentListToTheClaimedRewards)
{
    const std::shared_ptr<ArenaUIData> arena = world->Data().ArenaUI();
    ASSERT_TRUE(arena);
    auto points = std::make_shared<ArenaPoint>();
    points->Value = 7;
    // A single entry under rating 0 lies at or below any rating reached here, so the new rating of
    // 1020 finds it. The same holds for the hero tokens.
    arena->ArenaPointByRating = {{0, points}};
    auto tokens = std::make_shared<HeroXpDrop>();
    tokens->Amount = 4;
    arena->HeroXpByRating = {{0, tokens}};
    SaveDefenceOfB();
    SetTickets(1);
    ArenaGameOverScreens screens;
    // The seam is declared after the screens object, so it is destroyed first and never outlasts
    // the object it refers to.
    const VelkoCore::ScopedSeam<IGameOverScreens> screensInstalled(screens);
    // The starting hero XP is kept because the claim is checked as a difference, not as a fixed
    // total.
    const std::int32_t heroXp = User().HeroXp;

    std::optional<UserArenaOpponentsDB> list;
    // A separate flag marks that the answer came, because an empty list can also mean that the
    // call failed. The wait ends either way and the next check tells the two apart.
    bool listed = false;
    GameManager::Instance()->StartCoroutine(ArenaCalls::GetOpponents(false, [&](std::optional<UserArenaOpponentsDB> l) {
        list = std::move(l);
        listed = true;
    }));
    ASSERT_TRUE(StepUntil([&] { return listed; }));
    ASSERT_TRUE(list && list->Opponents);
    std::shared_ptr<UserArenaDB> rowOfB;
    for (const UserArenaDB& row : *list->Opponents) {
        // The row is copied into its own shared pointer, which is what SetEntry takes, so it does
        // not depend on the local list.
        if (row.UserId == 12) rowOfB = std::make_shared<UserArenaDB>(row);
    }
    ASSERT_TRUE(rowOfB) << "B is among A's opponents";

    popup->Show();
    popup->SetEntry(rowOfB);
    ASSERT_TRUE(StepUntil([&] { return FightUsable(); })) << "B's build fills the slots";
    ASSERT_TRUE(popup->FightButton->Press());
    ASSERT_TRUE(StepUntil([&] { return InArena() && !popup->IsOpen(); }));
    EXPECT_EQ(Tickets(), 0);
    ASSERT_TRUE(GameManager::Instance()->ArenaEnemyHero) << "B's hero stands on the arena";
    // Evenly matched heroes trade blows to the last point; a wounded B makes
    // the outcome A's.
    GameManager::Instance()->ArenaEnemyHero->Health()->SetValue(100.0f);

    world->Levels().InfiniteWaves = false;
    world->StartBattle();

    const auto called = [&](const char* call) {
        const auto& calls = world->Screens().calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    // The wait ends on either outcome, so a defeat fails at once in the next check instead of
    // running out the limit of 30 * 240 = 7200 steps.
    ASSERT_TRUE(StepUntil([&] { return called("GameOverMenu.Victory") || called("GameOverMenu.Defeat(lost)"); },
        30 * 240)) << "automatic combat ends";
    ASSERT_TRUE(called("GameOverMenu.Victory")) << "A's hero beats B's";
    // The world's screens only record that victory was called. The test therefore starts the
    // follow-up itself, with the statistics recorded from the battle, to have the result posted
    // and shown.
    GameManager::Instance()->StartCoroutine(GameOverHelper::Victory(world->Screens().lastStats));
    ASSERT_TRUE(StepUntil([&] { return result->IsOpen(); })) << "the posted result is shown";
    EXPECT_EQ(result->OpponentPlayerText->text(), engine::ui::RichText::Escape(kBenName));
    // Both players come from 1000: A gains 20 and reads 1020, B loses 20 and reads 980. The
    // server's own value for B is compared too, so the popup cannot merely show numbers that were
    // not stored.
    EXPECT_EQ(result->MyPlayerRatingText->text(), "1020");
    EXPECT_EQ(result->MyPlayerRatingDeltaText->text(), "(<color=#1bb544ff>+20</color>)");
    EXPECT_EQ(result->OpponentPlayerRatingText->text(), "980");
    EXPECT_EQ(result->OpponentPlayerRatingDeltaText->text(), "(<color=#ed1515ff>-20</color>)");
    EXPECT_TRUE(result->VictoryRectTransform->activeSelf());
    EXPECT_EQ(devserver::routes::ArenaRating(Server(), 12), 980);
    EXPECT_EQ(PlayerSaveData::Instance().ArenaPoint().GetValue(), 0) << "nothing claimed before Back";

    ASSERT_TRUE(result->BackButton->Press());
    ASSERT_TRUE(StepUntil([&] { return !world->Levels().CurrentMap; })) << "back from the arena stage";
    EXPECT_EQ(PlayerSaveData::Instance().ArenaPoint().GetValue(), 7) << "the points of the new rating";
    // The XP grows by what GetXpValue makes of the drop, not by its amount of 4 taken directly.
    EXPECT_EQ(User().HeroXp, heroXp + tokens->GetXpValue()) << "the hero tokens of the new rating";
    // The pending fight is gone after the claim, so no later game over can post it a second time.
    EXPECT_FALSE(GameOverHelper::ArenaFight()) << "posted once";
}

}  // namespace
}  // namespace Valdrenn::testing
