// A hunter's shop tabs as the player sees them: upgrade names, prices and
// the maxed-out state by level, bought steps hidden in the level tabs, the
// reputation and stage locks, the upgrade description texts, repeatable
// passes, duplicate products and the price total.
#include "dimensions/ActiveDimension.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/UserDimensionSaveData.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "playerdata/PlayerTables.h"
#include "progression/tests/StageFixture.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopTabData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Sends a hunter's design tabs through GetRuntimeShopTabDatas and checks what the player would be
// offered. The fixture builds one hunter with two priced upgrades and a fresh save record, and the
// tests then vary the counters, the spent anti-matter, the stage or the unlock rules. A pass
// returns new tabs but writes names, prices, locks and descriptions into the shared products, so
// results are read both from the returned tabs and from the products a test still holds. Several
// tests run more than one pass over the same products, which shows whether old state is carried
// over or cleared.
std::shared_ptr<Currency> Price(std::int32_t value)
{
    auto price = std::make_shared<Antimatter>();
    price->Value = value;
    return price;
}

// The manager works on the very design object held here, so a test can change names, costs or
// rules after the set-up and the next pass sees them.
class HunterShopTest : public StageWorldData {
protected:
    void SetUp() override
    {
        StageWorldData::SetUp();
        design = std::make_shared<DimensionManagerData>();
        // Shop level 1 begins at 100 spent, 2 at 300 and 3 at 600; the level shown to the player
        // is one higher.
        design->HunterShopThresholds = {100, 300, 600};
        // Maximum energy is 10 plus 5 for each step: 10, 15, 20.
        design->StartingUnstableEnergy = 10;
        // Large on purpose for the check: the expected energy texts read 10, 15 and 20, so a share
        // from the account level would stand out.
        design->UnstableEnergyPerAccountLevel = 1000;
        design->UnstableEnergyMaxPerUpgrade = 5;
        // Each step takes 30 of the 600 seconds: one step gives 570 s, written 00:09:30, and two
        // give 540 s, written 00:09:00.
        design->UnstableEnergyInSeconds = 600.0f;
        design->UnstableEnergyRegenerationPerUpgrade = 30.0f;
        // Each discount step takes 15 off 40, so the cost goes 40, 25, 10.
        design->UnstableEnergySummonCost = 40;
        design->UnstableEnergyDiscountPerUpgrade = 15;
        design->ShardCapacityPerUpgrade = 25;
        hunter = std::make_shared<HunterData>();
        hunter->Name = "Victor";
        // The key is the level already owned and the value is the price of the next step. Keys 0
        // to 2 make level 3 the highest.
        hunter->HunterUpgradeCosts[HunterUpgradeType::MaxEnergy] = {{0, Price(10)}, {1, Price(20)}, {2, Price(30)}};
        hunter->HunterUpgradeCosts[HunterUpgradeType::MagicFind] = {{0, Price(5)}, {1, Price(6)}, {2, Price(7)}};
        design->HunterDatas = {hunter};
        manager->InternalUpdate(design);
        auto table = std::make_shared<UserDimensionDB>();
        auto record = std::make_shared<UserDimensionSaveData>();
        // Creates the records of both hunters; Upgrades() dereferences Victor's and needs this to
        // have run.
        record->OnDeserializedMethod();
        table->SaveData(record);
        PlayerSaveData::Instance().Dimension().SetCurrentData(table);
    }
    // A reference into the live record, so writing through it changes what the next pass reads.
    HunterUpgradeData& Upgrades() { return *CurrentDimensionSave()->Hunter_Victor; }

    // A product granting one upgrade step of `type` at `owner`.
    static std::shared_ptr<ShopProductData> Product(const std::string& guid, HunterUpgradeType type,
                                                    const VelkoHunterId& owner = VelkoHunterId::Victor)
    {
        auto product = std::make_shared<ShopProductData>();
        product->ProductGuid = guid;
        product->ProductName = guid;
        product->ProductDescription = "Buy " + guid;
        // A price of 1 matches no upgrade cost above, so a test can tell the product's own price
        // from one taken out of the cost map.
        product->Currency = Price(1);
        auto drop = std::make_shared<HunterUpgradeDrop>();
        drop->HunterId = owner;
        drop->UpgradeType = type;
        // The drop ties the product to a hunter and an upgrade type; a product without one is left
        // as it is.
        product->Rewards = {drop};
        return product;
    }
    static std::shared_ptr<ShopTabData> Tab(const std::string& name, std::vector<std::shared_ptr<ShopProductData>> products)
    {
        auto tab = std::make_shared<ShopTabData>();
        tab->TabName = name;
        tab->ShopEntries = std::move(products);
        return tab;
    }
    // Each call is a full pass that rewrites the products, so some tests call it for that effect
    // alone and ignore the result.
    std::vector<std::shared_ptr<ShopTabData>> Tabs() const { return hunter->GetRuntimeShopTabDatas(VelkoHunterId::Victor); }
    static std::vector<std::string> Guids(const ShopTabData& tab)
    {
        std::vector<std::string> guids;
        // A product without a guid is listed as "?" and so still shows up in a comparison.
        for (const auto& p : tab.ShopEntries) guids.push_back(p->ProductGuid.value_or("?"));
        return guids;
    }

