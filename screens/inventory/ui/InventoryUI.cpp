/*
 * Runs the inventory screen: it finds its widgets, reacts to their presses and keeps the item
 * grid, the selection and the info panel in step with the player's saved data. AddressablesAwake
 * has to come first, since it fills the widget references and subscribes the handlers. Item events
 * and tab switches lead to SortItemSlots, which copies the record and rebuilds the grid at the end
 * of the frame. The current tab picks the item list for that rebuild, SelectedEquipSlot filters it
 * by type, and LastSelectedSlot remembers the slot whose item is selected.
 */
#include "screens/inventory/ui/InventoryUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/hero/Hero.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/serializer/Json.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "screens/hero/ui/PetUI.h"
#include "screens/hero/ui/LoadoutSlots.h"
#include "screens/hero/ui/ParagonMenu.h"
#include "screens/hero/ui/UtilityTreeUI.h"
#include "screens/hero/ui/SkillSelectMenu.h"
#include "screens/hero/ui/SkillSelectPopupMenu.h"
#include "screens/inventory/InventoryGridRules.h"
#include "screens/inventory/ui/InventorySettingsMenu.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "ui/menus/HelpMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/WidgetSeams.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// The hub: the menu manager's screen, else one set up outside it (shown or
// hidden).
QuestSelectMenu* InventoryHub()
{
    if (UIManager* manager = UIManager::Instance()) {
        if (QuestSelectMenu* hub = manager->GetMenu<QuestSelectMenu>()) return hub;
    }
    for (engine::Component* component : engine::detail::LiveComponents()) {
        // A component already marked for destruction must not be handed out as the hub, even
        // though it is still in the list.
        if (component == nullptr || component->destroyRequested()) continue;
        if (auto* hub = dynamic_cast<QuestSelectMenu*>(component)) return hub;
    }
    return nullptr;
}

// Holds the screen that woke last, since AddressablesAwake overwrites it. It is empty until the
// first screen wakes, so users of Current() have to check for null.
Ref<InventoryUI>& InventoryCurrentScreen()
{
    static Ref<InventoryUI> screen;
    return screen;
}

// A missing node or component gives an empty Ref, not an error. The helpers below and the button
// wiring accept empty references, so a layout without some widget still works for the others.
template <class T>
Ref<T> InventoryPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return Ref<T>(at == nullptr ? nullptr : at->gameObject()->GetComponent<T>());
}

Ref<engine::GameObject> InventoryObject(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<engine::GameObject>(at == nullptr ? nullptr : at->gameObject());
}

void InventoryShow(engine::GameObject* object, bool shown)
{
    // SetActive is called only on a real change, so repeated refreshes do not toggle an object
    // that is already in the wanted state.
    if (object != nullptr && object->activeSelf() != shown) {
        object->SetActive(shown);
    }
}

// Takes a reference to an object or to a component on it; for a component, the whole object it
// sits on is shown or hidden. The branch is picked at compile time.
template <class T>
void InventoryShow(const Ref<T>& part, bool shown)
{
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        InventoryShow(part.get(), shown);
    } else if (T* live = part.get()) {
        InventoryShow(live->gameObject(), shown);
    }
}

void InventoryInteractable(const Ref<ui::Button>& button, bool value)
{
    if (ui::Button* live = button.get()) {
        live->SetInteractable(value);
    }
}

void InventoryTint(const Ref<ui::Image>& image, const ui::Color& color)
{
    if (ui::Image* live = image.get()) {
        live->SetColor(color);
    }
}

// Returns null while there is no inventory table, and callers then skip their refresh. The result
// is the table's record, not a copy made here, which is why SortItemSlots takes its own snapshot.
std::shared_ptr<InventorySaveData> InventoryCached()
{
    std::shared_ptr<InventoryDB> db = PlayerSaveData::Instance().Inventory().CurrentData();
    return db ? db->GetData(true) : nullptr;
}

void InventoryButtonSound()
{
    if (UIManager* manager = UIManager::Instance()) {
        manager->PlayButtonAudio();
    }
}

// The grid's item in a slot, as an owned-item identity.
bool InventorySameItem(const ItemData* a, const ItemData* b)
{
    // Two empty slots count as the same, while an empty and a filled one differ. RebuildGrid
    // relies on this to drop a mark when a slot's item is gone.
    if (a == nullptr || b == nullptr) return a == b;
    return a->UniqueInstanceId == b->UniqueInstanceId && a->ItemId == b->ItemId;
}

// Gives null for a slot of the other kind and for a null slot, so callers can try both kinds in
// turn without asking first.
template <class Slot>
Slot* InventorySlotAs(VelkoSlotBase* slot)
{
    return dynamic_cast<Slot*>(slot);
}

}  // namespace

InventoryUI* InventoryUI::Current() { return InventoryCurrentScreen().get(); }

// ------------------------------------------------------------------ set-up

void InventoryUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    InventoryCurrentScreen() = Ref<InventoryUI>(this);
    engine::Transform* root = transform();
    // The lists, rebuilt from the widgets under this screen.
    EquipmentSlots.clear();
    InventoryExpanders.clear();
    CharacterNameTexts.clear();
    CharacterLevelTexts.clear();
    ActiveSkillSlots.clear();
    PassiveSkillSlots.clear();
    // These two lists run in parallel: _slotClicks[i] holds the click subscription of
    // _itemSlots[i]. They must be cleared, grown and shrunk together.
    _itemSlots.clear();
    _slotClicks.clear();
    for (ItemTypes type : {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Stock, ItemTypes::Loader, ItemTypes::Barrel,
             ItemTypes::Handle}) {
        // The path comes from the enumerator's name, for example "Equipment/Helmet". A type
        // without a widget is left out of EquipmentSlots, so that list can be shorter than this
        // one.
        Ref<VelkoEquipSlot> slot = InventoryPart<VelkoEquipSlot>(root, std::string("Equipment/") + boost::describe::enum_to_string(type, ""));
        if (slot) {
            slot->equipType = type;
            EquipmentSlots.push_back(slot);
        }
    }
    StorageButton = InventoryPart<ui::Button>(root, "Tabs/StorageButton");
    InventoryButton = InventoryPart<ui::Button>(root, "Tabs/InventoryButton");
    // The tab's image is on the same node as its button: the button is enabled or disabled, the
    // image carries the tab colour.
    StorageButtonImage = InventoryPart<ui::Image>(root, "Tabs/StorageButton");
    InventoryButtonImage = InventoryPart<ui::Image>(root, "Tabs/InventoryButton");
    PowerUpButton = InventoryPart<ui::Button>(root, "PowerUpButton");
    CloseInventoryButton = InventoryPart<ui::Button>(root, "CloseInventoryButton");
    ShowInventoryButton = InventoryPart<ui::Button>(root, "ShowInventoryButton");
    SkillsButton = InventoryPart<ui::Button>(root, "SkillsButton");
    CloseStatsInfoButton = InventoryPart<ui::Button>(root, "StatsDetails/CloseStatsInfoButton");
    OpenStatsInfoButton = InventoryPart<ui::Button>(root, "OpenStatsInfoButton");
    SellButton = InventoryPart<ui::Button>(root, "SellGroup/SellButton");
    CancelSellButton = InventoryPart<ui::Button>(root, "SellGroup/CancelSellButton");
    SettingsButton = InventoryPart<ui::Button>(root, "SettingsButton");
    OptimizeGearButton = InventoryPart<ui::Button>(root, "OptimizeGearButton");
    LoadoutsButton = InventoryPart<ui::Button>(root, "LoadoutsButton");
    PetButton = InventoryPart<ui::Button>(root, "PetButton");
    UtilityButton = InventoryPart<ui::Button>(root, "UtilityButton");
    ParagonButton = InventoryPart<ui::Button>(root, "ParagonButton");
    SkillLoadoutButton = InventoryPart<ui::Button>(root, "SkillLoadoutButton");
    HelpButton = InventoryPart<ui::Button>(root, "HelpButton");
    CreditInfo = InventoryPart<Valdrenn::CreditInfo>(root, "CreditInfo");
    if (Valdrenn::CreditInfo* bar = CreditInfo.get(); bar != nullptr && !bar->ContentTransform) {
        bar->ContentTransform = Ref<engine::Transform>(bar->transform());
    }
    SetUpLooks();
    SellGroupTransform = InventoryObject(root, "SellGroup");
    PlayerStatsDetailsRectTransform = InventoryObject(root, "StatsDetails");
    EquippedItemsRectTransform = InventoryObject(root, "Equipment");
    ItemInfoRectTransform = InventoryObject(root, "ItemInfo");
    if (auto expander = InventoryObject(root, "Expander")) InventoryExpanders.push_back(expander);
    SlotGrid = Ref<engine::Transform>(root->Find("Grid"));
    InventoryText = InventoryPart<ui::TextLabel>(root, "InventoryText");
    PowerLevelChangeText = InventoryPart<ui::TextLabel>(root, "StatsDetails/PowerLevelChange");
    if (auto name = InventoryPart<ui::TextLabel>(root, "CharacterName")) CharacterNameTexts.push_back(name);
    if (auto level = InventoryPart<ui::TextLabel>(root, "CharacterLevel")) CharacterLevelTexts.push_back(level);
    ItemInfoPanel = InventoryPart<Valdrenn::ItemInfoPanel>(root, "ItemInfo");
    ItemInfoPanelCanvasGroup = InventoryPart<ui::CanvasGroup>(root, "ItemInfo");
    SetUpStats();

    // Fill text of the inventory, also while the screen is closed.
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Handlers capture this Ref, not the raw pointer, and ask it for the screen at each call. An
    // event that fires after the screen is gone then does nothing.
    const Ref<InventoryUI> self(this);
    auto fill = [self](InventorySaveData& record, ItemData&) {
        if (InventoryUI* screen = self.get()) screen->WriteInventoryFill(record);
    };
    _subscriptions.Add(save.InventoryItemAddedEvent.Subscribe(fill));
    _subscriptions.Add(save.InventoryItemRemovedEvent.Subscribe(fill));
    // Writes the first fill text once the save data is there; after that the two subscriptions
    // above keep it current.
    save.InvokeOnDataLoaded(Ref<engine::Object>(this), [self] {
        InventoryUI* screen = self.get();
        if (screen == nullptr) return;
        if (std::shared_ptr<InventorySaveData> record = InventoryCached()) screen->WriteInventoryFill(*record);
    });

    // Skips a button that was not found and otherwise keeps the subscription with the screen.
    // `this` is used only while wiring; the stored handler holds `self` and passes the live screen
    // to the action.
    auto wire = [this, self](const Ref<ui::Button>& button, std::function<void(InventoryUI&)> action) {
        if (ui::Button* live = button.get()) {
            _subscriptions.Add(live->onClick.Subscribe([self, action = std::move(action)] {
                if (InventoryUI* screen = self.get()) action(*screen);
            }));
        }
    };
    wire(ShowInventoryButton, [](InventoryUI& s) {
        // Without a selected equipment slot, RebuildGrid has no type filter and lists every item
        // of the tab.
        s.SelectedEquipSlot = nullptr;
        s.OpenInventory();
    });
    // Skill slots, in hierarchy order.
    for (const auto& [path, active] : {std::pair{"Skills/Active", true}, std::pair{"Skills/Passive", false}}) {
        engine::Transform* parent = root->Find(path);
        if (parent == nullptr) continue;
        // The flag `true` includes inactive slots. The order found here is the slot index that
        // RedrawSlots and OnClickSkill use later.
        for (VelkoSkillSlot* slot : parent->gameObject()->GetComponentsInChildren<VelkoSkillSlot>(true)) {
            (active ? ActiveSkillSlots : PassiveSkillSlots).emplace_back(slot);
            _subscriptions.Add(slot->OnClick().Subscribe([self, active](VelkoSkillSlot* clicked) {
                if (InventoryUI* screen = self.get()) screen->OnClickSkill(clicked, active);
            }));
        }
    }
    wire(CloseStatsInfoButton, [](InventoryUI& s) {
        // Hidden here as well, because OpenStatsInfoButton shows the panel without setting
        // InventoryWithStats, and CloseSlotInventory then returns before it reaches the panel. The
        // sort comes after the close, when the equipment filter has been cleared.
        InventoryShow(s.PlayerStatsDetailsRectTransform, false);
        s.CloseSlotInventory();
        if (std::shared_ptr<InventorySaveData> record = InventoryCached()) s.SortItemSlots(*record);
    });
    wire(OpenStatsInfoButton, [](InventoryUI& s) { InventoryShow(s.PlayerStatsDetailsRectTransform, true); });
    InventoryShow(PowerUpButton, false);
    // Back to the hub in its home state; the inventory hides last.
    wire(CloseInventoryButton, [](InventoryUI& s) {
        s.CloseSlotInventory();
        if (QuestSelectMenu* hub = InventoryHub()) {
            hub->Show();
            if (hub->HomeButton) hub->HomeButton->Press();
        }
        s.Hide();
    });
    for (const Ref<VelkoEquipSlot>& slot : EquipmentSlots) {
        // Fires also when LoadInventory fills the slots; AssignUpdateWeapon ignores those calls
        // through IsLoading.
        _subscriptions.Add(slot->OnAssign().Subscribe([self](VelkoEquipSlot*, std::shared_ptr<ItemData>) {
            if (InventoryUI* screen = self.get()) screen->AssignUpdateWeapon();
        }));
        _subscriptions.Add(slot->OnClick().Subscribe([self](VelkoEquipSlot* clicked) {
            if (InventoryUI* screen = self.get()) screen->OnEquipmentItemClicked(clicked);
        }));
    }
    wire(StorageButton, [](InventoryUI& s) { s.ShowStorageTab(); });
    WireSellMode();
    wire(OptimizeGearButton, [](InventoryUI& s) { s.OptimizeGearClicked(); });
    wire(LoadoutsButton, [](InventoryUI&) {
        if (LoadoutsMenu* loadouts = LoadoutsMenu::Current()) loadouts->Show();
    });
    wire(PetButton, [](InventoryUI& s) {
        // The appearance screen is hidden first, so it does not stay open alongside the pet
        // screen.
        if (AppearanceUI* looks = AppearanceUI::Current(); looks != nullptr && looks->IsOpen()) looks->Hide();
        PetUI::OpenFromInventory();
        s.Hide();
    });
    // The talent-point tree on its last tab, the paragon screen and the plain
    // skill loadout screen; the inventory stays open behind them.
    wire(UtilityButton, [](InventoryUI&) {
        UIManager* manager = UIManager::Instance();
        if (UtilityTreeUI* tree = manager != nullptr ? manager->GetMenu<UtilityTreeUI>() : nullptr) {
            // Showing starts on the first tab: the tab shown last is read first.
            const std::string tab = tree->CurrentSelectedTab();
            tree->Show();
            if (!tab.empty()) tree->ShowTab(tab);
        }
    });
    wire(ParagonButton, [](InventoryUI&) {
        UIManager* manager = UIManager::Instance();
        if (ParagonMenu* paragon = manager != nullptr ? manager->GetMenu<ParagonMenu>() : nullptr) paragon->Show();
    });
    wire(SkillLoadoutButton, [](InventoryUI&) {
        UIManager* manager = UIManager::Instance();
        if (SkillSelectMenu* loadout = manager != nullptr ? manager->GetMenu<SkillSelectMenu>() : nullptr) loadout->Show();
    });
    wire(SettingsButton, [](InventoryUI& s) { s.ShowInventorySettings(); });
    wire(HelpButton, [](InventoryUI& s) { s.ShowHelpWindow(); });
    wire(InventoryButton, [](InventoryUI& s) { s.ShowInventoryTab(); });
    wire(SkillsButton, [](InventoryUI& s) { s.ShowSkills(); });
    if (Valdrenn::ItemInfoPanel* panel = ItemInfoPanel.get()) {
        panel->Awake();
        // The close button acts only while the screen is open, so a press that arrives after
        // hiding cannot change the selection.
        panel->HookCloseButton([self] {
            if (InventoryUI* screen = self.get(); screen != nullptr && screen->IsOpen()) screen->HideSelectedItem();
        });
        InventoryShow(panel->CloseButton, false);
    }
    // The panel's object stays active for good; ShowSelectedItem and HideSelectedItem make it
    // visible or not through its canvas group.
    InventoryShow(ItemInfoRectTransform, true);
    // Both inventory and storage changes rebuild the grid, whichever tab is shown. The rebuild
    // reads the current tab itself, so a change in the other list just redraws the same items.
    auto rebuild = [self](InventorySaveData& record, ItemData&) {
        if (InventoryUI* screen = self.get()) screen->SortItemSlots(record);
    };
    _subscriptions.Add(save.InventoryItemAddedEvent.Subscribe(rebuild));
    _subscriptions.Add(save.InventoryItemRemovedEvent.Subscribe(rebuild));
    _subscriptions.Add(save.StorageItemAddedEvent.Subscribe(rebuild));
    _subscriptions.Add(save.StorageItemRemovedEvent.Subscribe(rebuild));
}

