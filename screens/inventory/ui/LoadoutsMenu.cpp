/*
 * Lays out the loadout screen, finds its widgets by name and draws the chosen slot. The template
 * functions create the named nodes; AddressablesAwake and Wire look them up by those same names,
 * so a rename must be made on both sides. Show rebuilds the tabs through RefreshView, which picks
 * a first tab and passes it to SetActiveLoadoutPanel; tab clicks take the same path. That method
 * reads the inventory record afresh and has the panel draw either a saved build or a locked slot.
 * Wiring must come before any drawing, since the draw methods work on the widgets it found.
 */
#include "screens/inventory/ui/LoadoutsMenu.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "items/Currency.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CharacterLoadouts.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "screens/inventory/LoadoutRules.h"
#include "screens/inventory/SellRules.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "screens/inventory/ui/ShowItemPopupMenu.h"
#include "screens/shop/ShopProductData.h"
#include "ui/menus/MenuTemplates.h"
#include "playerdata/records/UserSkinData.h"
#include "combat/hero/Hero.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/widgets/SmallControls.h"

#include <boost/describe/enum_to_string.hpp>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Shared by BuildLoadoutsPanel and Wire, so the layout creates the same slot types that the wiring
// looks for.
constexpr ItemTypes kPanelSlots[] = {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Stock, ItemTypes::Loader,
    ItemTypes::Barrel, ItemTypes::Handle};

// Keeps the menu that last ran AddressablesAwake, as the fallback for Current when the UI manager
// cannot supply one.
Ref<LoadoutsMenu>& LastLoadoutsMenu()
{
    static Ref<LoadoutsMenu> menu;
    return menu;
}

std::shared_ptr<InventorySaveData> PanelRecord()
{
    // Null when there is no inventory database yet; callers must test the result before using it.
    std::shared_ptr<InventoryDB> db = PlayerSaveData::Instance().Inventory().CurrentData();
    return db ? db->GetData(true) : nullptr;
}

int PanelMaximumLoadouts()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // Without the live config the maximum is 0, so callers that need a certain slot must ask for
    // it themselves, as Redraw does.
    return game ? game->MaximumLoadouts : 0;
}

bool PanelWornSlotsFilled(const InventorySaveData& record)
{
    // No worn list at all counts as filled; only a listed slot with a null item makes this false.
    // SetLoadout uses the answer to enable both Save and Load.
    if (!record.EquippedItems) return true;
    for (const auto& [slot, item] : *record.EquippedItems) {
        if (!item) return false;
    }
    return true;
}