    std::shared_ptr<DimensionManagerData> design;
    std::shared_ptr<HunterData> hunter;
};

TEST_F(HunterShopTest, UpgradeNamesPricesAndTheMaxedOutStateByLevel)
{
    struct Case {
        bool designName;
        std::int32_t level;
        std::string name;
        std::optional<std::int32_t> price;  // none: maxed out, no price
        bool maxedOut;
    };
    // At level 0 the design name's placeholder becomes empty, while the built-in name already says
    // Lv.1. Level 2 reads Lv.3, the step on offer, and costs 30 from key 2. Level 7 lies beyond
    // the last step and counts as maxed out like level 3.
    const Case cases[] = {
        {true, 0, "Energy Well ", 10, false},  // the blank before the placeholder stays
        {true, 2, "Energy Well (Lv.3)", 30, false},
        {true, 3, "Energy Well (MAX Level)", std::nullopt, true},
        {false, 0, "Max Energy (Lv.1)", 10, false},
        {false, 1, "Max Energy (Lv.2)", 20, false},
        {false, 7, "Max Energy (MAX Level)", std::nullopt, true},
    };
    for (const Case& c : cases) {
        design->HunterUpgradeNames.clear();
        if (c.designName) design->HunterUpgradeNames[HunterUpgradeType::MaxEnergy] = "Energy Well {CurrentUpgrade}";
        Upgrades().UnstableEnergyMaxUpgrade = c.level;
        // A new product for each row, so no name or price from an earlier level can remain in it.
        auto product = Product("energy", HunterUpgradeType::MaxEnergy);
        hunter->ShopTabDatas = {Tab("Victor", {product})};
        const auto tabs = Tabs();
        ASSERT_EQ(tabs.size(), 1u);
        ASSERT_EQ(tabs[0]->ShopEntries.size(), 1u);
        EXPECT_EQ(product->ProductName, c.name) << c.level;
        EXPECT_EQ(product->MaxedOut, c.maxedOut) << c.level;
        // Name and price go together: the currency is null exactly in the maxed-out rows.
        ASSERT_EQ(product->Currency != nullptr, c.price.has_value()) << c.level;
        if (c.price) {
            EXPECT_EQ(product->Currency->GetValue(), *c.price) << c.level;
            EXPECT_NE(product->Currency, hunter->HunterUpgradeCosts[HunterUpgradeType::MaxEnergy][c.level])
                << "the price is a copy of the cost";
        }
    }
    // Passes build their own entry lists; were the design tab edited instead, products would be
    // lost from one pass to the next.
    EXPECT_EQ(hunter->ShopTabDatas[0]->ShopEntries.size(), 1u) << "the design tab keeps its products";
}

TEST_F(HunterShopTest, LevelTabsHideBoughtStepsAndLockByReputation)
{
    // Three steps of magic find offered over the level shops of levels 1, 2, 3.
    const auto first = Product("mf1", HunterUpgradeType::MagicFind);
    const auto second = Product("mf2", HunterUpgradeType::MagicFind);
    const auto third = Product("mf3", HunterUpgradeType::MagicFind);
    // Belongs to the other hunter, so Victor's counters must neither hide nor lock it, although it
    // sits in his level 3 tab.
    const auto other = Product("other", HunterUpgradeType::CraftLevel, VelkoHunterId::Q51190mn);
    // The number is the shop level as shown to the player. The tabs share one name and come back
    // as a single tab.
    hunter->LevelShopData = {{1, Tab("Upgrades", {first})}, {2, Tab("Upgrades", {second})}, {3, Tab("Upgrades", {third, other})}};
    struct Case {
        std::int32_t bought;
        std::int32_t spent;
        std::vector<std::string> listed;
        std::optional<std::int32_t> thirdLock;
    };
    // One bought step hides mf1, two hide mf1 and mf2. The third step stays locked until the shown
    // level is 3, which 300 spent reaches.
    const Case cases[] = {
        {0, 0, {"mf1", "mf2", "mf3", "other"}, 3},  // shown shop level 1
        {1, 100, {"mf2", "mf3", "other"}, 3},       // shown level 2: still locked
        {2, 300, {"mf3", "other"}, std::nullopt},   // shown level 3
        {3, 600, {"mf1", "mf2", "mf3", "other"}, std::nullopt},  // every step bought: nothing hidden
    };
    for (const Case& c : cases) {
        Upgrades().DimensionMagicFindUpgrade = c.bought;
        Upgrades().TotalSpentAntiMatter = c.spent;
        const auto tabs = Tabs();
        ASSERT_EQ(tabs.size(), 1u) << "level tabs of one name merge";
        EXPECT_EQ(Guids(*tabs[0]), c.listed) << c.bought;
        // The products are the same in all rows, so the third row also proves that a lock set
        // earlier is taken away again.
        EXPECT_EQ(third->ReputationAvailableAt, c.thirdLock) << c.bought;
        EXPECT_FALSE(other->ReputationAvailableAt) << "only this hunter's upgrades are locked";
        EXPECT_FALSE(first->ReputationAvailableAt);
    }
}

