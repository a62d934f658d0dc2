// Item upgrades and prices: power-up limits, reproducible reforges, artifact
// counting, the power-up step price, the invested gold and the sell price,
// each against values worked out by hand.

#include "items/tests/GenerationFixture.h"

#include "app/records/AnimationCurve.h"
#include "items/Artifact.h"
#include "playerdata/PlayerRulesHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace Valdrenn::testing {
namespace {

class ItemUpgrades : public GenerationFixture {
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        Game().MaxUpgradePowerLevel = 5;
        // Keys at the exact levels the cases read, so the values are exact.
        auto curve = std::make_shared<AnimationCurve>();
        curve->keys = {{10, 123.4f, 0, 0}, {11, 130.0f, 0, 0}, {12, 200.0f, 0, 0}};
        Item().PowerUpCostItemLevelCurve = curve;
        Item().PowerUpPriceByRarity.clear();
        Item().SellItemTypesMultiplier.clear();
        Item().SellItemRarityMultiplier.clear();
        Item().SellItemSubstatsMultipler = {1.1f, 1.65f};
        Item().SellItemPowerUpReturnOfInvestmentFactor = 0.0f;
    }

    ItemData Helmet(std::int32_t level, std::int32_t powerUps, Rarities rarity = Rarities::Common)
    {
        ItemData item;
        item.UniqueInstanceId = 77;
        item.ItemId = 1;
        item.ItemLevel = level;
        item.PowerUpItemLevel = powerUps;
        item.Rarity = rarity;
        return item;
    }
};

TEST_F(ItemUpgrades, PowerUpStaysWithinZeroAndTheGameMaximum)
{
    struct Case {
        std::int32_t start, amount, expected;
    };
    const Case cases[] = {{0, 1, 1}, {2, -1, 1}, {1, -3, 0}, {4, 3, 5}, {5, 2147483647, 5}, {0, -2147483647, 0}};
    for (const Case& c : cases) {
        ItemData item = Helmet(10, c.start);
        item.PowerUp(c.amount, false);
        EXPECT_EQ(item.PowerUpItemLevel, c.expected) << c.start << " + " << c.amount;
    }
}

// Another player's item, levels near the 32-bit limit: clamped to what the
// game reaches before any rule adds them, so the power level and the level
// sums are computed without overflow.
TEST_F(ItemUpgrades, ForeignLevelsAreClampedToTheGamesRange)
{
    struct Case {
        std::int32_t level, powerUps, level2, powerUps2;
    };
    const Case cases[] = {
        {2147483647, 2147483647, ItemData::MaxForeignItemLevel, 5},
        {-2147483647 - 1, -2147483647 - 1, 0, 0},
        {11, 3, 11, 3},
        {ItemData::MaxForeignItemLevel, 5, ItemData::MaxForeignItemLevel, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.powerUps));
        ItemData item = Helmet(c.level, c.powerUps);
        item.ClampForeignLevels();
        EXPECT_EQ(item.ItemLevel, c.level2);
        EXPECT_EQ(item.PowerUpItemLevel, c.powerUps2) << "the game's MaxUpgradePowerLevel";
        EXPECT_EQ(item.TotalItemLevel(), c.level2 + c.powerUps2);
        EXPECT_GE(item.GetPowerLevel(), 0);
        EXPECT_GE(item.GetPotentialPowerLevel(0.5f), 0);
    }
}

// Answers are read on the HTTP and pool workers: there the clamp takes the
// game maximum the main thread last read, without looking up the design data
// manager in the scene (which the main thread changes meanwhile).
TEST_F(ItemUpgrades, AClampOnAWorkerTakesTheMaximumTheMainThreadLastRead)
{
    ItemData main = Helmet(11, 9);
    main.ClampForeignLevels();
    ASSERT_EQ(main.PowerUpItemLevel, 5);
    ItemData worker = Helmet(11, 9);
    std::thread([&worker] { worker.ClampForeignLevels(); }).join();
    EXPECT_EQ(worker.PowerUpItemLevel, 5);
    EXPECT_EQ(worker.ItemLevel, 11);
}