void PanelButtonLabel(const Ref<ui::Button>& button, const std::string& text)
{
    // Does nothing when the button, its "Text" child or the label on that child is missing.
    if (ui::Button* live = button.get()) {
        if (engine::Transform* at = live->transform()->Find("Text")) {
            if (auto* label = at->gameObject()->GetComponent<ui::TextLabel>()) label->SetText(text);
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ panel

void LoadoutsPanel::Wire()
{
    engine::Transform* root = transform();
    LoadLoadoutButton = screenparts::Part<ui::Button>(root, "Buttons/LoadLoadoutButton");
    SaveLoadoutButton = screenparts::Part<ui::Button>(root, "Buttons/SaveLoadoutButton");
    RenameButton = screenparts::Part<ui::Button>(root, "RenameButton");
    PurchaseButton = screenparts::Part<ui::Button>(root, "Unlock/PurchaseButton");
    NameText = screenparts::Part<ui::TextLabel>(root, "Name");
    CurrencyText = screenparts::Part<ui::TextLabel>(root, "Unlock/Price");
    CurrencyIcon = screenparts::Part<ui::Image>(root, "Unlock/Icon");
    utilitySpendText = screenparts::Part<ui::TextLabel>(root, "Utilities/Text");
    GearPowerText = screenparts::Part<ui::TextLabel>(root, "GearPower");
    UnlockRoot = screenparts::ObjectAt(root, "Unlock");
    ButtonsRoot = screenparts::ObjectAt(root, "Buttons");
    OuterBorder = screenparts::ObjectAt(root, "OuterBorder");
    // Emptied before the loop appends, so wiring again does not list a slot twice.
    EquipmentSlotList.clear();
    for (ItemTypes type : kPanelSlots) {
        // The node is named after the enumerator itself, as in BuildLoadoutsPanel. Types without a
        // node are left out of the list, so an entry starts with a found slot.
        if (auto slot = screenparts::Part<VelkoEquipSlot>(root, std::string("Equipment/") + boost::describe::enum_to_string(type, ""))) {
            slot->equipType = type;
            slot->IgnoreLockState = true;
            EquipmentSlotList.emplace_back(type, slot);
        }
    }
    WireSkillParts();
    // Drops the handlers of an earlier wiring; otherwise one click would run its action twice.
    _subscriptions.Clear();
    // The handlers hold this reference rather than the bare pointer and check it on each click, so
    // a click arriving after the panel is gone does nothing.
    const Ref<LoadoutsPanel> self(this);
    // Takes the action as a member function pointer, so the four buttons share one handler shape.
    // A button that was not found is skipped.
    auto wire = [this, self](const Ref<ui::Button>& button, void (LoadoutsPanel::*action)()) {
        if (ui::Button* live = button.get()) {
            _subscriptions.Add(live->onClick.Subscribe([self, action] {
                if (LoadoutsPanel* panel = self.get()) (panel->*action)();
            }));
        }
    };
    wire(LoadLoadoutButton, &LoadoutsPanel::LoadLoadoutClicked);
    wire(SaveLoadoutButton, &LoadoutsPanel::SaveLoadoutClicked);
    wire(RenameButton, &LoadoutsPanel::RenameLoadoutClicked);
    wire(PurchaseButton, &LoadoutsPanel::PurchaseLoadoutClicked);
    for (auto& [type, slot] : EquipmentSlotList) {
        _subscriptions.Add(slot->OnClick().Subscribe([self](VelkoEquipSlot* clicked) {
            if (LoadoutsPanel* panel = self.get()) panel->ItemSlotClicked(clicked);
        }));
    }
}

void LoadoutsPanel::ItemSlotClicked(VelkoEquipSlot* slot)
{
    // The popup is given the item itself, not the slot. An empty slot opens nothing.
    if (slot != nullptr && slot->Data) ShowItemPopupMenu::Open(*slot->Data);
}

void LoadoutsPanel::ClearSlots()
{
    // Empties the equipment, skill and passive slots. The draw methods only fill slots they have
    // something for, so each redraw has to start here.
    for (auto& [type, slot] : EquipmentSlotList) {
        if (VelkoEquipSlot* live = slot.get()) live->Unassign();
    }
    for (const auto* list : {&ActiveSkillSlots, &PassiveSkillSlots}) {
        for (const Ref<VelkoSkillSlot>& slot : *list) {
            if (VelkoSkillSlot* live = slot.get()) live->Unassign();
        }
    }
    for (const Ref<VelkoSkillSlot>* slot : {&SkinPassiveSlot, &PetPassiveSlot}) {
        if (VelkoSkillSlot* live = slot->get()) live->Unassign();
    }
}

void LoadoutsPanel::DrawPrice()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = data != nullptr ? data->ShopUI() : nullptr;
    // Any missing link, be it the game data, the shop data or the unlock product, ends in a null
    // price. The button is then disabled, the icon hidden and the text reads "Unavailable".
    const std::shared_ptr<Currency> price = shop && shop->UnlockLoadout ? shop->UnlockLoadout->Currency : nullptr;
    screenparts::Interactable(PurchaseButton, price != nullptr);
    screenparts::Text(CurrencyText, price ? std::to_string(price->GetValue()) : std::string("Unavailable"));
    screenparts::SetShown(CurrencyIcon, price != nullptr);
}

void LoadoutsPanel::SetLockedLoadout(int index)
{
    LoadoutIndex = index;
    ClearSlots();
    screenparts::SetShown(UnlockRoot, true);
    screenparts::SetShown(ButtonsRoot, false);
    screenparts::SetShown(OuterBorder, false);
    screenparts::SetShown(RenameButton, false);
    screenparts::SetShown(NameText, true);
    // Shown again one by one because the profile overload of SetLoadout hides these two buttons
    // themselves, not just their parent.
    for (const Ref<ui::Button>* button : {&SaveLoadoutButton, &LoadLoadoutButton}) screenparts::SetShown(*button, true);
    // Indexes count from 0 and labels from 1, so index 0 reads "Set 1".
    screenparts::Text(NameText, engine::StringFormat("Set {0}", index + 1));
    screenparts::SetParentShown(utilitySpendText, false);
    DrawPrice();
}

void LoadoutsPanel::SetLoadout(int index, InventorySaveData& inventory, const CharacterLoadoutData& build)
{
    LoadoutIndex = index;
    screenparts::SetShown(UnlockRoot, false);
    screenparts::SetShown(ButtonsRoot, true);
    ClearSlots();
    // The border marks a build that matches the current setup.
    screenparts::SetShown(OuterBorder, IsSameAsOriginal(build));
    screenparts::SetShown(RenameButton, true);
    for (const Ref<ui::Button>* button : {&SaveLoadoutButton, &LoadLoadoutButton}) screenparts::SetShown(*button, true);
    screenparts::SetShown(NameText, true);
    screenparts::SetParentShown(utilitySpendText, true);
    std::int64_t utilities = 0;
    if (build.SpentUtils) {
        for (const auto& spent : *build.SpentUtils) utilities += spent.Value;
    }
    screenparts::Text(utilitySpendText, std::to_string(utilities));
    // Worn items that are missing add nothing: powers 120, none and 80 give 200. A null build
    // shows 0.
    std::int64_t power = 0;
    if (!build.IsNull()) {
        for (auto& [type, item] : GetEquippedItems(build)) {
            if (item) power += item->GetPowerLevel();
        }
    }
    screenparts::Text(GearPowerText, std::to_string(power));
    DrawPrice();
    const bool wornFilled = PanelWornSlotsFilled(inventory);
    // Save stays off after a save until LoadoutSaved is reset, which SetActiveLoadoutPanel does.
    // Redraw leaves the flag alone, so the "Saved!" label survives it.
    screenparts::Interactable(SaveLoadoutButton, !LoadoutSaved && wornFilled);
    PanelButtonLabel(SaveLoadoutButton, LoadoutSaved ? "Saved!" : "Save");
    // A null build has nothing to load. An unfilled worn slot also blocks loading, just as it
    // blocks saving.
    screenparts::Interactable(LoadLoadoutButton, !build.IsNull() && wornFilled);
    screenparts::Text(NameText, NameForTags(build.LoadoutName.value_or(std::string())));
    for (auto& [type, slot] : EquipmentSlotList) {
        if (!build.EquippedItems || !slot) continue;
        // The build stores instance ids, not items. An id the inventory no longer holds leaves the
        // slot empty, as ClearSlots left it.
        const auto id = build.EquippedItems->find(type);
        if (id == build.EquippedItems->end()) continue;
        if (const std::optional<ItemData> item = inventory.FindItemByInstanceId(id->second)) {
            slot->Assign(std::make_shared<ItemData>(*item));
        }
    }
    // Kept in a local so that the pointer handed to DrawAttributeMarkers refers to a live object.
    // A build without a skin gives no record and hides the markers.
    const std::optional<UserSkinData> skinRecord
        = build.SelectedSkin ? PlayerSaveData::Instance().SelectedSkinData(build.SelectedSkin) : std::nullopt;
    DrawAttributeMarkers(skinRecord ? &*skinRecord : nullptr);
    DrawSkills(build.ActiveAbilities, build.PassiveAbilities, build.ActiveRunes, build.PassiveRunes);
    DrawPassives(build.SelectedSkin, nullptr, build.SelectedPet, true);
}

void LoadoutsPanel::Redraw()
{
    const std::shared_ptr<InventorySaveData> record = PanelRecord();
    if (!record) return;
    // Asks for enough slots to include the one on show, even when the config gives a smaller
    // maximum: with maximum 0 and index 2 it asks for 3.
    const auto slots = LoadoutSlots(record->CharacterLoadouts, std::max(PanelMaximumLoadouts(), LoadoutIndex + 1));
    // The entry can still be empty for a slot without a build; that case is drawn as locked.
    if (LoadoutIndex < static_cast<int>(slots.size()) && slots[LoadoutIndex]) {
        SetLoadout(LoadoutIndex, *record, *slots[LoadoutIndex]);
    } else {
        SetLockedLoadout(LoadoutIndex);
    }
}

// ------------------------------------------------------------------- menu

LoadoutsMenu* LoadoutsMenu::Current()
{
    // Prefers a menu that is already instantiated, then whatever GetMenu returns, and uses the
    // remembered one last. The result can be null, so callers must check it.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (auto* menu = manager->FindInstantiatedMenu<LoadoutsMenu>()) return menu;
        if (auto* menu = manager->GetMenu<LoadoutsMenu>()) return menu;
    }
    return LastLoadoutsMenu().get();
}

void LoadoutsMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    // Remembered early so that Current can find this menu even without the UI manager.
    LastLoadoutsMenu() = Ref<LoadoutsMenu>(this);
    engine::Transform* root = transform();
    CloseButton = screenparts::Part<ui::Button>(root, "CloseButton");
    TabButtonContentRoot = Ref<engine::Transform>(root->Find("Tabs"));
    Panel = screenparts::Part<LoadoutsPanel>(root, "Panel");
    _tabButtons.clear();
    _subscriptions.Clear();
    // The panel is wired here, before Show can draw into it.
    if (LoadoutsPanel* panel = Panel.get()) panel->Wire();
    const Ref<LoadoutsMenu> self(this);
    if (ui::Button* close = CloseButton.get()) {
        _subscriptions.Add(close->onClick.Subscribe([self] {
            if (LoadoutsMenu* menu = self.get()) menu->CloseClicked();
        }));
    }
}

