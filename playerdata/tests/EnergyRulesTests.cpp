// Energy, tickets and dimension costs: the value functions of the hunter
// upgrades, and the refills of regenerating currencies as the server clock
// jumps.


#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/tests/PlayerRulesFixture.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Checks how energy, shard capacity, craft level, summon cost and ticket refills follow from
// design numbers, upgrade counters and the server clock. SetUp writes small round numbers into the
// manager's own dimension design, so a test can change a rule halfway through by editing that
// record. The value tests pass in a separate upgrade record and compare against hand-worked sums.
// The refill tests move the clock and then look at three things together: the amount, the stored
// claim stamp and which callback ran.
class EnergyRules : public PlayerRulesFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the manager used on the next line comes from it.
        PlayerRulesFixture::SetUp();
        design = manager->DimensionManager();
        ASSERT_NE(design, nullptr);
        design->StartingUnstableEnergy = 10;
        design->UnstableEnergyPerAccountLevel = 5;
        design->UnstableEnergyMaxPerUpgrade = 2;
        design->UnstableEnergyInSeconds = 600.0f;
        design->UnstableEnergyRegenerationPerUpgrade = 30.0f;
        design->StartShardCapacity = 5;
        design->ShardCapacityPerUpgrade = 3;
        design->CraftLevelPerUpgrade = 4;
        design->UnstableEnergySummonCost = 10;
        design->UnstableEnergyDiscountPerUpgrade = 3;
        // 23 is not a multiple of 5, so the level term shows the integer division: 23 / 5 adds 4,
        // which makes 14 the maximum without upgrades.
        User().Level = 23;
    }
    // Returns a reference into the cached record, with no null check, so the dimension table must
    // already hold data when a test calls it.
    UserDimensionSaveData& Dimension() { return *Save().Dimension().CurrentData()->Cached; }
    std::shared_ptr<DimensionManagerData> design;
};

// Upgrade counters come from the server: the largest ones saturate at the
// int range instead of overflowing.
TEST_F(EnergyRules, TheLargestStoredUpgradesSaturate)
{
    constexpr std::int32_t kMax = 2147483647;
    UserDimensionSaveData upgraded;
    upgraded.Hunter_Victor->UnstableEnergyMaxUpgrade = kMax;
    upgraded.Hunter_Victor->ShardCapacityUpgrade = kMax;
    upgraded.Hunter_Victor->DimensionCraftLevelUpgrade = kMax;
    upgraded.Hunter_Victor->UnstableEnergyDiscountUpgrade = kMax;
    PlayerSaveData& save = Save();
    // The stored counter and the previewed one are both at the int maximum, so their sum leaves
    // the int range even before it is multiplied by 2 per upgrade.
    EXPECT_EQ(save.GetUserMaxUnstableEnergy(nullptr, &upgraded, kMax), kMax);
    EXPECT_EQ(save.GetUserMaxShardCapacity(&upgraded, kMax), kMax);
    EXPECT_EQ(save.GetUserHunterCraftLevel(&upgraded), kMax);
    // The discount runs the other way: 10 minus a huge discount has to end at 0 and must not wrap
    // to a large positive cost.
    EXPECT_EQ(save.GetUserDimensionSummonCost(&upgraded, kMax), 0);
}

