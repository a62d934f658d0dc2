// Hunter upgrade records: the sums over both hunters, the caps applied when
// the record is read, the shop level and the anti-matter still needed, and
// an upgrade applied at its highest level.
#include "dimensions/DimensionRecords.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/tests/DimensionTestFixture.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Checks the upgrade counters themselves, without a shop: how a record is completed and summed,
// how Validate caps it, how spent anti-matter becomes a shop level, and how a drop raises a
// counter. The fixture gives design data to Victor alone, so the second hunter stands for the case
// without any. The highest level comes from the cost map, and both Validate and ApplyUpgrade keep
// to it.
class HunterUpgradeTest : public DimensionTest {
protected:
    HunterUpgradeTest()
    {
        auto victor = std::make_shared<HunterData>();
        victor->Name = "Victor";
        // Two steps of max energy (keys 0 and 1): highest level 2.
        victor->HunterUpgradeCosts[HunterUpgradeType::MaxEnergy] = {{0, std::make_shared<Gold>()}, {1, std::make_shared<Gold>()}};
        // One entry under key 4: the highest level is the highest key plus one, here 5, and not
        // the number of entries.
        victor->HunterUpgradeCosts[HunterUpgradeType::MagicFind] = {{4, std::make_shared<Gold>()}};
        dimensions->HunterDatas = {victor};
        dimensions->HunterShopThresholds = {100, 300, 600};
    }
};

TEST_F(HunterUpgradeTest, ARecordWithoutHuntersReadsAsTwoFreshOnesSummingZero)
{
    auto read = engine::serializer::FromJson<UserDimensionSaveData>(engine::serializer::Json::parse("{}"));
    // The empty JSON leaves the hunters out; this call creates them with their ids, along with an
    // empty active dimension.
    read.OnDeserializedMethod();
    ASSERT_TRUE(read.Hunter_Victor && read.Hunter_q51190mn);
    EXPECT_EQ(read.Hunter_Victor->HunterId, VelkoHunterId::Victor);
    EXPECT_EQ(read.Hunter_q51190mn->HunterId, VelkoHunterId::Q51190mn);
    ASSERT_TRUE(read.ActiveDimension);
    EXPECT_TRUE(read.ActiveDimension->IsEmpty(false));
    // Member pointers run the same check over all eight sums, so an upgrade type that did not
    // start at 0 would show.
    for (auto sum : {&UserDimensionSaveData::GetUnstableEnergyMaxUpgrade, &UserDimensionSaveData::GetUnstableEnergyRegenerationUpgrade,
             &UserDimensionSaveData::GetUnstableEnergyDiscountUpgrade, &UserDimensionSaveData::GetUnstableEnergyMinRadiationUpgrade,
             &UserDimensionSaveData::GetUnstableEnergyMaxRadiationUpgrade, &UserDimensionSaveData::GetDimensionMagicFindUpgrade,
             &UserDimensionSaveData::GetDimensionCraftLevelUpgrade, &UserDimensionSaveData::GetShardCapacityUpgrade})
        EXPECT_EQ((read.*sum)(), 0);
    read.Hunter_q51190mn.reset();
    read.Hunter_Victor->ShardCapacityUpgrade = 3;
    EXPECT_EQ(read.GetShardCapacityUpgrade(), 3) << "a missing hunter counts 0";
    // An unknown id gives null and not a fresh record, so callers have to check for it.
    EXPECT_EQ(read.GetHunterUpgradeData(VelkoHunterId("nobody")), nullptr);
    EXPECT_EQ(read.GetHunterUpgradeData(VelkoHunterId::Victor), read.Hunter_Victor);
}

TEST_F(HunterUpgradeTest, ValidateCapsCountersToTheHighestLevel)
{
    struct Case {
        HunterUpgradeType type;
        std::int32_t stored;
        std::int32_t kept;
    };
    // The cap only lowers: 7 becomes 2 and 9 becomes 5, while a counter at its maximum or below
    // zero stays. Without a cost map there is no known maximum, so 40 stays too.
    const Case cases[] = {
        {HunterUpgradeType::MaxEnergy, 7, 2},
        {HunterUpgradeType::MaxEnergy, 2, 2},
        {HunterUpgradeType::MaxEnergy, -3, -3},  // negative counters are left
        {HunterUpgradeType::MagicFind, 9, 5},
        {HunterUpgradeType::ShardCapacity, 40, 40},  // no cost map
    };
    for (const Case& c : cases) {
        HunterUpgradeData data;
        *data.Level(c.type) = c.stored;
        // Also sets the hunter id, which the new record was not given here.
        data.Validate(VelkoHunterId::Victor);
        EXPECT_EQ(data.GetCurrentUpgrade(c.type), c.kept) << static_cast<int>(c.type) << " " << c.stored;
        EXPECT_EQ(data.HunterId, VelkoHunterId::Victor);
    }
    HunterUpgradeData other;
    other.UnstableEnergyMaxUpgrade = 7;
    other.Validate(VelkoHunterId::Q51190mn);
    EXPECT_EQ(other.UnstableEnergyMaxUpgrade, 7) << "a hunter without design data only gets its id";
    // -1 marks an unknown upgrade type and keeps it apart from a real counter at 0.
    EXPECT_EQ(other.GetCurrentUpgrade(static_cast<HunterUpgradeType>(12)), -1);
}

TEST_F(HunterUpgradeTest, ShopLevelAndRequiredAntiMatter)
{
    struct Case {
        std::int32_t total;
        std::int32_t level;
        std::int32_t required;
    };
    // Reaching a threshold exactly counts: 300 is level 2 and needs 600 - 300 = 300 more, while 99
    // is still level 0 and needs 1. Past the last threshold the level stays 3 and nothing is
    // required.
    for (const Case& c : {Case{0, 0, 100}, Case{99, 0, 1}, Case{300, 2, 300}, Case{600, 3, 0}, Case{5000, 3, 0}}) {
        HunterUpgradeData data;
        data.TotalSpentAntiMatter = c.total;
        EXPECT_EQ(data.HunterShopLevel(), c.level) << c.total;
        EXPECT_EQ(data.HunterShopRequiredXp(), c.required) << c.total;
    }
}

TEST_F(HunterUpgradeTest, AnUpgradeAtItsHighestLevelIsNotRaised)
{
    UserDimensionSaveData save;
    // Creates Victor's record, which the drop raises and the checks dereference.
    save.OnDeserializedMethod();
    HunterUpgradeDrop drop;
    drop.HunterId = VelkoHunterId::Victor;
    drop.UpgradeType = HunterUpgradeType::MaxEnergy;
    // All four calls return true although only two raise the counter, so the result does not tell
    // whether a level was gained.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(drop.ApplyUpgrade(save));
    EXPECT_EQ(save.Hunter_Victor->UnstableEnergyMaxUpgrade, 2) << "two steps exist";
    drop.UpgradeType = HunterUpgradeType::CraftLevel;  // no cost map: no known maximum
    // With nothing to cap it, the counter simply goes from 0 to 1.
    EXPECT_TRUE(drop.ApplyUpgrade(save));
    EXPECT_EQ(save.Hunter_Victor->DimensionCraftLevelUpgrade, 1);
}

}  // namespace
}  // namespace Valdrenn::testing
