/*
 * Runs the tabbed crafting screen, from binding its widgets to granting the crafted item.
 * AddressablesAwake finds the parts by path and subscribes the clicks, and must run before the
 * screen is shown. Show picks a tab, SetTab draws the blueprint list, and a row click goes to
 * SetActiveBlueprint, which fills the preview and the costs. CraftClicked checks the selected row
 * and starts PollThenCraft, which waits for a poll before Craft spends the costs and hands out the
 * item. The drawn rows, cost rows and _pollCoroutine are shared by these steps: an empty row list
 * makes SetTab draw again, and a running poll blocks a second craft.
 */
#include "screens/inventory/ui/CraftMenu.h"

#include "screens/hero/ui/UtilityTreeUI.h"
#include "ui/menus/UIManager.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/records/AnimationCurve.h"
#include "framework/RESTGameHost.h"
#include "framework/SeedRandom.h"
#include "framework/StringExtensions.h"
#include "framework/StrongRandom.h"
#include "items/Blueprint.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/records/ItemPrefabData.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/inventory/InventoryServices.h"
#include "screens/inventory/UpgradeRules.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/SmallControls.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;
using namespace screenparts;

namespace {

// A function-local static is built on first use, so callers don't depend on the order in which
// globals are initialised. It stays empty until AddressablesAwake stores the screen.
Ref<CraftMenu>& CraftCurrentScreen()
{
    static Ref<CraftMenu> screen;
    return screen;
}

// The order matters: Show opens the first of these whose button was found. The enumerator names
// also form the object paths, so renaming one breaks its lookup.
constexpr CraftMenu::Tabs kCraftTabs[] = {CraftMenu::Tabs::Crafting, CraftMenu::Tabs::Utility, CraftMenu::Tabs::Slayer};
constexpr ItemTypes kItemTypes[] = {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Stock, ItemTypes::Loader,
    ItemTypes::Barrel, ItemTypes::Handle};
// From this many owned blueprints on, the list opens on one category.
constexpr std::size_t kFilteredOpeningCount = 30;

// Returns an empty list when the game data or its craft part is not there, and drops null entries,
// so callers can dereference what they get.
std::vector<std::shared_ptr<Blueprint>> AllBlueprints()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<CraftManagerData> craft = manager ? manager->CraftManager() : nullptr;
    std::vector<std::shared_ptr<Blueprint>> all;
    if (craft) {
        for (const auto& blueprint : craft->AllBlueprints()) {
            if (blueprint) all.push_back(blueprint);
        }
    }
    return all;
}

