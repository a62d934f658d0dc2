// Random item generators: draw order on the claim's source, masks, level
// rules, counts of the multiple form, stored forms and copies.

#include "items/RandomItemDrop.h"
#include "items/CurrencyKinds.h"
#include "items/tests/GenerationFixture.h"

#include "framework/JsonExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "rewards/RewardClaimSettings.h"

#include <gtest/gtest.h>

#include <set>

namespace Valdrenn::testing {
namespace {

using VelkoCore::JsonExtensions;

// Rolls are checked either with a seeded generator, for properties that hold over many rolls, or
// with a scripted source, for the exact draws. Both helpers copy the global claim settings and
// swap the randomizer in the copy, so the global settings stay as the fixture left them.
class RandomItemDrops : public GenerationFixture {
protected:
    RewardClaimSettings Seeded(int seed)
    {
        RewardClaimSettings settings = RewardClaimSettings::Global();
        settings.Randomizer = std::make_shared<VelkoCore::MersenneTwisterRandom>(seed);
        return settings;
    }
    RewardClaimSettings Scripted(std::shared_ptr<ScriptedRandom> rnd)
    {
        RewardClaimSettings settings = RewardClaimSettings::Global();
        settings.Randomizer = std::move(rnd);
        return settings;
    }
};

// Pins how many draws a roll makes and in which order, because a change in either would give
// different items for the same seed. The level comes from the integer script, the other draws from
// the doubles.
TEST_F(RandomItemDrops, SingleRollDrawsLevelConditionRarityThenTheItem)
{
    RandomItemDrop drop;
    drop.ItemLevelRange = glm::ivec2(10, 12);
    drop.ConditionTypes = static_cast<ConditionTypes>(48);  // New | Perfect
    drop.ItemTypes = ItemTypes::Helmet;
    drop.Rarity = Rarities::Epic;
    auto rnd = std::make_shared<ScriptedRandom>();
    rnd->ints = {11};
    // condition (Perfect), rarity, template, main roll, three types, three rolls
    rnd->doubles = {0.9, 0.5, 0.3, 0.5, 0.0, 0.0, 0.0, 0.1, 0.2, 0.3};
    // The rarity draw of 0.5 is consumed although the drop fixes Epic and no table is passed.
    // Skipping it for a single rarity would shift the later draws by one.
    const auto item = drop.RandomItem(Scripted(rnd), nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(rnd->doubles.empty());
    ASSERT_EQ(rnd->ranges.size(), 1u);
    EXPECT_EQ(rnd->ranges[0], std::make_pair(10, 13)) << "both ends inclusive";
    EXPECT_EQ(item->ItemLevel, 11);
    EXPECT_EQ(item->ItemId, 1);
    EXPECT_EQ(item->Rarity, Rarities::Epic);
    EXPECT_FLOAT_EQ(item->MainStatRollFactor.value_or(-1), 0.95f) << "the Perfect range";
    // Three equal draws of 0.0 give three different types, so a type that was taken is out of the
    // next draw.
    EXPECT_EQ(TypesOf(*item), (std::vector<SubType>{SubType::Damage, SubType::Health, SubType::CriticalChance}));
    EXPECT_TRUE(item->IsNew);
}

TEST_F(RandomItemDrops, WidenedLevelIsRedrawnAroundTheFirstDraw)
{
    RandomItemDrop drop;
    // Equal ends still cost an integer draw: the scripted 20 answers this range, and 33 is left
    // for the second one.
    drop.ItemLevelRange = glm::ivec2(20, 20);
    // With a first draw of 20, the factor 0.5 gives the lower end 10, and 1.0 gives the upper end
    // 20 + 20 = 40, asked for as 41.
    drop.ModifiedItemLevel = glm::vec2(0.5f, 1.0f);
    drop.ItemTypes = ItemTypes::Barrel;
    drop.Rarity = Rarities::Common;
    auto rnd = std::make_shared<ScriptedRandom>();
    rnd->ints = {20, 33};
    rnd->doubles = {0.0, 0.0, 0.0, 0.0, 0.0};
    const auto item = drop.RandomItem(Scripted(rnd), nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(rnd->ranges.size(), 2u);
    EXPECT_EQ(rnd->ranges[1], std::make_pair(10, 41)) << "(max(1, ⌊0.5·20⌋), max(1, ⌊1·20 + 20⌋)) inclusive";
    EXPECT_EQ(item->ItemLevel, 33);
}

TEST_F(RandomItemDrops, ARarityMaskDrawsOnlyInsideItWithTableWeights)
{
    RandomItemDrop drop;
    drop.Rarity = static_cast<Rarities>(12);  // Epic | Legendary
    drop.ItemLevelRange = glm::ivec2(10, 10);
    // The mask removes Common and Rare, 80 of the 100 weight, and leaves two entries of equal
    // weight. Two hundred rolls are then enough for both to turn up, which the exact set
    // comparison needs.
    const auto table = RarityTable({{Rarities::Common, 50}, {Rarities::Rare, 30}, {Rarities::Epic, 10},
                                    {Rarities::Legendary, 10}});
    // Made once, outside the loop. Fresh settings with seed 7 for each roll would repeat the same
    // item and leave one rarity in the set.
    const RewardClaimSettings settings = Seeded(7);
    std::set<Rarities> seen;
    for (int i = 0; i < 200; ++i) {
        const auto item = drop.RandomItem(settings, table);
        ASSERT_NE(item, nullptr);
        seen.insert(item->Rarity);
    }
    EXPECT_EQ(seen, (std::set<Rarities>{Rarities::Epic, Rarities::Legendary}));

    // When mask and table share nothing, the roll does not fail and does not leave the mask for a
    // table entry: it gives an item with rarity None and a single sub stat. Callers can't take a
    // non-null item as proof of a real rarity.
    drop.Rarity = Rarities::Mythic;  // excludes every table entry
    const auto none = drop.RandomItem(settings, table);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Rarity, Rarities::None);
    EXPECT_EQ(none->SubStats.size(), 1u);
}

TEST_F(RandomItemDrops, LevelsAreClampedToTheMaximum)
{
    Game().MaxItemLevel = 16;
    RandomItemDrop drop;
    drop.ItemLevelRange = glm::ivec2(10, 40);
    drop.ItemTypes = ItemTypes::Barrel;
    const RewardClaimSettings settings = Seeded(3);
    for (int i = 0; i < 50; ++i) {
        const auto item = drop.RandomItem(settings, nullptr);
        ASSERT_NE(item, nullptr);
        // The checks hold whether the range is cut before the draw or the level after it.
        EXPECT_LE(item->ItemLevel, 16);
        EXPECT_GE(item->ItemLevel, 10);
    }
}

TEST_F(RandomItemDrops, NoFittingTemplateLogsAndGivesNone)
{
    engine::LogCapture log;
    RandomItemDrop drop;
    drop.ItemLevelRange = glm::ivec2(90, 90);
    drop.ItemTypes = ItemTypes::Helmet;
    EXPECT_EQ(drop.RandomItem(Seeded(1), nullptr), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "There are no available drops with item level 90 (Helmet)."));
}

TEST_F(RandomItemDrops, InvertedRangesNeverReachTheSource)
{
    engine::LogCapture log;
    auto rnd = std::make_shared<ScriptedRandom>();
    // With the first end above the second there is no range to ask for, so the first end comes
    // back without a draw.
    EXPECT_EQ(NextInclusive(*rnd, 12, 10), 12);
    EXPECT_TRUE(rnd->ranges.empty());
    rnd->ints = {2147483646};
    // Adding 1 to 2147483647 would overflow, so the upper end is passed on unchanged as the
    // exclusive bound. With that end the top value itself cannot be drawn; 2147483646 is the
    // highest.
    EXPECT_EQ(NextInclusive(*rnd, 2147483640, 2147483647), 2147483646);
    EXPECT_EQ(rnd->ranges.back(), std::make_pair(2147483640, 2147483647)) << "the exclusive bound never wraps";

    MultiRandomItemDrop multi;
    multi.MinMaxDropAmount = {3, 1};
    EXPECT_TRUE(multi.RandomItems(Seeded(1), nullptr).size() == 3u) << "an inverted count takes its first end";
}

TEST_F(RandomItemDrops, MultipleRollCounts)
{
    // In a guaranteed entry the value is an item count; in a random entry, made by the next
    // helper, it is a chance, with 1.0 as certain. The fixed level of 10 is one for which the
    // fixture has templates.
    const auto entry = [](std::int32_t value) {
        auto e = std::make_shared<DropDataInt>();
        e->Value = value;
        e->ItemLevelRange = glm::ivec2(10, 10);
        return e;
    };
    const auto chance = [](float value) {
        auto e = std::make_shared<DropDataFloat>();
        e->Value = value;
        e->ItemLevelRange = glm::ivec2(10, 10);
        return e;
    };
    struct Case {
        const char* what;
        glm::ivec2 amount;
        std::vector<std::shared_ptr<DropDataInt>> guaranteed;
        std::vector<std::shared_ptr<DropDataFloat>> chances;
        std::set<std::size_t> counts;
        std::int32_t dropCount;
    };
    // Guaranteed items and hits of the chances count towards the amount, and filler makes up the
    // rest. Amount 4 with one guaranteed and one sure item leaves 2 fillers; guaranteed 3 + 3 = 6
    // is more than 4 or 5, so no filler is added and nothing is cut.
    const Case cases[] = {
        {"a fixed count", {3, 3}, {}, {}, {3}, 3},
        {"no count", {0, 0}, {}, {}, {0}, 0},
        {"a count range", {2, 4}, {}, {}, {2, 3, 4}, 4},
        {"guaranteed above the count, no filler", {4, 5}, {entry(3), entry(3)}, {}, {6}, 6},
        {"a sure chance tops up", {0, 0}, {entry(1)}, {chance(1.0f)}, {2}, 2},
        {"filler fills up to the count", {4, 4}, {entry(1)}, {chance(1.0f)}, {4}, 4},
    };
    for (const Case& c : cases) {
        MultiRandomItemDrop multi;
        multi.MinMaxDropAmount = c.amount;
        multi.GuaranteedDrops = c.guaranteed;
        multi.RandomDrops = c.chances;
        multi.FillerDrops->ItemLevelRange = glm::ivec2(10, 10);
        // Comparing whole sets checks both ways: an unexpected size fails, and so does an expected
        // size that no roll gave.
        std::set<std::size_t> seen;
        const RewardClaimSettings settings = Seeded(11);
        for (int i = 0; i < 60; ++i) seen.insert(multi.RandomItems(settings, nullptr).size());
        EXPECT_EQ(seen, c.counts) << c.what;
        EXPECT_EQ(multi.DropCount(), c.dropCount) << c.what;
    }
}

// Stored counts (mail content, table rows) are read from outside: a count of
// two billion is refused whole and promptly, the source untouched; counts at
// the limit still roll.
TEST_F(RandomItemDrops, AStoredGeneratorAskingForTooManyItemsIsRefusedPromptly)
{
    struct Case {
        const char* what;
        std::string form;
        bool refused;
    };
    // The limit is applied to sums and to upper ends: 600 + 600 is judged as 1200, and the range
    // from 0 to 2147483647 is refused though it could draw 0. A negative count is no error.
    const Case cases[] = {
        {"a huge guaranteed count", R"({"gd":[{"ilr":"10,10","v":2000000000}],"fd":{},"mda":"0,0"})", true},
        {"two guaranteed counts summing over the limit", R"({"gd":[{"v":600},{"v":600}],"fd":{},"mda":"0,0"})", true},
        {"a huge filler count", R"({"fd":{"ilr":"10,10"},"mda":"2000000000,2000000000"})", true},
        {"a huge count range", R"({"fd":{"ilr":"10,10"},"mda":"0,2147483647"})", true},
        {"a negative count gives nothing", R"({"gd":[{"v":-2000000000}],"fd":{},"mda":"0,0"})", false},
        {"a plain stored generator", R"({"gd":[{"ilr":"10,10","v":2}],"fd":{"ilr":"10,10"},"mda":"3,3"})", false},
    };
    for (const Case& c : cases) {
        const auto drop =
            JsonExtensions::DeserializeJson<SerializedMultiRandomItemDropData>(std::string_view(c.form), false)
                .ToMultiRandomItemDrop();
        ASSERT_NE(drop, nullptr) << c.what;
        engine::LogCapture log;
        auto rnd = std::make_shared<ScriptedRandom>();
        // Refused cases get an empty script, where a request for an integer would show up in its
        // ranges. Cases that roll need real numbers and get a seeded generator.
        const auto items = drop->RandomItems(c.refused ? Scripted(rnd) : Seeded(3), nullptr);
        EXPECT_EQ(drop->CountWithinLimit(), !c.refused) << c.what;
        if (c.refused) {
            EXPECT_TRUE(items.empty()) << c.what;
            EXPECT_TRUE(rnd->ranges.empty()) << c.what << ": nothing drawn";
            EXPECT_TRUE(log.Contains(engine::LogType::Error, "[MultiRandomItemDrop] refused")) << c.what;
        } else {
            EXPECT_EQ(log.Count(engine::LogType::Error, "refused"), 0) << c.what;
        }
    }

    MultiRandomItemDrop atLimit;
    atLimit.MinMaxDropAmount = {MultiRandomItemDrop::MaxItemsPerRoll, MultiRandomItemDrop::MaxItemsPerRoll};
    atLimit.FillerDrops->ItemLevelRange = glm::ivec2(10, 10);
    EXPECT_TRUE(atLimit.CountWithinLimit());
    EXPECT_EQ(atLimit.RandomItems(Seeded(5), nullptr).size(), static_cast<std::size_t>(MultiRandomItemDrop::MaxItemsPerRoll))
        << "the limit itself still rolls";
}

TEST_F(RandomItemDrops, LevelRangeOfTheEntryWithTheGreatestMiddle)
{
    MultiRandomItemDrop multi;
    EXPECT_FALSE(multi.GetItemLevelRange().has_value());
    auto a = std::make_shared<DropDataInt>();
    a->ItemLevelRange = glm::ivec2(10, 20);
    auto b = std::make_shared<DropDataInt>();
    // Both middles are 15, from (10 + 20) / 2 and (14 + 16) / 2. A later entry has to be greater
    // to win, so the width of the range plays no part.
    b->ItemLevelRange = glm::ivec2(14, 16);
    multi.GuaranteedDrops = {{a, b}};
    EXPECT_EQ(multi.GetItemLevelRange(), glm::ivec2(10, 20)) << "equal middles: the first stays";
    auto c = std::make_shared<DropDataFloat>();
    c->ItemLevelRange = glm::ivec2(20, 30);
    multi.RandomDrops = {{c}};
    EXPECT_EQ(multi.GetItemLevelRange(), glm::ivec2(20, 30));
}

TEST_F(RandomItemDrops, StoredFormsRoundTripByteForByte)
{
    RandomItemDrop single;
    single.ConditionTypes = ConditionTypes::New;
    single.ItemId = 3;
    single.ItemLevelRange = glm::ivec2(10, 12);
    single.ItemTypes = ItemTypes::Barrel;
    single.Rarity = static_cast<Rarities>(12);
    single.ScaleWithHunterUpgrades = true;
    single.ModifiedItemLevel = glm::vec2(0.5f, 1.5f);
    single.OverrideRarityDropTableNew = RarityTable({{Rarities::Epic, 1}});
    // Masks and enums are written as numbers and pairs as strings, so 12 stands for Epic and
    // Legendary together. The override table set above has no key.
    const std::string singleForm = R"({"ct":16,"ii":3,"ilr":"10,12","it":4,"ra":12,"shu":true,"mil":"0.5,1.5"})";
    EXPECT_EQ(JsonExtensions::SerializeToJson(single.ToRandomItemDropData(), false, false), singleForm);
    const auto singleBack =
        JsonExtensions::DeserializeJson<SerializedRandomItemDropData>(std::string_view(singleForm), false)
            .ToRandomItemDrop();
    EXPECT_EQ(JsonExtensions::SerializeToJson(singleBack->ToRandomItemDropData(), false, false), singleForm);
    EXPECT_EQ(singleBack->OverrideRarityDropTableNew, nullptr) << "override tables are not stored";
    // The compared drop data is equal although one generator has an override table and the other
    // lost it, so Equals cannot be used to detect a different table.
    EXPECT_TRUE(singleBack->ToDropData()->Equals(*single.ToDropData()));

    MultiRandomItemDrop multi;
    auto guaranteed = std::make_shared<DropDataInt>();
    guaranteed->Rarity = Rarities::Epic;
    guaranteed->Value = 3;
    // Set so that its loss can be seen: the entry is written with its rarity and value, and the
    // one pair in the text is that of the generator.
    guaranteed->ModifiedItemLevel = glm::vec2(2, 2);
    auto chance = std::make_shared<DropDataFloat>();
    chance->ItemId = 1;
    chance->Value = 0.5f;
    multi.GuaranteedDrops = {{guaranteed}};
    multi.RandomDrops = {{chance}};
    multi.MinMaxDropAmount = {2, 4};
    multi.ScaleWithHunterUpgrades = true;
    multi.ModifiedItemLevel = glm::vec2(1, 2);
    const std::string multiForm =
        R"({"gd":[{"ra":4,"v":3}],"rd":[{"ii":1,"v":0.5}],"fd":{},"mda":"2,4","swhu":true,"mil":"1,2"})";
    EXPECT_EQ(JsonExtensions::SerializeToJson(multi.ToMultiRandomItemDropData(), false, false), multiForm);
    const auto multiBack =
        JsonExtensions::DeserializeJson<SerializedMultiRandomItemDropData>(std::string_view(multiForm), false)
            .ToMultiRandomItemDrop();
    EXPECT_EQ(JsonExtensions::SerializeToJson(multiBack->ToMultiRandomItemDropData(), false, false), multiForm);
    ASSERT_EQ(multiBack->GuaranteedDrops->size(), 1u);
    EXPECT_FALSE((*multiBack->GuaranteedDrops)[0]->ModifiedItemLevel.has_value()) << "entries lose their own pairs";
    EXPECT_EQ(multiBack->ModifiedItemLevel, glm::vec2(1, 2));

    // A stored form starts without a filler, unlike a new generator, and the conversion adds none.
    // Code that works on loaded generators has to expect null here and an absent list.
    SerializedMultiRandomItemDropData missing;
    missing.GuaranteedDrops.reset();
    const auto noList = missing.ToMultiRandomItemDrop();
    EXPECT_FALSE(noList->GuaranteedDrops.has_value()) << "a missing list stays missing";
    EXPECT_EQ(noList->FillerDrops, nullptr);
}

TEST_F(RandomItemDrops, ClonesCopyEntriesAndShareOverrideTables)
{
    MultiRandomItemDrop multi;
    auto guaranteed = std::make_shared<DropDataInt>();
    guaranteed->Value = 2;
    multi.GuaranteedDrops = {{guaranteed}};
    multi.OverrideRarityDropTable = std::make_shared<RandomItemDrop::RarityWeights>();
    // Entries and filler become new objects, while the override table is shared by pointer. A
    // change to an entry of the copy stays in the copy; a change inside the table would be seen by
    // both.
    const auto copy = multi.Clone();
    (*copy->GuaranteedDrops)[0]->Value = 5;
    EXPECT_EQ(guaranteed->Value, 2);
    EXPECT_NE(copy->FillerDrops, multi.FillerDrops);
    EXPECT_EQ(copy->OverrideRarityDropTable, multi.OverrideRarityDropTable);

    RandomItemDrop single;
    single.OverrideRarityDropTableNew = RarityTable({{Rarities::Rare, 1}});
    EXPECT_EQ(single.Clone()->OverrideRarityDropTableNew, single.OverrideRarityDropTableNew);
    EXPECT_EQ(single.Name(), "RandomItemDrop");
    EXPECT_EQ(single.SortOrder(), 4);
}

// What the mail, the bonus roll and the offline reward ask of a drop: item
// generators roll or copy themselves, any other drop answers as itself.
TEST_F(RandomItemDrops, GeneratorsAnswerTheMailTheBonusRollAndTheOfflineRarities)
{
    auto single = std::make_shared<RandomItemDrop>();
    single->ItemLevelRange = glm::ivec2(10, 10);
    auto multi = std::make_shared<MultiRandomItemDrop>();
    multi->MinMaxDropAmount = {3, 3};
    multi->FillerDrops->ItemLevelRange = glm::ivec2(10, 10);
    auto gold = std::make_shared<Gold>(7);
    const auto table = RarityTable({{Rarities::Epic, 1}});

    auto singleCopy = std::dynamic_pointer_cast<RandomItemDrop>(single->WithItemRarities(table));
    ASSERT_NE(singleCopy, nullptr);
    EXPECT_NE(singleCopy, single);
    EXPECT_EQ(singleCopy->OverrideRarityDropTableNew, table);
    EXPECT_EQ(singleCopy->ItemLevelRange, single->ItemLevelRange);
    EXPECT_EQ(single->OverrideRarityDropTableNew, nullptr) << "the design entry is left untouched";
    auto multiCopy = std::dynamic_pointer_cast<MultiRandomItemDrop>(multi->WithItemRarities(table));
    ASSERT_NE(multiCopy, nullptr);
    EXPECT_EQ(multiCopy->OverrideRarityDropTableNew, table);
    EXPECT_EQ(multi->OverrideRarityDropTableNew, nullptr);
    EXPECT_EQ(gold->WithItemRarities(table), nullptr) << "not an item generator";

    IDropable::DropList taken;
    // The last argument is the drop's own shared pointer. Gold hands out that very pointer, while
    // the item generators append what they roll to the list.
    multi->TakeFromMail(taken, Seeded(3), multi);
    EXPECT_EQ(taken.size(), 3u) << "every rolled item";
    single->TakeFromMail(taken, Seeded(4), single);
    gold->TakeFromMail(taken, Seeded(5), gold);
    ASSERT_EQ(taken.size(), 5u);
    // Three items from the multiple generator and one from the single generator fill places 0 to
    // 3; the list is added to, not cleared.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NE(dynamic_cast<ItemData*>(taken[i].get()), nullptr) << i;
    EXPECT_EQ(taken[4], gold) << "any other drop is taken as it is";

    // Unlike mail, a bonus does not hand out the gold object itself, so changing the granted
    // amount leaves the reward definition alone.
    IDropable::DropList bonus;
    gold->RollAsBonus(bonus, table, gold);
    single->RollAsBonus(bonus, table, single);
    ASSERT_EQ(bonus.size(), 2u);
    auto* goldCopy = dynamic_cast<Gold*>(bonus[0].get());
    ASSERT_NE(goldCopy, nullptr);
    EXPECT_NE(bonus[0], gold) << "a currency is granted as a copy";
    EXPECT_EQ(goldCopy->Value, 7);
    auto* item = dynamic_cast<ItemData*>(bonus[1].get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Rarity, Rarities::Epic) << "rolled on the bonus rarity table";
}

// What a stage's reward list asks of its rewards: the item levels an item
// generator rolls in (the widest middle among a multiple drop's entries),
// and fitting a generator to a stage's levels; other kinds have none and
// ignore the fit.
TEST_F(RandomItemDrops, GeneratorsAnswerAndTakeTheItemLevelsTheyRollIn)
{
    auto single = std::make_shared<RandomItemDrop>();
    auto multi = std::make_shared<MultiRandomItemDrop>();
    auto low = std::make_shared<DropDataInt>();
    low->ItemLevelRange = glm::ivec2(2, 4);
    auto high = std::make_shared<DropDataFloat>();
    high->ItemLevelRange = glm::ivec2(8, 10);
    multi->GuaranteedDrops = {{low}};
    multi->RandomDrops = {{high}};
    auto gold = std::make_shared<Gold>(7);

    EXPECT_EQ(single->RolledItemLevels(), std::nullopt) << "a generator without a range of its own";
    EXPECT_EQ(multi->RolledItemLevels(), std::optional<glm::ivec2>(glm::ivec2(8, 10))) << "the highest middle";
    EXPECT_EQ(gold->RolledItemLevels(), std::nullopt);

    const glm::ivec2 stage(20, 25);
    // The range is written into the existing entries, so whoever else holds them sees it. The
    // filler gets it too, though it had none before.
    for (const std::shared_ptr<IDropable>& drop : std::vector<std::shared_ptr<IDropable>>{single, multi, gold}) {
        drop->RollItemLevelsIn(stage);
    }
    EXPECT_EQ(single->ItemLevelRange, std::optional<glm::ivec2>(stage));
    EXPECT_EQ(low->ItemLevelRange, std::optional<glm::ivec2>(stage));
    EXPECT_EQ(high->ItemLevelRange, std::optional<glm::ivec2>(stage));
    EXPECT_EQ(multi->FillerDrops->ItemLevelRange, std::optional<glm::ivec2>(stage));
    EXPECT_EQ(multi->RolledItemLevels(), std::optional<glm::ivec2>(stage));
    EXPECT_EQ(gold->GetValue(), 7);
}

}  // namespace
}  // namespace Valdrenn::testing