void LoadoutsMenu::Show()
{
    // Shown again while open: the screens parked at the first show stay parked.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && !IsOpen()) manager->SaveStates();
    UIMenu::Show();
    // Comes before the preview starts, so the selected build is already set when the hero is
    // loaded.
    RefreshView();
    // Starts a load only when there is neither a hero nor a load under way. The flag is set before
    // the routine starts, so showing the menu again does not start a second one.
    if (!_heroGameObject && !_loadingPreview) {
        _loadingPreview = true;
        engine::Routines::Start(this, LoadPreview(Ref<LoadoutsMenu>(this)));
    }
    // RefreshView reaches UpdateSkins only through a selected tab; this call also covers the case
    // of no tabs.
    UpdateSkins();
}

void LoadoutsMenu::Hide()
{
    // Asked before the base class hides the menu, while IsOpen still tells whether it was showing.
    // Hiding a closed menu therefore does not restore states that no show had saved.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && IsOpen()) manager->RestoreStates();
    UIMenu::Hide();
    // Cleared so that the next Show can start a fresh preview load.
    _loadingPreview = false;
    DestroyPreview();
}

void LoadoutsMenu::RefreshView()
{
    for (const Ref<TabButtonEntry>& tab : _tabButtons) {
        // Removed at once rather than later, so the old tabs are not in the row beside the new
        // ones.
        if (TabButtonEntry* live = tab.get()) engine::Object::DestroyImmediate(live->gameObject());
    }
    _tabButtons.clear();
    const std::shared_ptr<InventorySaveData> record = PanelRecord();
    const auto slots = LoadoutSlots(record ? record->CharacterLoadouts : std::nullopt, PanelMaximumLoadouts());
    const Ref<LoadoutsMenu> self(this);
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        // Without a tab prefab no tabs are made, and the method returns below without selecting
        // anything.
        if (!TabButtonEntryPrefab) break;
        engine::GameObject* object = engine::Object::Instantiate(TabButtonEntryPrefab, TabButtonContentRoot.get());
        auto* tab = object->GetComponent<TabButtonEntry>();
        // The tab's parts, found by name in the new tab.
        tab->Button = Ref<ui::Button>(object->GetComponent<ui::Button>());
        tab->ButtonText = screenparts::Part<ui::TextLabel>(object->transform(), "Text");
        tab->SelectedRoot = screenparts::ObjectAt(object->transform(), "Selected");
        // The index travels inside a std::any and is read back as int. The types must match
        // exactly, or any_cast throws, so keep the loop variable an int.
        tab->SetData(i, LoadoutTabLabel(slots[i]), [self](TabButtonEntry* entry, const std::any& data) {
            if (LoadoutsMenu* menu = self.get()) menu->SetActiveLoadoutPanel(entry, std::any_cast<int>(data));
        });
        tab->SetSelected(false);
        _tabButtons.emplace_back(tab);
    }
    // With no tabs the panel and the selection stay as they were.
    if (_tabButtons.empty()) return;
    // The rule picks the starting tab from the slots, using the test for a build that matches the
    // current setup.
    const int first = InitialLoadoutTab(slots, [](const CharacterLoadoutData& build) { return IsSameAsOriginal(build); });
    SetActiveLoadoutPanel(_tabButtons[static_cast<std::size_t>(first)].get(), first);
}

