// The daily quests screen: each row's buttons, a claim's grant at the row's
// position and its step of the complete-all quest, the paid reset (drawn
// before paying: nothing is taken without another quest; a new quest unlike
// every one of the set; short funds change nothing) and the countdown with
// the redraw after midnight.
#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "progression/quests/QuestEntries.h"
#include "progression/quests/QuestKinds.h"
#include "playerdata/PlayerRuleServices.h"
#include "progression/ui/quests/ChallengesMenu.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "progression/tests/TimeZoneScope.h"
#include "screens/shop/ShopProductData.h"

#include <gtest/gtest.h>

#include <set>
#include <typeindex>
#include <typeinfo>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;
using Json = engine::serializer::Json;

// Tags the instant as UTC explicitly, because the countdown test runs in another process zone and
// still passes these values as server time.
DateTime Utc(int y, int m, int d, int h, int min = 0, int s = 0)
{
    return DateTime(y, m, d, h, min, s, engine::DateTimeKind::Utc);
}

// Answers a popup before the call that showed it returns, so a test can check the outcome right
// after Press without stepping frames. OK texts and yes/no questions are kept apart, which lets a
// test tell a refusal from a request to pay.
class Popups final : public IPopupNotices {
public:
    std::vector<std::string> texts;
    int questions = 0;
    void ShowOk(std::optional<std::string>, std::optional<std::string> description, std::optional<std::string>,
        Action okAction) override
    {
        // A missing description is kept as an empty string, so the size of the list still equals
        // the number of OK popups shown.
        texts.push_back(description.value_or(""));
        if (okAction) okAction();
    }
    void ShowYesNo(std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
        std::optional<std::string>, Action yesAction, Action) override
    {
        ++questions;
        if (yesAction) yesAction();
    }
};

// Reports the reward screen closed from inside Present, which lets the caller carry on with
// whatever it does after closing. Nothing stays open between calls, so IsOpen can answer false
// throughout.
class Grants final : public IRewardScreen {
public:
    std::vector<std::string> titles;
    bool IsOpen() override { return false; }
    void Present(const RewardClaimSettings& settings, const DropList&, std::function<void()> closed) override
    {
        titles.push_back(settings.Title.value_or(""));
        if (closed) closed();
    }
    void AnimateExperience(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void ShowBonusRewards(const DropList&) override {}
};

// The analytics events the screen sends, with their parameters and the
// currency kinds whose balances they ask for.
class Analytics final : public IPlayerRuleServices {
public:
    // The three submit methods fill the same record and leave empty what their call doesn't carry,
    // so a test can also check that an event came without parameters.
    struct Event {
        std::string name;
        AnalyticsParameters parameters;
        std::vector<std::type_index> currencies;
    };
    std::vector<Event> events;
    void SubmitAnalyticsEvent(const std::string& name) override { events.push_back({name, {}, {}}); }
    void SubmitParameterEvent(const std::string& name, const AnalyticsParameters& parameters) override
    {
        events.push_back({name, parameters, {}});
    }
    void SubmitCurrencyEvent(const std::string& name, const AnalyticsParameters& parameters,
        const std::vector<std::type_index>& currencyTypes) override
    {
        events.push_back({name, parameters, currencyTypes});
    }
};

std::shared_ptr<IDropable> GoldOf(std::int32_t amount)
{
    auto gold = std::make_shared<Gold>();
    gold->Value = amount;
    return gold;
}

// Starts from noon on 15 January with four rows: a finished quest (10 of 10), an unfinished one (3
// of 10), another finished one, and the complete-all quest at 0 of 3. The player has 100 Gold and
// a reset costs 50. Tests adjust this state before they call Show.
class DailyQuestScreen : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        // The manual clock starts at the same instant that is handed to CalculateTimeDifference
        // below, so device time and server time agree.
        clock = std::make_shared<engine::ManualDeviceClock>(Utc(2026, 1, 15, 12));
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        ::VelkoTime::CalculateTimeDifference(Utc(2026, 1, 15, 12));
        quests = manager->QuestManager();
        quests->DailyQuests.clear();  // the built-in pool gives way to five kill quests
        // The pool has indices 0 to 4 and the stored set uses 0, 1 and 2, which leaves 3 and 4 as
        // the possible results of a reset.
        for (int i = 0; i < 5; ++i) {
            auto quest = std::make_shared<DailyQuest>();
            auto target = std::make_shared<KillQuest>();
            target->TargetValue = 10;
            quest->Target = target;
            quest->Description = "Kill {CurrentValue}/{TargetValue}";
            quests->DailyQuests.push_back(quest);
        }
        quests->CompleteAllMissionQuest = std::make_shared<DailyQuest>();
        auto all = std::make_shared<CompleteAllDailyQuest>();
        all->TargetValue = 3;
        quests->CompleteAllMissionQuest->Target = all;
        quests->GenerateQuestCount = 3;
        // One reward per row, found by position, with the complete-all row last. The amounts
        // differ so that the balance shows which row was paid: row 2 adds 3.
        quests->ClaimRewards = {GoldOf(1), GoldOf(2), GoldOf(3), GoldOf(4)};
        auto reset = std::make_shared<ShopProductData>();
        reset->ProductName = "Reset";
        auto price = std::make_shared<Gold>();
        price->Value = 50;
        reset->Currency = price;
        quests->ResetDailyShopProduct = reset;

