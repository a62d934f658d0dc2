// The arena screen against the dev server: the opponent list drawn when
// its answer comes, rows in their forms (opponent, history, rating reward,
// weekly bracket), the ranking's 30 s cache, the defence panel, the retry
// 2 s after a failed call, the tab the end of battle asks for, and the
// season timer once the screen has closed.

#include "social/tests/ArenaPopupFixture.h"

#include "devserver/routes/UserArenaRoutes.h"
#include "items/DropKinds.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerTables.h"
#include "screens/shop/ShopProductData.h"
#include "social/ArenaRewards.h"
#include "social/ui/ArenaEntryPanel.h"
#include "social/ui/ArenaGameOverScreens.h"
#include "social/ui/ArenaPanels.h"
#include "social/ui/ArenaUI.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using Tab = ArenaUI::TabTypes;

// The fixture adds the arena screen to the popup fixture's world, server and save, so a row's
// Fight button can lead into the real fight popup. Show sends the calls, and their answers fill
// the opponent list, the own record and the histories, from which the tabs draw their rows.
// Switching tabs rebuilds the rows, so row pointers must be fetched again after a switch. Several
// tests write the held data directly and open a tab without stepping a frame, which keeps server
// answers from replacing it. Others move the shared server clock, which TearDown sets back.
class ArenaScreen : public ArenaPopups {
protected:
    void SetUp() override
    {
        ArenaPopups::SetUp();
        SaveDefenceOfB();
        screenObject = engine::Object::Instantiate(ArenaUITemplate());
        // The screen is switched off and initialised by hand, so that opening it is left to each
        // test's own Show and no request goes out during the setup.
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<ArenaUI>();
        screen->InternalInit();
    }
    void TearDown() override
    {
        // The screen goes before the base fixture takes down the world it lives in. The null check
        // covers a setup that stopped before the screen was made.
        if (screenObject != nullptr) engine::Object::DestroyImmediate(screenObject);
        ::VelkoTime::CalculateTimeDifference(engine::DateTime::UtcNow());
        ArenaPopups::TearDown();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (ArenaEntryPanel* row : screen->Rows()) names.push_back(row->PlayerNameText->text());
        return names;
    }
    // Requests the server received for exactly `path`.
    int Calls(const std::string& path)
    {
        int count = 0;
        // The whole path must match, so calls for other users or other histories are not counted.
        // Parameters are kept apart from the path, as the refresh check in the last test shows.
        for (const devserver::Request& request : Server().Requests()) count += request.Path == path ? 1 : 0;
        return count;
    }
    // A button that the template does not have counts as hidden, so callers need no null check of
    // their own.
    static bool Shown(const engine::Ref<engine::ui::Button>& button) { return button && button->gameObject()->activeSelf(); }
    // Steps `seconds` of game time.
    void Wait(float seconds) { world->Step(static_cast<int>(seconds * 30.0f) + 1); }

    engine::GameObject* screenObject = nullptr;
    ArenaUI* screen = nullptr;
};

TEST_F(ArenaScreen, TheOpponentsAreListedWhenTheirAnswerComesAndARowOpensTheFightPopup)
{
    // The server holds the list until the empty screen has been seen.
    Server().HoldAnswers("v2/user/arena/opponentV2");
    screen->Show();
    EXPECT_TRUE(screen->Rows().empty()) << "nothing before the answer";
    Server().ReleaseHeld();
    ASSERT_TRUE(StepUntil([&] { return !screen->Rows().empty(); }));
    ASSERT_TRUE(screen->LastFightOpponentList && screen->LastFightOpponentList->Opponents);
    const auto& opponents = *screen->LastFightOpponentList->Opponents;
    // Only the sizes are compared here; the loop then checks the user ids place by place, so a
    // sorted or filtered list would fail.
    ASSERT_EQ(screen->Rows().size(), opponents.size());
    const auto rows = screen->Rows();
    // The size of the list stands for not found. The check after the loop rejects that value
    // before it is used as an index.
    std::size_t ben = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->Data->UserId, opponents[i].UserId) << "server order";
        EXPECT_TRUE(Shown(rows[i]->FightButton)) << "not attacked yet";
        if (rows[i]->Data->UserId == 12) ben = i;
    }
    ASSERT_LT(ben, rows.size());
    EXPECT_EQ(rows[ben]->PlayerNameText->text(), engine::ui::RichText::Escape(kBenName));
    ASSERT_TRUE(screen->LastUserArenaData()) << "the own record is read";
    EXPECT_EQ(screen->MyEntry->PlayerNameText->text(), engine::ui::RichText::Escape("<b>Ana</b>"));
    // The own entry is compared with the record the screen read, not with a fixed number, so the
    // test does not depend on the account's starting rating.
    EXPECT_EQ(screen->MyEntry->RatingText->text(), std::to_string(screen->LastUserArenaData()->Rating));
    EXPECT_TRUE(Shown(screen->RefreshListButton));
    EXPECT_FALSE(Shown(screen->RewardsButton)) << "the rating rewards have no button";

    ASSERT_TRUE(rows[ben]->FightButton->Press());
    // No frame is stepped after the press: closing the screen, opening the popup and passing on
    // the row all happen within it. Only the build has to be waited for.
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->PlayerNameText->text(), engine::ui::RichText::Escape(kBenName));
    ASSERT_TRUE(StepUntil([&] { return FightUsable(); })) << "B's build came";
}

