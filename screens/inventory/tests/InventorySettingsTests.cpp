// The inventory settings screen pressed headless: each control changes the
// inventory record at once and the inventory screen follows.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "screens/inventory/tests/InventoryScreenFixture.h"
#include "screens/inventory/ui/InventorySettingsMenu.h"
#include "screens/shop/ShopProductData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Sets the settings controls one at a time and checks the inventory record straight after, then
// the inventory screen beside it. Both screens work on the same record, and its table's dirty flag
// tells whether a change was stored. The tests fill the bags first, open the inventory screen next
// and reach the settings through that screen's button. Grid contents are compared after an engine
// step, while the record is read without one.
class InventorySettings : public InventoryScreenFixture {
protected:
    void SetUp() override
    {
        InventoryScreenFixture::SetUp();
        settingsObject = engine::Object::Instantiate(InventorySettingsMenuTemplate());
        settingsObject->SetActive(false);
        settings = settingsObject->GetComponent<InventorySettingsMenu>();
        settings->InternalInit();
        inventory->InventorySlotsUnlocked = 10;
        inventory->StorageSlotsUnlocked = 10;
        inventoryTable->SaveData(inventory);
    }
    void OpenSettings()
    {
        Press("SettingsButton");
        ASSERT_TRUE(settings->IsOpen());
        // Clears the dirty flags after opening, so a flag found set later comes from the control
        // under test.
        CleanTables();
    }
    void LockBehindPass()
    {
        auto design = std::make_shared<UIManagerData>();
        design->LockSellSelectionBehindSlayerPass = true;
        manager->InternalUpdate(design);
    }

    engine::GameObject* settingsObject = nullptr;
    InventorySettingsMenu* settings = nullptr;
};

TEST_F(InventorySettings, SortModesReorderTheirListAndOnlyTheShownTabRebuilds)
{
    Own({MakeItem(1, 1, 5), MakeItem(2, 1, 30), MakeItem(3, 1, 10)}, {MakeItem(4, 1, 1), MakeItem(5, 1, 9)});
    OpenScreen();
    OpenSettings();
    Press("SellGroup/SellButton");
    ASSERT_TRUE(screen->SellMode);

    settings->InventoryDropdown->SetValue(static_cast<int>(InventorySortType::ItemLevel));
    EXPECT_EQ(Record()->InventorySortType, static_cast<int>(InventorySortType::ItemLevel));
    // The item levels are 5, 30 and 10 for items 1, 2 and 3; highest first gives 2, 3, 1.
    EXPECT_EQ(Uids(Record()->GetInventory()), (std::vector<std::int32_t>{2, 3, 1}));
    EXPECT_TRUE(inventoryTable->GetDirty());
    EXPECT_FALSE(screen->SellMode) << "a sort change leaves sell mode";
    // The record is already sorted, but the grid is compared after a step because its rebuild is
    // not immediate.
    engine.Step();
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{2, 3, 1}));

    // The same mode again: nothing at all.
    CleanTables();
    Press("SellGroup/SellButton");
    // Moves the dropdown off ItemLevel silently. The next line is then a real change for the
    // control, and its handler meets a mode the record already holds.
    settings->InventoryDropdown->SetValueWithoutNotify(0);
    settings->InventoryDropdown->SetValue(static_cast<int>(InventorySortType::ItemLevel));
    EXPECT_FALSE(inventoryTable->GetDirty());
    EXPECT_TRUE(screen->SellMode);
    Press("SellGroup/CancelSellButton");

    // None keeps the order and stores the mode.
    settings->InventoryDropdown->SetValue(static_cast<int>(InventorySortType::None));
    EXPECT_EQ(Record()->InventorySortType, 0);
    // Choosing None does not bring back the original 1, 2, 3; the last sorted order stays.
    EXPECT_EQ(Uids(Record()->GetInventory()), (std::vector<std::int32_t>{2, 3, 1}));

    // The storage sort while the inventory tab shows: no rebuild of the grid.
    engine.Step();
    // Counted after a step, so a rebuild still pending from the changes above is not blamed on the
    // storage sort.
    const int rebuilds = screen->RebuildCount();
    settings->StorageDropdown->SetValue(static_cast<int>(InventorySortType::ItemLevel));
    engine.Step();
    EXPECT_EQ(screen->RebuildCount(), rebuilds);
    // Levels 1 and 9 for items 4 and 5 put item 5 first.
    EXPECT_EQ(Uids(Record()->GetStorage()), (std::vector<std::int32_t>{5, 4}));
    EXPECT_EQ(Record()->StorageSortType, static_cast<int>(InventorySortType::ItemLevel));
}