// A currency without a balance counts as 0 owned. Without a reward slot to supply the colours,
// white and red stand in.
void WriteCost(BlueprintCostPanelEntry& row, Currency& currency)
{
    RewardPanelEntry* slot = row.CostRewardPanelEntry.get();
    const ICurrencySaveDataHelper* balance = PlayerSaveData::Instance().GetCurrency(currency);
    const std::int32_t have = balance != nullptr ? balance->GetValue() : 0;
    Text(row.CostText, CostText(have, currency.GetValue(), slot != nullptr ? slot->DefaultCurrencyTextColor : Color::white(),
                           slot != nullptr ? slot->NotEnoughGoldCurrencyTextColor : Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

// Changes the alpha alone. The craft button has to be disabled separately, as CleanupCrafting
// does.
void SetPreviewVisible(const Ref<ui::CanvasGroup>& group, bool visible)
{
    if (ui::CanvasGroup* live = group.get()) live->SetAlpha(visible ? 1.0f : 0.0f);
}

}  // namespace

// ------------------------------------------------------- category button

void CraftCategoryButton::Select()
{
    // Selecting one button leaves the others as they are; SetCategory deselects them first.
    if (ui::Image* background = Background.get()) background->SetColor(SelectedColor);
    _isSelected = true;
}

void CraftCategoryButton::Deselect()
{
    if (ui::Image* background = Background.get()) background->SetColor(DeSelectedColor);
    _isSelected = false;
}

// ----------------------------------------------------------------- screen

CraftMenu::CraftMenu() { ScaleWithScreen = true; }

CraftMenu* CraftMenu::Current() { return CraftCurrentScreen().get(); }

void CraftMenu::Open()
{
    UIManager* manager = UIManager::Instance();
    // Current is the fallback when there is no manager. A manager that has no such menu gives
    // null, which is logged below.
    CraftMenu* screen = manager != nullptr ? manager->GetMenu<CraftMenu>() : Current();
    if (screen == nullptr) {
        engine::Debug::LogError("The crafting screen is not loaded; crafting cannot be opened now.");
        return;
    }
    screen->Show();
}

// The key carries the user id, so accounts on one device keep separate settings: id 42 gives
// "ShowAllBlueprints_42". Without a user record the id is 0.
std::string CraftMenu::ShowAllBlueprintKey()
{
    const std::int32_t id = PlayerSaveData::Instance().UserRecord() ? VelkoCore::RESTGameHost().FetchUserId() : 0;
    return engine::StringFormat("ShowAllBlueprints_{0}", id);
}

void CraftMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    CraftCurrentScreen() = Ref<CraftMenu>(this);
    engine::Transform* root = transform();
    // The callbacks below capture this reference instead of the raw pointer and resolve it on each
    // call, so an event that arrives after the screen is gone does nothing.
    const Ref<CraftMenu> self(this);
    // Emptied first so that a second run doesn't list the widgets twice.
    TabButtons.clear();
    TabGroups.clear();
    CategoryButtons.clear();
    for (Tabs tab : kCraftTabs) {
        const std::string name = boost::describe::enum_to_string(tab, "");
        if (Ref<TabButtonEntry> button = Part<TabButtonEntry>(root, "Tabs/" + name)) {
            button->Button = Part<ui::Button>(root, "Tabs/" + name);
            button->ButtonText = Part<ui::TextLabel>(root, "Tabs/" + name + "/Text");
            button->SelectedRoot = ObjectAt(root, "Tabs/" + name + "/Selected");
            button->GameLockButton = Part<GameLockButton>(root, "Tabs/" + name + "/Lock");
            TabButtons.emplace_back(tab, button);
        }
        // Added even when the button is missing or the group was not found, so the two lists need
        // not line up by index. SetTab matches by key and skips empty groups.
        TabGroups.emplace_back(tab, ObjectAt(root, "Groups/" + name));
    }
    ContentRectTransform = Ref<engine::Transform>(root->Find("Groups/Crafting/List/Content"));
    CostContentRectTransform = Ref<engine::Transform>(root->Find("Groups/Crafting/Preview/Costs"));
    PreviewCanvasGroup = Part<ui::CanvasGroup>(root, "Groups/Crafting/Preview");
    CraftButton = Part<ui::Button>(root, "Groups/Crafting/Preview/CraftButton");
    InfoPanel = Part<ItemInfoPanel>(root, "Groups/Crafting/Preview/Info");
    if (ItemInfoPanel* panel = InfoPanel.get()) panel->Awake();
    CloseButton = Part<ui::Button>(root, "CloseButton");
    ShowAllToggle = Part<ui::Toggle>(root, "Groups/Crafting/ShowAll");
    for (ItemTypes type : kItemTypes) {
        // Gives for example "Groups/Crafting/Categories/Helmet". A type whose object is missing
        // gets no button, but its blueprints still appear in the unfiltered list.
        const std::string path = std::string("Groups/Crafting/Categories/") + boost::describe::enum_to_string(type, "");
        if (Ref<CraftCategoryButton> button = Part<CraftCategoryButton>(root, path)) {
            // Button and background are looked up on the same object as the category button
            // itself.
            button->Button = Part<ui::Button>(root, path);
            button->Background = Part<ui::Image>(root, path);
            button->ItemType = type;
            CategoryButtons.push_back(button);
        }
    }

    if (ui::Button* craft = CraftButton.get()) {
        _subscriptions.Add(craft->onClick.Subscribe([self] {
            if (CraftMenu* screen = self.get()) screen->CraftClicked();
        }));
    }
    if (ui::Button* close = CloseButton.get()) {
        _subscriptions.Add(close->onClick.Subscribe([self] {
            if (CraftMenu* screen = self.get()) screen->CloseClicked();
        }));
    }
    if (ui::Toggle* toggle = ShowAllToggle.get()) {
        _subscriptions.Add(toggle->onValueChanged.Subscribe([self](bool isOn) {
            if (CraftMenu* screen = self.get()) screen->ShowAllToggled(isOn);
        }));
    }
    for (const Ref<CraftCategoryButton>& category : CategoryButtons) {
        if (ui::Button* button = category->Button.get()) {
            _subscriptions.Add(button->onClick.Subscribe([self, category] {
                CraftMenu* screen = self.get();
                if (screen != nullptr && category) screen->SetCategory(category.get(), category->ItemType);
            }));
        }
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Changes in these three balances rewrite the shown costs at once. A cost in another currency
    // is refreshed when a craft attempt ends or a row is clicked.
    for (ICurrencySaveDataHelper* balance : {&save.Gold(), &save.Scrap(), &save.PowerCore()}) {
        _subscriptions.Add(balance->ValueChangedEvent().Subscribe([self](int) {
            if (CraftMenu* screen = self.get()) screen->UpdateCostEntries();
        }));
    }
    SetPreviewVisible(PreviewCanvasGroup, false);
    for (auto& [tab, button] : TabButtons) {
        // The tab travels through std::any, and any_cast throws unless the stored type is exactly
        // Tabs, so the value passed here must keep that type.
        button->SetData(tab, boost::describe::enum_to_string(tab, ""), [self](TabButtonEntry* entry, const std::any& data) {
            if (CraftMenu* screen = self.get()) screen->SetTab(entry, std::any_cast<Tabs>(data));
        });
    }
}

// Reopens the tab that is still active, otherwise the first one bound. With a tab still active,
// SetTab returns at once and nothing is redrawn. Without any tab button no tab is opened.
void CraftMenu::Show()
{
    UIMenu::Show();
    std::optional<Tabs> open;
    for (auto& [tab, button] : TabButtons) {
        if (ActiveTab ? tab == *ActiveTab : true) {
            open = tab;
            break;
        }
    }
    if (open) SetTab(nullptr, *open);
}

// Emptying the rows here makes the next visit to the Crafting tab build a new list, for whichever
// user is then logged in.
void CraftMenu::OnLogout() { CleanupCrafting(); }

// The active tab is reset so that the next Show gets past SetTab's early return. The blueprint
// rows are left in place and reused on reopening.
void CraftMenu::Hide()
{
    UIMenu::Hide();
    for (auto& [tab, button] : TabButtons) CleanupTab(tab);
    ActiveTab.reset();
}

void CraftMenu::CleanupTab(std::optional<Tabs> activeTab)
{
    // The Utility tab hosts the talent-point tree: leaving it closes the
    // tree (which saves). The paragon screen is not hosted yet.
    if (activeTab == Tabs::Utility) {
        UIManager* manager = UIManager::Instance();
        UtilityTreeUI* tree = manager != nullptr ? manager->GetMenu<UtilityTreeUI>() : nullptr;
        // Hidden only while open, since Hide calls this for each tab whether or not the tree was
        // ever shown.
        if (tree != nullptr && tree->IsOpen()) tree->Hide();
    }
}

void CraftMenu::SetTab(TabButtonEntry*, Tabs tab)
{
    if (ActiveTab && *ActiveTab == tab) return;
    // Has to run before ActiveTab is overwritten, because it cleans up the tab being left.
    CleanupTab(ActiveTab);
    ActiveTab = tab;
    for (auto& [key, button] : TabButtons) {
        if (TabButtonEntry* live = button.get()) live->SetSelected(key == tab);
    }
    for (auto& [key, group] : TabGroups) {
        if (group) SetShown(group, key == tab);
    }
    switch (tab) {
    case Tabs::Utility:
        if (UIManager* manager = UIManager::Instance()) {
            if (UtilityTreeUI* tree = manager->GetMenu<UtilityTreeUI>()) tree->Show();
        }
        break;
    case Tabs::Slayer:
        // Its hosted paragon screen waits for its binding.
        break;
    case Tabs::Crafting:
        // An existing list is kept, so changing tabs and coming back preserves the category and
        // the selected row.
        if (_blueprintEntries.empty()) {
            const std::shared_ptr<UserCraftSaveData> craft = UserCraftSaveData::Current();
            const std::size_t owned = OwnedBlueprintCount(AllBlueprints(), craft.get());
            if (owned < kFilteredOpeningCount) {
                // Set without notifying, because the handler would save "off" over the user's
                // stored choice and draw the list an extra time.
                if (ui::Toggle* toggle = ShowAllToggle.get()) toggle->SetIsOnWithoutNotify(false);
                // With no button given, the item type is ignored and the full list is drawn. So 29
                // owned blueprints open unfiltered, and 30 open on Helmet.
                SetCategory(nullptr, ItemTypes::Helmet);
            } else {
                if (ui::Toggle* toggle = ShowAllToggle.get()) {
                    // A user with no stored choice starts with the toggle off.
                    toggle->SetIsOnWithoutNotify(engine::PlayerPrefs::GetInt(ShowAllBlueprintKey(), 0) != 0);
                }
                CraftCategoryButton* helmet = nullptr;
                for (const Ref<CraftCategoryButton>& button : CategoryButtons) {
                    if (button && button->ItemType == ItemTypes::Helmet) {
                        helmet = button.get();
                        break;
                    }
                }
                // If no Helmet button was bound, this passes null and the full list is drawn
                // instead.
                SetCategory(helmet, ItemTypes::Helmet);
            }
        }
        break;
    default:
        // A value outside the tabs (bad data): nothing is drawn.
        engine::Debug::LogError(engine::StringFormat("Crafting screen: tab {0} does not exist (argument \"tab\").",
            static_cast<std::int32_t>(tab)));
        return;
    }
    UpdateGameLockButtons();
}

void CraftMenu::UpdateGameLockButtons()
{
    for (auto& [tab, button] : TabButtons) {
        GameLockButton* lock = button ? button->GameLockButton.get() : nullptr;
        if (lock == nullptr) continue;
        // The type is assigned before the state update below. The Crafting button keeps the type
        // it already has.
        if (tab == Tabs::Utility) lock->GameNotification.NotificationType = GameNotificationType::Utility;
        if (tab == Tabs::Slayer) lock->GameNotification.NotificationType = GameNotificationType::Paragon;
        lock->UpdateButtonState();
    }
}

// Works as a switch: clicking Body while Helmet is selected lists Body, and clicking Body again
// deselects it and lists every type. A null button also gives the unfiltered list, whatever
// itemType says.
void CraftMenu::SetCategory(CraftCategoryButton* button, ItemTypes itemType)
{
    if (button != nullptr) {
        // Read before the loop, which clears the flag on this button too. Read afterwards, a
        // second click would select the category again instead of lifting the filter.
        const bool wasSelected = button->IsSelected();
        for (const Ref<CraftCategoryButton>& other : CategoryButtons) {
            if (other) other->Deselect();
        }
        if (!wasSelected) {
            button->Select();
            DrawBlueprints(itemType);
            return;
        }
    }
    DrawBlueprints(std::nullopt);
}

void CraftMenu::ShowAllToggled(bool isOn)
{
    // Redraws in the category last drawn. DrawBlueprints reads the toggle itself; the argument
    // goes into the stored setting.
    DrawBlueprints(_lastSelectedCategory);
    engine::PlayerPrefs::SetInt(ShowAllBlueprintKey(), isOn ? 1 : 0);
}

// Drops the row references and click subscriptions together with the objects they belong to. The
// selection goes with the rows, hence the disabled button and hidden preview. A craft that is
// already polling is not stopped.
void CraftMenu::CleanupCrafting()
{
    _blueprintEntries.clear();
    _costEntries.clear();
    _rowClicks.clear();
    DestroyChildren(ContentRectTransform.get());
    DestroyChildren(CostContentRectTransform.get());
    Interactable(CraftButton, false);
    SetPreviewVisible(PreviewCanvasGroup, false);
}

void CraftMenu::DrawBlueprints(std::optional<ItemTypes> category)
{
    CleanupCrafting();
    // A missing toggle counts as off.
    const bool showAll = ShowAllToggle && ShowAllToggle->isOn();
    const std::shared_ptr<UserCraftSaveData> craft = UserCraftSaveData::Current();
    const Ref<CraftMenu> self(this);
    for (const CraftListRow& listed : CraftListRows(AllBlueprints(), craft.get(), showAll, category)) {
        if (!BlueprintEntryPrefab) break;
        engine::GameObject* object = engine::Object::Instantiate(BlueprintEntryPrefab, ContentRectTransform.get());
        auto* row = object->GetComponent<BlueprintPanelEntry>();
        if (row == nullptr) continue;
        row->SetBlueprint(listed.Blueprint, listed.Level, listed.Owned);
        WidgetSubscriptions click;
        if (ui::Button* button = row->EntryButton.get()) {
            // The row is captured as a reference too, because the list may be redrawn and the row
            // destroyed while the callback still exists.
            click.Add(button->onClick.Subscribe([self, entry = Ref<BlueprintPanelEntry>(row)] {
                CraftMenu* screen = self.get();
                if (screen != nullptr && entry) screen->SetActiveBlueprint(entry.get());
            }));
        }
        // The local holder moves into the member list, where it stays until CleanupCrafting drops
        // it along with the rows.
        _rowClicks.push_back(std::move(click));
        _blueprintEntries.emplace_back(row);
    }
    // Remembered for ShowAllToggled. It is stored even when the loop ended early for lack of a row
    // prefab.
    _lastSelectedCategory = category;
}

// Previews one row and rebuilds its costs. Rows that are not owned can be previewed as well.
void CraftMenu::SetActiveBlueprint(BlueprintPanelEntry* entry)
{
    if (entry == nullptr || !entry->Blueprint()) return;
    SetPreviewVisible(PreviewCanvasGroup, true);
    DestroyChildren(CostContentRectTransform.get());
    for (const Ref<BlueprintPanelEntry>& row : _blueprintEntries) {
        // Deselecting the rows first keeps at most one selected; CraftClicked takes the first
        // selected row it meets.
        if (row) row->Deselect();
    }
    entry->Select();
    ButtonSound();
    // Needs ownership and no craft under way. Whether the costs can be paid is not tested here, so
    // a click on an unaffordable blueprint gets CraftClicked's message.
    Interactable(CraftButton, entry->HasBlueprintOwned() && !_pollCoroutine.running());
    const Blueprint& blueprint = *entry->Blueprint();
    if (ItemInfoPanel* panel = InfoPanel.get()) panel->ShowBlueprint(blueprint, CraftLevelRange(blueprint), BlueprintInfoSettings{});
    _costEntries.clear();
    for (const auto& currency : blueprint.GetCost()) {
        if (!currency || !CostRewardPanelEntryPrefab) continue;
        engine::GameObject* object = engine::Object::Instantiate(CostRewardPanelEntryPrefab, CostContentRectTransform.get());
        auto* row = object->GetComponent<BlueprintCostPanelEntry>();
        if (row == nullptr) continue;
        if (RewardPanelEntry* slot = row->CostRewardPanelEntry.get()) {
            // The slot's own amount is hidden because WriteCost shows the owned and needed amounts
            // in the row's cost text.
            slot->HideAmountText = true;
            slot->SetData(currency, true);
        }
        WriteCost(*row, *currency);
        _costEntries.emplace_back(row);
    }
}

// Works on the rows already shown and takes the currency back from the slot. Rows without a slot,
// or whose data is not a Currency, keep their text.
void CraftMenu::UpdateCostEntries()
{
    for (const Ref<BlueprintCostPanelEntry>& row : _costEntries) {
        BlueprintCostPanelEntry* live = row.get();
        RewardPanelEntry* slot = live != nullptr ? live->CostRewardPanelEntry.get() : nullptr;
        if (slot == nullptr) continue;
        if (auto currency = std::dynamic_pointer_cast<Currency>(slot->Data)) WriteCost(*live, *currency);
    }
}

// Matches by id, so a different object for the same blueprint is found too. It searches the drawn
// rows alone: a blueprint filtered out by category gives null.
BlueprintPanelEntry* CraftMenu::GetPanelEntryFromBlueprint(const Blueprint& blueprint) const
{
    for (const Ref<BlueprintPanelEntry>& row : _blueprintEntries) {
        if (row && row->Blueprint() && row->Blueprint()->InternalBlueprintId == blueprint.InternalBlueprintId) return row.get();
    }
    return nullptr;
}

// Takes the first match in list order that is owned, has the rarity and can be paid now. Without
// an item type that test is skipped, and a missing item template then doesn't rule a row out.
BlueprintPanelEntry* CraftMenu::GetFirstBlueprintByRarity(Rarities rarity, std::optional<ItemTypes> itemTypes) const
{
    for (const Ref<BlueprintPanelEntry>& row : _blueprintEntries) {
        if (!row || !row->Blueprint() || !row->HasBlueprintOwned()) continue;
        const Blueprint& blueprint = *row->Blueprint();
        const std::shared_ptr<ItemPrefabData> prefab = blueprint.GetItemPrefab();
        if (itemTypes && (!prefab || prefab->ItemType != *itemTypes)) continue;
        if (blueprint.Rarity != rarity) continue;
        if (CanPayAll(blueprint.GetCost())) return row.get();
    }
    return nullptr;
}

// Gives the stage level, raised for high stages by a share of the user's highest item level. With
// stage 120, highest level 150 and a curve value of 0.9, the product is 135, so the result is 135,
// or 130 if MaxItemLevel is 130.
std::int32_t CraftMenu::GetBaseItemLevel(Rarities rarity)
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int32_t stage = user ? user->CurrentStageLevel : 0;
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // A missing user record gives stage 0 and so returns here, before the record is dereferenced
    // below. Returns on this path are not capped by MaxItemLevel.
    if (stage < 100 || !game || !game->HighestItemLevelScaleCrafting) return stage;
    const auto curve = game->HighestItemLevelScaleCrafting->find(rarity);
    if (curve == game->HighestItemLevelScaleCrafting->end() || !curve->second) return stage;
    const auto highest = static_cast<float>(user->HighestItemLevel);
    // Single-precision product, rounded to the nearest integer, halves to even.
    const float scaled = std::nearbyint(curve->second->Evaluate(highest) * highest);
    // Converting an out-of-range float to an integer is undefined, so the value is bounded first,
    // in double because float cannot hold 2147483647 exactly. NaN or infinity becomes 0, which
    // lets the stage level win.
    const double bounded = std::isfinite(scaled) ? std::clamp<double>(scaled, -2147483648.0, 2147483647.0) : 0.0;
    // The inner max keeps the upper bound from falling below 0, since std::clamp requires its
    // bounds in order.
    return std::clamp(std::max(stage, static_cast<std::int32_t>(bounded)), 0, std::max(0, game->MaxItemLevel));
}

// ---------------------------------------------------------------- crafting

void CraftMenu::CraftClicked()
{
    // The checks run in order: selection and running poll, ownership, inventory space, funds. The
    // first that fails ends the attempt, and nothing has been spent by then.
    BlueprintPanelEntry* row = nullptr;
    for (const Ref<BlueprintPanelEntry>& entry : _blueprintEntries) {
        if (entry && entry->Selected()) {
            row = entry.get();
            break;
        }
    }
    if (row == nullptr || !row->Blueprint() || _pollCoroutine.running()) return;
    if (!row->HasBlueprintOwned()) {
        ModalPopupMenu::ShowOkModal("Error.", "Couldn't craft the selected blueprint. Reason: Player doesn't own the blueprint!", "Ok");
        return;
    }
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    // Full means size has reached the unlocked slots: 50 of 50 stops here, 49 goes on. A missing
    // inventory record doesn't block the craft.
    if (inventory && inventory->InventorySize >= inventory->InventorySlotsUnlocked) {
        ModalPopupMenu::ShowOkModal("Inventory is full.",
            "Not enough inventory space to craft. Press OK to manage your inventory.", "Ok", [self = Ref<CraftMenu>(this)] {
                // The screen may be gone by the time OK is pressed; the inventory opens either
                // way.
                if (CraftMenu* screen = self.get()) screen->Hide();
                InventoryUI::ShowManageInventory();
            });
        return;
    }
    // This same list is handed on to Craft, so the costs checked here are the costs charged later.
    std::vector<std::shared_ptr<Currency>> costs = row->Blueprint()->GetCost();
    if (!CanPayAll(costs)) {
        ModalPopupMenu::ShowOkModal("Insufficient funds", "Not enough resources to craft blueprint.", "Ok");
        return;
    }
    Interactable(CraftButton, false);
    // Started on the game manager, not on this screen, so the routine is not tied to the screen's
    // lifetime.
    _pollCoroutine = engine::Routines::Start(GameManager::Instance(),
        PollThenCraft(Ref<CraftMenu>(this), Ref<BlueprintPanelEntry>(row), row->Blueprint(), std::move(costs)));
}

// The parameters are taken by value because the coroutine frame must own them across the wait;
// references to the caller's locals would dangle after the first suspension.
engine::Routine CraftMenu::PollThenCraft(Ref<CraftMenu> self, Ref<BlueprintPanelEntry> row,
    std::shared_ptr<Blueprint> blueprint, std::vector<std::shared_ptr<Currency>> costs)
{
    // Shared with the callback, so a report that comes late still writes to live memory. It starts
    // as false: a poll that reports nothing crafts nothing.
    auto reachable = std::make_shared<bool>(false);
    std::function<void(bool)> report = [reachable](bool ok) { *reachable = ok; };
    engine::Routine poll = GameHelper::Poll(std::move(report));
    co_yield std::move(poll);
    // Resolved after the wait, since the screen may have been destroyed in the meantime.
    CraftMenu* screen = self.get();
    // The craft happens even when the screen was closed meanwhile.
    if (*reachable) Craft(std::move(blueprint), std::move(costs));
    if (screen != nullptr) {
        screen->UpdateCostEntries();
        // Clears the handle so that the running() checks let the next craft through.
        screen->_pollCoroutine = engine::Coroutine();
        // If the list was redrawn during the poll, the row is gone and the button stays as
        // CleanupCrafting left it.
        if (BlueprintPanelEntry* entry = row.get()) Interactable(screen->CraftButton, entry->HasBlueprintOwned());
    }
}

// Spends first and generates afterwards, using nothing from the screen itself, so it also works
// once the screen is closed.
void CraftMenu::Craft(std::shared_ptr<Blueprint> blueprint, std::vector<std::shared_ptr<Currency>> costs)
{
    if (!blueprint) return;
    const std::shared_ptr<ItemPrefabData> prefab = blueprint->GetItemPrefab();
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Balances may have changed while the poll ran: a cost that is short
    // now spends and grants nothing.
    if (!prefab || !CanPayAll(costs)) {
        if (!prefab) {
            engine::Debug::LogError("Craft of " + blueprint->ToString() + " refused: its item template is missing.");
        }
        ModalPopupMenu::ShowOkModal("Insufficient funds", "Not enough resources to craft blueprint.", "Ok");
        return;
    }
    // Collects the types of the currencies spent, for the analytics call further down.
    std::vector<std::type_index> kinds;
    for (const auto& currency : costs) {
        if (!currency) continue;
        ICurrencySaveDataHelper* balance = save.GetCurrency(*currency);
        if (balance == nullptr) continue;
        const std::int32_t amount = currency->GetValue();
        SpendCurrencyQuest message;
        message.Target = currency;
        message.Locations = SpendCurrencyQuest::SpendLocations::CraftMenu;
        message.TargetValue = amount;
        // The quest message goes out before the balance is reduced and carries the amount itself.
        QuestManager::SendQuestMessage(message, true);
        balance->Consume(amount);
        // typeid on a reference to a polymorphic object gives the actual currency class; applied
        // to the shared pointer it would give the pointer's type.
        const Currency& kind = *currency;
        kinds.emplace_back(typeid(kind));
    }
    const glm::ivec2 range = CraftLevelRange(*blueprint);
    VelkoCore::SeedRandom& random = VelkoCore::SeedRandom::Default();
    // The range includes its upper end, while Next excludes its bound, hence the added one: 10 to
    // 12 becomes Next(10, 13).
    const std::int32_t level = random.Next(range.x, range.y + 1);
    // The last argument points into the blueprint's optional, or is null when it is empty. The
    // pointer holds because this method's shared pointer keeps the blueprint alive.
    const std::shared_ptr<ItemData> item = prefab->GenerateItemData(random, blueprint->Rarity, level, std::nullopt,
        blueprint->OverrideGuaranteedSubStats ? &*blueprint->OverrideGuaranteedSubStats : nullptr);
    if (!item) {
        engine::Debug::LogError("Craft of " + blueprint->ToString() + " made no item; the costs were spent.");
        return;
    }
    item->UpdateItemData(true, std::nullopt, nullptr);
    item->BlueprintLinkId = blueprint->InternalBlueprintId;
    // The roll is made just for blueprints with an effect action and kept to two decimals: 0.4567
    // becomes 0.46. It uses a different generator, so it doesn't advance the one used for level
    // and item.
    if (blueprint->ItemEffectAction) {
        item->ItemEffectRollFactor = VelkoCore::NumberExtensions::RoundValue(
            static_cast<float>(VelkoCore::StrongRandom::Default().NextDouble()), 2);
    }
    CraftItemQuest crafted;
    crafted.Rarity = item->Rarity;
    QuestManager::SendQuestMessage(crafted, true);
    SubmitInventoryAnalytics("game_craft_item",
        {{"item_id", std::int64_t{item->ItemId}},
            {"item_rarity", std::string(boost::describe::enum_to_string(item->Rarity, ""))},
            {"item_ilvl", std::int64_t{item->ItemLevel}},
            {"item_type", std::string(boost::describe::enum_to_string(prefab->ItemType, ""))}},
        kinds);
    // A local copy, so the title set here doesn't alter the global settings.
    RewardClaimSettings settings = RewardClaimSettings::Global();
    settings.Title = "Craft " + prefab->GetItemName();
    // The item is handed over here; this method doesn't put it into the inventory itself.
    RewardMenu::TryClaimReward(settings, RewardMenu::DropList{item});
}

}  // namespace Valdrenn
