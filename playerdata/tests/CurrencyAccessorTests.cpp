// The save object's currency accessors over a user table held in memory:
// exact-kind look-up, bounded arithmetic, dirty marking and the events.

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "progression/quests/QuestKinds.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "framework/VelkoTime.h"
#include "platform/engine/TestKit.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/UserDataDB.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Valdrenn {
namespace {

// Drives the currency accessors of one save object against a user record that lives only in
// memory. SetUp caches the table before anything calls Record(), which dereferences the cached
// record unchecked, and then hands that table to the save. The tests write balances straight into
// the record, change them through an accessor, and judge the result by the record, the table's
// dirty flag and the values the change event raised. The last two tests also open an engine scope,
// one for quest data and one for a fixed clock.
class CurrencyAccessors : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = std::make_shared<UserDataDB>();
        table->Cache();
        // The tests read this flag as proof of a change, so it starts false whatever caching did
        // to it.
        table->SetDirty(false);
        // Fixture and save share this one table, so a balance written through Record() is what the
        // accessors read.
        save.UserData().SetCurrentData(table);
    }
    UserDataSaveData& Record() { return *table->Cached; }

    PlayerSaveData save;
    std::shared_ptr<UserDataDB> table;
};

TEST_F(CurrencyAccessors, ThirtyFiveAccessorsInRegistrationOrderFoundByExactKind)
{
    ASSERT_EQ(save.Currencies().size(), 35u);
    EXPECT_EQ(save.Currencies().front(), &save.MutatedCoin());
    EXPECT_EQ(save.Currencies()[1], &save.Gold());
    EXPECT_EQ(save.Currencies()[11], &save.AdvertisementTicket());
    EXPECT_EQ(save.Currencies().back(), &save.HeroXp());

    EXPECT_EQ(save.GetCurrency<Gold>(), &save.Gold());
    EXPECT_EQ(save.GetCurrency(AdvertisementTicket{}), &save.AdvertisementTicket());
    // Kinds without an accessor give null, so a caller that looks up by kind has to check the
    // pointer.
    EXPECT_EQ(save.GetCurrency<RealMoney>(), nullptr);
    EXPECT_EQ(save.GetCurrency<PetToken>(), nullptr);
    EXPECT_EQ(save.GetCurrency<SkinToken>(), nullptr);
    EXPECT_EQ(save.GetCurrency(typeid(Currency)), nullptr) << "no base-class match";
    // Every accessor is found by its own kind and reports a default instance of it.
    for (ICurrencySaveDataHelper* accessor : save.Currencies()) {
        // If two accessors reported the same kind, the look-up could return only one of them and
        // this would fail for the other.
        EXPECT_EQ(save.GetCurrency(accessor->GetCurrencyType()), accessor);
        // typeid on the dereferenced instance yields its dynamic type, so the default instance
        // must be of the concrete kind and not of a base.
        EXPECT_EQ(std::type_index(typeid(*accessor->GetDefaultInstance())), accessor->GetCurrencyType());
    }

    // The advertisement ticket is kept under AdsTicket.
    save.AdvertisementTicket().Add(4);
    EXPECT_EQ(Record().AdsTicket, 4);
}

