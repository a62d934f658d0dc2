/*
 * Ties the settings screen's controls to the player's inventory record. AddressablesAwake finds
 * the controls by their paths in the layout that InventorySettingsMenuTemplate builds, and
 * subscribes the handlers. RefreshView copies the record into the controls without firing those
 * handlers, and a handler writes its one change back through StoreSettings. Record and table are
 * looked up afresh for each event, so no handler keeps one from an earlier event. A sort change
 * also reorders the stored item list and, if that list is on view, the inventory screen's slots.
 */
#include "screens/inventory/ui/InventorySettingsMenu.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventSystem.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "screens/shop/ShopProductData.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// A function-local static, built on first use. AddressablesAwake sets it, and Current falls back
// on it.
Ref<InventorySettingsMenu>& LastSettingsScreen()
{
    static Ref<InventorySettingsMenu> screen;
    return screen;
}

// Null when there is no current inventory table, so callers test the result before using it.
std::shared_ptr<InventorySaveData> SettingsRecord()
{
    std::shared_ptr<InventoryDB> db = PlayerSaveData::Instance().Inventory().CurrentData();
    return db ? db->GetData(true) : nullptr;
}

void StoreSettings(const std::shared_ptr<InventorySaveData>& record)
{
    if (std::shared_ptr<InventoryDB> db = PlayerSaveData::Instance().Inventory().CurrentData()) db->SaveData(record);
}

// Which list a sort drop-down orders.
struct SortTarget {
    std::int32_t InventorySettings::*Mode;
    bool Storage;
};

// Writes the mode, sorts the matching list and puts it back before redrawing, because
// SortItemSlots is handed the record. Picking the mode already set returns before anything is
// sorted or stored.
void SortChanged(int index, SortTarget target)
{
    const std::shared_ptr<InventorySaveData> record = SettingsRecord();
    if (!record || index == (*record).*target.Mode) return;
    // The index is cast to InventorySortType below, so values outside 0 to GearPower are refused
    // before they reach the record.
    if (index < 0 || index > static_cast<int>(InventorySortType::GearPower)) return;
    (*record).*target.Mode = index;
    const InventorySaveData::ItemList items = target.Storage ? record->GetStorage() : record->GetInventory();
    InventorySaveData::ItemList sorted;
    const bool changed = InventorySaveData::SortItems(static_cast<InventorySortType>(index), items, sorted);
    // When SortItems returns false its output is not used, and the list goes back in its old
    // order.
    const InventorySaveData::ItemList& result = changed ? sorted : items;
    target.Storage ? record->SetStorage(result) : record->SetInventory(result);
    InventoryUI* inventory = InventoryUI::Current();
    const InventoryTab tab = target.Storage ? InventoryTab::Storage : InventoryTab::Inventory;
    // Sorting the list of the tab not on view changes the record alone.
    if (inventory != nullptr && inventory->CurrentInventoryTab == tab) inventory->SortItemSlots(*record);
    StoreSettings(record);
    if (inventory != nullptr) inventory->CancelSellClicked();
}

// Answers two separate questions: the result says whether the loaded save holds the pass, and
// locked says whether the design data requires it. Without design data locked is false.
// RefreshView enables the rarity switches on unlocked || !locked, so only a required and missing
// pass disables them.
bool PassGateOpen(bool& locked)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<UIManagerData> design = data != nullptr ? data->UIManager() : nullptr;
    locked = design && design->LockSellSelectionBehindSlayerPass;
    PlayerSaveData& save = PlayerSaveData::Instance();
    return save.DataLoaded() && save.HasPassUnlocked(true);
}

}  // namespace

InventorySettingsMenu* InventorySettingsMenu::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (auto* screen = manager->FindInstantiatedMenu<InventorySettingsMenu>()) return screen;
        if (auto* screen = manager->GetMenu<InventorySettingsMenu>()) return screen;
    }
    return LastSettingsScreen().get();
}

void InventorySettingsMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    LastSettingsScreen() = Ref<InventorySettingsMenu>(this);
    engine::Transform* root = transform();
    CloseButton = screenparts::Part<ui::Button>(root, "CloseButton");
    InventoryDropdown = screenparts::Part<ui::Dropdown>(root, "InventoryDropdown");
    StorageDropdown = screenparts::Part<ui::Dropdown>(root, "StorageDropdown");
    SellRarityCommonToggle = screenparts::Part<ui::Toggle>(root, "Rarities/Common");
    SellRarityRareToggle = screenparts::Part<ui::Toggle>(root, "Rarities/Rare");
    SellRarityEpicToggle = screenparts::Part<ui::Toggle>(root, "Rarities/Epic");
    SellRarityLegendaryToggle = screenparts::Part<ui::Toggle>(root, "Rarities/Legendary");
    MonthlyCardText = screenparts::Part<ui::TextLabel>(root, "MonthlyCardText");
    LoadoutItemSellProtection = screenparts::Part<ui::Toggle>(root, "LoadoutItemSellProtection");
    // Dropping the earlier subscriptions keeps a repeated awake from running each handler twice
    // per event.
    _subscriptions.Clear();
    const Ref<InventorySettingsMenu> self(this);
    // Wraps a member function in a callback that does nothing once the screen is gone. Arguments
    // are taken by value, so a handler with a reference parameter, such as
    // SaveDataOnProductPurchaseEvent, sees the wrapper's copy.
    auto on = [self](auto method) {
        return [self, method](auto... args) {
            if (InventorySettingsMenu* screen = self.get()) (screen->*method)(args...);
        };
    };
    if (ui::Button* close = CloseButton.get()) _subscriptions.Add(close->onClick.Subscribe(on(&InventorySettingsMenu::CloseClicked)));
    if (ui::Dropdown* list = InventoryDropdown.get()) {
        _subscriptions.Add(list->onValueChanged.Subscribe(on(&InventorySettingsMenu::InventorySortChanged)));
    }
    if (ui::Dropdown* list = StorageDropdown.get()) {
        _subscriptions.Add(list->onValueChanged.Subscribe(on(&InventorySettingsMenu::StorageSortChanged)));
    }
    for (const auto& [toggle, rarity] : {std::pair{SellRarityCommonToggle, Rarities::Common},
             std::pair{SellRarityRareToggle, Rarities::Rare}, std::pair{SellRarityEpicToggle, Rarities::Epic},
             std::pair{SellRarityLegendaryToggle, Rarities::Legendary}}) {
        if (ui::Toggle* live = toggle.get()) {
            // A plain variable for the lambda, since structured bindings cannot be captured before
            // C++20.
            const Rarities which = rarity;
            _subscriptions.Add(live->onValueChanged.Subscribe([self, which](bool value) {
                if (InventorySettingsMenu* screen = self.get()) screen->RarityValueChanged(value, which);
            }));
        }
    }
    if (ui::Toggle* protection = LoadoutItemSellProtection.get()) {
        _subscriptions.Add(protection->onValueChanged.Subscribe(on(&InventorySettingsMenu::LoadoutSellProtectionChanged)));
    }
    _subscriptions.Add(PlayerSaveData::Instance().ProductPurchaseEvent.Subscribe(
        on(&InventorySettingsMenu::SaveDataOnProductPurchaseEvent)));
}

void InventorySettingsMenu::Show()
{
    UIMenu::Show();
    RefreshView();
}

// Uses the setters that do not notify. A notifying one would run the change handlers, and
// LoadoutSellProtectionChanged flips the stored flag on each call. Without a record the controls
// keep what they showed.
void InventorySettingsMenu::RefreshView()
{
    const std::shared_ptr<InventorySaveData> record = SettingsRecord();
    if (!record) return;
    if (ui::Dropdown* list = InventoryDropdown.get()) list->SetValueWithoutNotify(record->InventorySortType);
    if (ui::Dropdown* list = StorageDropdown.get()) list->SetValueWithoutNotify(record->StorageSortType);
    bool locked = false;
    const bool unlocked = PassGateOpen(locked);
    const auto flags = static_cast<std::int32_t>(record->AutoRaritySelection);
    for (const auto& [toggle, rarity] : {std::pair{SellRarityCommonToggle, Rarities::Common},
             std::pair{SellRarityRareToggle, Rarities::Rare}, std::pair{SellRarityEpicToggle, Rarities::Epic},
             std::pair{SellRarityLegendaryToggle, Rarities::Legendary}}) {
        if (ui::Toggle* live = toggle.get()) {
            live->SetIsOnWithoutNotify((flags & static_cast<std::int32_t>(rarity)) != 0);
            live->SetInteractable(unlocked || !locked);
        }
    }
    if (ui::Toggle* protection = LoadoutItemSellProtection.get()) {
        // The record holds the opposite sense: a disable flag of false shows as a toggle that is
        // on.
        protection->SetIsOnWithoutNotify(!record->DisableLoadoutSellProtection);
    }
    screenparts::SetShown(MonthlyCardText, !unlocked && locked);
}

