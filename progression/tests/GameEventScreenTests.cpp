// The game event screen over the dev server: its tabs, goal rows and
// daily-limit slots pressed like a player would, the claims read back from
// the server, and the end of the selected event crossed with the screen
// open (the ended text, then the redraw on the event that runs next).
#include "progression/tests/ProgressionServerFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/DateTimeRange.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/GameEventClaims.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestRecords.h"
#include "progression/ui/events/GameEventEntryPanel.h"
#include "progression/ui/events/GameEventUI.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/widgets/SmallControls.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;
using Json = engine::serializer::Json;
namespace ui = engine::ui;

// Drives the screen by invoking its widgets' click events, and judges it by label texts, active
// flags, the recorded grants and the claim entry read after a reload. SetUp puts two weekly events
// and one monthly event into the design data before signing in, so one of each runs at the same
// time. Which weekly event is running is not assumed: tests compare against weeklyName and
// nextWeeklyName. Each test prepares stored progress, the clock or the event lists first and then
// calls Show itself. Time passes only by SetServerTime together with engine steps.
class GameEventScreen : public ProgressionServerFixture {
protected:
    void SetUp() override
    {
        ProgressionServerFixture::SetUp();
        // A fatal assertion inside a helper only leaves that helper. The wrapper makes SetUp
        // return as well, so nothing below runs on half-made data.
        ASSERT_NO_FATAL_FAILURE(SetUpClockAndDesignData());
        const std::shared_ptr<GameEventManagerData> events = manager->GameEventManager();
        events->WeeklyGameEvents = {ZombieKillEvent("Harvest"), ZombieKillEvent("Frost")};
        events->MonthlyGameEvents = {ZombieKillEvent("Moonlight")};
        events->NoEventTitle = "No event";
        // Resets on Fridays, the weekday of the rotation's reference date, so
        // a window's end is where the next weekly event starts.
        events->WeeklyEventDayOffset = 3;
        ASSERT_NO_FATAL_FAILURE(SignIn());
        const auto active = GameEventManager::GetActiveEvents();
        // The two reads below rely on the order of the list, weekly before monthly, and on both
        // events running.
        ASSERT_EQ(active.size(), 2u);
        weekly = active[0];
        monthly = active[1];
        weeklyName = *weekly->EventName;
        // With just two weekly events, the one that is not running now is the one that follows it.
        nextWeeklyName = weeklyName == "Harvest" ? "Frost" : "Harvest";
        // From here until the reset in TearDown, reward screens go to the recorder, which is how
        // the tests count grants and read their titles.
        grantScope = std::make_unique<VelkoCore::ScopedSeam<IRewardScreen>>(grants);
        screen = OpenHidden<GameEventUI>(GameEventUITemplate());
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at an assertion, and then the screen is still
        // null. An open screen is hidden while the fixture's server and data still exist.
        if (screen != nullptr && screen->IsOpen()) screen->Hide();
        RewardMenu::Logout();
        grantScope.reset();
        ProgressionServerFixture::TearDown();
    }

    void SetServerTime(DateTime now)
    {
        // The device clock and VelkoTime are given the same instant, so neither is left at the old
        // time when the remaining time is worked out.
        clock->SetUtcNow(now);
        ::VelkoTime::CalculateTimeDifference(now);
    }

    std::string Title() const { return screen->EventTitleText->text(); }

    // Finds a tab by its shown text, so a test does not depend on tab order. The result is null
    // when no tab carries the name, and callers press it directly, so the name must belong to a
    // running event.
    TabButtonEntry* Tab(const std::string& name)
    {
        for (const auto& tab : screen->TabEntries) {
            if (tab && tab->ButtonText && tab->ButtonText->text() == name) return tab.get();
        }
        return nullptr;
    }

    std::shared_ptr<GameEventData> weekly, monthly;
    std::string weeklyName, nextWeeklyName;
    RecordedGrants grants;
    std::unique_ptr<VelkoCore::ScopedSeam<IRewardScreen>> grantScope;
    GameEventUI* screen = nullptr;
};