TEST_F(CurrencyAccessors, AmountsStayWithinZeroAndTheInt32Range)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        std::int32_t held;
        bool consume;
        std::int32_t amount;
        std::int32_t expected;
    };
    // Results are clamped, never wrapped. 3 + (-10) = -7 becomes 0, and (max - 1) + 10 becomes
    // max. Consuming the lowest int from zero gives 2147483648, one above max, so neither the
    // negation nor the sum may be done in 32 bits. A balance already below zero keeps its value:
    // -4 less 2 stays -4, neither -6 nor 0.
    const Case cases[] = {
        {"add", 3, false, 4, 7},
        {"consume", 7, true, 4, 3},
        {"consume more than is held stops at zero", 3, true, 5, 0},
        {"add past the upper limit saturates", max - 1, false, 10, max},
        {"adding a negative amount stops at zero", 3, false, -10, 0},
        {"consuming a negative amount adds, saturating", max, true, -1, max},
        {"a stored negative amount is not lowered further", -4, true, 2, -4},
        {"consume the lowest int from zero", 0, true, std::numeric_limits<std::int32_t>::min(), max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set around the accessor and before the listener is added, so the list holds just what
        // the call under test raises.
        Record().Gold = c.held;
        std::vector<int> raised;
        const auto token = save.Gold().ValueChangedEvent().AddListener([&raised](int v) { raised.push_back(v); });
        // The table is shared by the cases, and the one before has left the flag true.
        table->SetDirty(false);
        if (c.consume) {
            save.Gold().Consume(c.amount);
        } else {
            save.Gold().Add(c.amount);
        }
        EXPECT_EQ(Record().Gold, c.expected);
        EXPECT_EQ(save.Gold().GetValue(), c.expected);
        // One event per call, carrying the new balance. It is raised even where clamping leaves
        // the balance as it was, as with max and -4; the table is marked dirty then too.
        EXPECT_EQ(raised, std::vector<int>{c.expected});
        EXPECT_TRUE(table->GetDirty());
        // The listener refers to a vector local to this pass, so it must be gone before the next
        // case changes the balance.
        save.Gold().ValueChangedEvent().RemoveListener(token);
    }
}

TEST_F(CurrencyAccessors, ZeroChangesNothingAndHasComparesTheBalance)
{
    Record().Scrap = 5;
    int raised = 0;
    const auto token = save.Scrap().ValueChangedEvent().AddListener([&raised](int) { ++raised; });
    // A zero amount is dropped before the event and the dirty mark, unlike a non-zero amount that
    // clamping cancels out.
    save.Scrap().Add(0);
    save.Scrap().Consume(0);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(table->GetDirty());
    // The comparison is inclusive: exactly 5 held is enough for 5.
    EXPECT_TRUE(save.Scrap().Has(5));
    EXPECT_FALSE(save.Scrap().Has(6));

    // A record held apart from the table is written, the table stays clean.
    UserDataSaveData preview;
    // With a record passed in, the sum is made on that record: 0 + 2 = 2 there, while the table's
    // own 5 stays.
    save.Scrap().Add(2, &preview);
    EXPECT_EQ(preview.Scrap, 2);
    EXPECT_EQ(Record().Scrap, 5);
    EXPECT_FALSE(table->GetDirty());
    save.Scrap().ValueChangedEvent().RemoveListener(token);
}

TEST_F(CurrencyAccessors, WithoutAUserTableReadsAreZeroAndChangesDoNothing)
{
    // This save is never given a table, so the accessor must cope with its absence: the 5 is lost
    // and no event is raised.
    PlayerSaveData empty;
    int raised = 0;
    const auto token = empty.Gold().ValueChangedEvent().AddListener([&raised](int) { ++raised; });
    empty.Gold().Add(5);
    EXPECT_EQ(empty.Gold().GetValue(), 0);
    EXPECT_EQ(raised, 0);
    empty.Gold().ValueChangedEvent().RemoveListener(token);
}

TEST_F(CurrencyAccessors, UserTableUpdateReannouncesEveryBalanceAndRecomputesQuests)
{
    // An arena daily quest stops being pickable while the arena is locked,
    // at every update and every save of the user table.
    engine::ScopedEngine engine;
    GameDataManager* manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
    ASSERT_NE(manager, nullptr);
    const std::shared_ptr<QuestManagerData> quests = manager->QuestManager();
    ASSERT_NE(quests, nullptr);
    auto arena = std::make_shared<DailyQuest>();
    auto target = std::make_shared<DailyCompleteQuest>();
    target->QuestObjectId = "Arena";
    arena->Target = target;
    // The test keeps its own pointer to the quest, so it sees the flag the recomputation writes.
    quests->DailyQuests = {arena};
    Record().Gold = 12;
    Record().HeroXp = 3;
    std::vector<int> gold, heroXp;
    const auto a = save.Gold().ValueChangedEvent().AddListener([&gold](int v) { gold.push_back(v); });
    const auto b = save.HeroXp().ValueChangedEvent().AddListener([&heroXp](int v) { heroXp.push_back(v); });
    // No accessor changed these balances, so the listeners can only have heard of them through the
    // update itself.
    save.UserData().UpdateAction.Invoke(*table);
    EXPECT_EQ(gold, std::vector<int>{12});
    EXPECT_EQ(heroXp, std::vector<int>{3});
    EXPECT_FALSE(arena->CanBePicked);
    // Raised again by hand; otherwise the false left by the update would pass for the work of the
    // save.
    arena->CanBePicked = true;
    save.UserData().SaveAction.Invoke();
    EXPECT_FALSE(arena->CanBePicked) << "a save of the user table recomputes the quests too";
    save.Gold().ValueChangedEvent().RemoveListener(a);
    save.HeroXp().ValueChangedEvent().RemoveListener(b);
}

