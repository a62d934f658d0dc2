// The daily reward grids: the login grid's boxes, today's timed claim and
// its grant when the screen closes early, a login day past the reward list,
// the subscription card's claimable days (granted once each, stored in the
// user record) and the countdown text.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "progression/ui/quests/DailyRewardUI.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "rewards/ui/RewardPanelEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// The kind is fixed to UTC, so the dates mean the same instant in whatever time zone the tests
// run; minutes and seconds stay zero.
DateTime Utc(int y, int m, int d, int h = 0) { return DateTime(y, m, d, h, 0, 0, DateTimeKind::Utc); }

// Records each grant's title and closes it at once.
class GrantRecorder : public IRewardScreen {
public:
    std::vector<std::string> titles;
    bool open = false;  // another grant is on the screen
    bool IsOpen() override { return open; }
    // The closing callback runs inside Present, before it returns, so whatever waits for the
    // reward screen to close goes on in the same call. IsOpen does not follow from Present: a test
    // sets open by hand to stand for a grant that is still showing.
    void Present(const RewardClaimSettings& settings, const DropList&, std::function<void()> closed) override
    {
        // A grant without a title is still recorded, as an empty string, so counting titles counts
        // grants.
        titles.push_back(settings.Title.value_or(""));
        if (closed) closed();
    }
    void AnimateExperience(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void ShowBonusRewards(const DropList&) override {}
};

std::shared_ptr<IDropable> GoldOf(std::int32_t amount)
{
    auto gold = std::make_shared<Gold>();
    gold->Value = amount;
    return gold;
}

// Each test gets a fixed clock, known reward lists and an open grid whose grants end in the
// recorder. Time moves on through engine.Step, which lets a test look at the grid between the mark
// on a box and its grant.
class DailyRewards : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        // The device clock and the server time are set to the same instant, noon on 15 March 2026,
        // so no offset lies between them. The countdown and the card day in the tests below are
        // worked out from this date.
        clock = std::make_shared<engine::ManualDeviceClock>(Utc(2026, 3, 15, 12));
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        ::VelkoTime::CalculateTimeDifference(Utc(2026, 3, 15, 12));
        quests = manager->QuestManager();
        ASSERT_NE(quests, nullptr);
        // The list is emptied first so that index and amount stay tied: day 1 sits at index 0 and
        // gives 1 gold, day 7 at index 6 gives 7.
        quests->DailyLoginRewards.clear();
        for (int i = 1; i <= 7; ++i) quests->DailyLoginRewards.push_back(GoldOf(i));
        // Six card days for subscription 4, so the card grid has six boxes where the login grid
        // has seven.
        quests->SubscriptionRewards[4] = {GoldOf(10), GoldOf(20), GoldOf(30), GoldOf(40), GoldOf(50), GoldOf(60)};
        screenScope = std::make_unique<VelkoCore::ScopedSeam<IRewardScreen>>(grants);
        screenObject = engine::Object::Instantiate(DailyRewardUITemplate());
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<DailyRewardUI>();
        screen->InternalInit();
        screen->Show();
    }

    void TearDown() override
    {
        // Logout comes first, while the recorder is still installed as the reward screen. The seam
        // and the clock are then given back before the base fixture takes down what they were laid
        // over.
        RewardMenu::Logout();
        screenScope.reset();
        clockScope.reset();
        RecordRulesFixture::TearDown();
    }

    // Days count from 1 and boxes from 0. A day without a box throws from at() and fails the test
    // instead of reading past the end.
    DailyRewardEntry& Box(int day) { return *screen->Boxes().at(static_cast<std::size_t>(day - 1)); }
    // An empty reference counts as not shown, so a box that lacks the part and a box that hides it
    // read the same.
    static bool Shown(const engine::Ref<engine::GameObject>& part) { return part && part->activeSelf(); }

    std::shared_ptr<engine::ManualDeviceClock> clock;
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
    std::shared_ptr<QuestManagerData> quests;
    // Declared before screenScope, which points to it: members are destroyed in reverse order, so
    // the seam is gone before the recorder.
    GrantRecorder grants;
    std::unique_ptr<VelkoCore::ScopedSeam<IRewardScreen>> screenScope;
    engine::GameObject* screenObject = nullptr;
    DailyRewardUI* screen = nullptr;
};