TEST_F(ArenaScreen, HistoryRowsShowTheSignedChangeTheOutcomeAndHowLongAgo)
{
    ArenaBattleResultDB lost;  // B attacked and won: a lost defence
    // Victory is told from the attacker's side. The same true flag therefore means a loss in the
    // defence list and a win in the attack list, which is why the colours differ for rows copied
    // from one record.
    lost.Victory = true;
    lost.DefenderRatingDelta = -12;
    lost.Name = kBenName;
    // Five seconds past the third hour keep the age clear of the boundary, and whole hours are
    // shown, so the text reads 3 hours.
    lost.CreatedAt = ::VelkoTime::CurrentServerTime() - engine::TimeSpan::FromSeconds(3 * 3600 + 5);
    ArenaBattleResultDB held = lost;
    held.Victory = false;
    held.DefenderRatingDelta = 0;
    ArenaBattleResultDB attack = lost;
    attack.AttackerRatingDelta = 20;
    screen->Show();
    // Both lists are filled by hand after Show, and the tab is opened without a step in between,
    // so no history answer can overwrite them before the rows are read.
    screen->ArenaBattleDefenseResultList = {lost, held};
    screen->ArenaBattleAttackResultList = {attack};
    ASSERT_TRUE(screen->HistoryButton->Press());
    auto* panel = screen->EntryContentTransform->GetChild(0)->gameObject()->GetComponent<ArenaHistoryPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->Entries.size(), 2u) << "the defence tab first";
    ArenaEntryPanel& first = *panel->Entries[0];
    // The rows are rebuilt when the tab changes: keep the colours.
    const auto winColor = first.WinColor;
    EXPECT_EQ(first.RatingText->text(), "-12");
    EXPECT_EQ(first.Background->color(), first.LoseColor) << "the attacker won";
    EXPECT_EQ(first.AttackTime->text(), "3 hours ago");
    EXPECT_EQ(first.PlayerNameText->text(), engine::ui::RichText::Escape(kBenName));
    EXPECT_FALSE(Shown(first.FightButton));
    // No change is shown with a plus sign, as on the result popup, and a defence that held is
    // coloured as a win.
    EXPECT_EQ(panel->Entries[1]->RatingText->text(), "+0");
    EXPECT_EQ(panel->Entries[1]->Background->color(), first.WinColor);
    ASSERT_TRUE(panel->AttackTabButton->Press());
    ASSERT_EQ(panel->Entries.size(), 1u);
    EXPECT_EQ(panel->Entries[0]->RatingText->text(), "+20");
    EXPECT_EQ(panel->Entries[0]->Background->color(), winColor) << "an attack the attacker won";
}

