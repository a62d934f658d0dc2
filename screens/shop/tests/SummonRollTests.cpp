// The summon roll: the guarantees as a table of cases, and its rates
// against the design tables with chi-square goodness-of-fit tests over tens
// of thousands of chests from fixed seeds of the shared sources.

#include "items/tests/GenerationFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/SeedRandom.h"
#include "items/CurrencyKinds.h"
#include "items/ItemData.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "screens/shop/summon/SummonRoll.h"

#include <gtest/gtest.h>

#include <map>

namespace Valdrenn::testing {
namespace {

using DropList = SummonRoll::DropList;
// Each table that the tests replace and each request is keyed by this one chest type, so a table
// stored under another type would have no effect on the rolls here.
constexpr SummonChestType kChest = SummonChestType::Ancient;

// The type is deduced when a typed vector is passed, as in Kinds and Counts. A bare brace list
// gives nothing to deduce from, so those calls name it, as in Table<Rarities>({...}). An empty
// list gives a table without entries, which is not the same case as a null table.
template <class T>
std::shared_ptr<VelkoCore::DropTable<T>> Table(std::vector<std::pair<T, double>> entries)
{
    auto table = std::make_shared<VelkoCore::DropTable<T>>();
    for (auto& [object, weight] : entries) table->Add(object, weight);
    return table;
}

class SummonRollTest : public GenerationFixture {
protected:
    // The base set-up comes first because manager is read straight after it. What follows is the
    // default chest: items of level 10, three objects and a search cap of 200. Tests override
    // single parts of it.
    void SetUp() override
    {
        GenerationFixture::SetUp();
        // Both shared generators are reseeded before each test. The chi-square tests compare with
        // fixed limits, so a statistic that changed with the order or number of tests run before
        // would make them fail at random.
        VelkoCore::MersenneTwisterRandom::Default().init_genrand(1234);
        VelkoCore::SeedRandom::Default().SetSeed(4321);
        craft = manager->CraftManager();
        auto gold = std::make_shared<RandomCurrencyDrop>();
        gold->CurrencyDropRate->Add(std::shared_ptr<Currency>(std::make_shared<Gold>(10)), 1.0);
        auto item = std::make_shared<RandomItemDrop>();
        item->ItemLevelRange = glm::ivec2(10, 10);
        craft->ChestDropRandomDrop[kChest] = {{SummonChestDropType::Currency, gold}, {SummonChestDropType::Item, item}};
        Kinds({{SummonChestDropType::Item, 1}});
        // Three objects per chest is a number the Guarantees test relies on: it finds the start of
        // a chest at every third drop.
        Counts({{3, 1}});
        craft->SummonChestMaxIteration = 200;
    }
    void Kinds(std::vector<std::pair<SummonChestDropType, double>> kinds) { craft->ChestDropTypes[kChest] = Table(kinds); }
    void Counts(std::vector<std::pair<std::int32_t, double>> counts)
    {
        craft->SummonChestDropObjectRange[kChest] = Table(counts);
    }
    // The picked kind is written into the request on every call, so a kind left or cleared by an
    // earlier roll does not leak into the next one. The request is a member so that a test can
    // look at what the roll did to it.
    DropList Roll(std::int32_t chests, bool& success, std::optional<SummonChestDropType> picked = std::nullopt)
    {
        request.ChestType = kChest;
        request.SelectedPickerType = picked;
        return SummonRoll::SimulateSummon(request, chests, success);
    }
    // A drop that is not an item gives -1, which is below every rarity the tests ask for. A
    // currency in a guaranteed place therefore fails the comparison instead of crashing the test.
    static std::int32_t RarityOf(const std::shared_ptr<IDropable>& drop)
    {
        const auto* item = dynamic_cast<const ItemData*>(drop.get());
        return item ? static_cast<std::int32_t>(item->Rarity) : -1;
    }
    // Pearson's statistic of observed counts against expected shares.
    static double ChiSquare(const std::vector<double>& observed, const std::vector<double>& weights)
    {
        double total = 0, weightSum = 0, chi = 0;
        for (double o : observed) total += o;
        for (double w : weights) weightSum += w;
        for (std::size_t i = 0; i < observed.size(); ++i) {
            // Weights need not sum to 1, but each must be above zero because the result is a
            // divisor. With weights 1, 2, 1 and 20000 chests the expected counts are 5000, 10000
            // and 5000; observed 5100, 9900 and 5000 would give 2 + 1 + 0 = 3.
            const double expected = total * weights[i] / weightSum;
            chi += (observed[i] - expected) * (observed[i] - expected) / expected;
        }
        return chi;
    }