void InventoryUI::WriteInventoryFill(const InventorySaveData& record)
{
    if (ui::TextLabel* text = InventoryText.get()) {
        // With 12 items and 40 unlocked slots this reads "12/40".
        text->SetText(engine::StringFormat("{0}/{1}", record.InventorySize, record.InventorySlotsUnlocked));
    }
}

// --------------------------------------------------------- open and close

void InventoryUI::Show()
{
    // CloseAll runs before UIMenu::Show, so that it cannot close the screen that is about to open.
    if (UIManager* manager = UIManager::Instance()) {
        manager->CloseAll();
    }
    UIMenu::Show();
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Both stay 0 when there is no user record, and the label then reads "Lv. 0" without a paragon
    // part.
    std::int32_t level = 0, paragon = 0;
    if (UserDataDB* table = save.UserData_()) {
        if (std::shared_ptr<UserDataSaveData> user = table->GetData(true)) {
            level = user->Level;
            paragon = user->ParagonLevel;
        }
    }
    // Level 50 with paragon 3 shows as "Lv. 50 +3", the last part coloured; below 1 nothing is
    // appended.
    const std::string suffix = paragon < 1 ? std::string() : engine::StringFormat(" <color=#09bbe3>+{0}</color>", paragon);
    // The name is the player's own text: escaped, so it shows as typed.
    const GameManager* game = GameManager::Instance();
    const std::string name = game != nullptr ? ui::RichText::Escape(game->UserName()) : std::string();
    for (const auto& label : CharacterNameTexts) {
        if (ui::TextLabel* live = label.get()) live->SetText(name);
    }
    for (const auto& label : CharacterLevelTexts) {
        if (ui::TextLabel* live = label.get()) live->SetText(engine::StringFormat("<size=30>Lv. {0}{1}</size>", level, suffix));
    }
    CancelSellClicked();
    InventoryShow(EquippedItemsRectTransform, true);
    InventoryShow(PlayerStatsDetailsRectTransform, false);
    if (Valdrenn::CreditInfo* bar = CreditInfo.get()) {
        bar->SetTypes({typeid(Gold), typeid(MutatedCoin), typeid(Scrap), typeid(PowerCore)});
    }
    if (std::shared_ptr<InventorySaveData> record = InventoryCached()) {
        LoadInventory(*record);
    }
    ShowInventoryTab();
    RedrawSlots();
    UpdateSkins();
    // Loads the hero when either the prefab or its object is missing. _loadingHero keeps a second
    // call to Show from starting the routine again while it runs.
    if ((!CachedHeroPrefab || !_heroGameObject) && !_loadingHero) {
        _loadingHero = true;
        engine::Routines::Start(this, TryLoadHero(Ref<InventoryUI>(this)));
    }
}