TEST_F(InventorySettings, RaritySwitchesAndProtectionStoreTheirFlags)
{
    Own({});
    OpenScreen();
    OpenSettings();
    EXPECT_TRUE(settings->LoadoutItemSellProtection->isOn()) << "protected by default";
    settings->SellRarityRareToggle->Press();
    settings->SellRarityEpicToggle->Press();
    // The rarities are bit flags: Rare 2 and Epic 4 together store 6, and pressing Rare again
    // leaves 4.
    EXPECT_EQ(Record()->AutoRaritySelection, static_cast<Rarities>(2 | 4));
    settings->SellRarityRareToggle->Press();
    EXPECT_EQ(Record()->AutoRaritySelection, Rarities::Epic);

    settings->LoadoutItemSellProtection->Press();
    // The record stores the opposite of the switch: protection off is true here, protection on is
    // false.
    EXPECT_TRUE(Record()->DisableLoadoutSellProtection);
    settings->LoadoutItemSellProtection->Press();
    EXPECT_FALSE(Record()->DisableLoadoutSellProtection);

    // Reopened, the controls show the record.
    settingsObject->GetComponent<InventorySettingsMenu>()->Hide();
    // The record is changed behind the hidden menu's back, so the controls can match it only if
    // opening redraws them. 1 | 8 stands for Common and Legendary.
    auto record = Record();
    record->AutoRaritySelection = static_cast<Rarities>(1 | 8);
    record->DisableLoadoutSellProtection = true;
    OpenSettings();
    EXPECT_TRUE(settings->SellRarityCommonToggle->isOn());
    EXPECT_FALSE(settings->SellRarityEpicToggle->isOn());
    EXPECT_TRUE(settings->SellRarityLegendaryToggle->isOn());
    EXPECT_FALSE(settings->LoadoutItemSellProtection->isOn());
}

TEST_F(InventorySettings, ThePassGateLocksTheSwitchesUntilThePassIsBought)
{
    Own({});
    LockBehindPass();
    auto pass = std::make_shared<ShopProductData>();
    pass->ProductGuid = "golden-pass";
    auto quests = std::make_shared<QuestManagerData>();
    quests->SlayerPassShopProduct = pass;
    manager->InternalUpdate(quests);
    OpenScreen();
    OpenSettings();
    EXPECT_FALSE(settings->SellRarityRareToggle->interactable());
    EXPECT_TRUE(settings->MonthlyCardText->gameObject()->activeSelf());

    // The user owns the pass from here on, yet the switches stay locked until a purchase of the
    // pass itself makes the menu redraw.
    user->SlayerPassUnlockedAnyTime = true;
    ShopProductData other;
    other.ProductGuid = "something-else";
    settings->SaveDataOnProductPurchaseEvent(other);
    EXPECT_FALSE(settings->SellRarityRareToggle->interactable()) << "another product redraws nothing";
    // Called as the save data's purchase event calls it (raising the event
    // itself would queue the product's grant for a later test).
    settings->SaveDataOnProductPurchaseEvent(*pass);
    EXPECT_TRUE(settings->SellRarityRareToggle->interactable());
    EXPECT_FALSE(settings->MonthlyCardText->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Valdrenn::testing