TEST_F(ArenaScreen, RatingRewardRowsMarkTheCurrentThresholdAndClaimOnce)
{
    const std::shared_ptr<ArenaUIData> arena = world->Data().ArenaUI();
    const auto gold = [](int value) { return ArenaUIData::RewardList{std::make_shared<Gold>(value)}; };
    // The keys are given out of order on purpose, and the rows must come in rising order: 0, 1000,
    // 2000.
    arena->ArenaRewardDictionary = {{2000, gold(3)}, {0, gold(1)}, {1000, gold(2)}};
    auto own = std::make_shared<UserArenaDB>();
    // A rating of 1500 lies between two keys: 1000 is the highest one reached and gets the mark,
    // while 2000 is still out of reach and offers no claim.
    own->Rating = 1500;
    PlayerSaveData::Instance().Arena().SetCurrentData(own);
    screen->Show();
    screen->SetTab(Tab::Reward, nullptr);
    auto rows = screen->Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->PlayerNameText->text(), " 0 Rating");
    EXPECT_EQ(rows[1]->PlayerNameText->text(), "> 1000 Rating") << "the current threshold";
    EXPECT_EQ(rows[2]->PlayerNameText->text(), " 2000 Rating");
    EXPECT_TRUE(Shown(rows[1]->ClaimRewardButton));
    EXPECT_EQ(rows[1]->Background->color(), rows[1]->RewardEntryCanClaimColor);
    EXPECT_FALSE(Shown(rows[2]->ClaimRewardButton));
    EXPECT_EQ(rows[2]->Background->color(), rows[2]->RewardEntryTooLowEloColor);
    EXPECT_EQ(rows[1]->RewardIcons(), 1u);

    const std::int32_t goldBefore = User().Gold;
    ASSERT_TRUE(rows[1]->ClaimRewardButton->Press());
    // The gold arrives some frames after the press, so the test waits for the exact sum: the old
    // amount plus the 2 of this row.
    ASSERT_TRUE(StepUntil([&] { return User().Gold == goldBefore + 2; })) << "granted through the claim road";
    EXPECT_TRUE(ArenaRewards::Claimed(1000));
    EXPECT_TRUE(rows[1]->ClaimedText->gameObject()->activeSelf());
    EXPECT_EQ(rows[1]->Background->color(), rows[1]->RewardEntryClaimedColor);

    // Leaving the tab and coming back builds new rows, so the claimed mark must come from the
    // saved record and not from the widget that was pressed.
    screen->SetTab(Tab::Fight, nullptr);
    screen->SetTab(Tab::Reward, nullptr);
    // The rows are fetched again because the earlier pointers belong to the rows that the tab
    // change replaced.
    rows = screen->Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[1]->ClaimedText->gameObject()->activeSelf()) << "claimed when reopened";
    EXPECT_FALSE(Shown(rows[1]->ClaimRewardButton));
}

// A bracket runs from its own key to one below the next: keys 2 and 4 give 2-3, and a single rank
// is written without a range. INT32_MAX as the next key leaves it open, as in 11+. The mark goes
// to the bracket that contains the own rank, and rank 0 gets none. In the last case 20 is not
// among the keys and is used as the end itself, so the title reads 4-20.
TEST(ArenaWeeklyTitle, BracketsAndTheMarkOfTheOwnRank)
{
    const std::vector<std::int32_t> keys = {1, 2, 4, 11};
    const struct {
        std::int32_t rank, current, next;
        const char* title;
    } cases[] = {
        {3, 1, 2, "Rank 1"},
        {3, 2, 4, "> Rank 2-3"},
        {3, 4, 11, "Rank 4-10"},
        {3, 11, INT32_MAX, "Rank 11+"},
        {12, 11, INT32_MAX, "> Rank 11+"},
        {0, 1, 2, "Rank 1"},
        {5, 4, 20, "> Rank 4-20"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArenaEntryPanel::WeeklyTitle(c.rank, c.current, c.next, keys), c.title) << c.rank << " " << c.current;
    }
}

TEST_F(ArenaScreen, WeeklyRowsColourEveryBracketByTheOwnRank)
{
    const std::shared_ptr<ArenaUIData> arena = world->Data().ArenaUI();
    // The brackets are out of order and have no rewards, since only their order, titles and
    // colours are checked.
    arena->WeeklyArenaRewardDictionary = {{11, {}}, {1, {}}, {4, {}}, {2, {}}};
    screen->Show();
    // Everything the screen asks for on opening has come, so no answer
    // redraws a tab or replaces the own record below.
    ASSERT_TRUE(StepUntil([&] {
        return screen->LastUserArenaData() != nullptr && screen->LastFightOpponentList && !screen->Rows().empty() &&
               Calls("v2/user/arena/history/attack/7") == 1;
    }));
    // Further frames let anything still on its way be applied before the test starts to change the
    // own record.
    world->Step(30);
    // Rank 0 stands for no place in the ranking, so every bracket gets the colour for too low.
    // Rank 12 falls into the last bracket, 11+, which can be claimed, and the three above it get
    // the claimed colour.
    for (const std::int32_t rank : {0, 12}) {
        SCOPED_TRACE(rank);
        screen->LastUserArenaData()->Rank = rank;
        // Another tab is opened first, so that pressing the weekly button draws the rows anew with
        // the rank just set.
        screen->SetTab(Tab::Fight, nullptr);
        ASSERT_TRUE(screen->WeeklyRewardButton->Press());
        const auto rows = screen->Rows();
        ASSERT_EQ(rows.size(), 4u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool last = i + 1 == rows.size();
            const auto expected = rank == 0 ? rows[i]->RewardEntryTooLowEloColor
                                            : (last ? rows[i]->RewardEntryCanClaimColor : rows[i]->RewardEntryClaimedColor);
            EXPECT_EQ(rows[i]->Background->color(), expected) << i << " " << rows[i]->PlayerNameText->text();
            // Searching backwards from position 0 can match only at the start, so this tests
            // whether the title begins with the mark.
            EXPECT_EQ(rows[i]->PlayerNameText->text().rfind("> ", 0) == 0, rank == 12 && last) << i;
        }
    }
}