        dailyTable = std::make_shared<UserDailyQuestDataDB>();
        daily = std::make_shared<UserDailyQuestSaveData>();
        // SetEntries stamps the set with the current server time, so the clocks must be set before
        // this call.
        SetEntries({{0, 10, false}, {1, 3, false}, {2, 10, false}, {QuestEntry::CompleteAllQuestId, 0, false}});
        dailyTable->SaveData(daily);
        // The tests change and read rows through the daily member, so the table installed here has
        // to keep using that same record.
        Save().DailyQuest().SetCurrentData(dailyTable);
        Save().Gold().Add(100);

        // The fakes are put in place before the menu is created and initialised. Each scope is
        // declared after the fake it refers to, so the fake outlives it.
        popupScope = std::make_unique<VelkoCore::ScopedSeam<IPopupNotices>>(popups);
        analyticsScope = std::make_unique<VelkoCore::ScopedSeam<IPlayerRuleServices>>(analytics);
        grantScope = std::make_unique<VelkoCore::ScopedSeam<IRewardScreen>>(grants);
        engine::GameObject* object = engine::Object::Instantiate(ChallengesMenuTemplate());
        // The menu stays inactive through initialisation; a test opens it with Show once its
        // entries, pool and balance are ready.
        object->SetActive(false);
        screen = object->GetComponent<ChallengesMenu>();
        screen->InternalInit();
    }

    // Undoes SetUp backwards: the reward menu logs out while the fake screen is still installed,
    // then the seams go in reverse order, then the clock, and the base fixture last.
    void TearDown() override
    {
        RewardMenu::Logout();
        grantScope.reset();
        analyticsScope.reset();
        popupScope.reset();
        clockScope.reset();
        RecordRulesFixture::TearDown();
    }

    struct Row {
        std::int32_t quest, progress;
        bool claimed;
    };
    // Replaces the whole set and passes each row through QuestEntry, so the rows have the stored
    // form that Stored decodes. The new time stamp makes the set belong to the current server day,
    // so move the clocks first if a test needs another day.
    void SetEntries(const std::vector<Row>& rows)
    {
        Json entries = Json::array();
        for (const Row& row : rows) {
            QuestEntry entry;
            entry.QuestIndex = row.quest;
            entry.Progress = row.progress;
            entry.Claimed = row.claimed;
            entries.push_back(engine::serializer::ToJson(entry));
        }
        daily->Entries = entries;
        daily->GeneratedAt = ::VelkoTime::CurrentServerTime();
    }
    // Decodes the row anew on each call, so it shows what was written to the record and not what a
    // panel displays. The row must exist and decode, since the result is dereferenced unchecked.
    QuestEntry Stored(std::size_t i) const
    {
        return *quest_entries::Decode((*daily->Entries)[i], "quest_dataV2", "ent", false);
    }
    // A button that isn't set counts as hidden. Only the button's own active flag is read, not
    // that of its parents.
    static bool Visible(const engine::Ref<engine::ui::Button>& b) { return b && b->gameObject()->activeSelf(); }

    std::shared_ptr<engine::ManualDeviceClock> clock;
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
    std::shared_ptr<QuestManagerData> quests;
    std::shared_ptr<UserDailyQuestDataDB> dailyTable;
    std::shared_ptr<UserDailyQuestSaveData> daily;
    Popups popups;
    Grants grants;
    Analytics analytics;
    std::unique_ptr<VelkoCore::ScopedSeam<IPopupNotices>> popupScope;
    std::unique_ptr<VelkoCore::ScopedSeam<IPlayerRuleServices>> analyticsScope;
    std::unique_ptr<VelkoCore::ScopedSeam<IRewardScreen>> grantScope;
    // Not owned here; the pointer refers to a component of the object created in SetUp.
    ChallengesMenu* screen = nullptr;
};