void InventoryUI::Hide()
{
    UIMenu::Hide();
    // Hiding stops the hero loading routine; the next opening starts it.
    _loadingHero = false;
    CancelSellClicked();
    HideSelectedItem();
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Nothing is computed or saved before the data has loaded. The average item level is worked
    // out ahead of SaveDirtyData, so that a change to it can go out with the same save.
    if (save.DataLoaded()) {
        save.CalculateAverageItemLevel();
        save.SaveDirtyData();
    }
}

// Opens the inventory from elsewhere, by way of the hub if there is one. It first makes sure the
// screen exists, so that a missing one is logged before any menu is closed.
void InventoryUI::ShowManageInventory()
{
    UIManager* manager = UIManager::Instance();
    InventoryUI* screen = manager != nullptr ? manager->GetMenu<InventoryUI>() : Current();
    if (screen == nullptr) {
        engine::Debug::LogError("The inventory screen is not loaded; the player cannot manage the inventory now.");
        return;
    }
    // The hub alone, then its inventory button, as the player would open it.
    if (QuestSelectMenu* hub = InventoryHub(); hub != nullptr && hub->InventoryButton) {
        if (manager != nullptr) manager->CloseAll();
        hub->Show();
        // If the press is not accepted, control falls through: everything is closed again,
        // including the hub just shown, and the screen is opened directly.
        if (hub->InventoryButton->Press()) return;
    }
    if (manager != nullptr) {
        manager->CloseAll();
    }
    screen->Show();
}

