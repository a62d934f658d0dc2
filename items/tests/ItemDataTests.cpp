// The item record: stored form, identity, texts, and its derived levels,
// stat values and power level against a linear curve.

#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/tests/ItemsTestSupport.h"

#include "abilities/records/AbilityData.h"
#include "app/GameManager.h"
#include "app/records/VelkoLocalizationId.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/UIElements.h"
#include "abilities/ItemPerk.h"
#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerkAction.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/records/UnitStatsData.h"
#include "items/Blueprint.h"
#include "items/CraftManager.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "framework/JsonExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

namespace ser = engine::serializer;
using MainType = MainStat::MainStatTypes;
using SubType = SubStat::SubStatTypes;

// Sets just the stored part of a sub stat; its range, curve and StatValue keep their defaults
// until a test or a recomputation fills them.
SubStat Sub(SubType type, float roll, std::string talent = {})
{
    SubStat s;
    s.SubStatType = type;
    s.RollFactor = roll;
    s.TalentReference = std::move(talent);
    return s;
}

// The lock, the artifact link and some counters are left at their defaults on purpose of the two
// texts below: they appear in the second and are absent from the first.
ItemData StoredItem()
{
    ItemData item;
    item.UniqueInstanceId = 77;
    item.ItemId = 12;
    item.ItemLevel = 31;
    item.PowerUpItemLevel = 4;
    item.Rarity = Rarities::Epic;
    item.IsNew = true;
    item.ObtainedAt = engine::DateTime(2026, 3, 4, 5, 6, 7, engine::DateTimeKind::Utc);
    item.OldMainStatRollFactor.RollFactor = 0.25f;
    item.SubStats = {Sub(SubType::Health, 0.5f, "t1"), Sub(SubType::CriticalChance, 0.1f)};
    item.MainStatRollFactor = 0.75f;
    item.ItemEffectRollFactor = 0.3f;
    item.BlueprintLinkId = 5;
    item.AmountReforged = 2;
    item.ReperkIndex = 1;
    item.ItemPerks = {{7, 0.5f}, {9, 0.125f}};
    return item;
}

// Written from the key list of the item record, in its member order, as
// the table records are written: nulls and default values left out.
constexpr const char* StoredItemJson =
    R"({"uid":77,"item_id":12,"ilvl":31,"pu_ilvl":4,"rarity":4,"new":true,)"
    R"("obt":"2026-03-04T05:06:07Z","ms":{"rf":0.25},"ss":[{"rf":0.5,"tr":"t1","sst":3},{"rf":0.1,"tr":"","sst":6}],)"
    R"("msrf":0.75,"ierf":0.3,"bli":5,"aref":2,"repind":1,)"
    R"("ip":[{"Key":7,"Value":0.5},{"Key":9,"Value":0.125}]})";

// The same item with every member written (default values included).
constexpr const char* StoredItemJsonWithDefaults =
    R"({"uid":77,"item_id":12,"ilvl":31,"pu_ilvl":4,"rarity":4,"new":true,"lock":false,)"
    R"("obt":"2026-03-04T05:06:07Z","ms":{"rf":0.25},"ss":[{"rf":0.5,"tr":"t1","sst":3},{"rf":0.1,"tr":"","sst":6}],)"
    R"("msrf":0.75,"ierf":0.3,"bli":5,"ali":0,"aaa":0,"aref":2,"arep":0,"repind":1,)"
    R"("ip":[{"Key":7,"Value":0.5},{"Key":9,"Value":0.125}]})";

// Checks the text, then reads it back and writes it again, so a member lost on reading shows up
// even where Equals does not compare it, as with the perks.
TEST(ItemRecord, StoredFormRoundTripsByteForByte)
{
    const std::string text = VelkoCore::JsonExtensions::SerializeToJson(StoredItem(), false, false);
    EXPECT_EQ(text, StoredItemJson);
    const auto back = VelkoCore::JsonExtensions::DeserializeJson<ItemData>(std::string_view(text), false);
    EXPECT_EQ(VelkoCore::JsonExtensions::SerializeToJson(back, false, false), text);
    EXPECT_TRUE(back.Equals(StoredItem()));
    EXPECT_EQ(back.ItemPerks.size(), 2u);
    EXPECT_EQ(back.SubStats[0].TalentReference, "t1");

    // An untouched item still writes its nested object, its two lists and the index: -1 is not the
    // zero value, so a reader has to be told it.
    ItemData fresh;
    EXPECT_EQ(VelkoCore::JsonExtensions::SerializeToJson(fresh, false, false), R"({"ms":{},"ss":[],"repind":-1,"ip":[]})");

    // Default values are written here but nulls are not, which is why the fresh item below has no
    // "msrf": its new roll factor is unset, not zero.
    ser::JsonOptions all;
    all.includeNull = false;
    const ser::Json full = ser::ToJson(StoredItem(), all);
    EXPECT_EQ(full.dump(), StoredItemJsonWithDefaults);
    EXPECT_TRUE(ser::FromJson<ItemData>(full, all).Equals(StoredItem()));
    EXPECT_EQ(ser::ToJson(fresh, all).dump(),
              R"({"uid":0,"item_id":0,"ilvl":0,"pu_ilvl":0,"rarity":0,"new":false,"lock":false,)"
              R"("obt":"0001-01-01T00:00:00","ms":{"rf":0.0},"ss":[],"ierf":0.0,"bli":0,"ali":0,"aaa":0,)"
              R"("aref":0,"arep":0,"repind":-1,"ip":[]})");
}