TEST_F(DailyRewards, FifthLoginClearsTodayAfterASecondAndGrantsIt)
{
    screen->ShowDailyRewards(5, GoldOf(5));
    ASSERT_EQ(screen->Boxes().size(), 7u);
    EXPECT_EQ(screen->TitleText->text(), "Daily Login Bonus");
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(Box(day).DayText->text(), "Day " + std::to_string(day));
        // On opening, the four days before today are marked and today's box is not yet. The focus
        // lies on day 6, the next one to come, not on today.
        EXPECT_EQ(Shown(Box(day).Clear), day < 5);
        EXPECT_EQ(Shown(Box(day).Focus), day == 6);
    }
    // The mark and the grant are two steps: after one second box 5 is marked with nothing granted,
    // and the further quarter second brings the grant.
    engine.Step(1.0);
    EXPECT_TRUE(Shown(Box(5).Clear));
    EXPECT_TRUE(grants.titles.empty());
    engine.Step(0.25);
    EXPECT_EQ(grants.titles, std::vector<std::string>{"Daily 5 Reward"});
    // Hide also grants a day that is still waiting, so closing after the grant has to find nothing
    // left to give.
    screen->Hide();
    engine.Step(2.0);
    EXPECT_EQ(grants.titles.size(), 1u) << "granted once";
}

TEST_F(DailyRewards, ClosingBeforeTheGrantGrantsTodayAtOnce)
{
    // 0.0 closes before any time has passed; 1.05 closes just after the one-second mark, while the
    // grant is still due. Both have to give the reward from Hide itself, without another frame.
    for (double closeAfter : {0.0, 1.05}) {
        SCOPED_TRACE(closeAfter);
        grants.titles.clear();
        // The pass before hid the screen, so it is shown again before the grid is filled.
        screen->Show();
        screen->ShowDailyRewards(3, GoldOf(3));
        if (closeAfter > 0.0) engine.Step(closeAfter);
        screen->Hide();
        EXPECT_EQ(grants.titles, std::vector<std::string>{"Daily 3 Reward"});
        // Two seconds outlast the timed claim, so a timer left running after Hide would show up as
        // a second title.
        engine.Step(2.0);
        EXPECT_EQ(grants.titles.size(), 1u);
    }
}

// A login day the hub only prepared is registered in the frame of its grant,
// not when the grid opens; a grant already on the reward screen holds both
// back. Until then nothing is written, so a client that stops has neither.
TEST_F(DailyRewards, APreparedLoginDayIsRegisteredOnlyWithItsGrant)
{
    auto table = std::make_shared<UserDailyQuestDataDB>();
    table->SaveData(std::make_shared<UserDailyQuestSaveData>());
    table->IsDirty = false;
    Save().DailyQuest().SetCurrentData(table);
    // Reads through the table on each call, so it sees the current record. A missing value, a
    // value that is no array and an empty array all count as not registered.
    const auto registered = [&] {
        const auto& times = table->Cached->DailyLoginTimes;
        return times && times->is_array() && !times->empty();
    };
    std::int32_t logins = 0;
    std::shared_ptr<IDropable> reward;
    // Preparing works out the day and its reward without writing: an empty record gives login 1
    // and the list's first entry, the same object and not an equal one.
    ASSERT_TRUE(Save().PrepareDailyLogin(logins, reward));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(reward, quests->DailyLoginRewards[0]);
    EXPECT_FALSE(registered());
    EXPECT_FALSE(table->IsDirty) << "nothing to save yet";
    const std::int32_t gold = Save().Gold().GetValue();

    grants.open = true;
    screen->ShowDailyRewards(logins, reward);
    // The same 1.25 seconds that bring the grant in the fifth-login test, and three more frames,
    // pass without effect while the other grant is open.
    engine.Step(1.0);
    engine.Step(0.25);
    engine.StepFrames(3);
    EXPECT_FALSE(registered()) << "held back with its grant";
    EXPECT_TRUE(grants.titles.empty());
    EXPECT_EQ(Save().Gold().GetValue(), gold);

    grants.open = false;
    // One frame is enough once the reward screen is free; the wait does not start over.
    engine.Step();
    EXPECT_TRUE(registered());
    EXPECT_TRUE(table->IsDirty);
    EXPECT_EQ(grants.titles, std::vector<std::string>{"Daily 1 Reward"});
    EXPECT_EQ(Save().Gold().GetValue(), gold + 1) << "granted in the same frame";
    EXPECT_FALSE(Save().DailyLoginPending());
    EXPECT_FALSE(Save().PrepareDailyLogin(logins, reward)) << "today is registered";
    EXPECT_FALSE(Save().CommitDailyLogin(logins, reward)) << "nothing pending";
    screen->Hide();
    engine.Step(2.0);
    EXPECT_EQ(grants.titles.size(), 1u) << "granted once";
}

// Day 9 has no box in a list of seven, so there is no mark to wait for: the title is there before
// the first Step.
TEST_F(DailyRewards, ALoginDayPastTheListGrantsTheFillRewardAtOnce)
{
    screen->ShowDailyRewards(9, GoldOf(100));
    EXPECT_EQ(grants.titles, std::vector<std::string>{"Daily 9 Reward"});
    engine.Step(2.0);
    EXPECT_EQ(grants.titles.size(), 1u);
}