std::vector<ItemData> InventoryUI::CurrentInventoryItems(InventorySaveData& saveData) const
{
    return CurrentInventoryTab == InventoryTab::Storage ? saveData.GetStorage() : saveData.GetInventory();
}

void InventoryUI::UpdateAllItems()
{
    // The table is kept in its own variable, not just the record, because SaveData is called on it
    // at the end.
    std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    std::shared_ptr<InventorySaveData> record = table ? table->GetData(true) : nullptr;
    if (!record) {
        return;
    }
    // Only derived data is recomputed; the record counts as changed when a
    // stored member moved with it.
    bool changed = false;
    // Compares the item's JSON text before and after the update, so just the members that are
    // serialized count as a change. Once one item has changed, the second serialization is skipped
    // for the rest, but UpdateItemData still runs for them.
    auto update = [&changed](ItemData& item) {
        const std::string before = engine::serializer::ToJson(item).dump();
        item.UpdateItemData(true);
        changed = changed || engine::serializer::ToJson(item).dump() != before;
    };
    if (record->EquippedItems) {
        for (auto& [type, item] : *record->EquippedItems) {
            if (item) update(*item);
        }
    }
    for (int i = 0; i < InventorySaveData::InventoryGroups; ++i) {
        // A group may be empty of any list, so it is tested before its items are visited; the
        // storage groups are treated the same way.
        if (auto& group = record->InventoryGroup(i)) std::for_each(group->begin(), group->end(), update);
    }
    for (int i = 0; i < InventorySaveData::StorageGroups; ++i) {
        if (auto& group = record->StorageGroup(i)) std::for_each(group->begin(), group->end(), update);
    }
    if (changed) {
        table->SaveData(record);
    }
}

void InventoryUI::ShowHelpWindow()
{
    UIManager* manager = UIManager::Instance();
    if (HelpMenu* help = manager != nullptr ? manager->GetMenu<HelpMenu>() : nullptr) {
        help->Show();
    }
}

void InventoryUI::ShowInventorySettings()
{
    if (InventorySettingsMenu* settings = InventorySettingsMenu::Current()) settings->Show();
}

void InventoryUI::ShowInventoryTab()
{
    InventoryInteractable(StorageButton, true);
    InventoryInteractable(InventoryButton, false);
    InventoryTint(StorageButtonImage, TabDeselectedColor);
    InventoryTint(InventoryButtonImage, TabSelectedColor);
    // Set ahead of the calls below: HideSelectedItem reads the tab at once to decide the tab
    // buttons and the sell group, and the rebuild reads it at the end of the frame.
    CurrentInventoryTab = InventoryTab::Inventory;
    if (std::shared_ptr<InventorySaveData> record = InventoryCached()) SortItemSlots(*record);
    InventoryShow(SellGroupTransform, true);
    HideSelectedItem();
}

void InventoryUI::ShowStorageTab()
{
    InventoryInteractable(StorageButton, false);
    InventoryInteractable(InventoryButton, true);
    InventoryTint(InventoryButtonImage, TabDeselectedColor);
    InventoryTint(StorageButtonImage, TabSelectedColor);
    CurrentInventoryTab = InventoryTab::Storage;
    if (std::shared_ptr<InventorySaveData> record = InventoryCached()) SortItemSlots(*record);
    InventoryShow(SellGroupTransform, false);
    // Selling belongs to the inventory tab, so sell mode ends along with the hidden sell group.
    CancelSellClicked();
    HideSelectedItem();
}

void InventoryUI::UpdateCurrentTab()
{
    CurrentInventoryTab == InventoryTab::Storage ? ShowStorageTab() : ShowInventoryTab();
}

void InventoryUI::LoadInventory(InventorySaveData& saveData)
{
    // While this is set, the slots' OnAssign events do not reach UpdateVisuals. Otherwise six
    // filled slots would mean six rounds of weapon events and stat updates; instead the stats are
    // updated after the loop.
    IsLoading = true;
    for (const Ref<VelkoEquipSlot>& slot : EquipmentSlots) {
        std::optional<ItemData> item;
        if (saveData.EquippedItems) {
            if (auto it = saveData.EquippedItems->find(slot->equipType); it != saveData.EquippedItems->end()) item = it->second;
        }
        // The slot is emptied first, so a type with nothing equipped ends up blank. A filled slot
        // gets its own copy of the item, and changes to it do not reach the record.
        slot->Unassign();
        if (item) slot->Assign(std::make_shared<ItemData>(*item));
    }
    SortItemSlots(saveData);
    UpdateStats();
    RefreshView();
    IsLoading = false;
}