TEST(ItemRecord, TheOlderRollFactorCountsOnlyWithoutTheNewOne)
{
    const auto old = ser::FromJson<ItemData>(ser::Json::parse(R"({"uid":1,"ms":{"rf":0.4}})"));
    EXPECT_FLOAT_EQ(old.EffectiveMainStatRollFactor(), 0.4f);
    const auto both = ser::FromJson<ItemData>(ser::Json::parse(R"({"uid":1,"ms":{"rf":0.4},"msrf":0.9})"));
    EXPECT_FLOAT_EQ(both.EffectiveMainStatRollFactor(), 0.9f);
}

TEST(ItemRecord, BadStoredItemsThrowAClearError)
{
    // The inputs are an object in place of a list, a number in place of a sub stat, and text in
    // place of a float and of an integer. Each has to surface as SerializerError, not as a
    // half-filled item.
    for (const char* bad : {R"({"ss":{"rf":1}})", R"({"ss":[3]})", R"({"ss":[{"rf":"x"}]})", R"({"uid":"abc"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ser::FromJson<ItemData>(ser::Json::parse(bad)), ser::SerializerError);
    }
}

TEST(ItemRecord, EqualityIgnoresPerksCountersAndLinks)
{
    const ItemData a = StoredItem();
    ItemData b = StoredItem();
    // These four members may differ between equal items, and the hash has to leave them out as
    // well, since equal items must hash alike.
    b.ItemPerks.clear();
    b.AmountReforged = 9;
    b.BlueprintLinkId = 0;
    b.ArtifactLinkId = 3;
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    struct Change {
        const char* what;
        std::function<void(ItemData&)> apply;
    };
    // Each entry changes one thing on a new StoredItem, so a failure names the member that
    // equality overlooks. The swap entry shows that sub stats are compared slot by slot, not as a
    // set.
    const std::vector<Change> changes = {
        {"uid", [](ItemData& i) { i.UniqueInstanceId = 1; }},
        {"level", [](ItemData& i) { i.ItemLevel = 1; }},
        {"rarity", [](ItemData& i) { i.Rarity = Rarities::Rare; }},
        {"lock", [](ItemData& i) { i.IsLocked = true; }},
        {"date", [](ItemData& i) { i.ObtainedAt = engine::DateTime(2020, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc); }},
        {"roll factor", [](ItemData& i) { i.MainStatRollFactor = 0.1f; }},
        {"sub stat", [](ItemData& i) { i.SubStats[1].RollFactor = 0.9f; }},
        {"sub stat order", [](ItemData& i) { std::swap(i.SubStats[0], i.SubStats[1]); }},
    };
    for (const Change& c : changes) {
        ItemData changed = StoredItem();
        c.apply(changed);
        EXPECT_FALSE(a.Equals(changed)) << c.what;
    }
    // The free function accepts null pointers: two nulls are equal, and a null differs from an
    // item.
    EXPECT_TRUE(ItemEquals(nullptr, nullptr));
    EXPECT_FALSE(ItemEquals(&a, nullptr));
}

// Writing to the copy's lists must leave the source at 0.5 in both places. The copy also starts as
// not yet computed, so its derived values are worked out anew.
TEST(ItemRecord, ACloneIsEqualAndOwnsItsLists)
{
    const ItemData source = StoredItem();
    const std::shared_ptr<ItemData> copy = source.Clone();
    EXPECT_TRUE(copy->Equals(source));
    copy->SubStats[0].RollFactor = 0.0f;
    copy->ItemPerks[0].Value = 1.0f;
    EXPECT_FLOAT_EQ(source.SubStats[0].RollFactor, 0.5f);
    EXPECT_FLOAT_EQ(source.ItemPerks[0].Value, 0.5f);
    EXPECT_FALSE(copy->HasUpdatedItemData());
}

// Runs without design data: the name is then built from the instance id 3 and the item id 0, and
// the other texts build on that name.
TEST(ItemRecord, NamesWithoutATemplate)
{
    ItemData item;
    item.UniqueInstanceId = 3;
    EXPECT_EQ(item.GetItemName(), "Item 3 0");
    EXPECT_EQ(item.ToString(), "Item(3)[Item 3 0]");
    EXPECT_EQ(item.SortOrder(), 3);
    EXPECT_EQ(item.GetRuntimeTooltipLeft(), "~<color=#FFFFFFFF>Item 3 0</color>");
}

TEST(Statistics, FormatsAndEquality)
{
    MainStat damage;
    damage.MainStatType = MainType::Damage;
    // Damage shows both ends of its range as whole numbers, so 12.4 and 30.6 become 12 and 31.
    // FireRate below shows its StatValue with one decimal instead.
    damage.MinMaxValue = {12.4f, 30.6f};
    EXPECT_EQ(damage.GetFormattedValue(), "12-31");
    MainStat fireRate;
    fireRate.MainStatType = MainType::FireRate;
    fireRate.StatValue = 2.5f;
    EXPECT_EQ(fireRate.GetFormattedValue(), "2.5");
    EXPECT_EQ(fireRate.GetRoundBy(), 1);
    MainStat strength;
    strength.MainStatType = MainType::Strength;
    EXPECT_EQ(strength.GetFormattedValue(), "");
    SubStat health = Sub(SubType::Health, 0);
    health.StatValue = 80.4f;
    EXPECT_EQ(health.GetFormattedValue(), "80");
    EXPECT_EQ(Sub(SubType::REMOVED, 0).GetFormattedValue(), "");
    // 40 stands for a stored type that the enum does not name; it has to give an empty text, as
    // REMOVED does.
    EXPECT_EQ(Sub(static_cast<SubType>(40), 0).GetFormattedValue(), "");

    // The talent reference and both scaling members are outside sub stat equality and its hash,
    // whereas StatValue counts, as the change to 1 shows.
    SubStat a = Sub(SubType::Armor, 0.5f, "x");
    SubStat b = Sub(SubType::Armor, 0.5f, "y");
    b.ScalePerItemLevel = 3;
    b.ScalePerItemLevelCurve = std::make_shared<AnimationCurve>();
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    b.StatValue = 1;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(a.Equals(damage)) << "different classes";
    EXPECT_TRUE(StatisticEquals(nullptr, nullptr));
}

// Item rules against design data with a linear curve c(L) = L / 100.
class ItemStats : public LiveItemData {
protected:
    // Rebuilds the design data for each test, so tests may edit templates, caps and ranges in
    // place without putting them back.
    void SetUp() override
    {
        LiveItemData::SetUp();
        // Both tangents equal the slope between the keys, 1 / 100 = 0.01, which makes the
        // interpolation a straight line; other tangents would bend it and spoil the expected
        // numbers.
        auto curve = std::make_shared<AnimationCurve>(AnimationCurve{{{0, 0, 0.01f, 0.01f}, {100, 1, 0.01f, 0.01f}}});
        auto prefab = std::make_shared<ItemPrefabData>();
        prefab->Id = 1;
        prefab->Name = "Cap";
        prefab->ItemType = ItemTypes::Helmet;
        prefab->MainStat = std::make_shared<MainStat>();
        prefab->MainStat->MainStatType = MainType::Health;
        prefab->MainStat->MinMaxValue = {10, 20};
        prefab->MainStat->ScalePerItemLevelCurve = curve;
        Item().Items[ItemTypes::Helmet] = {prefab};
        Item().CachedItemDict.clear();
        // One power-up on a helmet is worth half a level: four of them move level 20 to 22.
        Item().PowerUpItemLevelSlots[ItemTypes::Helmet] = 0.5f;
        SubStat tier0 = Sub(SubType::Health, 0);
        tier0.MinMaxValue = {1, 3};
        tier0.ScalePerItemLevelCurve = curve;
        SubStat tier3 = Sub(SubType::Health, 0);
        tier3.MinMaxValue = {2, 4};
        tier3.ScalePerItemLevelCurve = curve;
        // Tiers 1 and 2 are left out on purpose, so a level that reads one of them has to fall
        // back to tier 0.
        Item().SubStats = {{0, {tier0}}, {3, {tier3}}};
        Item().SubStatTypeMaxLevelCap.clear();
        // Without an entry for its rarity a roll is limited just by 1; tests that want a narrower
        // range add it themselves.
        Item().RollFactorByRarity.clear();
        Item().AllItemPerks = {std::make_shared<ItemPerk>(ItemPerk{7, "Sharp", std::make_shared<StatsBoostItemPerkAction>()})};
    }

    // Makes an uncomputed item of template 1, without sub stats, perks or power-ups.
    static ItemData Cap(std::int32_t level, Rarities rarity, float roll)
    {
        ItemData item;
        item.UniqueInstanceId = 1;
        item.ItemId = 1;
        item.ItemLevel = level;
        item.Rarity = rarity;
        item.MainStatRollFactor = roll;
        return item;
    }
};

TEST_F(ItemStats, MainStatScalesByLevelRarityAndPowerUps)
{
    struct Case {
        const char* what;
        std::int32_t level;
        std::int32_t powerUps;
        Rarities rarity;
        float roll;
        glm::vec2 range;
        float value;
    };
    // min = x·m + x·m·c·(L − 1), c = L / 100; value = min + (max − min)·roll.
    const std::vector<Case> cases = {
        {"epic level 20", 20, 0, Rarities::Epic, 0.5f, {48, 96}, 72.0f},
        {"legendary level 20", 20, 0, Rarities::Legendary, 0.5f, {57.6f, 115.2f}, 86.4f},
        {"4 power-ups at weight 0.5", 20, 4, Rarities::Epic, 0.5f, {56.2f, 112.4f}, 84.3f},
        {"roll above the range counts as its top", 20, 0, Rarities::Epic, 3.0f, {48, 96}, 96.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemData item = Cap(c.level, c.rarity, c.roll);
        item.PowerUpItemLevel = c.powerUps;
        // No UpdateItemData call is needed before this: the getter computes the item on first use,
        // so level, rarity and power-ups have to be set by now.
        const MainStat& stat = item.GetMainStat();
        EXPECT_NEAR(stat.MinMaxValue.x, c.range.x, 1e-3);
        EXPECT_NEAR(stat.MinMaxValue.y, c.range.y, 1e-3);
        EXPECT_FLOAT_EQ(stat.StatValue, c.value);
        EXPECT_EQ(stat.MainStatType, MainType::Health);
    }
    // An entry for the rarity caps the roll, so 0.9 counts as 0.4. A new item is made after the
    // change because an item already computed would keep its old values.
    Item().RollFactorByRarity[Rarities::Epic] = {0.2f, 0.4f};
    ItemData limited = Cap(20, Rarities::Epic, 0.9f);
    EXPECT_FLOAT_EQ(limited.GetMainStat().StatValue, 67.2f);  // 48 + 48 · 0.4
}

TEST_F(ItemStats, SubStatsUseTheirTierCapAndIgnorePowerUps)
{
    struct Case {
        const char* what;
        std::int32_t level;
        std::int32_t powerUps;
        std::optional<std::int32_t> cap;
        float value;
    };
    // The cap lowers the level used for scaling but not the tier: with cap 12 the level 20 item
    // keeps the tier 3 pair (2, 4), and 2 + 2 · 0.12 · 11 = 4.64. In the last row 1.72 + 3.44 ·
    // 0.25 = 2.58, and the expected 2.6 is that figure to one decimal.
    const std::vector<Case> cases = {
        {"tier 3 at level 20", 20, 0, std::nullopt, 12.0f},     // (9.6, 19.2) at 0.25
        {"power-ups do not count", 20, 6, std::nullopt, 12.0f},
        {"capped at level 12", 20, 0, 12, 5.8f},                 // (4.64, 9.28) at 0.25
        {"level 9 reads tier 1, missing: tier 0", 9, 0, std::nullopt, 2.6f},  // (1.72, 5.16) at 0.25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cap table is shared by all rows, so a cap set for one row has to go before the next.
        Item().SubStatTypeMaxLevelCap.clear();
        if (c.cap) Item().SubStatTypeMaxLevelCap[SubType::Health] = *c.cap;
        ItemData item = Cap(c.level, Rarities::Epic, 0.5f);
        item.PowerUpItemLevel = c.powerUps;
        item.SubStats = {Sub(SubType::Health, 0.25f), Sub(SubType::Strength, 0.5f)};
        // Strength has no definition in any tier; its value is set by hand to show that
        // recomputation passes over attributes instead of zeroing them.
        item.SubStats[1].StatValue = 7;
        item.UpdateItemData();
        EXPECT_NEAR(item.SubStats[0].StatValue, c.value, 1e-4);
        EXPECT_FLOAT_EQ(item.SubStats[1].StatValue, 7) << "attribute sub stats keep their value";
    }
}

TEST_F(ItemStats, PowerLevel)
{
    // T = 20, r = 0.5, c = 0.2; sub: 0.33·20 + (20 − 6.6)·0.25·0.2 = 7.27;
    // ceil(7.27·0.5 + (0.5·20·0.2 + 20)·1) = ceil(25.635) = 26.
    ItemData item = Cap(20, Rarities::Epic, 0.5f);
    // The sub stat's share is halved before it is added: 7.27 · 0.5 = 3.635, and 3.635 + 22 =
    // 25.635.
    item.SubStats = {Sub(SubType::Health, 0.25f)};
    EXPECT_EQ(item.GetPowerLevel(), 26);

    // No perks, no sub stats, roll 0: ceil(T·m).
    ItemData bare = Cap(20, Rarities::Mythic, 0.0f);
    // Mythic has m = 1.5, so 20 · 1.5 = 30; with roll 0 the main stat adds nothing on top.
    EXPECT_EQ(bare.GetPowerLevel(), 30);

    // One perk of roll 0.5: p = 6.6; (6.6 + 13.4·0.5)·0.5 = 6.65 → ceil(36.65).
    ItemData perked = Cap(20, Rarities::Mythic, 0.0f);
    perked.ItemPerks = {{7, 0.5f}, {99, 1.0f}};  // 99 names no perk and is left out
    // Recomputed without the perk-slot fill: that would drop the pairs, which
    // no perk pool lists and no power-up opened.
    perked.UpdateItemData(false);
    EXPECT_EQ(perked.GetPowerLevel(), 37);
    // Fully powered (T = 35) with 3 missing perks predicted at roll 1:
    // (23.275 + 3·35)·0.5 + 35·1.5 = 116.6375 → 117.
    EXPECT_EQ(perked.MissingPerks(), 3);
    // The known perk keeps its roll of 0.5: 11.55 + 23.45 · 0.5 = 23.275 at T = 35. The argument
    // is the roll assumed for the perks still missing, each counting the full 35 at roll 1.
    EXPECT_EQ(perked.GetPotentialPowerLevel(1.0f), 117);

    // With zero upgrades per perk there are no perk slots, so both counts are 0 even though the
    // item still stores pairs.
    Item().ItemUpgradePerPerk = 0;
    EXPECT_EQ(perked.MissingPerks(), 0);
    EXPECT_EQ(perked.PerkAmount(), 0);
}

// A stat-boost perk of fixed values, one entry per kind.
std::shared_ptr<ItemPerk> StatPerk(std::int32_t id, std::vector<std::pair<StatsBoostTypes, float>> boosts)
{
    auto action = std::make_shared<StatsBoostItemPerkAction>();
    for (const auto& [kind, value] : boosts) {
        ItemPerkValueData data;
        // Equal ends make the value independent of the roll, so a test can give the pair any roll
        // and still know the sum.
        data.MinValue = data.MaxValue = value;
        action->StatsBoostDict[kind] = data;
    }
    return std::make_shared<ItemPerk>(ItemPerk{id, "Stat " + std::to_string(id), action});
}

TEST_F(ItemStats, PerkObjectsAreBoundToTheItemAndTheirSumsSetThePerkLevel)
{
    auto skill = std::make_shared<SkillBoostItemPerkAction>();
    // This perk names no skill and rolls between 1 and 3, so its roll of 0.5 gives 2.
    skill->BoostType = SkillBoostTypes::Cooldown;
    skill->StatValue.MinValue = 1;
    skill->StatValue.MaxValue = 3;
    skill->StatValue.ValueType = ValueType::MinMax;
    auto otherSkill = std::make_shared<SkillBoostItemPerkAction>();
    otherSkill->BoostType = SkillBoostTypes::Cooldown;
    // Naming a skill keeps this perk's 10 out of the general cooldown sum; were it counted, the
    // sum below would be 12.
    otherSkill->SkillType = "GrenadeSkill";
    otherSkill->StatValue.MinValue = otherSkill->StatValue.MaxValue = 10;
    // Perk 2 is defined but not carried by the item, so its item level must not reach the sum.
    // Perk 5 has no action and therefore nothing to copy.
    Item().AllItemPerks = {StatPerk(1, {{StatsBoostTypes::ItemLevel, 2.5f}, {StatsBoostTypes::Armor, 4}}),
                           StatPerk(2, {{StatsBoostTypes::ItemLevel, 1.0f}}),
                           std::make_shared<ItemPerk>(ItemPerk{3, "Quick", skill}),
                           std::make_shared<ItemPerk>(ItemPerk{4, "Grenadier", otherSkill}),
                           std::make_shared<ItemPerk>(ItemPerk{5, "Named only"})};

    ItemData item = Cap(20, Rarities::Epic, 0.5f);
    // Two pairs that yield no object, 5 and 99, sit between valid ones, so leaving them out must
    // neither stop the loop nor shift a roll onto the wrong perk.
    item.ItemPerks = {{1, 0.3f}, {5, 0.1f}, {3, 0.5f}, {99, 1.0f}, {4, 0.0f}};
    item.UpdateItemData(false);
    const auto& perks = item.GetItemPerks();
    ASSERT_EQ(perks.size(), 3u) << "a perk without a prototype and an unknown id are left out";
    const std::vector<std::int32_t> ids = {perks[0]->ItemPerkId, perks[1]->ItemPerkId, perks[2]->ItemPerkId};
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 3, 4})) << "slot order";
    for (const auto& perk : perks) {
        // Compared by address, because an equal copy of the item would satisfy Equals but would
        // not be the item the perk belongs to.
        EXPECT_EQ(perk->ItemData.get(), &item) << "bound to this item";
        ASSERT_NE(perk->Prefab, nullptr);
        EXPECT_EQ(perk->Prefab->PerkId, perk->ItemPerkId);
        // The owner and the roll are kept on the perk object, so sharing the prototype would let
        // one item overwrite the values of another.
        EXPECT_NE(perk.get(), perk->Prefab->ItemPerkAction.get()) << "a copy, not the prototype";
    }
    EXPECT_FLOAT_EQ(perks[1]->RollValue, 0.5f);
    EXPECT_EQ(item.GetItemPerkAs<StatsBoostItemPerkAction>().size(), 1u);
    EXPECT_EQ(item.GetItemPerkAs<SkillBoostItemPerkAction>().size(), 2u);
    EXPECT_FLOAT_EQ(item.SumItemPerkStatsBoost(StatsBoostTypes::Armor), 4);
    EXPECT_FLOAT_EQ(item.SumItemPerkStatsBoost(StatsBoostTypes::Health), 0);
    EXPECT_FLOAT_EQ(item.SumItemPerkSkillBoost(SkillBoostTypes::Cooldown), 2) << "any-skill perks only, at their roll";
    EXPECT_FLOAT_EQ(item.SumItemPerkSkillBoost(SkillBoostTypes::Damage), 0);
    EXPECT_EQ(item.PerkItemLevel(), 2) << "2.5 rounds half to even";
    EXPECT_EQ(item.TotalItemLevel(), 22);

    auto shared = std::make_shared<ItemData>(item);
    // The empty Body slot holds a null pointer, which the sum has to skip.
    const std::map<ItemTypes, std::shared_ptr<ItemData>> equipped = {{ItemTypes::Helmet, shared}, {ItemTypes::Body, nullptr}};
    EXPECT_FLOAT_EQ(ItemDataExtensions::GetStatsPerkValue(equipped, StatsBoostTypes::Armor), 4);
    // The same item listed twice counts twice, 4 + 4 = 8: the sum does not look for duplicates.
    EXPECT_FLOAT_EQ(ItemDataExtensions::GetStatsPerkValue(std::vector<std::shared_ptr<ItemData>>{shared, shared},
                                                          StatsBoostTypes::Armor), 8);

    ItemData copy = item;  // a copy makes its own objects, bound to itself
    ASSERT_EQ(copy.GetItemPerks().size(), 3u);
    // Had the copy taken over the source's perk objects, they would still point to the source and
    // would dangle once it is gone.
    EXPECT_EQ(copy.GetItemPerks()[0]->ItemData.get(), &copy);

    // The rounding table: the ItemLevel sum to the nearest integer, halves to even.
    struct Case {
        std::vector<float> values;
        std::int32_t level;
    };
    // The pair 1.5 and 1.0 shows that the sum is rounded, not each perk: 2.5 gives 2, whereas
    // rounding first would give 2 + 1 = 3. The negative case goes to the even -2.
    for (const Case& c : {Case{{2.5f}, 2}, Case{{3.5f}, 4}, Case{{2.4f}, 2}, Case{{2.6f}, 3}, Case{{1.5f, 1.0f}, 2},
                          Case{{0.5f}, 0}, Case{{-1.5f}, -2}, Case{{}, 0}}) {
        std::vector<std::shared_ptr<ItemPerk>> definitions;
        ItemData perked = Cap(20, Rarities::Epic, 0.5f);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const auto id = static_cast<std::int32_t>(10 + i);
            definitions.push_back(StatPerk(id, {{StatsBoostTypes::ItemLevel, c.values[i]}}));
            perked.ItemPerks.push_back({id, 0.5f});
        }
        // The definitions have to be in place before the recomputation, which looks up each pair's
        // id; ids it cannot find would be left out and the level would be 0.
        Item().AllItemPerks = definitions;
        perked.UpdateItemData(false);
        EXPECT_EQ(perked.PerkItemLevel(), c.level) << "sum of " << c.values.size() << " perks, first "
                                                   << (c.values.empty() ? 0.0f : c.values[0]);
    }
}

