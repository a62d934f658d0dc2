// The vendor's items over real item design data: droppable templates, an
// item level range and a vendor rarity table. The stock follows the
// vendor's seed (the same items and prices on every draw of a period, new
// ones after a reset), each price rounds the multiplied sell price up.
#include "screens/shop/tests/ShopScreenFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/records/Stats.h"
#include "framework/SeedRandom.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Valdrenn::testing {
namespace {

// Replaces the item design data with a small known set: four templates for each of three item
// types, all droppable at levels 1 to 50. The stored record fixes the seed at 4242 and the level
// range at 5 to 20. Tests call GenerateVendorItems() and pass the products through Read(), which
// turns them into plain values, so that two draws can be compared as a whole.
class ShopVendorItems : public ShopScreenFixture {
protected:
    void SetUp() override
    {
        ShopScreenFixture::SetUp();
        Game().MaxItemLevel = 50;
        // The ids run on across the types, from 10 to 21, so names and descriptions are unique and
        // a description identifies its template.
        int id = 10;
        for (const ItemTypes type : {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Barrel}) {
            Item().Items[type].clear();
            for (int i = 0; i < 4; ++i) {
                auto prefab = std::make_shared<ItemPrefabData>();
                prefab->Id = id++;
                prefab->Name = "Template " + std::to_string(prefab->Id);
                prefab->Description = "Made for " + std::to_string(prefab->Id);
                prefab->ItemType = type;
                prefab->CanDrop = true;
                prefab->MinMaxItemLevel = {1, 50};
                prefab->MainStat = std::make_shared<MainStat>();
                prefab->MainStat->MainStatType = MainStat::MainStatTypes::Health;
                prefab->MainStat->MinMaxValue = {10, 20};
                Item().Items[type].push_back(prefab);
            }
        }
        // The templates were just replaced, so entries cached for the former ones must not be
        // found any more.
        Item().CachedItemDict.clear();
        auto types = std::make_shared<VelkoCore::DropTable<ItemTypes>>();
        for (const ItemTypes type : {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Barrel}) types->Add(type, 1.0);
        Item().ItemTypeDropTable = types;
        auto rarities = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // Rare is in the table as well, so its absence from the high band is the work of the band
        // and not of this data.
        rarities->Add(Rarities::Rare, 3.0);
        rarities->Add(Rarities::Epic, 2.0);
        rarities->Add(Rarities::Legendary, 1.0);
        Item().VendorItemRarityDropTable = rarities;
        Item().RollFactorByRarity = {{Rarities::Rare, {0.2f, 0.6f}}, {Rarities::Epic, {0.5f, 1.0f}},
                                     {Rarities::Legendary, {0.8f, 1.0f}}};
        // Without a drop table there is no extra offer, and the stock is exactly 3 low-band plus 2
        // high-band items.
        shop->VendorRandomDropTable.reset();
        shop->VendorLowItemsCount = 3;
        shop->VendorHighItemsCount = 2;
        auto record = Record();
        // Two hours ahead of the start, which is where the purchase cooldown of 7200 seconds below
        // comes from.
        record->VendorRefreshTime = Start().AddHours(2);
        record->VendorRandom = 4242;
        record->VendorLevelRange = std::string("5,20");
        Save().StoreUserRecord();
    }
    struct Stock {
        std::string guid, name;
        std::int32_t price, level;
        Rarities rarity;
        // Compares all the fields, so two equal lists hold the same guids, names, prices, levels
        // and rarities in the same order.
        bool operator==(const Stock&) const = default;
    };
    // A product without a currency gets the price -1, and one without an item gets level -1 and
    // rarity None. Such a product then fails the range checks instead of crashing the test here.
    static std::vector<Stock> Read(const std::vector<std::shared_ptr<ShopProductData>>& products)
    {
        std::vector<Stock> stock;
        for (const auto& p : products) {
            const auto item = p->Rewards.empty() ? nullptr : std::dynamic_pointer_cast<ItemData>(p->Rewards.front());
            stock.push_back({p->ProductGuid.value_or(""), p->ProductName, p->Currency ? p->Currency->GetValue() : -1,
                             item ? item->ItemLevel : -1, item ? item->Rarity : Rarities::None});
        }
        return stock;
    }
};

TEST_F(ShopVendorItems, TheItemsFollowTheVendorSeedAndArePricedFromTheirSellPrice)
{
    const auto products = ShopUI::GenerateVendorItems();
    const auto first = Read(products);
    ASSERT_EQ(first.size(), 5u) << "three low-band and two high-band items";
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i].guid, "vs__" + std::to_string(i));
        EXPECT_GE(first[i].level, 5);
        EXPECT_LE(first[i].level, 20);
        const Rarities rarity = first[i].rarity;
        EXPECT_TRUE(rarity == Rarities::Rare || rarity == Rarities::Epic || rarity == Rarities::Legendary);
        // Indices 0 to 2 are the low band and 3 and 4 the high band, as the low-band items come
        // first.
        if (i >= 3) {
            EXPECT_NE(rarity, Rarities::Rare) << "the high band holds Epic and Legendary only";
        }
        const auto item = std::dynamic_pointer_cast<ItemData>(products[i]->Rewards.front());
        const float multiplier = Item().VendorItemRarityMultiplier.at(rarity);
        // The fraction is rounded up: a multiplier of 1.5 on a sell price of 7 gives 10.5 and so
        // 11. The product is taken in double, since a float rounding error next to a whole number
        // could move the result by one.
        EXPECT_EQ(first[i].price, static_cast<std::int32_t>(std::ceil(static_cast<double>(multiplier) * item->GetSellPrice())));
        // The cooldown lasts for the rest of the vendor's period, so a bought item stays bought
        // until the next refresh.
        EXPECT_EQ(products[i]->PurchaseCooldownInSeconds, 7200);
        EXPECT_EQ(products[i]->ProductDescription, item->GetPrefab()->Description);
    }
    // Drawing must leave the stored seed as it was; if a draw moved it on, the second one here
    // would already differ.
    for (int draw = 0; draw < 3; ++draw) EXPECT_EQ(Read(ShopUI::GenerateVendorItems()), first) << "draw " << draw;

    // A reset draws a new seed and so a new stock.
    Save().ResetVendorShop();
    EXPECT_NE(Record()->VendorRandom, 4242);
    EXPECT_NE(Read(ShopUI::GenerateVendorItems()), first);
}