void InventorySettingsMenu::InventorySortChanged(int index) { SortChanged(index, {&InventorySettings::InventorySortType, false}); }

void InventorySettingsMenu::StorageSortChanged(int index) { SortChanged(index, {&InventorySettings::StorageSortType, true}); }

// Sets or clears one rarity's bits and leaves the others alone. With 5 stored, switching off a
// rarity valued 4 gives 5 & ~4 = 1. Switching it on gives 5 again, so nothing is stored.
void InventorySettingsMenu::RarityValueChanged(bool value, Rarities rarity)
{
    const std::shared_ptr<InventorySaveData> record = SettingsRecord();
    if (!record) return;
    const auto old = static_cast<std::int32_t>(record->AutoRaritySelection);
    const auto bit = static_cast<std::int32_t>(rarity);
    const std::int32_t now = value ? (old | bit) : (old & ~bit);
    if (now == old) return;
    record->AutoRaritySelection = static_cast<Rarities>(now);
    StoreSettings(record);
}

// Ignores the toggle's new value and inverts the stored flag, which is right only while toggle and
// record agree. RefreshView sets up that agreement, and each later click flips both.
void InventorySettingsMenu::LoadoutSellProtectionChanged(bool)
{
    const std::shared_ptr<InventorySaveData> record = SettingsRecord();
    if (!record) return;
    record->DisableLoadoutSellProtection = !record->DisableLoadoutSellProtection;
    StoreSettings(record);
}

// Only the pass product named by the quest data matters, matched by its ProductGuid. Purchases
// made while the screen is closed can be skipped, because Show refreshes the view anyway.
void InventorySettingsMenu::SaveDataOnProductPurchaseEvent(ShopProductData& product)
{
    if (!IsOpen()) return;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<QuestManagerData> quests = data != nullptr ? data->QuestManager() : nullptr;
    if (!quests || !quests->SlayerPassShopProduct) return;
    if (product.ProductGuid == quests->SlayerPassShopProduct->ProductGuid) RefreshView();
}

void InventorySettingsMenu::CloseClicked()
{
    // Hiding comes first, so the screen closes even when no save data is loaded and the save is
    // skipped.
    Hide();
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (save.DataLoaded()) save.SaveDirtyData();
}

// The node names must match the paths AddressablesAwake looks up, such as Rarities/Common. The
// screen component is added last, when those nodes exist.
engine::Prefab InventorySettingsMenuTemplate()
{
    return engine::Prefab("InventorySettingsMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 30;
        TemplateButton(root, "CloseButton", {800, 450}, {100, 100});
        for (const char* name : {"InventoryDropdown", "StorageDropdown"}) {
            engine::GameObject& node = TemplateNode(root, name, {0, 0}, {400, 80});
            auto* list = node.AddComponent<ui::Dropdown>();
            // An option's position is the index SortChanged casts to InventorySortType, so this
            // order must follow that enum. Picking Rarity sends 4.
            for (const char* option : {"None", "New", "Item Level", "Item Type", "Rarity", "Gear Power"}) {
                list->options.push_back({option});
            }
        }
        engine::GameObject& rarities = TemplateNode(root, "Rarities", {0, -150}, {600, 80});
        for (const char* name : {"Common", "Rare", "Epic", "Legendary"}) {
            engine::GameObject& node = TemplateNode(rarities, name, {0, 0}, {80, 80});
            node.AddComponent<ui::Image>();
            node.AddComponent<ui::Toggle>();
        }
        TemplateLabel(root, "MonthlyCardText", {0, -250}, {800, 60}).SetText("Unlock the Slayer Pass to select rarities automatically.");
        engine::GameObject& protection = TemplateNode(root, "LoadoutItemSellProtection", {0, -350}, {80, 80});
        protection.AddComponent<ui::Image>();
        protection.AddComponent<ui::Toggle>();
        root.AddComponent<InventorySettingsMenu>();
    });
}

}  // namespace Valdrenn