void LoadoutsMenu::SetActiveLoadoutPanel(TabButtonEntry* tab, int index)
{
    // Read again on each selection instead of being kept from RefreshView, so a build saved since
    // the tabs were made is drawn as it is now.
    const std::shared_ptr<InventorySaveData> record = PanelRecord();
    const auto slots = LoadoutSlots(record ? record->CharacterLoadouts : std::nullopt, PanelMaximumLoadouts());
    // Reset first, so an index out of range or a slot without a build leaves no earlier build
    // behind for the rest of the menu to use.
    CurrentActiveLoadout.reset();
    if (index >= 0 && index < static_cast<int>(slots.size())) CurrentActiveLoadout = slots[index];
    if (LoadoutsPanel* panel = Panel.get()) {
        // Must come before SetLoadout, which reads the flag for the Save button's state and label.
        panel->LoadoutSaved = false;
        if (CurrentActiveLoadout && record) {
            panel->SetLoadout(index, *record, *CurrentActiveLoadout);
        } else {
            panel->SetLockedLoadout(index);
        }
    }
    _selected = index;
    for (const Ref<TabButtonEntry>& other : _tabButtons) {
        // Compared by pointer, so only the given tab is marked and the others lose their mark; a
        // null tab marks none.
        if (TabButtonEntry* live = other.get()) live->SetSelected(live == tab);
    }
    UpdateSkins();
}