TEST_F(CurrencyAccessors, RegeneratingCurrencyClaim)
{
    engine::ScopedEngine engine;
    const engine::DateTime now(2026, 3, 1, engine::DateTimeKind::Utc);
    auto clock = std::make_shared<engine::ManualDeviceClock>(now);
    engine::DeviceClock::Scope scope{clock};
    // Given the same instant as the device clock, so the expected ticks can be written relative to
    // now.
    VelkoTime::CalculateTimeDifference(now);
    const std::int64_t second = engine::TimeSpan::TicksPerSecond;
    struct Case {
        const char* name;
        std::int64_t tick;  // 0: never claimed
        std::int32_t held;
        std::int32_t max;
        float period;
        std::int32_t granted;
        std::int64_t tickAfter;
        const char* ran;
    };
    // In the second case 250 s hold two whole units, but only one fits below the maximum. The tick
    // still moves on by both, 200 s, and keeps the 50 s remainder, so the surplus unit is lost.
    // With the balance at or above the maximum the tick stays put. No case expects the "full"
    // callback, not even the grant that reaches 5 of 5.
    const Case cases[] = {
        {"never claimed: the tick is set, nothing granted", 0, 0, 5, 100, 0, now.Ticks(), "none"},
        {"250 s of 100 s units with 4 of 5 held", now.Ticks() - 250 * second, 4, 5, 100, 1, now.Ticks() - 50 * second,
            "pre reward"},
        {"as much held as the maximum", now.Ticks() - 1000 * second, 5, 5, 100, 0, now.Ticks() - 1000 * second, "none"},
        {"more held than the maximum", now.Ticks() - 1000 * second, 9, 5, 100, 0, now.Ticks() - 1000 * second, "none"},
        {"a period of 0 counts as one second", now.Ticks() - 3 * second, 0, 10, 0, 3, now.Ticks(), "pre reward"},
        {"a claim tick in the future grants nothing", now.Ticks() + 60 * second, 0, 10, 1, 0, now.Ticks() + 60 * second,
            "none"},
    };
    save.SetDataLoaded(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record().ArenaTicket = c.held;
        Record().ArenaTimeLastClaimTicks = c.tick;
        std::string ran;
        // Each callback appends its name, so one string shows both which ones ran and in what
        // order.
        auto note = [&ran](const char* what) { return [&ran, what] { ran += ran.empty() ? what : std::string(" ") + what; }; };
        save.TryFetchCurrency<ArenaTicket>([](const UserDataSaveData& r) { return r.ArenaTimeLastClaimTicks; },
            [](UserDataSaveData& r, std::int64_t t) { r.ArenaTimeLastClaimTicks = t; }, c.max, note("pre"), note("reward"),
            note("full"), note("none"), c.period);
        // Relative to what was held: 9 with a maximum of 5 stays 9 and is not cut down.
        EXPECT_EQ(Record().ArenaTicket, c.held + c.granted);
        EXPECT_EQ(Record().ArenaTimeLastClaimTicks, c.tickAfter);
        EXPECT_EQ(ran, c.ran);
    }
    save.SetDataLoaded(false);
    std::string ran;
    // A tick of 0 would count as never claimed and run the last callback, so its silence shows
    // that the loaded check comes first.
    save.TryFetchCurrency<ArenaTicket>([](const UserDataSaveData&) { return std::int64_t{0}; },
        [](UserDataSaveData&, std::int64_t) {}, 5, nullptr, nullptr, nullptr, [&ran] { ran = "none"; }, 1);
    EXPECT_TRUE(ran.empty()) << "nothing runs before the data is loaded";
}

}  // namespace
}  // namespace Valdrenn
