// The badge kinds the hub's screens answer, for a signed-in player on the
// dev server: the summon button's keys, the base button's points, a timed
// event's claimable tiers and daily limit, the contract board's claims and
// the chat. Without the hub screen the blueprint button counts as locked.
#include "progression/tests/ProgressionServerFixture.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestRecords.h"
#include "progression/ui/hub/HubBadgeRules.h"
#include "ui/widgets/GameNotification.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace Valdrenn::testing {
namespace {

using K = GameNotificationType;

// Puts the player into a given state and asks one badge kind at a time through Badge, which
// expects its answer during the call. State is written in three places: key balances through
// SetCurrency, pass and paragon fields on the player's record, and event progress in the stored
// event. SetUp leaves exactly one event running, so its id can stand for the whole event list, and
// registers the badge rules last, after sign-in. The tables reuse one player for all their rows,
// so each row writes every field it depends on.
class HubBadgeRules : public ProgressionServerFixture {
protected:
    void SetUp() override
    {
        ProgressionServerFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(SetUpClockAndDesignData());
        const std::shared_ptr<GameEventManagerData> events = manager->GameEventManager();
        events->WeeklyGameEvents = {ZombieKillEvent("Harvest")};
        events->MonthlyGameEvents.clear();
        // Kept so that the pass test can add a season to the quest data and later remove it.
        quests = manager->QuestManager();
        ASSERT_NO_FATAL_FAILURE(SignIn());
        const auto active = GameEventManager::GetActiveEvents();
        ASSERT_EQ(active.size(), 1u);
        eventId = active[0]->EventId;
        RegisterHubBadgeRules();
    }

    // Returns the answer given to the callback, or false together with a failed expectation when
    // none came. The callback writes to locals of this function, so it must not be called after
    // the function has returned.
    static bool Badge(K kind, const std::string& data = {})
    {
        int answers = 0;
        bool shown = false;
        GameNotification{kind, data}.UpdateNotification([&](bool value) {
            ++answers;
            shown = value;
        });
        EXPECT_EQ(answers, 1) << "one answer, at once";
        return shown;
    }

    // Sets a balance by spending all of it and then adding the new value: going from 3 to 1
    // consumes 3 and adds 1. Nothing carries over from the previous row.
    void SetCurrency(std::type_index type, std::int32_t value)
    {
        ICurrencySaveDataHelper* currency = Save().GetCurrency(type);
        ASSERT_NE(currency, nullptr);
        currency->Consume(currency->GetValue());
        currency->Add(value);
    }