TEST_F(HunterShopTest, AnUnmetUnlockHoldsThePriceBackBelowItsLevel)
{
    LevelUnlock chapter;
    chapter.UnlockType = LevelUnlockType::ChapterUnlock;
    // The chapter number also serves as the stage level at which the price comes back, as the loop
    // below shows.
    chapter.Chapter = 4;  // no chapters in this design data: never met
    hunter->UpgradeTypeUnlocks[HunterUpgradeType::MagicFind] = chapter;
    const auto product = Product("mf", HunterUpgradeType::MagicFind);
    hunter->ShopTabDatas = {Tab("Victor", {product})};
    // The rule stays unmet throughout. At stage 3 the price is gone; at 4 and 9 it is back, while
    // the lock and its text remain.
    for (const auto& [stage, priced] : {std::pair{3, false}, std::pair{4, true}, std::pair{9, true}}) {
        User().CurrentStageLevel = stage;
        Tabs();
        EXPECT_EQ(product->StageAvailableAt, std::optional<std::int32_t>(4));
        EXPECT_EQ(product->CustomGoldCostText, "Unavailable");
        EXPECT_TRUE(product->AlwaysRequireUpdate);
        EXPECT_EQ(product->Currency != nullptr, priced) << stage;
        if (priced) {
            // It is the product's own 1 and not the 5 of the cost map. Since stage 3 had already
            // cleared the currency, it must come from a stored copy.
            EXPECT_EQ(product->Currency->GetValue(), 1) << "the price stored when the lock was first applied";
        }
    }
    // Each kind locks at its own field; a kind without a level keeps the earlier lock.
    const struct {
        LevelUnlockType kind;
        std::optional<std::int32_t> lock;
    } kinds[] = {{LevelUnlockType::LevelUnlock, 31}, {LevelUnlockType::ParagonLevelUnlock, 32},
                 {LevelUnlockType::ChapterUnlock, 33}, {LevelUnlockType::StageLevelUnlock, 34},
                 {LevelUnlockType::Locked, 34}};
    // The four fields hold different numbers, so the lock tells which one was read. Locked has to
    // come last: it has no level of its own and keeps the 34 of the row before.
    for (const auto& k : kinds) {
        LevelUnlock rule;
        rule.UnlockType = k.kind;
        rule.Level = 31;
        rule.ParagonLevel = 32;
        rule.Chapter = 33;
        rule.StageLevel = 34;
        hunter->UpgradeTypeUnlocks[HunterUpgradeType::MagicFind] = rule;
        // The entry is updated directly, without a pass over the tabs, so just this rule acts on
        // the product.
        HunterData::UpdateShopEntry(*hunter, HunterUpgradeType::MagicFind, *product);
        EXPECT_EQ(product->StageAvailableAt, k.lock) << static_cast<int>(k.kind);
    }
    // Met (no rule): the lock is lifted.
    hunter->UpgradeTypeUnlocks.clear();
    Tabs();
    EXPECT_FALSE(product->StageAvailableAt);
}