TEST_F(ArenaScreen, TheRankingIsFetchedAtMostEveryThirtySeconds)
{
    screen->Show();
    ASSERT_TRUE(screen->RankingButton->Press());
    EXPECT_TRUE(screen->Rows().empty()) << "nothing until the answer";
    ASSERT_TRUE(StepUntil([&] { return !screen->Rows().empty(); }));
    EXPECT_EQ(Calls(devserver::routes::kArenaLeaderboardsPath), 1);
    for (ArenaEntryPanel* row : screen->Rows()) EXPECT_FALSE(Shown(row->FightButton)) << "a ranking row";
    const std::size_t listed = screen->Rows().size();
    ASSERT_TRUE(screen->FightListButton->Press());
    ASSERT_TRUE(screen->RankingButton->Press());
    // No frame runs between the press and this check, so the rows can only come from the ranking
    // already held.
    EXPECT_EQ(screen->Rows().size(), listed) << "the held ranking, at once";
    // A new request might go out a little later, so a few frames pass before the calls are counted
    // again.
    world->Step(5);
    EXPECT_EQ(Calls(devserver::routes::kArenaLeaderboardsPath), 1);
    // The time of the last fetch is moved 31 seconds back instead of waiting, just past the limit
    // of 30. It is compared with the device's clock, not with server time.
    screen->LastLocalArenaRefreshTime = engine::DateTime::Now() - engine::TimeSpan::FromSeconds(31);
    ASSERT_TRUE(screen->FightListButton->Press());
    ASSERT_TRUE(screen->RankingButton->Press());
    // The second call is counted when the server receives it, so the wait also needs rows before
    // it ends.
    ASSERT_TRUE(StepUntil([&] { return Calls(devserver::routes::kArenaLeaderboardsPath) == 2 && !screen->Rows().empty(); }));
}

TEST_F(ArenaScreen, TheDefencePanelListsTheLoadoutsAndSavesTheChoice)
{
    // The test changes the inventory object that the save itself holds, and so sees the panel's
    // default choice through this same pointer further down.
    auto inventory = PlayerSaveData::Instance().Inventory().CurrentData()->GetData(true);
    inventory->CharacterLoadouts = nlohmann::ordered_json::array({{{"ln", "A"}}, {{"ln", "B"}}, {{"ln", "C"}}});
    inventory->ArenaDefenseLoadout.reset();
    screen->Show();
    ASSERT_TRUE(screen->DefenseButton->Press());
    auto* panel = screen->EntryContentTransform->GetChild(0)->gameObject()->GetComponent<ArenaDefensePanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->LoadoutDropdown->options.size(), 3u);
    EXPECT_EQ(panel->LoadoutDropdown->options[1].text, "[Loadout 2] B");
    // Opening the panel is enough to set the choice: 0 replaces the unset value before the player
    // touches the dropdown.
    EXPECT_EQ(inventory->ArenaDefenseLoadout, std::optional<std::int32_t>(0)) << "the first, chosen on opening";
    // The dropdown's index is the loadout's index, so picking the third option stores 2.
    panel->LoadoutDropdown->SetValue(2);
    EXPECT_EQ(PlayerSaveData::Instance().Inventory().CurrentData()->GetData(true)->ArenaDefenseLoadout,
        std::optional<std::int32_t>(2));
}