void InventoryUI::RefreshView()
{
    // Selecting the same slot again makes the info panel show the item that the slot holds now.
    if (VelkoSlotBase* slot = LastSelectedSlot.get()) {
        ShowSelectedItem(slot);
    }
    UpdateStats();
}

void InventoryUI::UpdateVisuals()
{
    // Two audiences are told that the weapon changed: subscribers of this screen's event and those
    // of the shared widget service.
    UpdateWeaponEvent.Invoke();
    VelkoCore::Seam<IWidgetServices>::Get().InventoryUpdateWeaponEvent().Invoke();
    UpdateStats();
}

void InventoryUI::AssignUpdateWeapon()
{
    if (IsLoading) {
        return;
    }
    UpdateVisuals();
}

// Returns null when the layout has no slot for the type.
VelkoEquipSlot* InventoryUI::EquipmentSlotFor(ItemTypes type) const
{
    for (const Ref<VelkoEquipSlot>& slot : EquipmentSlots) {
        if (VelkoEquipSlot* live = slot.get(); live != nullptr && live->equipType == type) return live;
    }
    return nullptr;
}

// ------------------------------------------------------------------- grid

void InventoryUI::SortItemSlots(const InventorySaveData& saveData)
{
    // Copies the record, since it can change before the frame ends. The routine runs on the game
    // manager, not on this screen, so hiding the screen does not stop it. Calls are not merged:
    // two in one frame start two rebuilds, each with its own snapshot.
    auto snapshot = std::make_shared<InventorySaveData>(saveData);
    engine::Component* host = GameManager::Instance();
    engine::Routines::Start(host, RebuildAtEndOfFrame(Ref<InventoryUI>(this), std::move(snapshot)));
}

// Both parameters are taken by value, because the coroutine outlives the call that started it and
// references would dangle. The screen is looked up again after the wait, as it may be gone by
// then.
engine::Routine InventoryUI::RebuildAtEndOfFrame(Ref<InventoryUI> self, std::shared_ptr<InventorySaveData> record)
{
    co_yield engine::WaitForEndOfFrame{};
    if (InventoryUI* screen = self.get()) {
        screen->RebuildGrid(*record);
    }
}

void InventoryUI::RebuildGrid(InventorySaveData& record)
{
    ++_rebuilds;
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    const bool storage = CurrentInventoryTab == InventoryTab::Storage;
    // Without game settings the limit is 0.
    const std::int32_t maxSlots = !game ? 0 : storage ? game->MaxStorageSlots : game->MaxInventorySlots;
    const std::int32_t unlocked = storage ? record.StorageSlotsUnlocked : record.InventorySlotsUnlocked;
    std::optional<ItemTypes> filter;
    const ItemData* equipped = nullptr;
    // An equipment slot that was clicked narrows the grid to its type and passes its item along,
    // which the view can place first.
    if (VelkoEquipSlot* slot = SelectedEquipSlot.get()) {
        filter = slot->equipType;
        equipped = slot->Data.get();
    }
    // Kept in a named variable: the view's entries are dereferenced in the loop below, so the list
    // they were built from has to live as long as the view.
    const std::vector<ItemData> items = CurrentInventoryItems(record);
    const InventoryGridView view = BuildInventoryGridView(items, maxSlots, unlocked, filter, equipped);

    // The selected grid slot's item before the rebuild: when the rebuild puts
    // another item there, the selection goes, so no action reaches it.
    auto* selected = InventorySlotAs<VelkoItemSlot>(LastSelectedSlot.get());
    std::shared_ptr<ItemData> selectedBefore = selected != nullptr ? selected->Data : nullptr;

    // Existing cells are reused and just the difference is made or destroyed. Going from 60 cells
    // to 40 destroys the last 20, and the resize below drops their click subscriptions.
    while (static_cast<std::int32_t>(_itemSlots.size()) > view.SlotCount) {
        if (VelkoItemSlot* last = _itemSlots.back().get()) engine::Object::DestroyImmediate(last->gameObject());
        _itemSlots.pop_back();
    }
    _slotClicks.resize(_itemSlots.size());
    // Stops at once when no ItemSlot prefab is set. New cells stay inactive until the loop near
    // the end, so they do not appear before they are filled.
    while (static_cast<std::int32_t>(_itemSlots.size()) < view.SlotCount && ItemSlot) {
        engine::GameObject* object = engine::Object::Instantiate(ItemSlot, SlotGrid.get());
        object->SetActive(false);
        _itemSlots.emplace_back(object->GetComponent<VelkoItemSlot>());
        _slotClicks.emplace_back();
    }
    const Ref<InventoryUI> self(this);
    for (std::size_t i = 0; i < _itemSlots.size(); ++i) {
        VelkoItemSlot* slot = _itemSlots[i].get();
        if (slot == nullptr) continue;
        // Held here because Assign or Unassign replaces the slot's item, and the old one is needed
        // for the comparison.
        const std::shared_ptr<ItemData> before = slot->Data;
        if (i < view.Items.size()) {
            slot->Assign(std::make_shared<ItemData>(*view.Items[i]));
        } else {
            slot->Unassign();
        }
        // A sell mark belongs to the item, not to the slot: it goes when
        // another item (or none) fills the slot.
        if (slot->IsSelected && slot != selected && !InventorySameItem(before.get(), slot->Data.get())) {
            slot->SetSelected(false, false, false);
        }
        // With 40 unlocked slots, index 39 handles a click as an item and index 40 asks to buy a
        // slot.
        const bool open = static_cast<std::int32_t>(i) < view.Unlocked;
        // `open` is captured by value, so the handler is replaced at each rebuild. Without the
        // clear, old handlers would pile up and one click would run several times.
        _slotClicks[i].Clear();
        _slotClicks[i].Add(slot->OnClick().Subscribe([self, open](VelkoItemSlot* clicked) {
            InventoryUI* screen = self.get();
            if (screen == nullptr) return;
            if (open) {
                screen->OnInventoryItemClicked(clicked);
            } else {
                screen->OnRequestPurchaseSlotClicked(clicked);
            }
        }));
        InventoryShow(slot->IsUnavailableItemRoot, !open);
        InventoryShow(slot->EquippedSlotRoot, i == 0 && view.EquippedFirst);
    }
    for (const Ref<VelkoItemSlot>& slot : _itemSlots) {
        InventoryShow(slot.get() != nullptr ? slot->gameObject() : nullptr, true);
    }
    // LastSelectedSlot is compared first, so `selected` is dereferenced only while the Ref still
    // yields that slot; the shrinking loop above may have destroyed it.
    if (selected != nullptr && LastSelectedSlot.get() == selected && !InventorySameItem(selectedBefore.get(), selected->Data.get())) {
        HideSelectedItem();
    }
    // Raised last, so that listeners find the finished grid.
    OnItemsSorted.Invoke();
}

