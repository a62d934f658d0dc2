// Perk slots: the fill up to the power-up's slot count, the pools a slot
// draws from (unique perks on the last slot only), validation against the
// pools, and the blueprint link with its effect roll.

#include "items/tests/GenerationFixture.h"

#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerk.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/Blueprint.h"
#include "items/WeaponBodyItemPrefabData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

std::shared_ptr<ItemPerk> Perk(std::int32_t id, bool unique = false, Rarities rarities = static_cast<Rarities>(31),
                               float weight = 1.0f)
{
    auto perk = std::make_shared<ItemPerk>();
    perk->PerkId = id;
    perk->Name = "Perk " + std::to_string(id);
    perk->IsUniquePerk = unique;
    perk->AvailableRarities = rarities;
    perk->DropWeight = weight;
    return perk;
}

class ItemPerks : public GenerationFixture {
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        // Two slots: power-ups 5 and 10 open slot 0 and slot 1 (the unique slot).
        Game().MaxUpgradePowerLevel = 10;
        Item().ItemUpgradePerPerk = 5;
        Item().ItemGlobalPerks = {Perk(1), Perk(2), Perk(9, true)};
        Item().ItemTypePerks = {{ItemTypes::Helmet, {Perk(3, false, Rarities::Epic)}}};
        Item().ItemIdPerks = {{ItemId{1}, {Perk(4)}}};
    }

    ItemData Helmet(Rarities rarity = Rarities::Common, std::int32_t powerUps = 0)
    {
        ItemData item;
        item.ItemId = 1;
        item.Rarity = rarity;
        item.PowerUpItemLevel = powerUps;
        return item;
    }

    static std::vector<std::int32_t> Ids(const ItemData& item)
    {
        std::vector<std::int32_t> ids;
        for (const auto& slot : item.ItemPerks) ids.push_back(slot.Key);
        return ids;
    }
};