    std::shared_ptr<CraftManagerData> craft;
    RandomChestItemDrop request;
};

TEST_F(SummonRollTest, Guarantees)
{
    const auto epic = static_cast<std::int32_t>(Rarities::Epic);
    const auto legendary = static_cast<std::int32_t>(Rarities::Legendary);
    // One row sets the guarantees, the search cap and the kinds, then states the outcome. The
    // object count is for all chests together, so ten chests of three objects give 30.
    struct Case {
        const char* what;
        std::vector<Rarities> guarantees;
        std::int32_t cap;
        std::vector<std::pair<SummonChestDropType, double>> kinds;
        std::optional<SummonChestDropType> picked;
        std::int32_t chests;
        bool success;
        std::size_t objects;
        // The rarity at least every chest's first objects have, in order.
        std::vector<std::int32_t> firsts;
    };
    const Case cases[] = {
        {"each of ten chests has its Epic first", {Rarities::Epic}, 200, {{SummonChestDropType::Item, 1}}, {}, 10, true, 30,
         {epic}},
        {"guaranteed objects in list order", {Rarities::Legendary, Rarities::Epic}, 200, {{SummonChestDropType::Item, 1}}, {},
         3, true, 9, {legendary, epic}},
        {"the fallback item at the cap", {Rarities::Legendary}, 5, {{SummonChestDropType::Item, 1}}, {}, 4, true, 12,
         {legendary}},
        {"a cap of 1: no search, the fallback", {Rarities::Epic}, 1, {{SummonChestDropType::Currency, 1}}, {}, 2, true, 6,
         {epic}},
        {"a currency never counts", {Rarities::Epic}, 50, {{SummonChestDropType::Currency, 1}}, {}, 2, true, 6, {epic}},
        {"more guarantees than objects", {Rarities::Epic, Rarities::Epic, Rarities::Epic, Rarities::Epic}, 200,
         {{SummonChestDropType::Item, 1}}, {}, 2, true, 6, {epic, epic, epic}},
        {"the picked kind never reaches the rarity", {Rarities::Epic}, 30, {{SummonChestDropType::Item, 1}},
         SummonChestDropType::Currency, 3, false, 0, {}},
        {"a picked kind with a cap of 1 fails", {Rarities::Common}, 1, {{SummonChestDropType::Item, 1}},
         SummonChestDropType::Item, 1, false, 0, {}},
        {"no chests", {Rarities::Epic}, 200, {{SummonChestDropType::Item, 1}}, {}, 0, true, 0, {}},
        {"a negative count of chests", {Rarities::Epic}, 200, {{SummonChestDropType::Item, 1}}, {}, -2, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        craft->SummonChestDropGuaranteeRarity[kChest] = c.guarantees;
        craft->SummonChestMaxIteration = c.cap;
        Kinds(c.kinds);
        // Starting from the opposite of the expected value proves that the roll writes the flag
        // itself, also when there are no chests to roll.
        bool success = !c.success;
        const DropList drops = Roll(c.chests, success, c.picked);
        EXPECT_EQ(success, c.success);
        if (!c.success) continue;
        ASSERT_EQ(drops.size(), c.objects);
        // Four drops would be read as chest 0 at 0 and chest 1 at 3, so the size check above has
        // to stop the test before a wrong size leads to reads past the end. An empty list skips
        // the loop.
        for (std::size_t chest = 0; chest * 3 < drops.size(); ++chest) {
            for (std::size_t i = 0; i < c.firsts.size(); ++i) {
                // A better rarity than the guaranteed one also passes. The order of the list
                // matters: with Legendary then Epic, object 0 is held to Legendary and object 1 to
                // Epic.
                EXPECT_GE(RarityOf(drops[chest * 3 + i]), c.firsts[i]) << "chest " << chest << " object " << i;
            }
        }
    }
}

TEST_F(SummonRollTest, APickedKindIsHonouredUntilTheFirstGuaranteeAndBadTablesGiveEmptyChests)
{
    craft->SummonChestDropGuaranteeRarity[kChest] = {Rarities::Common};
    // The kind table holds currency alone, so an item in the first place can come from the picked
    // kind and not from a lucky draw.
    Kinds({{SummonChestDropType::Currency, 1}});
    bool success = false;
    DropList drops = Roll(2, success, SummonChestDropType::Item);
    ASSERT_TRUE(success);
    ASSERT_EQ(drops.size(), 6u);
    EXPECT_GE(RarityOf(drops[0]), 0) << "the picked kind gives the guaranteed item";
    EXPECT_FALSE(request.SelectedPickerType) << "and is cleared";
    // Two chests of three objects start at 0 and 3. Those two places are the guaranteed ones, so
    // the gold is looked for in the other four.
    for (const std::size_t i : {1u, 2u, 4u, 5u}) EXPECT_NE(dynamic_cast<Gold*>(drops[i].get()), nullptr) << i;

    struct Case {
        const char* what;
        std::shared_ptr<VelkoCore::DropTable<std::int32_t>> counts;
    };
    const Case cases[] = {
        {"no count table", nullptr},
        {"an empty count table", Table<std::int32_t>({})},
        {"weights that sum to zero", Table<std::int32_t>({{3, 0}})},
        {"a negative count", Table<std::int32_t>({{-4, 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        craft->SummonChestDropObjectRange[kChest] = c.counts;
        // Storing the null pointer would leave an entry with an empty value. Erasing the key tests
        // the chest type that has no entry at all.
        if (!c.counts) craft->SummonChestDropObjectRange.erase(kChest);
        EXPECT_TRUE(Roll(5, success).empty());
        EXPECT_TRUE(success);
    }
}

TEST_F(SummonRollTest, APatchedSearchCapAboveTheCeilingIsClamped)
{
    craft->SummonChestDropGuaranteeRarity[kChest] = {Rarities::Epic};
    // A currency can never satisfy the Epic guarantee, so the search runs until its limit. Without
    // a ceiling this one object would cost 50 million draws.
    craft->SummonChestMaxIteration = 50'000'000;
    Kinds({{SummonChestDropType::Currency, 1}});
    Counts({{1, 1}});
    bool success = false;
    const DropList drops = Roll(1, success);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_GE(RarityOf(drops[0]), static_cast<std::int32_t>(Rarities::Epic)) << "the fallback after the ceiling";
}

// Critical values of the chi-square distribution at a significance of 0.001.
constexpr double kChi2Df1 = 10.83;
// The degrees of freedom are the number of categories less one: three object counts or three
// rarities use this limit, while the two kinds use the one above.
constexpr double kChi2Df2 = 13.82;

TEST_F(SummonRollTest, ObjectCountsFollowTheirWeights)
{
    Kinds({{SummonChestDropType::Currency, 1}});
    Counts({{1, 1}, {2, 2}, {3, 1}});
    std::vector<double> observed(3, 0.0);
    bool success = false;
    for (int chest = 0; chest < 20000; ++chest) {
        const std::size_t size = Roll(1, success).size();
        // The size becomes an index on the next line, so a chest of 0 or 4 objects has to end the
        // test here.
        ASSERT_TRUE(size >= 1 && size <= 3) << size;
        observed[size - 1] += 1;
    }
    EXPECT_LT(ChiSquare(observed, {1, 2, 1}), kChi2Df2);
}

TEST_F(SummonRollTest, FillerKindsAndItemRaritiesFollowTheChestTables)
{
    // With weights 1 to 3, the 24000 objects should split near 6000 gold and 18000 items, and the
    // items near 9000 Common, 5400 Rare and 3600 Epic. No guarantee is set here, as guaranteed
    // objects would shift these shares.
    Kinds({{SummonChestDropType::Currency, 1}, {SummonChestDropType::Item, 3}});
    craft->ChestRandomItemRarityDropTable[kChest] =
        Table<Rarities>({{Rarities::Common, 5}, {Rarities::Rare, 3}, {Rarities::Epic, 2}});
    Counts({{4, 1}});
    std::vector<double> kinds(2, 0.0);
    std::map<Rarities, double> rarities;
    bool success = false;
    const DropList drops = Roll(6000, success);
    ASSERT_EQ(drops.size(), 24000u);
    for (const auto& drop : drops) {
        if (const auto* item = dynamic_cast<const ItemData*>(drop.get())) {
            kinds[1] += 1;
            rarities[item->Rarity] += 1;
        } else {
            ASSERT_NE(dynamic_cast<Gold*>(drop.get()), nullptr);
            kinds[0] += 1;
        }
    }
    EXPECT_LT(ChiSquare(kinds, {1, 3}), kChi2Df1);
    // Reading a missing key of the map would insert it with a count of zero, so the number of
    // rarities seen is checked before the lookups below.
    ASSERT_EQ(rarities.size(), 3u);
    EXPECT_LT(ChiSquare({rarities[Rarities::Common], rarities[Rarities::Rare], rarities[Rarities::Epic]}, {5, 3, 2}),
              kChi2Df2);
}

TEST_F(SummonRollTest, DebugSummonLogsTheDistribution)
{
    Kinds({{SummonChestDropType::Currency, 1}});
    Counts({{2, 1}});
    bool success = false;
    // Three chests of two drops of 10 gold make 60, reported as one summed entry and not as six.
    EXPECT_EQ(SummonRoll::Distribution(Roll(3, success)), "[Currency] Gold = 60");
    SummonRoll::DebugSummon(kChest, 2);
}

}  // namespace
}  // namespace Valdrenn::testing