void InventoryUI::OpenInventory()
{
    InventoryShow(PlayerStatsDetailsRectTransform, true);
    for (const auto& expander : InventoryExpanders) InventoryShow(expander, true);
    if (std::shared_ptr<InventorySaveData> record = InventoryCached()) SortItemSlots(*record);
    // Marks the slot view as open; without it CloseSlotInventory does nothing.
    InventoryWithStats = true;
}

// Returns whether there was an open slot view to close. On false the selection, the filter and
// sell mode are left as they were.
bool InventoryUI::CloseSlotInventory()
{
    if (!InventoryWithStats) {
        return false;
    }
    for (const Ref<VelkoItemSlot>& slot : _itemSlots) {
        if (VelkoItemSlot* live = slot.get()) live->SetSelected(false, false, false);
    }
    if (VelkoEquipSlot* equip = SelectedEquipSlot.get()) equip->SetSelected(false, false, false);
    SelectedEquipSlot = nullptr;
    InventoryShow(PlayerStatsDetailsRectTransform, false);
    InventoryWithStats = false;
    for (const auto& expander : InventoryExpanders) InventoryShow(expander, false);
    InventoryShow(PowerLevelChangeText, false);
    if (UIManager* manager = UIManager::Instance()) manager->UpdateGameNotifications();
    CancelSellClicked();
    return true;
}

void InventoryUI::OnEquipmentItemClicked(VelkoEquipSlot* slot)
{
    // Set before OpenInventory, whose rebuild takes its type filter and the equipped item from
    // this slot.
    SelectedEquipSlot = Ref<VelkoEquipSlot>(slot);
    OpenInventory();
    ShowSelectedItem(slot);
    InventoryButtonSound();
    CancelSellClicked();
}

void InventoryUI::OnInventoryItemClicked(VelkoItemSlot* slot)
{
    InventoryButtonSound();
    // Sell mode takes the click before the selection logic does. Otherwise a filled slot that is
    // not yet selected becomes the selection, and an empty slot or a second click on the selected
    // one clears it.
    if (slot != nullptr && slot->IsAssigned() && SellMode) {
        OnSellSlotClicked(slot);
        return;
    }
    if (slot != nullptr && slot->IsAssigned() && LastSelectedSlot.get() != slot) {
        ShowSelectedItem(slot);
        return;
    }
    HideSelectedItem();
}

void InventoryUI::ShowSelectedItem(VelkoSlotBase* slot)
{
    auto deselect = [](VelkoSlotBase* s) {
        if (auto* item = InventorySlotAs<VelkoItemSlot>(s)) item->SetSelected(false, false, false);
        if (auto* equip = InventorySlotAs<VelkoEquipSlot>(s)) equip->SetSelected(false, false, false);
    };
    // The previous slot is cleared only if it is a different one, so refreshing the current slot
    // does not switch its highlight off and on.
    if (VelkoSlotBase* last = LastSelectedSlot.get(); last != nullptr && last != slot) {
        deselect(last);
    }
    std::shared_ptr<ItemData> item;
    if (auto* itemSlot = InventorySlotAs<VelkoItemSlot>(slot)) item = itemSlot->Data;
    if (auto* equipSlot = InventorySlotAs<VelkoEquipSlot>(slot)) item = equipSlot->Data;
    if (item) {
        if (ui::CanvasGroup* group = ItemInfoPanelCanvasGroup.get()) {
            group->SetAlpha(1.0f);
            group->interactable = true;
        }
        if (Valdrenn::ItemInfoPanel* panel = ItemInfoPanel.get()) {
            // The storage flag follows the current tab, and the slot goes along as a reference so
            // the panel knows where the item came from.
            panel->ShowItem(*item, ItemInfoSettings::ReadWrite(false, CurrentInventoryTab == InventoryTab::Storage,
                                       Ref<VelkoSlotBase>(slot)));
        }
    }
    if (auto* itemSlot = InventorySlotAs<VelkoItemSlot>(slot)) itemSlot->SetSelected(true, false, true);
    if (auto* equipSlot = InventorySlotAs<VelkoEquipSlot>(slot)) equipSlot->SetSelected(true, false, true);
    LastSelectedSlot = Ref<VelkoSlotBase>(slot);
    InventoryShow(PowerUpButton, slot != nullptr);
    UpdateStats();
}