TEST_F(ItemPerks, SlotsDrawFromTheirPoolsByWeight)
{
    struct Case {
        const char* what;
        Rarities rarity;
        std::int32_t slot;
        std::vector<ItemData::PerkSlot> held;
        double draw;
        std::int32_t expected;  // 0: no perk
    };
    // Candidates of slot 0 for a Common helmet, in pool order: 1, 2 (global), 4 (template).
    const Case cases[] = {
        {"first candidate", Rarities::Common, 0, {}, 0.0, 1},
        {"last candidate", Rarities::Common, 0, {}, 1.0, 4},
        {"the slot's rarity opens the slot pool", Rarities::Epic, 0, {}, 0.7, 3},
        {"a perk another slot holds is left out", Rarities::Common, 0, {{7, 0.f}, {1, 0.5f}}, 0.0, 2},
        {"a slot may roll its own perk again", Rarities::Common, 0, {{1, 0.5f}}, 0.0, 1},
        {"the last slot takes only the unique perk", Rarities::Common, 1, {}, 0.0, 9},
        {"the unique perk held elsewhere leaves the last slot empty", Rarities::Common, 1, {{9, 0.f}}, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemData item = Helmet(c.rarity);
        item.ItemPerks = c.held;
        ScriptedRandom rnd;
        if (c.expected != 0) rnd.doubles = {c.draw};
        const auto perk = item.GenerateRandomItemPerk(c.slot, rnd, nullptr);
        EXPECT_EQ(perk ? perk->PerkId : 0, c.expected);
        EXPECT_TRUE(rnd.doubles.empty());
    }
}

TEST_F(ItemPerks, ExcludedRarityLimitedAndZeroIdPerksAreNeverCandidates)
{
    Item().ItemGlobalPerks = {Perk(0), Perk(1, false, Rarities::Legendary), Perk(2), Perk(9, true)};
    Item().ItemIdPerks.clear();
    ItemData item = Helmet(Rarities::Rare);
    const std::vector<std::shared_ptr<ItemPerk>> offered = {Item().ItemGlobalPerks[2]};
    ScriptedRandom rnd;
    EXPECT_EQ(item.GenerateRandomItemPerk(0, rnd, &offered), nullptr) << "no draw is made without a candidate";

    // Pools without any unique perk fill the last slot with ordinary ones.
    Item().ItemGlobalPerks = {Perk(2)};
    rnd.doubles = {0.5};
    const auto perk = item.GenerateRandomItemPerk(1, rnd, nullptr);
    ASSERT_NE(perk, nullptr);
    EXPECT_EQ(perk->PerkId, 2);
}

TEST_F(ItemPerks, UpdateFillsGrowsAndShrinksToThePowerUpSlots)
{
    ItemData item = Helmet(Rarities::Common, 10);
    ScriptedRandom rnd;
    // slot 0: perk draw then its roll; slot 1: the unique perk then its roll.
    rnd.doubles = {0.0, 0.25, 0.0, 0.75};
    item.UpdateItemPerks(rnd);
    EXPECT_EQ(Ids(item), (std::vector<std::int32_t>{1, 9}));
    ASSERT_EQ(item.ItemPerks.size(), 2u);
    EXPECT_FLOAT_EQ(item.ItemPerks[0].Value, 0.25f) << "perk rolls are not rounded";
    EXPECT_TRUE(rnd.doubles.empty());

    item.PowerUpItemLevel = 5;
    item.UpdateItemPerks(rnd);
    EXPECT_EQ(Ids(item), (std::vector<std::int32_t>{1})) << "the last pair goes";

    // A slot that nothing can fill ends the fill instead of looping.
    item.PowerUpItemLevel = 10;
    item.ItemPerks.clear();
    Item().ItemGlobalPerks = {Perk(1), Perk(9, true)};
    Item().ItemIdPerks.clear();
    item.ItemPerks = {{9, 0.5f}};
    rnd.doubles = {};
    item.UpdateItemPerks(rnd);
    EXPECT_EQ(Ids(item), (std::vector<std::int32_t>{9}))
        << "slot 1 needs the unique perk, which slot 0 holds already";
}

TEST_F(ItemPerks, ValidationDropsPerksThatLeftThePools)
{
    ItemData item = Helmet(Rarities::Common, 15);
    item.ItemPerks = {{4, 0.1f}, {77, 0.2f}, {3, 0.3f}, {1, 0.4f}};
    item.ValidatePerks();
    EXPECT_EQ(Ids(item), (std::vector<std::int32_t>{4, 3, 1})) << "rarity is not checked here; order kept";

    ItemData other = Helmet();
    other.ItemId = 3;  // a barrel: neither the helmet pool nor template 1's pool
    other.ItemPerks = {{3, 0.f}, {4, 0.f}, {2, 0.f}};
    other.ValidatePerks();
    EXPECT_EQ(Ids(other), (std::vector<std::int32_t>{2}));

    // Design data with no perk pool at all keeps what the player has.
    Item().ItemGlobalPerks.clear();
    Item().ItemTypePerks.clear();
    Item().ItemIdPerks.clear();
    ItemData stored = Helmet(Rarities::Common, 5);
    stored.ItemPerks = {{12, 0.5f}};
    stored.ValidatePerks();
    EXPECT_EQ(Ids(stored), (std::vector<std::int32_t>{12}));
}

// A weapon body's weapon-type pool counts as one of its pools (after the
// global one); other weapon types' pools and other item kinds do not.
TEST_F(ItemPerks, WeaponBodiesAlsoDrawFromAndKeepTheirWeaponTypesPool)
{
    auto rifle = std::make_shared<WeaponBodyItemPrefabData>();
    rifle->Id = 50;
    rifle->Name = "Test Rifle";
    rifle->ItemType = ItemTypes::Body;
    rifle->WeaponType = WeaponTypes::Sniper;
    Item().Items[ItemTypes::Body].push_back(rifle);
    Item().CachedItemDict.clear();
    Item().ItemGlobalPerks = {Perk(1)};
    Item().ItemWeaponTypePerks = {{WeaponTypes::Sniper, {Perk(21)}}, {WeaponTypes::Shotgun, {Perk(22)}}};

    ItemData body = Helmet(Rarities::Common, 5);
    body.ItemId = 50;
    body.ItemPerks = {{21, 0.5f}, {22, 0.5f}};
    body.ValidatePerks();
    EXPECT_EQ(Ids(body), (std::vector<std::int32_t>{21})) << "the sniper pool kept, the shotgun one dropped";

    // Slot 0's candidates, in pool order: 1 (global), then 21 (its weapon type).
    body.ItemPerks.clear();
    for (const auto& [draw, expected] : {std::pair{0.0, 1}, std::pair{1.0, 21}}) {
        ScriptedRandom rnd;
        rnd.doubles = {draw};
        const auto perk = body.GenerateRandomItemPerk(0, rnd, nullptr);
        EXPECT_EQ(perk ? perk->PerkId : 0, expected) << draw;
    }

    ItemData helmet = Helmet(Rarities::Common, 5);
    helmet.ItemPerks = {{21, 0.5f}, {1, 0.5f}};
    helmet.ValidatePerks();
    EXPECT_EQ(Ids(helmet), (std::vector<std::int32_t>{1})) << "not a weapon body: no weapon-type pool";
}

TEST_F(ItemPerks, RecomputationFillsSlotsOpenedByPowerUps)
{
    ItemData item = Helmet(Rarities::Common, 5);
    ScriptedRandom rnd;
    rnd.doubles = {1.0, 0.5};
    item.UpdateItemData(true, std::nullopt, &rnd);
    EXPECT_EQ(Ids(item), (std::vector<std::int32_t>{4}));
    item.UpdateItemData(false, std::nullopt, &rnd);
    EXPECT_EQ(Ids(item), (std::vector<std::int32_t>{4})) << "no fill without updatePerks";
}

class TestItemEffect final : public ItemEffectAction {};

TEST_F(ItemPerks, ABlueprintWithAnEffectLinksTheItemAndRollsLast)
{
    auto craft = manager->CraftManager();
    ASSERT_NE(craft, nullptr);
    auto plain = std::make_shared<Blueprint>();
    plain->InternalBlueprintId = 50;
    plain->ItemId = 1;
    plain->Rarity = Rarities::Rare;
    auto special = std::make_shared<Blueprint>();
    special->InternalBlueprintId = 51;
    special->ItemId = 1;
    special->Rarity = Rarities::Epic;
    special->ItemEffectAction = std::make_shared<TestItemEffect>();
    craft->DefaultBlueprints = {plain, special};
    Template(1).GuaranteedSubStats.clear();

    struct Case {
        Rarities rarity;
        std::vector<double> draws;
        std::int32_t link;
        float effectRoll;
    };
    const Case cases[] = {
        // main roll, 3 type draws, 3 rolls, then the effect roll (0.125 → 0.12, halves to even)
        {Rarities::Epic, {0.5, 0.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.125}, 51, 0.12f},
        // a recipe without an effect still links on the recomputation, with no roll
        {Rarities::Rare, {0.5, 0.0, 0.0, 0.1, 0.2}, 50, 0.0f},
        {Rarities::Common, {0.5, 0.0, 0.1}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rarity));
        ScriptedRandom rnd;
        rnd.doubles.assign(c.draws.begin(), c.draws.end());
        const auto item = Template(1).GenerateItemData(rnd, c.rarity, 12);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(rnd.doubles.empty());
        EXPECT_EQ(item->BlueprintLinkId, c.link);
        EXPECT_FLOAT_EQ(item->ItemEffectRollFactor, c.effectRoll);
    }
    EXPECT_EQ(craft->GetBlueprintFromItemId(0, Rarities::Epic), nullptr);
    EXPECT_EQ(craft->GetBlueprintFromItemId(1, Rarities::Mythic), nullptr) << "rarity must match exactly";
}

}  // namespace
}  // namespace Valdrenn::testing