TEST_F(EnergyRules, ValuesFromTheHunterUpgrades)
{
    UserDimensionSaveData upgraded;
    upgraded.Hunter_Victor->UnstableEnergyMaxUpgrade = 2;
    // The counters of both hunters are added up: 2 + 1 gives three upgrades at 2 each, so the
    // maximum is 10 + 4 + 6 = 20.
    upgraded.Hunter_q51190mn->UnstableEnergyMaxUpgrade = 1;
    upgraded.Hunter_Victor->UnstableEnergyRegenerationUpgrade = 2;
    upgraded.Hunter_q51190mn->ShardCapacityUpgrade = 2;
    upgraded.Hunter_Victor->DimensionCraftLevelUpgrade = 1;
    upgraded.Hunter_q51190mn->UnstableEnergyDiscountUpgrade = 5;
    PlayerSaveData& save = Save();
    EXPECT_EQ(save.GetUserMaxUnstableEnergy(nullptr, &upgraded), 10 + 23 / 5 + 2 * 3);
    EXPECT_EQ(save.GetUserMaxUnstableEnergy(nullptr, &upgraded, 1), 10 + 23 / 5 + 2 * 4) << "a previewed upgrade";
    // Regeneration upgrades shorten the period: 600 - 2 * 30 = 540 seconds, and a previewed third
    // upgrade takes off another 30.
    EXPECT_FLOAT_EQ(save.GetUserUnstableEnergyRegenSeconds(&upgraded), 540.0f);
    EXPECT_FLOAT_EQ(save.GetUserUnstableEnergyRegenSeconds(&upgraded, 1), 510.0f);
    // 5 to start with plus 2 upgrades at 3 each; the hunter share checked next is the same sum
    // without the starting 5.
    EXPECT_EQ(save.GetUserMaxShardCapacity(&upgraded), 11);
    EXPECT_EQ(save.GetUserHunterShardCapacity(&upgraded), 11 - design->StartShardCapacity);
    EXPECT_EQ(save.GetUserHunterCraftLevel(&upgraded), 4);
    // Five discounts at 3 each exceed the cost of 10, and the result of -5 is raised to 0.
    EXPECT_EQ(save.GetUserDimensionSummonCost(&upgraded), 0) << "never below 0";
    upgraded.Hunter_q51190mn->UnstableEnergyDiscountUpgrade = 1;
    EXPECT_EQ(save.GetUserDimensionSummonCost(&upgraded), 7);
    // The player's own records when none is given.
    EXPECT_EQ(save.GetUserMaxUnstableEnergy(), 14);
    EXPECT_EQ(save.GetUserHunterCraftLevel(), 0);
    // A divisor of 0 must not reach the division; it counts as 1, so each of the 23 levels adds a
    // point.
    design->UnstableEnergyPerAccountLevel = 0;
    EXPECT_EQ(save.GetUserMaxUnstableEnergy(), 10 + 23) << "the level divided by 1";

    save.SetDataLoaded(false);
    EXPECT_EQ(save.GetUserMaxUnstableEnergy(nullptr, &upgraded), 0);
    EXPECT_FLOAT_EQ(save.GetUserUnstableEnergyRegenSeconds(&upgraded), 0.0f);
    EXPECT_EQ(save.GetUserMaxShardCapacity(&upgraded), 0);
    EXPECT_EQ(save.GetUserHunterCraftLevel(&upgraded), 0);
    // One discount upgrade is still set from above, hence 10 - 3 = 7, while the other values fall
    // to 0 without loaded data.
    EXPECT_EQ(save.GetUserDimensionSummonCost(&upgraded), 7) << "the cost is known before loading";
}

TEST_F(EnergyRules, TheFirstDimensionLoadFillsTheEnergyToTheRulesMaximum)
{
    // The record is built by hand and taken through caching and the loaded notification, since the
    // fill happens as part of that load.
    auto fresh = std::make_shared<UserDimensionDB>();
    fresh->Cache();
    fresh->AllDataLoaded();
    EXPECT_EQ(User().UnstableEnergy, 10 + 23 / 5) << "no override installed: the energy rule answers";
    EXPECT_NE(fresh->Cached->UnstableEnergyLastClaimTicks, 0);
}