TEST_F(HunterShopTest, TwoPassesGiveTheSameTextsAndPrices)
{
    design->HunterUpgradeNames[HunterUpgradeType::MaxEnergy] = "Energy {CurrentUpgrade}";
    const auto product = Product("energy", HunterUpgradeType::MaxEnergy);
    const auto plain = std::make_shared<ShopProductData>();
    plain->ProductGuid = "plain";
    plain->ProductDescription = "Gold";
    // The third entry is a separate object with the guid of the first, so duplicates are
    // recognised by guid and not by pointer.
    hunter->ShopTabDatas = {Tab("Victor", {product, plain, Product("energy", HunterUpgradeType::MaxEnergy)})};
    // With one step owned the text compares 10 + 5 = 15 with 20.
    Upgrades().UnstableEnergyMaxUpgrade = 1;
    const auto once = Tabs();
    // Copies of the texts after the first pass, because the second pass writes into the same
    // product.
    const std::string name = product->ProductName, description = product->ProductDescription;
    const std::int32_t price = product->Currency->GetValue();
    const auto twice = Tabs();
    EXPECT_EQ(product->ProductName, name);
    EXPECT_EQ(product->ProductDescription, description);
    EXPECT_EQ(product->Currency->GetValue(), price);
    // The original text is kept apart. Each pass builds the description from it, so the added line
    // does not pile up.
    EXPECT_EQ(product->StoredProductDescription, "Buy energy");
    EXPECT_EQ(description, "Buy energy\n<color=white>Unstable Energy increased from <b>15</b> to <b>20</b></color>");
    EXPECT_EQ(plain->ProductDescription, "Gold") << "other products are left as they are";
    EXPECT_EQ(Guids(*twice[0]), (std::vector<std::string>{"energy", "plain"})) << "a repeated guid is listed once";
}

TEST_F(HunterShopTest, UpgradeDescriptionsCompareNowWithOneMoreLevel)
{
    // Regeneration goes from one step to two, shards from 2 * 25 = 50 to 75. Maximum energy has no
    // step yet and goes from 10 to 15.
    Upgrades().UnstableEnergyRegenerationUpgrade = 1;
    Upgrades().ShardCapacityUpgrade = 2;
    // Only the other hunter owns this step, yet the discount text starts at 25 and not at 40.
    CurrentDimensionSave()->Hunter_q51190mn->UnstableEnergyDiscountUpgrade = 1;  // both hunters count
    const struct {
        HunterUpgradeType type;
        std::string added;
    } cases[] = {
        {HunterUpgradeType::MaxEnergy, "\n<color=white>Unstable Energy increased from <b>10</b> to <b>15</b></color>"},
        {HunterUpgradeType::EnergyRegeneration,
         "\n<color=white>Unstable Energy energy regeneration rate increased from <b>00:09:30</b> to <b>00:09:00</b></color>"},
        {HunterUpgradeType::EnergyDiscount, "\n<color=white>Dimension summon cost reduced from <b>25</b> to <b>10</b></color>"},
        {HunterUpgradeType::ShardCapacity, "\n<color=white>Shard Capacity increased from <b>50</b> to <b>75</b></color>"},
        {static_cast<HunterUpgradeType>(42), ""},
    };
    // The last row is a value outside the known types: the text comes back unchanged, without even
    // a line break.
    for (const auto& c : cases) {
        EXPECT_EQ(HunterData::ProcessHunterUpgrade(c.type, "Text"), "Text" + c.added) << static_cast<int>(c.type);
    }
    design->DimensionRaritiesLevel = {{Rarities::Rare, {1, 3}}, {Rarities::Epic, {2, 4}}, {Rarities::Legendary, {3, 5}},
                                      {Rarities::Mythic, {4, 6}}};
    design->UnstableEnergyMinRadiationPerUpgrade = 1;
    const std::string radiation = HunterData::ProcessHunterUpgrade(HunterUpgradeType::MinRadiation, "R");
    // Finding the text at position 0 means the result starts with it. The colour code after the #
    // is left open.
    EXPECT_EQ(radiation.rfind("R\n<color=white><color=#", 0), 0u) << radiation;
    EXPECT_NE(radiation.find(">Rare</color> dimension level from ("), std::string::npos) << radiation;
    EXPECT_NE(radiation.find(">Mythic</color> dimension level from ("), std::string::npos) << radiation;
    // One line for each of the four rarities, each begun by a line break.
    EXPECT_EQ(std::count(radiation.begin(), radiation.end(), '\n'), 4);
}

TEST_F(HunterShopTest, TheTotalPriceSumsEveryStep)
{
    EXPECT_EQ(hunter->LogTotalPrice(), 10 + 20 + 30 + 5 + 6 + 7);
    // The entry exists but its price is null, so the sum has to skip it and stays at 60 + 18 = 78.
    hunter->HunterUpgradeCosts[HunterUpgradeType::ShardCapacity] = {{0, nullptr}};
    EXPECT_EQ(hunter->LogTotalPrice(), 78) << "a missing price counts nothing";
}

}  // namespace
}  // namespace Valdrenn::testing