TEST_F(ArenaScreen, AFailedHistoryKeepsWhatIsHeldAndEverythingIsAskedAgainTwoSecondsLater)
{
    // One attack of A on B, so the held attack history is not empty.
    Server().Db().Execute("INSERT INTO battle_arena_result (attacker_id, defender_id, victory, attacker_rating_delta, "
                          "defender_rating_delta, created_at) VALUES (7, 12, 1, 20, -20, '2026-01-01T00:00:00Z')");
    screen->Show();
    // The first opening must have brought the history in before the fault is set, or there would
    // be nothing held to keep.
    ASSERT_TRUE(StepUntil([&] { return screen->ArenaBattleAttackResultList.size() == 1; }));
    ASSERT_EQ(Calls("v2/user/arena/history/attack/7"), 1);
    // The fault is limited to one answer, so the retry can succeed and no second error popup
    // appears.
    Server().InjectFault("v2/user/arena/history/attack/7", devserver::Fault::Envelope(500, "down").Only(1));
    const int opponents = Calls(devserver::routes::kArenaOpponentsPath);
    // Closing and opening again starts a new round of calls, and the history call of that round is
    // the one that fails.
    screen->Hide();
    screen->Show();
    ASSERT_TRUE(StepUntil([&] { return errorPopups == 1; })) << "the framework's error popup";
    ASSERT_EQ(screen->ArenaBattleAttackResultList.size(), 1u) << "the held history stays";
    EXPECT_EQ(Calls(devserver::routes::kArenaOpponentsPath), opponents + 1);
    // One second is 31 steps here, well short of the retry, so the count must not have moved. The
    // next wait then sees it rise by exactly one.
    Wait(1.0f);
    EXPECT_EQ(Calls(devserver::routes::kArenaOpponentsPath), opponents + 1) << "not before 2 s";
    ASSERT_TRUE(StepUntil([&] { return Calls(devserver::routes::kArenaOpponentsPath) == opponents + 2; }))
        << "asked again from the start";
    // Three calls in all: the first opening, the failed one and the retry. The retry starts again
    // with the opponents and gets as far as the history.
    ASSERT_TRUE(StepUntil([&] { return Calls("v2/user/arena/history/attack/7") == 3; }));
    EXPECT_EQ(errorPopups, 1);
}

TEST_F(ArenaScreen, TheEndOfAPracticeFightReopensTheDefenceTab)
{
    ArenaGameOverScreens screens;
    screens.ShowArena(IGameOverScreens::ArenaTab::Defense);
    // The screen is open at once but still empty, because the tab that was asked for is chosen
    // only after a delay.
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_TRUE(screen->Rows().empty());
    // This comes to 34 steps at 30 a second, just past the one second the screen waits.
    Wait(1.1f);
    EXPECT_EQ(screen->CurrentTab, Tab::Defense) << "a second later";
    EXPECT_NE(screen->EntryContentTransform->GetChild(0)->gameObject()->GetComponent<ArenaDefensePanel>(), nullptr);
    // The requested tab is used up when it is opened, so the next opening follows the normal
    // choice again.
    EXPECT_EQ(screen->OverrideDefaultTab, Tab::Nothing);
}

// The season's tally starts on Saturday 21:00 server time. A timer started
// while the screen was open must not redraw once it has closed; an open
// screen redraws its list and hides the refresh.
TEST_F(ArenaScreen, TheSeasonTimerRedrawsOnlyAnOpenScreen)
{
    using engine::DateTime;
    ::VelkoTime::CalculateTimeDifference(DateTime(2031, 3, 15, 20, 58, 0, engine::DateTimeKind::Utc));
    screen->Show();
    // The list and the own record must be there before the clock moves. Otherwise a redraw caused
    // by a late answer could be taken for the one at the season's end.
    ASSERT_TRUE(StepUntil([&] { return screen->LastUserArenaData() != nullptr && !screen->Rows().empty(); }));
    EXPECT_EQ(screen->ArenaSeasonLabelText->text(), "ARENA ENDS IN ");
    ::VelkoTime::CalculateTimeDifference(DateTime(2031, 3, 15, 21, 0, 30, engine::DateTimeKind::Utc));
    // The clock has jumped past 21:00 but no frame has run, so the count taken here comes before
    // any redraw by the timer.
    const int redraws = screen->Redraws();
    Wait(2.2f);
    EXPECT_GT(screen->Redraws(), redraws) << "the open Fight tab is redrawn at the boundary";
    EXPECT_EQ(screen->ArenaSeasonLabelText->text(), "WEEKLY ARENA HAS ENDED");
    EXPECT_EQ(screen->ArenaSeasonEndText->text(), "");
    EXPECT_FALSE(Shown(screen->RefreshListButton));
    // During the tally no opponent can be fought, even one not attacked yet, so every row loses
    // its button.
    for (ArenaEntryPanel* row : screen->Rows()) EXPECT_FALSE(Shown(row->FightButton));

    // The screen is closed before the clock passes midnight, where the tally ends. That is a
    // second boundary at which a timer still running would redraw.
    screen->Hide();
    ::VelkoTime::CalculateTimeDifference(DateTime(2031, 3, 16, 0, 0, 30, engine::DateTimeKind::Utc));
    const int closedRedraws = screen->Redraws();
    Wait(3.0f);
    EXPECT_EQ(screen->Redraws(), closedRedraws) << "no redraw after closing";
    // No such error has been logged so far, so the single entry counted at the end comes from the
    // direct call below.
    EXPECT_EQ(world->Log().Count(engine::LogType::Error, "The arena screen cannot draw the tab"), 0);

    // A tab outside the six is logged, not thrown.
    screen->UpdateCurrentTab();
    EXPECT_EQ(world->Log().Count(engine::LogType::Error, "The arena screen cannot draw the tab Nothing."), 1);
}