TEST_F(GameEventScreen, TabsRowsAndClaimsByPressingReadBackFromTheServer)
{
    // Progress 180 is past the first goal and short of the second, and the daily count of 50 just
    // meets the limit. Both are written before Show, so the first draw already uses them.
    StoredGameEvent(weekly->EventId)["ent"]["pr"] = 180;
    StoredGameEvent(weekly->EventId)["cdl"] = 50;
    screen->Show();
    ASSERT_EQ(screen->TabEntries.size(), 2u);
    EXPECT_EQ(Title(), weeklyName) << "the first tab is selected";
    EXPECT_TRUE(screen->TabEntries[0]->SelectedRoot->activeSelf());
    EXPECT_FALSE(screen->TabEntries[1]->SelectedRoot->activeSelf());
    EXPECT_EQ(screen->EventInfoText->text(), weeklyName + " info");
    EXPECT_NE(screen->ResetText->text().find("ENDS IN "), std::string::npos);

    // Thresholds 100, 250 and 500 at progress 180.
    ASSERT_EQ(screen->Entries.size(), 3u);
    // The fill runs from the previous threshold to the row's own: for 250 it is (180 - 100) / (250
    // - 100) = 80 / 150. The row for 500 starts at 250, which 180 has not reached, so it stays at
    // 0.
    const struct {
        std::int32_t threshold;
        bool claimable;
        float fill;
    } rows[] = {{100, true, 1.0f}, {250, false, 80.0f / 150.0f}, {500, false, 0.0f}};
    for (std::size_t i = 0; i < 3; ++i) {
        GameEventEntryPanel& row = *screen->Entries[i];
        EXPECT_EQ(row.TargetGoalText->text(), std::to_string(rows[i].threshold));
        EXPECT_EQ(row.ClaimButton->gameObject()->activeSelf(), rows[i].claimable) << rows[i].threshold;
        EXPECT_FLOAT_EQ(row.ProgressBarFront->fillAmount(), rows[i].fill) << rows[i].threshold;
    }

    // The other tab and back; pressing the selected tab changes nothing.
    Tab("Moonlight")->Button->onClick.Invoke();
    EXPECT_EQ(Title(), "Moonlight");
    EXPECT_EQ(screen->EventId, monthly->EventId);
    // The count of 50 was stored for the weekly event alone, so the monthly event's slot is still
    // locked.
    EXPECT_TRUE(screen->DailyLimitEntries.front()->RewardLockedRectTransform->activeSelf()) << "0 of 50 today";
    Tab(weeklyName)->Button->onClick.Invoke();
    Tab(weeklyName)->Button->onClick.Invoke();
    EXPECT_EQ(Title(), weeklyName);

    // The goal claim redraws the screen with the row claimed.
    screen->Entries[0]->ClaimButton->onClick.Invoke();
    // Frames with zero game time let the claim and the redraw finish without moving the countdown.
    engine->StepFrames(3, 0.0);
    ASSERT_EQ(grants.titles.size(), 1u);
    EXPECT_EQ(grants.titles[0], weeklyName);
    ASSERT_EQ(screen->Entries.size(), 3u);
    EXPECT_TRUE(screen->Entries[0]->ClaimedText->activeSelf());
    EXPECT_FALSE(screen->Entries[0]->ClaimButton->gameObject()->activeSelf());

    // The daily-limit slot, claimable at 50 of 50, then claimed.
    ASSERT_EQ(screen->DailyLimitEntries.size(), 1u);
    RewardPanelEntry* slot = screen->DailyLimitEntries[0].get();
    EXPECT_TRUE(slot->RewardClaimableRectTransform->activeSelf());
    slot->OnClick().Invoke(slot);
    engine->StepFrames(3, 0.0);
    EXPECT_EQ(grants.titles.size(), 2u);
    ASSERT_EQ(screen->DailyLimitEntries.size(), 1u);
    // Taken from the list again, so the checks do not depend on the old entry outliving the
    // redraw.
    slot = screen->DailyLimitEntries[0].get();
    EXPECT_TRUE(slot->RewardClaimedRectTransform->activeSelf());
    slot->OnClick().Invoke(slot);
    EXPECT_EQ(grants.titles.size(), 2u) << "a second claim changes nothing";

    screen->CloseButton->onClick.Invoke();
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(screen->Entries.empty());
    // Without the reload, the entry could still be the one the claims had changed on the client.
    Reload();
    const std::optional<GameEventEntryData> entry = GameEventClaims::Entry(weekly->EventId);
    ASSERT_TRUE(entry);
    // A claimed goal is stored by its threshold, 100, and not by its row index.
    EXPECT_EQ(entry->ClaimEntries, std::vector<std::int32_t>{100});
    EXPECT_TRUE(entry->DailyLimitRewardClaimed);
}

TEST_F(GameEventScreen, TheEndOfTheSelectedEventShowsTheEndedTextThenRedrawsOnTheNextEvent)
{
    const DateTime end = weekly->TimeRange->GetTimeEnd();
    SetServerTime(end.AddSeconds(-1));
    screen->Show();
    EXPECT_EQ(Title(), weeklyName);
    EXPECT_EQ(screen->ResetText->text(), "ENDS IN 1 SECOND");

    SetServerTime(end.AddSeconds(1));
    // The countdown picks up the moved clock on its tick, so a second of game time has to pass
    // before the text is checked.
    engine->Step(1.0);
    EXPECT_EQ(screen->ResetText->text(), GameEventUI::EndedText);
    EXPECT_EQ(Title(), weeklyName) << "the ended event stays for a second";

    // The redraw comes one tick after the ended text. Both tabs are expected again: the next
    // weekly event and the monthly one.
    engine->Step(1.0);
    ASSERT_EQ(screen->TabEntries.size(), 2u);
    EXPECT_EQ(Title(), nextWeeklyName) << "the next weekly event, on the first tab";
    EXPECT_TRUE(screen->TabEntries[0]->SelectedRoot->activeSelf());
    EXPECT_EQ(screen->Entries.size(), 3u);
    EXPECT_NE(screen->ResetText->text().find("ENDS IN "), std::string::npos);
    engine->Step(1.0);
    // A weekly window lasts seven days and about a second of it is gone, so 6 days and some 23
    // hours remain, shown as 6 whole days.
    EXPECT_NE(screen->ResetText->text().find("ENDS IN 6 DAYS"), std::string::npos) << screen->ResetText->text();
}

TEST_F(GameEventScreen, WithoutARunningEventTheNoEventTexts)
{
    // Emptied after SetUp has signed in with two running events, but before the first Show, so the
    // screen's first draw finds none.
    manager->GameEventManager()->WeeklyGameEvents.clear();
    manager->GameEventManager()->MonthlyGameEvents.clear();
    screen->Show();
    EXPECT_TRUE(screen->TabEntries.empty());
    EXPECT_EQ(Title(), "No event");
    EXPECT_FALSE(screen->EventGoalDailyText->gameObject()->activeSelf());
    EXPECT_FALSE(screen->DailyLimitRewardRoot->activeSelf());
    EXPECT_TRUE(screen->Entries.empty());
    EXPECT_EQ(screen->ResetText->text(), "");
}

} // namespace
} // namespace Valdrenn::testing