void LoadoutsMenu::UpdateActiveTabName(const std::string& name)
{
    // The selection is -1 until a tab has been chosen, and the list may have shrunk since: with 3
    // tabs only 0 to 2 pass.
    if (_selected < 0 || _selected >= static_cast<int>(_tabButtons.size())) return;
    if (TabButtonEntry* tab = _tabButtons[static_cast<std::size_t>(_selected)].get()) {
        if (tab->ButtonText) tab->ButtonText->SetText(name);
    }
}

// --------------------------------------------------------------- layout

void BuildLoadoutsPanel(engine::GameObject& panel)
{
    // Node names and nesting here are the paths that Wire and WireSkillParts search, such as
    // "Buttons/SaveLoadoutButton" or "Unlock/Price".
    TemplateLabel(panel, "Name", {0, 300}, {600, 60});
    TemplateLabel(panel, "GearPower", {400, 300}, {200, 60});
    TemplateButton(panel, "RenameButton", {-400, 300}, {120, 60});
    TemplateNode(panel, "OuterBorder", {0, 0}, {1200, 700}).AddComponent<ui::Image>();
    TemplateLabel(TemplateNode(panel, "Utilities", {0, 200}, {300, 60}), "Text", {0, 0}, {300, 60});
    engine::GameObject& buttons = TemplateNode(panel, "Buttons", {0, -300}, {800, 100});
    TemplateButton(buttons, "LoadLoadoutButton", {-200, 0});
    TemplateButton(buttons, "SaveLoadoutButton", {200, 0});
    engine::GameObject& unlock = TemplateNode(panel, "Unlock", {0, -300}, {800, 100});
    TemplateButton(unlock, "PurchaseButton", {0, 0});
    TemplateLabel(unlock, "Price", {200, 0}, {200, 60});
    TemplateNode(unlock, "Icon", {300, 0}, {60, 60}).AddComponent<ui::Image>();
    engine::GameObject& equipment = TemplateNode(panel, "Equipment", {0, 0}, {1000, 300});
    for (ItemTypes type : kPanelSlots) {
        engine::GameObject& node = TemplateNode(equipment, boost::describe::enum_to_string(type, ""), {0, 0}, {120, 120});
        node.AddComponent<ui::Image>();
        auto* slot = node.AddComponent<VelkoEquipSlot>();
        slot->equipType = type;
        // The item's picture: without one, clearing the slot would keep its item.
        auto* icon = TemplateNode(node, "Icon", {0, 0}, {100, 100}).AddComponent<ui::Image>();
        // The picture lies over the slot's own node; with this off it does not catch the pointer
        // in the slot's place.
        icon->raycastTarget = false;
        slot->IconGraphic = Ref<ui::Graphic>(icon);
    }
    engine::GameObject& skills = TemplateNode(panel, "Skills", {0, -150}, {1000, 120});
    for (const char* row : {"Active", "Passive"}) {
        engine::GameObject& parent = TemplateNode(skills, row, {0, 0}, {1000, 120});
        // Four slots a row set the limit for DrawSkills: a fifth skill id in a build has no slot
        // to go to.
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& node = TemplateNode(parent, ("Slot" + std::to_string(i)).c_str(), {0, 0}, {100, 100});
            // A skill slot uses the image on its own node as its icon, unlike an equipment slot,
            // which has a separate child for it.
            node.AddComponent<VelkoSkillSlot>()->IconGraphic = Ref<ui::Graphic>(node.AddComponent<ui::Image>());
        }
    }
    engine::GameObject& passives = TemplateNode(panel, "Passives", {450, -150}, {300, 120});
    for (const char* name : {"Skin", "Pet"}) {
        engine::GameObject& node = TemplateNode(passives, name, {0, 0}, {100, 100});
        node.AddComponent<VelkoSkillSlot>()->IconGraphic = Ref<ui::Graphic>(node.AddComponent<ui::Image>());
    }
    TemplateLabel(passives, "SkinText", {0, -60}, {300, 40});
    TemplateLabel(passives, "PetText", {0, -100}, {300, 40});
    engine::GameObject& attributes = TemplateNode(panel, "Attributes", {-450, 300}, {180, 60});
    for (const char* name : {"Red", "Green", "Blue"}) {
        engine::GameObject& marker = TemplateNode(attributes, name, {0, 0}, {60, 60});
        marker.AddComponent<ui::Image>();
        // Hidden until DrawAttributeMarkers finds a matching colour.
        marker.SetActive(false);
    }
    // Only adds the component; wiring is a separate step, which LoadoutsMenu takes in
    // AddressablesAwake before it draws.
    panel.AddComponent<LoadoutsPanel>();
}