TEST_F(ItemUpgrades, AReforgePreviewOnACopyEqualsTheAcceptedReforge)
{
    ScriptedRandom rnd;
    rnd.doubles = {0.3, 0.4, 0.6, 0.8, 0.1, 0.2, 0.3};
    const std::shared_ptr<ItemData> item = Template(1).GenerateItemData(rnd, Rarities::Epic, 30);
    ASSERT_NE(item, nullptr);
    item->UniqueInstanceId = 123456789;

    const std::shared_ptr<ItemData> preview = item->Clone();
    preview->Reforge(true);
    item->Reforge(true);
    EXPECT_EQ(item->SubStats, preview->SubStats);
    EXPECT_EQ(item->ItemPerks, preview->ItemPerks);
    EXPECT_EQ(item->AmountReforged, 1);
    EXPECT_EQ(item->ReperkIndex, -1);
    EXPECT_EQ(item->SubStats.size(), 3u) << "an Epic item keeps its count of sub stats";

    // A declined offer uses the reforge up: the next one has a new seed.
    const std::int32_t seedBefore = item->ReforgeSeed();
    const auto statsBefore = item->SubStats;
    item->Reforge(false);
    EXPECT_EQ(item->AmountReforged, 2);
    EXPECT_EQ(item->SubStats, statsBefore) << "a declined reforge changes no stat";
    EXPECT_NE(item->ReforgeSeed(), seedBefore);
}

TEST_F(ItemUpgrades, TheSameArtifactCountsUpAndAnotherStartsAtOne)
{
    Artifact first, second;
    first.ArtifactId = 4;
    second.ArtifactId = 9;
    ItemData item = Helmet(10, 0);
    item.ApplyArtifact(first);
    item.ApplyArtifact(first);
    EXPECT_EQ(item.ArtifactLinkId, 4);
    EXPECT_EQ(item.AmountApplyArtifact, 2);
    item.ApplyArtifact(second);
    EXPECT_EQ(item.ArtifactLinkId, 9);
    EXPECT_EQ(item.AmountApplyArtifact, 1);
}

TEST_F(ItemUpgrades, PowerUpStepPrices)
{
    struct Case {
        const char* what;
        std::int32_t level, powerUps;
        std::optional<std::int32_t> target;
        float reduction;
        std::optional<float> rarityFactor;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"the curve floored to tens", 10, 0, {}, 0.0f, {}, 120},
        {"the second step pays twice its curve value", 10, 1, {}, 0.0f, {}, 260},
        {"a target below the item level is free", 10, 0, 9, 0.0f, {}, 0},
        {"a quarter off", 10, 1, {}, 0.25f, {}, 195},
        {"reduction, then the rarity factor, truncated", 10, 1, {}, 0.25f, 1.5f, 292},
        {"an explicit target", 10, 0, 12, 0.0f, {}, 600},
    };
    for (const Case& c : cases) {
        PlayerRulesHooks hooks;
        std::string asked;
        hooks.UtilityCostReduction = [&](const std::string& talentClass) {
            asked = talentClass;
            return c.reduction;
        };
        ScopedPlayerRulesHooks installed(std::move(hooks));
        Item().PowerUpPriceByRarity.clear();
        if (c.rarityFactor) Item().PowerUpPriceByRarity[Rarities::Common] = *c.rarityFactor;
        ItemData item = Helmet(c.level, c.powerUps);
        EXPECT_EQ(item.GetPowerUpPrice(c.target), c.expected) << c.what;
        if (c.expected != 0) {
            EXPECT_EQ(asked, "PowerUpCostReductionTalentAction") << c.what;
        }
    }
}