void InventoryUI::HideSelectedItem()
{
    if (ui::CanvasGroup* group = ItemInfoPanelCanvasGroup.get()) {
        // Alpha alone would leave invisible buttons that still react, so interaction is switched
        // off with it.
        group->SetAlpha(0.0f);
        group->interactable = false;
    }
    InventoryShow(PowerUpButton, false);
    if (VelkoSlotBase* last = LastSelectedSlot.get()) {
        // Clears the selected type on all cells, not just on the one that was selected.
        for (const Ref<VelkoItemSlot>& slot : _itemSlots) {
            if (VelkoItemSlot* live = slot.get()) live->UpdateSelectedItemType(std::nullopt);
        }
        if (auto* item = InventorySlotAs<VelkoItemSlot>(last)) item->SetSelected(false, false, false);
        if (auto* equip = InventorySlotAs<VelkoEquipSlot>(last)) equip->SetSelected(false, false, false);
    }
    LastSelectedSlot = nullptr;
    // The button of the tab in view is disabled and the other enabled: on the storage tab,
    // InventoryButton can be pressed and StorageButton cannot.
    InventoryInteractable(StorageButton, CurrentInventoryTab == InventoryTab::Inventory);
    InventoryInteractable(InventoryButton, CurrentInventoryTab == InventoryTab::Storage);
    InventoryShow(SellGroupTransform, CurrentInventoryTab == InventoryTab::Inventory);
    UpdateStats();
}

// ------------------------------------------------------------ skill slots

void InventoryUI::RedrawSlots()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    auto apply = [](const std::vector<Ref<VelkoSkillSlot>>& slots, const std::vector<LevelUnlock>* rules) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            VelkoSkillSlot* slot = slots[i].get();
            if (slot == nullptr) continue;
            // Slot i takes rule i. With three slots and two rules the third gets
            // LevelUnlock::None(), as do all slots when the settings are missing.
            slot->SetUnlockLevel(rules != nullptr && i < rules->size() ? (*rules)[i] : LevelUnlock::None());
        }
    };
    // The pointers lead into `game`, which stays in scope until both rows are done.
    apply(ActiveSkillSlots, game ? &game->ActiveSkillSlotUnlocks : nullptr);
    apply(PassiveSkillSlots, game ? &game->PassiveSkillSlotUnlocks : nullptr);
    DrawLoadoutSlots(ActiveSkillSlots, PassiveSkillSlots);
    DrawSkinAndPetSlots();
}

void InventoryUI::OnClickSkill(VelkoSkillSlot* slot, bool activeSkill)
{
    const bool unlocked = slot != nullptr && slot->Unlocked;
    engine::Debug::Log(engine::StringFormat("Click on skill: {0} (activeSkill={1}, Unlocked={2})",
        slot != nullptr ? slot->gameObject()->name() : std::string("none"), activeSkill ? "True" : "False",
        unlocked ? "True" : "False"));
    if (slot == nullptr || !unlocked) return;
    // The picker opens with a callback that stores nothing; pressing the
    // picker's own slot then hands it the callback that stores the pick.
    const auto& row = activeSkill ? ActiveSkillSlots : PassiveSkillSlots;
    std::vector<VelkoSkillSlot*> exclude;
    std::int32_t index = -1;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The pressed slot gives the index, and the other filled slots of its row are excluded.
        // Pressing Slot1 while Slot0 and Slot2 are filled gives index 1 and those two; a slot
        // outside the row leaves the index at -1.
        if (row[i].get() == slot) index = static_cast<std::int32_t>(i);
        else if (row[i] && row[i]->IsAssigned()) exclude.push_back(row[i].get());
    }
    SkillSelectPopupMenu::ShowSkillSelect(slot, activeSkill, exclude, [](std::shared_ptr<TalentAction>, bool, VelkoRuneId) {});
    UIManager* manager = UIManager::Instance();
    // Looked up after ShowSkillSelect, because it searches for an instantiated menu. If none is
    // found, the focus step is skipped.
    if (SkillSelectPopupMenu* picker = manager != nullptr ? manager->FindInstantiatedMenu<SkillSelectPopupMenu>() : nullptr) {
        picker->FocusSlot(activeSkill, index);
    }
    InventoryButtonSound();
}

void InventoryUI::ShowSkills()
{
    if (ActiveSkillSlots.empty() || !ActiveSkillSlots.front()) {
        engine::Debug::LogWarning("The inventory screen has no active skill slot to open the skill picker on.");
        return;
    }
    // Goes through the same path as a click on the first active slot, so if that slot is still
    // locked the picker does not open.
    OnClickSkill(ActiveSkillSlots.front().get(), true);
}

}  // namespace Valdrenn
