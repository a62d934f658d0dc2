// The game event claims over the dev server: a goal threshold and the
// daily-limit reward claimed once each and read back from the server's game
// event table; the daily-limit reward list; and the goal bars, equal
// thresholds included.
#include "progression/tests/ProgressionServerFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/services/AnalyticsEvents.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/GameEventClaims.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestRecords.h"
#include "progression/ui/events/GameEventEntryPanel.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardServices.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;
using Json = engine::serializer::Json;
namespace ui = engine::ui;

// Checks game event progress and claims, from the bare bar calculation up to panels pressed by the
// player. The server tests sign in with a single weekly event, write progress straight into the
// stored record, claim, and reload to see what the server kept. The bar cases need no server:
// progress is measured between the previous threshold and the target, so 180 in 100 to 250 fills
// 80/150, and it stays within 0 and 1. When both thresholds are equal there is no span to divide
// by, and the bar is full or empty depending on whether the target is reached.
TEST(GameEventGoalFill, StepsOfTheBarIncludingEqualThresholds)
{
    const struct {
        std::int32_t progress, previous, target;
        float expected;
    } cases[] = {
        {180, 0, 100, 1.0f},
        {180, 100, 250, 80.0f / 150.0f},
        {180, 250, 500, 0.0f},
        {100, 100, 100, 1.0f},  // equal thresholds, reached
        {99, 100, 100, 0.0f},
        {120, 100, 100, 1.0f},
        {0, 0, 0, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GameEventClaims::GoalFill(c.progress, c.previous, c.target), c.expected)
            << c.progress << " in " << c.previous << ".." << c.target;
    }
}

// Leaves exactly one active event, whose id is kept for finding its stored record and claiming its
// rewards.
class GameEventServer : public ProgressionServerFixture {
protected:
    void SetUp() override
    {
        ProgressionServerFixture::SetUp();
        // A fatal assertion inside a helper returns from that helper alone. The wrapper also stops
        // SetUp here, so sign-in does not run on half-prepared data.
        ASSERT_NO_FATAL_FAILURE(SetUpClockAndDesignData());
        const std::shared_ptr<GameEventManagerData> events = manager->GameEventManager();
        events->WeeklyGameEvents = {ZombieKillEvent("Harvest")};
        // Any monthly event would be active beside the weekly one and break the count of one
        // checked below.
        events->MonthlyGameEvents.clear();
        ASSERT_NO_FATAL_FAILURE(SignIn());
        const auto active = GameEventManager::GetActiveEvents();
        ASSERT_EQ(active.size(), 1u);
        eventId = active[0]->EventId;
    }

    // Returns a reference, so assignments through it change the stored record itself. It depends
    // on eventId and is therefore usable only after SetUp.
    Json& Stored() { return StoredGameEvent(eventId); }

    std::int32_t eventId = 0;
    RecordedGrants screen;
};

TEST_F(GameEventServer, ThresholdAndDailyLimitRewardAreClaimedOnceAndReadBack)
{
    VelkoCore::ScopedSeam<IRewardScreen> rewardScope(screen);
    engine::services::RecordingAnalyticsEvents& analytics = engine::services::RecordingAnalyticsEvents::Default();
    // The recorder is a shared instance, so events from earlier tests have to be dropped before
    // counting.
    analytics.Reset();
    // Filters the recorded events anew on each call, so calling it again later includes whatever
    // was sent in between.
    const auto goalClaims = [&analytics] {
        std::vector<engine::services::AnalyticsParameters> sent;
        for (const auto& event : analytics.events) {
            if (event.name == "claim_reward_game_event") sent.push_back(event.parameters);
        }
        return sent;
    };
    // Progress 180 lies between the thresholds 100 and 250, giving one goal that can be claimed
    // and one that must be refused.
    Stored()["ent"]["pr"] = 180;
    // One short of the daily limit: the claim is refused at 49 and accepted at 50 further down.
    Stored()["cdl"] = 49;
    EXPECT_FALSE(GameEventClaims::ClaimGoal(eventId, 250)) << "not reached";
    EXPECT_FALSE(GameEventClaims::ClaimDailyLimit(eventId)) << "the day's limit is not reached";
    EXPECT_FALSE(GameEventClaims::IsGoalClaimed(eventId, 100));

    ASSERT_TRUE(GameEventClaims::ClaimGoal(eventId, 100));
    engine->StepFrames(3, 0.0);
    EXPECT_FALSE(GameEventClaims::ClaimGoal(eventId, 100)) << "claimed once";
    const auto claims = goalClaims();
    // Two refused claims, for 250 and the repeated 100, have been tried by now as well, and
    // neither may have sent anything.
    ASSERT_EQ(claims.size(), 1u) << "one event per claimed goal, none for a refused claim";
    EXPECT_EQ(claims[0]["game_event_name"], "Harvest");
    EXPECT_EQ(claims[0]["game_event_claim_goal"], 100);
    Stored()["cdl"] = 50;
    ASSERT_TRUE(GameEventClaims::ClaimDailyLimit(eventId));
    engine->StepFrames(3, 0.0);
    EXPECT_FALSE(GameEventClaims::ClaimDailyLimit(eventId));
    EXPECT_EQ(goalClaims().size(), 1u) << "the daily-limit claim sends no goal event";
    ASSERT_EQ(screen.titles.size(), 2u);
    EXPECT_EQ(screen.titles[0], "Harvest");
    EXPECT_TRUE(screen.broadcast);
    EXPECT_EQ(screen.drops, 2) << "the threshold's gold merged, then the daily reward";

    // From here on the checks read the reloaded entry, so they prove that the claims were stored
    // and not merely remembered by the client. Both claims must still be refused.
    Reload();
    const std::optional<GameEventEntryData> entry = GameEventClaims::Entry(eventId);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->ClaimEntries, std::vector<std::int32_t>{100});
    EXPECT_TRUE(entry->DailyLimitRewardClaimed);
    EXPECT_EQ(entry->EventEntry->Progress, 180);
    EXPECT_FALSE(GameEventClaims::ClaimGoal(eventId, 100));
    EXPECT_FALSE(GameEventClaims::ClaimDailyLimit(eventId));

    // The next server day starts a new daily counter and claim.
    ::VelkoTime::CalculateTimeDifference(Start().AddDays(1));
    ASSERT_TRUE(GameEventClaims::Entry(eventId));
    // The returned list is not needed. The call is made so that the new day is taken into account
    // before the entry is read again.
    GameEventManager::GetActiveEvents();
    EXPECT_FALSE(GameEventClaims::Entry(eventId)->DailyLimitRewardClaimed);
}