TEST_F(ItemUpgrades, InvestedGoldSumsTheIntegerPriceOfEachStep)
{
    EXPECT_EQ(Helmet(10, 0).GetTotalInvestedPowerUpPrice(), 0);
    EXPECT_EQ(Helmet(10, 1).GetTotalInvestedPowerUpPrice(), 120);
    EXPECT_EQ(Helmet(10, 2).GetTotalInvestedPowerUpPrice(), 120 + 260);
    // Each step truncated before summing: 4.5 and 9.75 give 4 + 9, not 14.
    Item().PowerUpPriceByRarity[Rarities::Common] = 0.0375f;
    EXPECT_EQ(Helmet(10, 2).GetTotalInvestedPowerUpPrice(), 13);
}

TEST_F(ItemUpgrades, SellPrices)
{
    struct Case {
        const char* what;
        std::int32_t level, powerUps;
        std::vector<std::pair<SubType, float>> subStats;
        float typeFactor, rarityFactor, roi;
        std::int32_t expected;
    };
    const Case cases[] = {
        // n = 10: ceil(10^1.1 - 10 + 50) = ceil(52.59) = 53.
        {"base price of level 10", 10, 0, {}, 1.0f, 1.0f, 0.0f, 53},
        {"no levels sell for nothing", 0, 0, {}, 1.0f, 1.0f, 0.0f, 0},
        // n = 1: base 5; 5 x 1.4f is 6.9999999 in double but 7 in single
        // precision, the precision the price is computed in.
        {"single precision rounding", 1, 0, {}, 1.0f, 1.4f, 0.0f, 7},
        {"type and rarity factors", 10, 0, {}, 2.0f, 1.5f, 0.0f, 159},
        // 53 x 1.375 (roll 0.5) x 1.65 (roll 2 limited to 1) = 120.24; the
        // Strength roll is not priced.
        {"sub-stat rolls", 10, 0, {{SubType::Damage, 0.5f}, {SubType::Armor, 2.0f}, {SubType::Strength, 1.0f}},
         1.0f, 1.0f, 0.0f, 120},
        // Power-ups leave the base at n = 10; half of 380 invested is added.
        {"a share of the invested gold", 10, 2, {{SubType::Damage, 0.5f}, {SubType::Armor, 2.0f}}, 1.0f, 1.0f, 0.5f,
         310},
    };
    for (const Case& c : cases) {
        Item().SellItemTypesMultiplier = {{ItemTypes::Helmet, c.typeFactor}};
        Item().SellItemRarityMultiplier = {{Rarities::Common, c.rarityFactor}};
        Item().SellItemPowerUpReturnOfInvestmentFactor = c.roi;
        ItemData item = Helmet(c.level, c.powerUps);
        for (const auto& [type, roll] : c.subStats) {
            SubStat stat;
            stat.SubStatType = type;
            stat.RollFactor = roll;
            item.SubStats.push_back(stat);
        }
        EXPECT_EQ(item.GetSellPrice(), c.expected) << c.what;
    }
}

TEST_F(ItemUpgrades, AbsentMultipliersCountAsOne)
{
    Item().SellItemTypesMultiplier = {{ItemTypes::Barrel, 9.0f}};
    Item().SellItemRarityMultiplier = {{Rarities::Mythic, 9.0f}};
    EXPECT_EQ(Helmet(10, 0).GetSellPrice(), 53);
    ItemData unknown = Helmet(10, 0);
    unknown.ItemId = 999;  // no template: no slot factor
    EXPECT_EQ(unknown.GetSellPrice(), 53);
}

TEST_F(ItemUpgrades, AnUnknownStoredRarityRollsNoSubStatsInsteadOfFailing)
{
    engine::LogCapture log;
    ItemData item = Helmet(10, 0, static_cast<Rarities>(6));
    item.SubStats.resize(2);
    item.Reforge(true);
    EXPECT_TRUE(item.SubStats.empty());
    EXPECT_EQ(item.AmountReforged, 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Rarity ''6'' not implemented!"));
}

}  // namespace
}  // namespace Valdrenn::testing