TEST_F(ShopVendorItems, TheStockIgnoresTheSharedRandomSourceAndSurvivesARestart)
{
    // Rolled from the vendor's own seed only: whatever else drew from the
    // shared source in between, and after the record went through its stored
    // form (a restart), the period shows the same stock, so reopening the
    // shop never rerolls it for free.
    VelkoCore::SeedRandom::Default().SetSeed(1);
    const auto first = Read(ShopUI::GenerateVendorItems());
    // Stops here on a wrong count, because two empty stocks would also compare equal further down.
    ASSERT_EQ(first.size(), 5u);
    // Another seed and ten extra draws leave the shared source in a different state from the one
    // it had at the first draw.
    VelkoCore::SeedRandom::Default().SetSeed(99);
    for (int i = 0; i < 10; ++i) VelkoCore::SeedRandom::Default().Next(0, 100);
    EXPECT_EQ(Read(ShopUI::GenerateVendorItems()), first);

    // The reloaded values are assigned into the existing record, so whoever holds a pointer to it
    // reads them too.
    const auto stored = engine::serializer::ToJson(*Record());
    *Record() = engine::serializer::FromJson<UserDataSaveData>(stored);
    // Checked apart from the stock, to tell a seed lost in storage from a change in how the items
    // are rolled.
    EXPECT_EQ(Record()->VendorRandom, 4242);
    EXPECT_EQ(Read(ShopUI::GenerateVendorItems()), first) << "after a restart";
}

}  // namespace
}  // namespace Valdrenn::testing
