// Generation of items from templates: the fixed draw order, sub-stat type
// choice, roll ranges, template choice for a drop and item-level ranges.

#include "items/tests/GenerationFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "framework/MersenneTwisterRandom.h"
#include "items/Blueprint.h"
#include "items/GameHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace Valdrenn::testing {
namespace {

// Checks how items are generated by feeding scripted random numbers in and comparing the result
// with values worked out by hand. The weighted pick is tested on its own first, since template,
// type and rarity choices are expected to behave like it. Most later tests share one pattern:
// change the fixture's design data, queue the draws in a ScriptedRandom, generate, then compare
// ids, types and roll factors. The order of the queue is therefore part of what is tested: an
// added, dropped or moved draw shifts the meaning of the numbers behind it.
TEST(WeightedPick, WeightsOfZeroOrLessNeverWin)
{
    struct Case {
        const char* what;
        std::vector<double> weights;
        std::vector<std::pair<double, int>> rolls;  // roll -> index (-1: none)
    };
    // Expected indices follow from the roll times the sum of the positive weights, with an upper
    // bound that belongs to the lower index. For {1, 3} the sum is 4: 0.25 gives 1.0 and stays on
    // index 0, 0.3 gives 1.2 and lands on index 1. In {1, -3, 3} the negative entry counts as
    // nothing, so 0.26 gives 1.04 and skips to index 2.
    const Case cases[] = {
        {"plain weights", {1, 3}, {{0.0, 0}, {0.25, 0}, {0.3, 1}, {1.0, 1}}},
        {"a negative weight turning the sum below zero", {5, -10}, {{0.0, 0}, {0.5, 0}, {1.0, 0}}},
        {"negative weights only", {-1, -2}, {{0.0, -1}, {0.5, -1}, {1.0, -1}}},
        {"a negative weight beside positive ones", {1, -3, 3}, {{0.25, 0}, {0.26, 2}, {1.0, 2}}},
        {"zero weights", {0, 0}, {{0.0, -1}, {1.0, -1}}},
        {"no weights", {}, {{0.5, -1}}},
    };
    for (const Case& c : cases) {
        for (const auto& [roll, index] : c.rolls) {
            EXPECT_EQ(GameHelper::PickWeightedIndex(roll, c.weights), index) << c.what << ", roll " << roll;
        }
    }
}

// The 1 to 2 range does not show in the expected values: the cases compare roll factors, which
// come from the range of the rarity or condition.
Statistic Stat()
{
    Statistic s;
    s.MinMaxValue = {1.0f, 2.0f};
    return s;
}

// Each type gets a single entry under key 0, so naming a type twice still leaves one. An empty
// list gives an empty map, which stands for no such types.
ItemPrefabData::GuaranteedSubStatMap Guaranteed(std::initializer_list<SubType> types)
{
    ItemPrefabData::GuaranteedSubStatMap map;
    for (const SubType type : types) map[type][0] = Stat();
    return map;
}

using ItemGeneration = GenerationFixture;

// The draw order is the main roll, then one draw for each type still open, then one roll per
// sub-stat. Guaranteed and override types fill places first and so save type draws.
TEST_F(ItemGeneration, DrawsInTheFixedOrderFromTheGivenSource)
{
    struct Case {
        const char* what;
        Rarities rarity;
        std::initializer_list<SubType> guaranteed;
        std::initializer_list<SubType> override;
        std::optional<ConditionTypes> condition;
        // Unset means the fixture's own type table; an empty map means a table that offers no type
        // at all, which still uses up the type draws.
        std::optional<std::map<SubType, float>> dropChance;
        std::vector<double> draws;
        std::vector<SubType> types;
        float mainRoll;
        std::vector<float> subRolls;
    };
    // Epic row traced: 0.125 in the range 0.5 to 1 is 0.5625, rounded to 0.56 for the main stat;
    // 0.0, 0.99 and 0.0 pick Damage, Armor and Health, as a picked type leaves the table; 0.0, 0.5
    // and 1.0 then roll 0.5, 0.75 and 1. In the Rare row with three guaranteed types the third is
    // rolled before it is cut, hence four draws.
    const Case cases[] = {
        {"Rare with two guaranteed: no type draw", Rarities::Rare, {SubType::Health, SubType::Armor}, {}, {}, {},
         {0.5, 0.25, 1.0}, {SubType::Health, SubType::Armor}, 0.4f, {0.3f, 0.6f}},
        {"Rare with three guaranteed keeps the first two (each rolled)", Rarities::Rare,
         {SubType::Damage, SubType::Health, SubType::Armor}, {}, {}, {}, {0.0, 0.5, 0.5, 0.5},
         {SubType::Damage, SubType::Health}, 0.2f, {0.4f, 0.4f}},
        {"Common with an override gets exactly that type", Rarities::Common, {}, {SubType::CriticalChance}, {}, {},
         {1.0, 0.5}, {SubType::CriticalChance}, 0.5f, {0.25f}},
        {"Epic draws three types without repeats", Rarities::Epic, {}, {}, {}, {},
         {0.125, 0.0, 0.99, 0.0, 0.0, 0.5, 1.0}, {SubType::Damage, SubType::Armor, SubType::Health}, 0.56f,
         {0.5f, 0.75f, 1.0f}},
        {"override types come before guaranteed ones", Rarities::Rare, {SubType::Armor}, {SubType::Damage}, {}, {},
         {0.0, 0.0, 0.0}, {SubType::Damage, SubType::Armor}, 0.2f, {0.2f, 0.2f}},
        {"a condition gives its own range", Rarities::Common, {SubType::Health}, {}, ConditionTypes::Perfect, {},
         {0.5, 0.0}, {SubType::Health}, 0.95f, {0.9f}},
        {"a rarity without a range rolls 0", Rarities::Mythic, {SubType::Health}, {}, {}, std::map<SubType, float>{},
         {0.7, 0.1, 0.2, 0.3, 0.9}, {SubType::Health}, 0.0f, {0.0f}},
        {"an exhausted type table adds no type it never offered", Rarities::Legendary, {}, {}, {},
         std::map<SubType, float>{{SubType::Health, 1.0f}}, {0.5, 0.3, 0.3, 0.3, 0.3, 0.5}, {SubType::Health}, 0.9f,
         {0.9f}},
    };
    // Read once before the loop because the cases overwrite the shared table; otherwise an empty
    // table from one case would carry over into the next.
    const auto defaultChance = Item().SubstatTypeDropChance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Item().SubstatTypeDropChance = c.dropChance.value_or(defaultChance);
        ItemPrefabData& prefab = Template(1);
        prefab.GuaranteedSubStats = Guaranteed(c.guaranteed);
        const ItemPrefabData::GuaranteedSubStatMap override = Guaranteed(c.override);
        ScriptedRandom rnd;
        rnd.doubles.assign(c.draws.begin(), c.draws.end());
        const auto item = prefab.GenerateItemData(rnd, c.rarity, 12, c.condition, &override);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(rnd.doubles.empty()) << rnd.doubles.size() << " scripted draws left";
        EXPECT_TRUE(rnd.ranges.empty()) << "no integer draw comes from the given source";
        EXPECT_EQ(TypesOf(*item), c.types);
        // The fallback of -1 matches no expected roll, so a missing main roll cannot pass for the
        // 0 that a rarity without a range gives.
        EXPECT_FLOAT_EQ(item->MainStatRollFactor.value_or(-1), c.mainRoll);
        ASSERT_EQ(item->SubStats.size(), c.subRolls.size());
        for (std::size_t i = 0; i < c.subRolls.size(); ++i) EXPECT_FLOAT_EQ(item->SubStats[i].RollFactor, c.subRolls[i]);
        EXPECT_EQ(item->ItemId, 1);
        EXPECT_EQ(item->ItemLevel, 12);
        EXPECT_EQ(item->Rarity, c.rarity);
        EXPECT_EQ(item->ReperkIndex, -1);
        EXPECT_TRUE(item->ItemPerks.empty()) << "a new item has no power-ups and so no perk slots";
    }
}

