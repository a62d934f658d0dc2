// InventorySettingsMenu: the player's inventory preferences, each stored in
// the inventory record as it changes (the sort modes of the inventory and
// the storage, the rarities sell mode selects on entering, the loadout sell
// protection) and sent with the next save of dirty tables, at the latest
// when the screen closes. The rarity switches can be locked behind the
// golden pass by the design data; buying the pass while the screen is open
// unlocks them. Every control mirrors the record on each opening. One
// instance, reached through UIManager::GetMenu or Current(). Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

namespace Valdrenn {

class ShopProductData;

class InventorySettingsMenu final : public engine::CopyableComponent<InventorySettingsMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> CloseButton;
    engine::Ref<engine::ui::Dropdown> InventoryDropdown, StorageDropdown;
    engine::Ref<engine::ui::Toggle> SellRarityCommonToggle, SellRarityRareToggle, SellRarityEpicToggle,
        SellRarityLegendaryToggle;
    engine::Ref<engine::ui::TextLabel> MonthlyCardText;
    engine::Ref<engine::ui::Toggle> LoadoutItemSellProtection;

    // The menu manager's instance, else the last one set up; null for none.
    static InventorySettingsMenu* Current();

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;

    void RefreshView();
    void InventorySortChanged(int index);
    void StorageSortChanged(int index);
    void RarityValueChanged(bool value, Rarities rarity);
    void LoadoutSellProtectionChanged(bool value);
    void SaveDataOnProductPurchaseEvent(ShopProductData& product);
    void CloseClicked();

private:
    WidgetSubscriptions _subscriptions;
};

// The screen's layout ("InventorySettingsMenu").
engine::Prefab InventorySettingsMenuTemplate();

}  // namespace Valdrenn