    std::shared_ptr<QuestManagerData> quests;
    std::int32_t eventId = 0;
};

TEST_F(HubBadgeRules, SummonKeysCountAndCommonKeysOnlyWithAnOpenBlueprintButton)
{
    // The expected values hold only while the blueprint button counts as locked, so the test stops
    // here if it is open.
    ASSERT_FALSE(HubBlueprintOpen()) << "no hub screen here";
    // At most one kind of key is held in each row, so a shown badge can be traced to that key
    // alone.
    const struct {
        std::int32_t common, spiked, ancient, masterwork, picker;
        bool shown;
    } cases[] = {
        {0, 0, 0, 0, 0, false},
        {3, 0, 0, 0, 0, false},  // common keys need the open blueprint button
        {0, 1, 0, 0, 0, true},   // any spiked key, whatever the lock
        {0, 0, 1, 0, 0, true},
        {0, 0, 0, 1, 0, true},
        {0, 0, 0, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.common << "/" << c.spiked << "/" << c.ancient << "/" << c.masterwork
                                          << "/" << c.picker);
        SetCurrency(typeid(CommonKey), c.common);
        SetCurrency(typeid(SpikedKey), c.spiked);
        SetCurrency(typeid(AncientKey), c.ancient);
        SetCurrency(typeid(MasterworkKey), c.masterwork);
        SetCurrency(typeid(MasterworkPickerKey), c.picker);
        EXPECT_EQ(Badge(K::BlueprintSummon), c.shown);
    }
}

TEST_F(HubBadgeRules, BaseNeedsTheOpenBlueprintButton)
{
    // Level 5 with no attributes chosen leaves points to spend, so the lock is what keeps the
    // badge off.
    Record()->ParagonLevel = 5;
    Record()->ParagonAttributes = UserDataJson::object();
    EXPECT_FALSE(Badge(K::Base)) << "unspent paragon points, but no open blueprint button";
}

TEST_F(HubBadgeRules, AnEventShowsAClaimableTierElseAReachedUnclaimedDailyLimit)
{
    const std::string id = std::to_string(eventId);
    // A numeric id asks about that event, first its tiers and then its daily limit; empty or
    // non-numeric text asks about the tiers of any running event. With progress 300 the goals 100
    // and 250 are reached. Once both are claimed, a daily count of 50 still shows the badge for
    // the id, but not for the empty text.
    const struct {
        const char* name;
        std::string data;
        int progress;
        std::vector<int> claimed;
        int dailyCount;
        bool dailyClaimed;
        bool shown;
    } cases[] = {
        {"nothing reached", id, 50, {}, 0, false, false},
        {"first goal reached", id, 100, {}, 0, false, true},
        {"reached goals all claimed", id, 300, {100, 250}, 10, false, false},
        {"claimed, daily limit reached", id, 300, {100, 250}, 50, false, true},
        {"claimed, daily reward taken", id, 300, {100, 250}, 50, true, false},
        {"an inactive event", "999", 300, {}, 50, false, false},
        {"any event, a tier open", "", 300, {100}, 0, false, true},
        {"any event, text data", "harvest", 300, {100}, 0, false, true},
        {"any event ignores the daily limit", "", 300, {100, 250}, 50, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::serializer::Json& stored = StoredGameEvent(eventId);
        stored["ent"]["pr"] = c.progress;
        // Claims are listed by threshold, as in {100, 250}. All four fields are overwritten, so no
        // row inherits a claim or a count from the one before.
        stored["ce"] = c.claimed;
        stored["cdl"] = c.dailyCount;
        stored["dlrc"] = c.dailyClaimed;
        EXPECT_EQ(Badge(K::GameEvent, c.data), c.shown);
    }
}

TEST_F(HubBadgeRules, TheBoardShowsAClaimablePassTier)
{
    SetUpFiveTierSeason(*quests);
    // The points decide the tier reached: 50 is tier 0, 150 tier 1, 250 tier 2 and 350 tier 3. The
    // collected list holds tier numbers.
    const struct {
        std::int32_t points;
        std::vector<std::int32_t> collected;
        bool shown;
    } cases[] = {
        {50, {}, false},     // tier 0: nothing to claim
        {150, {}, true},     // tier 1's free reward
        {150, {1}, false},   // taken
        {250, {1}, false},   // tier 2 has no free reward
        {350, {1}, true},    // tier 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        Record()->SlayerPassSeason = 4;
        Record()->SlayerPassProgression = c.points;
        Record()->SlayerPassCollectedFreeRewards = c.collected;
        // The gold rewards of tiers 1 to 4 are marked as taken, so in this table only a free
        // reward can light the badge.
        Record()->SlayerPassCollectedGoldRewards = std::vector<std::int32_t>{1, 2, 3, 4};
        EXPECT_EQ(Badge(K::Bounty), c.shown);
    }
    quests->PassSeasons.clear();
    // Progress is still 350 and no free reward is collected, a state that would show the badge if
    // the season were still there.
    Record()->SlayerPassCollectedFreeRewards = std::vector<std::int32_t>{};
    EXPECT_FALSE(Badge(K::Bounty)) << "no season: nothing on the board";
}

TEST_F(HubBadgeRules, ChatAnswersFromTheChatScreenOnly)
{
    // Asked once through the notification and once directly with empty data; both must answer no
    // rather than fail without the screen.
    EXPECT_FALSE(Badge(K::Chat, "global")) << "no chat screen here";
    EXPECT_FALSE(ChatBadge(""));
}

}  // namespace
}  // namespace Valdrenn::testing