TEST_F(ArenaScreen, TheListRefreshIsPricedUntilItsTimeAndFreeWithoutAList)
{
    const std::shared_ptr<ArenaUIData> arena = world->Data().ArenaUI();
    arena->ArenaRefreshCost = std::make_shared<Gold>(10);
    UserArenaOpponentsDB list;
    // The list is present but has no rows, which is not the same as having no list: the refresh
    // still has its price until the refresh time.
    list.Opponents.emplace();
    list.RefreshTime = ::VelkoTime::CurrentServerTime() + engine::TimeSpan::FromSeconds(600);
    screen->LastFightOpponentList = list;
    std::shared_ptr<ShopProductData> offer = screen->GetRefreshListProduct();
    ASSERT_TRUE(offer->Currency);
    EXPECT_EQ(offer->Currency->Value, 10);
    EXPECT_EQ(offer->ProductDescription, "Refresh the arena list at the cost of " + offer->Currency->Name() + "?");
    ASSERT_TRUE(offer->TimeRange && offer->TimeRange->size() == 1u);
    // The offer's time range ends at the moment the refresh becomes free, which is what the time
    // left text counts towards.
    EXPECT_EQ((*offer->TimeRange)[0].TimeEnd(), list.RefreshTime);
    EXPECT_EQ(offer->TimeLeftText, "Time left for free refresh");
    EXPECT_EQ(offer->ProductName, "Refresh Arena List");
    EXPECT_TRUE(offer->IsProductDirty);

    // The open confirmation rebuilds the offer: free once the time has come.
    screen->LastFightOpponentList->RefreshTime = ::VelkoTime::CurrentServerTime() - engine::TimeSpan::FromSeconds(1);
    // The offer carries the function that rebuilds it. The new offer is made from the screen's
    // present state, so changing only the refresh time turns the price from 10 to 0.
    ASSERT_TRUE(offer->ShopProductUpdateFunc);
    offer = offer->ShopProductUpdateFunc();
    ASSERT_TRUE(offer && offer->Currency);
    EXPECT_EQ(offer->Currency->Value, 0);
    // A free refresh is still given a currency, of another kind and worth 0, so code that reads
    // the offer finds a value in both cases.
    EXPECT_NE(dynamic_cast<MutatedCoin*>(offer->Currency.get()), nullptr);
    EXPECT_EQ(offer->ProductDescription, "Refresh the arena list for free?");
    // With nothing left to wait for, the free offer has no time range, so readers must check for
    // one before using it.
    EXPECT_FALSE(offer->TimeRange);

    // Without a list the button asks for a new one at once, for free.
    screen->LastFightOpponentList.reset();
    screen->Show();
    const auto refreshes = [&] {
        int count = 0;
        for (const devserver::Request& request : Server().Requests()) {
            // Only requests that ask for a new list are counted. Opening the screen uses the same
            // path without that parameter, so counting by path alone would mix the two.
            if (request.Path == devserver::routes::kArenaOpponentsPath && request.Param("refresh") == std::optional<std::string>("1")) ++count;
        }
        return count;
    };
    ASSERT_TRUE(StepUntil([&] { return screen->LastFightOpponentList.has_value(); }));
    EXPECT_EQ(refreshes(), 0) << "opening asks for the held list";
    // Opening has filled the list again, so it is cleared once more to reach the state in which
    // the button sends its request directly, without the priced offer.
    screen->LastFightOpponentList.reset();
    ASSERT_TRUE(screen->RefreshListButton->Press());
    ASSERT_TRUE(StepUntil([&] { return refreshes() == 1; }));
}

}  // namespace
}  // namespace Valdrenn::testing