TEST_F(ItemStats, SubStatRangesComeFromTheBlueprintThenTheTemplateThenTheTier)
{
    const std::shared_ptr<ItemPrefabData> prefab = Item().Items[ItemTypes::Helmet][0];
    auto curve = prefab->MainStat->ScalePerItemLevelCurve;
    // Gives each guaranteed range the same curve as the tier lists, so the factor 1 + 0.2 · 19 =
    // 4.8 holds for every source and the result tells which range was read.
    const auto stat = [&](float lo, float hi) {
        Statistic s;
        s.MinMaxValue = {lo, hi};
        s.ScalePerItemLevelCurve = curve;
        return s;
    };
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->InternalBlueprintId = 77;
    blueprint->ItemId = 1;
    // The blueprint is rare while the tested items are epic, so it applies through the link id 77
    // and not by matching the item.
    blueprint->Rarity = Rarities::Rare;
    auto craft = manager->CraftManager();
    ASSERT_NE(craft, nullptr);
    craft->DefaultBlueprints = {blueprint};

    // Level 20 (tier 3), epic (m = 1), c = 0.2: a range (x, y) scales to
    // (4.8·x, 4.8·y); the sub stat's roll is 0.25.
    struct Case {
        const char* what;
        std::optional<Blueprint::GuaranteedSubStatMap> blueprintOverride;
        ItemPrefabData::GuaranteedSubStatMap templateGuaranteed;
        std::int32_t link;
        float value;
    };
    // With roll 0.25 a pair (x, 2x) ends at 4.8 · 1.25 · x = 6x: 12 for x = 2, 60 for 10 and 120
    // for 20. The first row has a link but no override, so a linked blueprint without ranges must
    // fall through. The row with an empty entry reads (1, 3) although tier 3 exists: 4.8 + 9.6 ·
    // 0.25 = 7.2.
    const Case cases[] = {
        {"the tier list without guaranteed ranges", std::nullopt, {}, 77, 12.0f},  // (2, 4)
        {"the template's range for the tier", std::nullopt, {{SubType::Health, {{3, stat(10, 20)}}}}, 0, 60.0f},
        {"the template's tier-0 range for a missing tier", std::nullopt, {{SubType::Health, {{0, stat(5, 10)}}}}, 0, 30.0f},
        {"an empty template entry: the first tier-0 template", std::nullopt, {{SubType::Health, {}}}, 0, 7.2f},  // (1, 3)
        {"the linked blueprint before the template", Blueprint::GuaranteedSubStatMap{{SubType::Health, {{3, stat(20, 40)}}}},
         {{SubType::Health, {{3, stat(10, 20)}}}}, 77, 120.0f},
        {"an unlinked blueprint is not read", Blueprint::GuaranteedSubStatMap{{SubType::Health, {{3, stat(20, 40)}}}},
         {{SubType::Health, {{3, stat(10, 20)}}}}, 0, 60.0f},
        {"a blueprint without the type: the template", Blueprint::GuaranteedSubStatMap{{SubType::Armor, {{3, stat(20, 40)}}}},
         {{SubType::Health, {{3, stat(10, 20)}}}}, 77, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Blueprint and template are the live shared objects, so both are set in every row;
        // otherwise a range from the row before would take part.
        blueprint->OverrideGuaranteedSubStats = c.blueprintOverride;
        prefab->GuaranteedSubStats = c.templateGuaranteed;
        ItemData item = Cap(20, Rarities::Epic, 0.5f);
        item.BlueprintLinkId = c.link;
        item.SubStats = {Sub(SubType::Health, 0.25f)};
        item.UpdateItemData(false);
        // If recomputation had linked the item to a blueprint, the row would no longer show what
        // the template alone gives.
        if (c.link == 0) {
            ASSERT_EQ(item.BlueprintLinkId, 0) << "the epic item has no blueprint of its own";
        }
        EXPECT_NEAR(item.SubStats[0].StatValue, c.value, 1e-3);
    }
}

TEST_F(ItemStats, DamagePerSecondNeedsAWeaponBody)
{
    ItemData cap = Cap(20, Rarities::Epic, 0.5f);
    EXPECT_FLOAT_EQ(cap.DamagePerSecond(), 0.0f) << "not a weapon body";

    auto body = std::make_shared<WeaponBodyItemPrefabData>();
    body->Id = 2;
    body->ItemType = ItemTypes::Body;
    body->FireRate = 4;
    body->MainStat = std::make_shared<MainStat>();
    body->MainStat->MainStatType = MainType::Damage;
    body->MainStat->MinMaxValue = {10, 20};
    Item().Items[ItemTypes::Body] = {body};
    // The cap above has already caused a template lookup, so the cache may have been filled before
    // id 2 existed.
    Item().CachedItemDict.clear();
    // At level 1 the factor L − 1 is 0, so the range stays (10, 20) and the body needs no curve.
    ItemData gun = Cap(1, Rarities::Epic, 0.5f);
    gun.ItemId = 2;
    const glm::vec2 damage = gun.MinMaxDamage();
    // The lower end is the rolled value, 10 + 10 · 0.5 = 15, while the upper end stays at the top
    // of the range.
    EXPECT_FLOAT_EQ(damage.x, 15.0f);
    EXPECT_FLOAT_EQ(damage.y, 20.0f);
    EXPECT_FLOAT_EQ(gun.DamagePerSecond(), 70.0f) << "(15 + 20) / 2 x 4 shots a second";
}

TEST_F(ItemStats, StatTypeNamesAreLocalizedOrSpaced)
{
    Item().MainStatTypesLocalized.clear();
    Item().SubStatTypesLocalized.clear();
    // The id starts with a text so that the check below proves it is cleared, not merely left
    // empty.
    VelkoLocalizationId id("stale");
    EXPECT_EQ(MainStat::GetLocalizedMainStatType(MainType::EnergyRegen, id), "Energy Regen");
    EXPECT_TRUE(id.LocalizationId.empty()) << "no localized name: an empty id";
    EXPECT_EQ(SubStat::GetLocalizedSubStatType(SubType::CriticalChance, id), "Critical Chance");
    EXPECT_EQ(SubStat::GetLocalizedSubStatType(SubType::REMOVED, id), "REMOVED") << "acronyms kept";
    Item().MainStatTypesLocalized[MainType::Health] = VelkoLocalizationId("");
    EXPECT_EQ(MainStat::GetLocalizedMainStatType(MainType::Health, id), "Health") << "an empty id counts as none";
    Item().SubStatTypesLocalized[SubType::Armor] = VelkoLocalizationId("stat_armor");
    // The returned name is ignored; this call is made for the id it writes to its second argument.
    SubStat::GetLocalizedSubStatType(SubType::Armor, id);
    EXPECT_EQ(id.LocalizationId, "stat_armor") << "the localized entry's id is handed out";
}

TEST_F(ItemStats, StatTextsCountUpOnTheGameManagerWithTheGainBeside)
{
    // Set before the component is added so that the manager starts with an empty module list. The
    // member is static, so it is reset at the end to keep it from later tests.
    GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    auto* mainText = engine::GameObject::Create("Main")->AddComponent<engine::ui::Text>();
    auto* damageText = engine::GameObject::Create("Damage")->AddComponent<engine::ui::Text>();
    auto* subText = engine::GameObject::Create("Sub")->AddComponent<engine::ui::Text>();

    MainStat health;
    health.MainStatType = MainType::Health;
    health.StatValue = 120;
    MainStat gain;
    gain.MainStatType = MainType::Health;
    gain.StatValue = 15;
    health.LerpValue(mainText, 0.2f, &gain);
    MainStat damage;
    damage.MainStatType = MainType::Damage;
    damage.MinMaxValue = {10, 25};
    // Without a gain the text has no bracketed part.
    damage.LerpValue(damageText, 0.2f);
    SubStat crit = Sub(SubType::CriticalChance, 0);
    crit.StatValue = 2.5f;
    SubStat critGain = Sub(SubType::CriticalChance, 0);
    critGain.StatValue = 0.5f;
    crit.TextLerpValue(subText, 0.2f, &critGain);
    // The frames have to cover the 0.2 duration, or the texts would still show a value on the way.
    // The stats and gains passed by address stay in scope until then.
    engine.StepFrames(30);

    EXPECT_EQ(mainText->text(), "120 (<color=#00FF00FF>15</color>)");
    EXPECT_EQ(damageText->text(), "10-25") << "the range, each end with the type's decimals";
    EXPECT_EQ(subText->text(), "2.5 (<color=#00FF00FF>0.5</color>)");
    GameManager::CustomModuleList = nullptr;
}

// Covers four states in turn: values out of range, a template replaced by the fallback, a template
// that cannot be found, and a sub stat type without a definition.
TEST_F(ItemStats, RecomputationClampsPowerUpsAndUsesTheFallbackTemplate)
{
    ItemData item = Cap(20, Rarities::Epic, 0.5f);
    item.PowerUpItemLevel = 40;
    // An index without a value is brought back to -1, the same value an untouched item stores.
    item.ReperkIndex.reset();
    item.UpdateItemData();
    EXPECT_EQ(item.PowerUpItemLevel, Game().MaxUpgradePowerLevel);
    EXPECT_EQ(item.ReperkIndex, -1);

    Item().FallbackItem[ItemTypes::Helmet] = ItemId{1};
    ItemData lost = Cap(20, Rarities::Epic, 0.5f);
    lost.ItemId = 404;
    // The fallback type is what lets an item with an unknown id pick a template. Recomputation
    // then rewrites ItemId itself, from 404 to 1, and the stats follow as for any epic cap of
    // level 20.
    lost.SetFallbackItemType(ItemTypes::Helmet);
    lost.UpdateItemData();
    EXPECT_EQ(lost.ItemId, 1);
    EXPECT_EQ(lost.GetItemName(), "Cap");
    EXPECT_FLOAT_EQ(lost.GetMainStat().StatValue, 72.0f);

    engine::LogCapture log;
    // No fallback type is set on this item, so the helmet entry added above does not apply.
    // Recomputation logs and stops early, which is why the 40 power-ups are not clamped here as
    // they were for the first item.
    ItemData missing = Cap(20, Rarities::Epic, 0.5f);
    missing.ItemId = 405;
    missing.PowerUpItemLevel = 40;
    missing.UpdateItemData();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Prefab not found for item id 405 (obj=Item(1)[Item 1 405])"));
    EXPECT_EQ(missing.PowerUpItemLevel, 40) << "the stored data stays as it was";
    EXPECT_FLOAT_EQ(missing.GetMainStat().StatValue, 0.0f);

    ItemData unknownSub = Cap(20, Rarities::Epic, 0.5f);
    // Neither tier defines Armor, so the error is logged and the value 5 set beforehand stays.
    unknownSub.SubStats = {Sub(SubType::Armor, 0.5f)};
    unknownSub.SubStats[0].StatValue = 5;
    unknownSub.UpdateItemData();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Substat type 10 not found"));
    EXPECT_FLOAT_EQ(unknownSub.SubStats[0].StatValue, 5);
}

TEST_F(ItemStats, AttributeMainStatsAreRefused)
{
    // The shared template is changed before the item exists, because the item reads the type when
    // its main stat is first computed. An attribute type then logs an error and leaves the value
    // at 0 instead of throwing.
    Item().Items[ItemTypes::Helmet][0]->MainStat->MainStatType = MainType::Intelligence;
    engine::LogCapture log;
    ItemData item = Cap(20, Rarities::Epic, 0.5f);
    EXPECT_FLOAT_EQ(item.GetMainStat().StatValue, 0.0f);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "out of range"));
}

}  // namespace
}  // namespace Valdrenn::testing