engine::Prefab LoadoutsMenuTemplate()
{
    return engine::Prefab("LoadoutsMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of the 1920 by 1080 size set below, which puts the root at the centre of that area.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 25;
        TemplateButton(root, "CloseButton", {850, 450}, {100, 100});
        TemplateNode(root, "Tabs", {0, 400}, {1200, 100});
        engine::GameObject& panel = TemplateNode(root, "Panel", {0, -50}, {1200, 700});
        BuildLoadoutsPanel(panel);
        engine::GameObject& heroAt = TemplateNode(root, "HeroPosition", {-700, 0}, {100, 100});
        auto* menu = root.AddComponent<LoadoutsMenu>();
        menu->HeroPositionTransform = Ref<engine::Transform>(heroAt.transform());
        // RefreshView finds the parts of each new tab by these names and components: the button on
        // the tab itself, then "Text" and "Selected" below it.
        menu->TabButtonEntryPrefab = engine::Prefab("LoadoutTab", [](engine::GameObject& tab) {
            tab.AddComponent<ui::Image>();
            tab.AddComponent<ui::Button>();
            TemplateLabel(tab, "Text", {0, 0}, {200, 80});
            TemplateNode(tab, "Selected", {0, 0}, {200, 80}).SetActive(false);
            tab.AddComponent<TabButtonEntry>();
        });
    });
}

}  // namespace Valdrenn