TEST_F(DailyRewards, CardDaysReachedAndUnclaimedAreClaimedOnceEach)
{
    SubscriptionCardData card;
    card.SubscriptionId = 4;
    card.MonthlyCardType = SubscriptionCardDrop::CardType::Deluxe;
    card.ProductResetTime = ProductResetTimeType::Monthly;
    // From 20:00 on the 12th to noon on the 15th only 64 hours pass, two full days. Card day 4
    // therefore comes from calendar dates: 15 - 12 + 1.
    card.ClaimTime = Utc(2026, 3, 12, 20).Ticks();  // three days ago: today is card day 4
    card.ClaimedRewardDays = {2};
    // Claims are written to the user record, so the card has to be stored there too. The local
    // card is a separate copy and keeps its claimed list {2} throughout the test.
    user->SubscriptionCards = engine::serializer::Json::array({engine::serializer::ToJson(card)});

    screen->ShowSubscriptionRewards(card);
    EXPECT_EQ(screen->TitleText->text(), "Deluxe Monthly Card Reward");
    EXPECT_FALSE(screen->ResetTextTime->gameObject()->activeSelf());
    ASSERT_EQ(screen->Boxes().size(), 6u);
    for (int day = 1; day <= 6; ++day) {
        SCOPED_TRACE(day);
        // Days 1, 3 and 4 are reached and open, day 2 is already claimed, day 5 is next and has
        // the focus, and day 6 shows nothing.
        EXPECT_EQ(Box(day).Animating, day <= 4 && day != 2);
        EXPECT_EQ(static_cast<bool>(Box(day).ClaimButton), day <= 4 && day != 2);
        EXPECT_EQ(Shown(Box(day).Focus), day == 5);
        EXPECT_EQ(Shown(Box(day).Clear), day == 2);
    }
    // The pointer is taken once, so the second press goes to the same button whatever the first
    // claim changes in the box.
    engine::ui::Button* tap = Box(1).ClaimButton.get();
    ASSERT_NE(tap, nullptr);
    tap->Press();
    tap->Press();
    screen->ClaimReward(Box(1), card, 1);  // the stale card still lists day 1 as open
    // The reward panel in the box is a second way to claim, beside the button.
    Box(3).RewardPanelEntry->OnClick().Invoke(Box(3).RewardPanelEntry.get());
    engine.StepFrames(3);  // the claim road hands queued grants on frame by frame
    EXPECT_EQ(grants.titles, (std::vector<std::string>{"Deluxe Monthly Card Reward", "Deluxe Monthly Card Reward"}));
    // Claimed days are appended in the order of the claims and not sorted: {2}, then 1, then 3.
    // Three tries for day 1 add it once, and day 4 stays open.
    EXPECT_EQ((*user->SubscriptionCards)[0]["crd"], engine::serializer::Json::array({2, 1, 3}));
    EXPECT_TRUE(Shown(Box(1).Clear));
    EXPECT_FALSE(Box(1).Animating);
    EXPECT_TRUE(userTable->IsDirty);
}

TEST_F(DailyRewards, CountdownToTheFirstOfNextMonth)
{
    // Whole days are shown and the rest dropped: noon on 15 March to 1 April is 16 days and 12
    // hours. Below a day the text changes to hours, here over new year and in the singular.
    // Midnight on the first already counts to the next month, a full 28 days in February 2026.
    struct Case {
        DateTime now;
        const char* text;
    } cases[] = {
        {Utc(2026, 3, 15, 12), "Reset after 16 days"},
        {Utc(2026, 12, 31, 23), "Reset after 1 hour"},
        {Utc(2026, 2, 1, 0), "Reset after 28 days"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DailyRewardUI::ResetText(c.now), c.text);
    }
    screen->ShowDailyRewards(1, GoldOf(1));
    // ResetText is given its time above; here the label takes it from the fixture's clock and is
    // read after one frame.
    engine.Step();
    EXPECT_EQ(screen->ResetTextTime->text(), "Reset after 16 days");
}

TEST_F(DailyRewards, CardTitles)
{
    SubscriptionCardData card;
    // The card type is left at its default, and the title then names the period alone. Deluxe puts
    // its own word in front.
    card.ProductResetTime = ProductResetTimeType::Weekly;
    EXPECT_EQ(DailyRewardUI::CardTitle(card), "Weekly Card Reward");
    card.MonthlyCardType = SubscriptionCardDrop::CardType::Deluxe;
    card.ProductResetTime = ProductResetTimeType::Monthly;
    EXPECT_EQ(DailyRewardUI::CardTitle(card), "Deluxe Monthly Card Reward");
}

}  // namespace
}  // namespace Valdrenn::testing