TEST_F(ItemGeneration, TheSameSourceStateGivesTheSameItemWithAFreshId)
{
    ScriptedRandom a, b;
    // An Epic item without guaranteed types takes seven draws: the main roll, three types and
    // three rolls. The second source needs its own copy because generating consumes the queue.
    a.doubles = {0.3, 0.4, 0.6, 0.8, 0.1, 0.2, 0.3};
    b.doubles = a.doubles;
    const auto first = Template(1).GenerateItemData(a, Rarities::Epic, 30);
    const auto second = Template(1).GenerateItemData(b, Rarities::Epic, 30);
    EXPECT_EQ(TypesOf(*first), TypesOf(*second));
    EXPECT_EQ(first->MainStatRollFactor, second->MainStatRollFactor);
    EXPECT_GE(first->UniqueInstanceId, 0);
}

// 0.125 and 0.375 are exact in binary, so they are true halves at the second decimal: 12.5 goes to
// 12 and 37.5 to 38. Draws outside 0 to 1 are clamped, so -3 gives the low end and 7 the high end.
TEST_F(ItemGeneration, RollsRoundToTwoDecimalsWithHalvesToEven)
{
    struct Case {
        glm::vec2 range;
        double draw;
        float expected;
    } const cases[] = {
        {{0, 1}, 0.125, 0.12f}, {{0, 1}, 0.375, 0.38f}, {{0, 1}, -3.0, 0.0f}, {{0, 1}, 7.0, 1.0f}, {{2, 4}, 0.5, 3.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RollInRange(c.range, c.draw), c.expected) << c.draw;
}

TEST_F(ItemGeneration, TemplateIdZeroIsLoggedAndStillGenerated)
{
    engine::LogCapture log;
    ItemPrefabData broken;
    broken.Name = "Odd";
    broken.InternalName = "odd_icon";
    ScriptedRandom rnd;
    // One draw each for the main roll, the single Common type and its roll: the error is logged,
    // but generation runs to its end.
    rnd.doubles = {0.0, 0.0, 0.0};
    EXPECT_NE(broken.GenerateItemData(rnd, Rarities::Common, 5), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Item 'Odd('odd_icon')' has an id of 0, this should not happen."));
}

TEST_F(ItemGeneration, DropPicksAFittingTemplateByWeight)
{
    struct Case {
        const char* what;
        std::optional<std::int32_t> itemId;
        ItemTypes type;
        Rarities rarity;
        std::int32_t level;
        double templateDraw;
        std::int32_t expectedId;  // 0: none
    };
    // Helmet templates 1 and 2 both fit level 30, so the draw is split at one half; at level 10
    // only template 1 is left and even 0.9 picks it. A known id wins over the requested type and
    // is not held to the level, as the row with level 500 shows.
    const Case cases[] = {
        {"two fit, the upper half picks the second", {}, ItemTypes::Helmet, Rarities::Common, 30, 0.75, 2},
        {"two fit, the lower half picks the first", {}, ItemTypes::Helmet, Rarities::Common, 30, 0.25, 1},
        {"only the first fits the level", {}, ItemTypes::Helmet, Rarities::Common, 10, 0.9, 1},
        {"a known id fixes the template and its slot", 3, ItemTypes::Helmet, Rarities::Common, 500, 0.5, 3},
        {"an unknown id is ignored", 999, ItemTypes::Barrel, Rarities::Common, 10, 0.5, 3},
        {"None passes every template's rarity rule", {}, ItemTypes::Barrel, Rarities::None, 10, 0.5, 3},
        {"a rarity outside AvailableRarities", {}, ItemTypes::Barrel, static_cast<Rarities>(32), 10, 0.5, 0},
        {"Mythic without a Mythic blueprint", {}, ItemTypes::Barrel, Rarities::Mythic, 10, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        ScriptedRandom rnd;
        rnd.doubles = {c.templateDraw};
        // The zeros feed the generation that follows the template choice. There are more than a
        // single-stat item needs, so leftovers are not checked on this path.
        if (c.expectedId != 0) rnd.doubles.insert(rnd.doubles.end(), {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        const auto item = GameHelper::GenerateItemDrop(rnd, c.itemId, c.type, c.rarity, c.level, std::nullopt);
        if (c.expectedId == 0) {
            EXPECT_EQ(item, nullptr);
            EXPECT_TRUE(log.Contains(engine::LogType::Error, "The Drop table is null: "));
            EXPECT_TRUE(rnd.doubles.empty()) << "the empty table still takes its one roll";
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ItemId, c.expectedId);
        EXPECT_EQ(item->Rarity, c.rarity);
        EXPECT_EQ(item->SubStats.size(), 1u);
    }
}

TEST_F(ItemGeneration, OverrideWeightsAndMythicBlueprintsDecideTheCandidates)
{
    // The crafting record joins its blueprint lists once, on first use.
    auto craft = manager->CraftManager();
    ASSERT_NE(craft, nullptr);
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->ItemId = 2;
    blueprint->Rarity = Rarities::Mythic;
    // This has to happen before the first GenerateItemDrop below, or the joined list could be
    // built without the Mythic recipe.
    craft->DefaultBlueprints.push_back(blueprint);

    // With equal weights a draw of 0.0 would pick template 1, the first candidate. Its weight of 0
    // is what moves the pick to template 2.
    Item().OverrideItemDropWeight = {{1, 0.0f}};
    ScriptedRandom rnd;
    rnd.doubles = {0.0, 0.0, 0.0, 0.0};
    auto item = GameHelper::GenerateItemDrop(rnd, std::nullopt, ItemTypes::Helmet, Rarities::Common, 30, std::nullopt);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ItemId, 2) << "a weight of 0 never wins";
    rnd.doubles.assign(10, 0.0);  // template, main roll, 4 types, 4 rolls
    item = GameHelper::GenerateItemDrop(rnd, std::nullopt, ItemTypes::Helmet, Rarities::Mythic, 30, std::nullopt);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ItemId, 2) << "a Mythic blueprint opens the template whatever its rarities";
    EXPECT_EQ(item->SubStats.size(), 4u);
}

TEST_F(ItemGeneration, TheFirstDropFormDrawsTypeThenRarityThenTemplate)
{
    // Equal weights put the border at 0.5, so the second draw of 0.9 lands on Epic.
    const auto rarities = RarityTable({{Rarities::Common, 1}, {Rarities::Epic, 1}});
    ScriptedRandom rnd;
    // type (Barrel), rarity (Epic), template, main roll, 3 types, 3 rolls
    rnd.doubles = {0.9, 0.9, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const auto item = GameHelper::GenerateItemDrop(rnd, rarities, std::nullopt, 40, std::nullopt);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ItemId, 3);
    EXPECT_EQ(item->Rarity, Rarities::Epic);
    EXPECT_TRUE(rnd.doubles.empty());
}

TEST_F(ItemGeneration, ItemLevelRangesAroundALevel)
{
    auto levels = manager->LevelManager();
    ASSERT_NE(levels, nullptr);
    // The low end is the level minus a share of it clamped to minCap; the high end adds level
    // times maxFactor clamped to maxCap, or stays at the level without includeMax. At level 50 a
    // factor of 0.5 takes off 25, and 50 x 0.1 adds 5, giving 25 to 55. The ends are held within 1
    // and 100: 98 + 5 stops at 100. At level 3 the lower clamp of 2 lifts the zero increase,
    // giving 5.
    struct Case {
        std::int32_t level;
        bool includeMax;
        std::optional<float> factor;
        glm::ivec2 minCap, maxCap;
        float maxFactor;
        glm::ivec2 expected;
    } const cases[] = {
        {1, true, {}, {0, 0}, {0, 0}, 0.0f, {1, 1}},
        {50, false, {}, {0, 30}, {0, 5}, 0.1f, {20, 50}},
        {50, true, {}, {0, 30}, {0, 5}, 0.1f, {20, 55}},
        {50, true, 0.5f, {0, 30}, {0, 5}, 0.1f, {25, 55}},
        {50, true, {}, {0, 10}, {0, 5}, 0.1f, {40, 55}},
        {98, true, {}, {0, 10}, {0, 5}, 0.1f, {88, 100}},
        {3, true, {}, {0, 30}, {2, 5}, 0.0f, {1, 5}},
    };
    for (const Case& c : cases) {
        levels->ItemLevelMinRangeProgressionCap = c.minCap;
        levels->ItemLevelMaxRangeProgressionCap = c.maxCap;
        levels->ItemLevelMaxRangeProgressionFactor = c.maxFactor;
        EXPECT_EQ(GameHelper::GetItemLevelRange(c.level, c.includeMax, c.factor), c.expected) << c.level;
    }
}

TEST_F(ItemGeneration, StatCountsByRarity)
{
    const std::pair<Rarities, int> counts[] = {{Rarities::None, 1}, {Rarities::Common, 1}, {Rarities::Rare, 2},
                                               {Rarities::Epic, 3}, {Rarities::Legendary, 4}, {Rarities::Mythic, 4}};
    for (const auto& [rarity, n] : counts) EXPECT_EQ(GameHelper::GetStatCount(rarity), n);
    engine::LogCapture log;
    // A value that is no single listed rarity gives no count instead of a default, so callers have
    // to handle the empty result.
    EXPECT_EQ(GameHelper::GetStatCount(static_cast<Rarities>(6)), std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Rarity ''6'' not implemented!"));
}

// The seed is uid x (count + 1) kept to 32 bits, so 7 with count 2 gives 21. Signed overflow is
// undefined in C++, so the wrapping has to come from unsigned or wider arithmetic.
TEST(ItemRollSeed, WrapsAsInt32AndKeepsTheBitsAsTheUnsignedSeed)
{
    struct Case {
        std::int32_t uid, count;
        std::uint32_t seed;
    } const cases[] = {
        {7, 0, 7u},
        {7, 2, 21u},
        {2147483647, 1, 4294967294u},  // 2^31 − 1 doubled wraps to −2
        {-1, 0, 4294967295u},
        {1 << 30, 3, 0u},              // 2^30 × 4 wraps to 0
        {123456789, 2147483647, 2147483648u},  // count + 1 wraps to 2^31; odd × 2^31 keeps bit 31 only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameHelper::ItemRollSeed(c.uid, c.count), c.seed) << c.uid << " x " << c.count;
    }
    VelkoCore::MersenneTwisterRandom a(static_cast<int>(GameHelper::ItemRollSeed(-1, 0)));
    EXPECT_EQ(a.GetSeed(), 4294967295u) << "the generator reads the same 32 bits";
}

}  // namespace
}  // namespace Valdrenn::testing