TEST_F(DailyQuestScreen, RowButtonsFollowTheEntry)
{
    SetEntries({{0, 10, false}, {1, 3, false}, {2, 10, true}, {QuestEntry::CompleteAllQuestId, 0, false}});
    screen->Show();
    ASSERT_EQ(screen->Entries.size(), 4u);
    // Finished and unclaimed offers the claim, unfinished offers the reset, and claimed shows only
    // its text. The complete-all row at 0 of 3 shows none of them: although unfinished, it can't
    // be swapped for another quest.
    struct Expect {
        bool claim, refresh, claimed;
    } rows[] = {{true, false, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ChallengesEntryPanel& row = *screen->Entries[i];
        EXPECT_EQ(Visible(row.ClaimButton), rows[i].claim);
        EXPECT_EQ(Visible(row.RefreshButton), rows[i].refresh);
        EXPECT_EQ(row.ClaimedText->activeSelf(), rows[i].claimed);
    }
    // Both placeholders of the description are filled, from the entry's progress of 3 and the
    // target's 10.
    EXPECT_EQ(screen->Entries[1]->DescriptionText->text(), "Kill 3/10");
    screen->Hide();
}

TEST_F(DailyQuestScreen, ClaimGrantsTheRowsRewardAndAdvancesCompleteAll)
{
    screen->Show();
    screen->Entries[2]->ClaimButton->Press();
    // Lets the claim run to its end and the rows be redrawn before they are read; the panel is
    // fetched from Entries again afterwards.
    engine.StepFrames(3);
    EXPECT_EQ(grants.titles, std::vector<std::string>{"Daily Quest"});
    EXPECT_TRUE(Stored(2).Claimed);
    // One claim moves the complete-all quest from 0 to 1 of 3, so its own reward of 4 isn't due
    // yet and the balance is 100 + 3.
    EXPECT_EQ(Stored(3).Progress, 1);
    EXPECT_EQ(Save().Gold().GetValue(), 103);
    ASSERT_EQ(screen->Entries.size(), 4u);  // redrawn after the reward screen
    EXPECT_TRUE(screen->Entries[2]->ClaimedText->activeSelf());
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "claim_reward_daily_quest");
    EXPECT_EQ(analytics.events[0].parameters,
        (IPlayerRuleServices::AnalyticsParameters{{"daily_quest_type", "KillQuest"}})) << "the claimed quest's kind";
    screen->Hide();
}

TEST_F(DailyQuestScreen, AResetWithoutAnotherQuestTakesNothing)
{
    quests->DailyQuests.resize(3);  // every quest of the pool is in the set
    screen->Show();
    screen->Entries[1]->RefreshButton->Press();
    EXPECT_EQ(popups.texts, std::vector<std::string>{ChallengesEntryPanel::NoOtherQuestText});
    // The refusal comes before the question about paying, so the balance stays at 100 and the row
    // keeps its quest.
    EXPECT_EQ(popups.questions, 0);
    EXPECT_EQ(Save().Gold().GetValue(), 100);
    EXPECT_EQ(Stored(1).QuestIndex, 1);
    screen->Hide();
}