TEST_F(GameEventServer, DailyLimitListAddsTheDaysRotationReward)
{
    const std::shared_ptr<GameEventManagerData> events = manager->GameEventManager();
    // Four different amounts, so the amount in the result tells which place in the rotation was
    // picked.
    events->DailyLimitRewardsRotation = {GoldOf(100), GoldOf(200), GoldOf(300), GoldOf(400)};
    GameEventData event;
    event.EventId = 10263;
    ::VelkoTime::CalculateTimeDifference(DateTime(2026, 2, 14, 12, 0, 0, engine::DateTimeKind::Utc));  // day 45
    // 14 February is day 31 + 14 = 45 of the year, so the clock must be set before this call. The
    // sum 45 + 10263 = 10308 divides evenly by 4 and picks the first reward; a day later it would
    // be the second.
    const auto list = GameEventClaims::GetDailyLimitReward(&event);
    ASSERT_EQ(list.size(), 1u) << "no own rewards and no default: the rotation reward alone";
    const auto* gold = dynamic_cast<const Gold*>(list[0].get());
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->MinMaxValue.x, 100) << "(45 + 10263) mod 4 = 0";
    EXPECT_TRUE(GameEventClaims::GetDailyLimitReward(nullptr).empty());
}

TEST_F(GameEventServer, GoalRowsShowTheirStepAndClaimByPressing)
{
    VelkoCore::ScopedSeam<IRewardScreen> rewardScope(screen);
    Stored()["ent"]["pr"] = 180;
    // A copy taken before any claim. The panels receive this same copy again after the claim, so
    // the claimed state they then show cannot come from it.
    const QuestEntry entry = *GameEventClaims::Entry(eventId)->EventEntry;
    const std::shared_ptr<GameEventData> event = GameEventClaims::FindActive(eventId);
    ASSERT_NE(event, nullptr);
    struct Row {
        engine::GameObject* object;
        GameEventEntryPanel* panel;
    };
    std::vector<Row> rows;
    int redraws = 0;
    std::int32_t previous = 0;
    // Each row starts where the one before it ended, so this relies on the thresholds coming in
    // ascending order, with 0 before the first.
    for (const auto& [threshold, rewards] : event->RewardDictionary) {
        engine::GameObject* object = engine::Object::Instantiate(GameEventEntryPanelTemplate());
        auto* panel = object->GetComponent<GameEventEntryPanel>();
        // The callback only counts. It does not refresh the panel, which is why the test calls
        // SetEntry itself after the claim.
        panel->Redraw = [&redraws] { ++redraws; };
        panel->SetEntry(entry, previous, threshold, rewards);
        rows.push_back({object, panel});
        previous = threshold;
    }
    // Reads the object's own active flag, not that of its parents, so the badge is judged
    // separately from the button it sits under.
    const auto shown = [](const Row& row, const char* name) {
        return row.panel->transform()->Find(name)->gameObject()->activeSelf();
    };
    const auto fill = [](const Row& row) {
        return row.panel->transform()->Find("ProgressBar/Front")->gameObject()->GetComponent<ui::Image>()->fillAmount();
    };
    ASSERT_EQ(rows.size(), 3u);
    // 180 is past 100 but short of 250, so the first row alone of these two offers its button.
    EXPECT_TRUE(shown(rows[0], "ClaimButton"));
    EXPECT_TRUE(shown(rows[0], "ClaimButton/Badge"));
    EXPECT_FALSE(shown(rows[1], "ClaimButton"));
    EXPECT_FLOAT_EQ(fill(rows[0]), 1.0f);
    EXPECT_FLOAT_EQ(fill(rows[1]), 80.0f / 150.0f);
    EXPECT_FLOAT_EQ(fill(rows[2]), 0.0f);
    EXPECT_EQ(rows[1].panel->transform()->Find("TargetGoal")->gameObject()->GetComponent<ui::TextLabel>()->text(), "250");

    ASSERT_TRUE(rows[0].panel->ClaimButton->Press());
    engine->StepFrames(3, 0.0);
    EXPECT_EQ(redraws, 1);
    // Uses the same entry, previous value and threshold as before. The button gives way to the
    // claimed mark purely because the goal is now recorded as claimed.
    rows[0].panel->SetEntry(entry, 0, 100, event->RewardDictionary.at(100));
    EXPECT_FALSE(shown(rows[0], "ClaimButton"));
    EXPECT_TRUE(shown(rows[0], "Claimed"));
    // Saved before reloading, so the last check reads the claim back from the server's table
    // instead of the client's memory.
    SaveAndWait();
    Reload();
    EXPECT_EQ(GameEventClaims::Entry(eventId)->ClaimEntries, std::vector<std::int32_t>{100});
    for (const Row& row : rows) engine::Object::DestroyImmediate(row.object);
}

}  // namespace
}  // namespace Valdrenn::testing