TEST_F(EnergyRules, TicketsRefillAcrossServerClockJumps)
{
    Game().MaxArenaTickets = 10;
    Game().ArenaTicketInSeconds = 100;
    // Empties the tickets first so that exactly 8 are held, two short of the maximum of 10.
    Save().ArenaTicket().Consume(Save().ArenaTicket().GetValue());
    Save().ArenaTicket().Add(8);
    std::vector<std::string> ran;
    auto fetch = [&] {
        Save().TryFetchArenaTicket([&] { ran.push_back("pre"); }, [&] { ran.push_back("claimed"); },
            [&] { ran.push_back("full"); }, [&] { ran.push_back("none"); });
    };
    fetch();
    EXPECT_EQ(ran, std::vector<std::string>{"none"}) << "the first fetch only stamps";
    EXPECT_EQ(User().ArenaTimeLastClaimTicks, Start().Ticks());

    // 350 seconds are three full periods and a half. The stamp moves on by all three, although the
    // cap lets only two tickets in, so the third is lost and 50 seconds remain.
    JumpServerClock(engine::TimeSpan::FromSeconds(350));
    ran.clear();
    fetch();
    EXPECT_EQ(ran, (std::vector<std::string>{"pre", "claimed"}));
    EXPECT_EQ(Save().ArenaTicket().GetValue(), 10) << "3.5 periods, but only 2 up to the cap";
    EXPECT_EQ(User().ArenaTimeLastClaimTicks, serverNow.AddSeconds(-50).Ticks()) << "only the half period carries";

    const std::int64_t stamp = User().ArenaTimeLastClaimTicks;
    JumpServerClock(engine::TimeSpan::FromDays(1));
    ran.clear();
    fetch();
    EXPECT_EQ(ran, std::vector<std::string>{"none"});
    EXPECT_EQ(User().ArenaTimeLastClaimTicks, stamp) << "at the cap the stamp stays";

    // The stamp did not move while the tickets were full, so the idle day still counts and far
    // more than five periods are available.
    Save().ArenaTicket().Consume(5);
    fetch();
    EXPECT_EQ(Save().ArenaTicket().GetValue(), 10) << "a day at the cap refills the spent five at once";

    // A period of 0 counts as one second; a clock set back grants nothing.
    Game().MaxEventTickets = 100;
    Game().EventTicketInSeconds = 0;
    User().EventTimeLastClaimTicks = serverNow.AddSeconds(-7).Ticks();
    const std::int32_t events = Save().EventTicket().GetValue();
    Save().TryFetchEventTicket();
    EXPECT_EQ(Save().EventTicket().GetValue(), events + 7);
    // The elapsed time is now negative, and it must neither add nor take away tickets.
    JumpServerClock(engine::TimeSpan::FromSeconds(-3600));
    Save().TryFetchEventTicket();
    EXPECT_EQ(Save().EventTicket().GetValue(), events + 7);
}

TEST_F(EnergyRules, UnstableEnergyKeepsItsStampInTheDimensionRecord)
{
    Save().UnstableEnergy().Consume(Save().UnstableEnergy().GetValue());
    // Clears the flag so that the dirty check below can only be met by the fetch itself.
    Save().Dimension().CurrentData()->SetDirty(false);
    Save().TryFetchUnstableEnergy();
    EXPECT_EQ(Dimension().UnstableEnergyLastClaimTicks, Start().Ticks());
    EXPECT_TRUE(Save().Dimension().CurrentData()->GetDirty()) << "the dimension record is stored back";
    // Three periods of 600 seconds and 10 left over: 3 energy is granted, well under the maximum,
    // and the 10 seconds stay in the stamp.
    JumpServerClock(engine::TimeSpan::FromSeconds(600 * 3 + 10));
    Save().TryFetchUnstableEnergy();
    EXPECT_EQ(Save().UnstableEnergy().GetValue(), 3);
    EXPECT_EQ(Dimension().UnstableEnergyLastClaimTicks, serverNow.AddSeconds(-10).Ticks());
    Save().SetDataLoaded(false);
    JumpServerClock(engine::TimeSpan::FromDays(1));
    Save().TryFetchUnstableEnergy();
    EXPECT_EQ(Save().UnstableEnergy().GetValue(), 3) << "nothing before the data has loaded";
}

}  // namespace
}  // namespace Valdrenn::testing