TEST_F(DailyQuestScreen, APaidResetDrawsAQuestOutsideTheSet)
{
    screen->Show();
    screen->Entries[1]->RefreshButton->Press();
    EXPECT_EQ(popups.questions, 1);
    EXPECT_EQ(Save().Gold().GetValue(), 50);
    const QuestEntry fresh = Stored(1);
    // Indices 0, 1 and 2 are in the set, the replaced quest included, so only 3 or 4 may come up.
    // The test doesn't fix the draw, so either passes.
    EXPECT_TRUE(fresh.QuestIndex == 3 || fresh.QuestIndex == 4) << fresh.QuestIndex;
    EXPECT_EQ(fresh.Progress, 0);
    EXPECT_EQ(screen->Entries.size(), 4u);
    ASSERT_FALSE(analytics.events.empty());
    const Analytics::Event& reset = analytics.events.back();
    EXPECT_EQ(reset.name, "reset_daily_quest");
    EXPECT_TRUE(reset.parameters.empty());
    EXPECT_EQ(reset.currencies, std::vector<std::type_index>{std::type_index(typeid(MutatedCoin))})
        << "the balance of the reset's currency";
    screen->Hide();
}

TEST_F(DailyQuestScreen, AResetShortOfFundsChangesNothing)
{
    // Spends the whole starting balance, leaving 0 against a price of 50.
    Save().Gold().Consume(100);
    screen->Show();
    screen->Entries[1]->RefreshButton->Press();
    ASSERT_EQ(popups.texts.size(), 1u);
    // The message names the price's currency and the product's name as set in SetUp.
    EXPECT_EQ(popups.texts.front(), "Not enough Gold to purchase Reset.");
    EXPECT_EQ(Stored(1).QuestIndex, 1);
    screen->Hide();
}

TEST_F(DailyQuestScreen, CountdownToMidnightAndTheNewSetAfterIt)
{
    ScopedTimeZone zone("Etc/GMT+5");  // the server's midnight is UTC whatever the device's zone
    // Etc/GMT+5 is five hours behind UTC, so the local time here is 18:59:59. Counting to local
    // midnight would give 05:00:01 instead of one second.
    EXPECT_EQ(ChallengesMenu::CountdownText(Utc(2026, 1, 15, 23, 59, 59)), "00:00:01");
    EXPECT_EQ(ChallengesMenu::CountdownText(Utc(2026, 1, 15, 12)), "12:00:00");
    // Both clocks move before SetEntries, so the set is stamped on the 15th, one second before it
    // runs out.
    clock->SetUtcNow(Utc(2026, 1, 15, 23, 59, 59));
    ::VelkoTime::CalculateTimeDifference(Utc(2026, 1, 15, 23, 59, 59));
    SetEntries({{0, 10, true}, {1, 3, false}, {2, 10, false}, {QuestEntry::CompleteAllQuestId, 1, false}});
    screen->Show();
    EXPECT_EQ(screen->ResetText->text(), "00:00:01");
    clock->SetUtcNow(Utc(2026, 1, 16, 0, 0, 1));
    ::VelkoTime::CalculateTimeDifference(Utc(2026, 1, 16, 0, 0, 1));
    // The menu is still open and Show isn't called again: this step alone has to notice the new
    // day and replace the set.
    engine.Step(1.0);
    ASSERT_TRUE(daily->GeneratedAt);
    EXPECT_EQ(daily->GeneratedAt->Day(), 16);
    // Row 0 was stored as claimed, so an unclaimed row shows that the entries were drawn anew and
    // not merely given a new date.
    EXPECT_FALSE(Stored(0).Claimed);
    EXPECT_TRUE(screen->ResetText->gameObject()->activeSelf());
    screen->Hide();
}

}  // namespace
}  // namespace Valdrenn::testing
