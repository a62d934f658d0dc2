// The shop screen: tab buttons, the drawing pass (pages, generated pages,
// page order, the tile pass), the owned marks and the page object.
#include "screens/shop/ui/ShopScreens.h"
#include "screens/shop/ui/ShopPurchaseRecords.h"

#include "app/GameDataManager.h"
#include "items/Currency.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/PetSkinDrops.h"
#include "screens/shop/ShopIds.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "framework/AddressablesExtensions.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopTabData.h"
#include "screens/shop/SkinData.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/SmallControls.h"

#include <algorithm>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;
using Json = engine::serializer::Json;

namespace shop_screen {

using namespace shop_records;

std::shared_ptr<ShopUIData> ScreenDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->ShopUI() : nullptr;
}

// Null until the save data is loaded. Callers then skip the checks that need purchase records and
// keep the tiles.
std::shared_ptr<UserDataSaveData> ScreenUser()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    return save.DataLoaded() ? save.UserRecord() : nullptr;
}

// The shop screen that woke last. It serves as a fallback when the UI manager can't name one, and
// reads as null once that screen is destroyed.
Ref<ShopUI>& LastShop()
{
    static Ref<ShopUI> last;
    return last;
}

// For these three types a used-up limit does not remove the tile.
bool IsPeriodLimit(PurchaseCooldownType type)
{
    return type == PurchaseCooldownType::RefreshDailyLimit || type == PurchaseCooldownType::RefreshWeeklyLimit
        || type == PurchaseCooldownType::RefreshMonthlyLimit;
}

// One open window is enough. TimeRange must be set, and an empty list gives false, so the caller
// tests for both first.
bool AnyWindowOpen(const ShopProductData& product)
{
    for (const DateTimeRange& range : *product.TimeRange) {
        if (range.InBetweenServerTime()) return true;
    }
    return false;
}

}  // namespace shop_screen
using namespace shop_screen;

// ------------------------------------------------------------ ShopTab ---

void ShopTab::Awake()
{
    // Parts are found by the names of the child objects. A part that is absent leaves its
    // reference empty, and the code using it tests for that.
    engine::Transform* root = transform();
    if (engine::Transform* at = root->Find("Title")) TabNameText = Ref<eui::TextLabel>(at->gameObject()->GetComponent<eui::TextLabel>());
    if (engine::Transform* at = root->Find("Refresh")) RefreshButton = Ref<eui::Button>(at->gameObject()->GetComponent<eui::Button>());
    if (engine::Transform* at = root->Find("Entries")) {
        ShopEntryContentTransform = Ref<engine::Transform>(at);
        _glg = Ref<eui::GridLayoutGroup>(at->gameObject()->GetComponent<eui::GridLayoutGroup>());
    }
    if (engine::Transform* at = root->Find("TitleBackground")) TabImage = Ref<eui::Image>(at->gameObject()->GetComponent<eui::Image>());
    if (engine::Transform* at = root->Find("Icon")) Icon = Ref<eui::Image>(at->gameObject()->GetComponent<eui::Image>());
}

// Can be called again on the same page, as UpdateDailyTab does; it replaces the data, the cell
// layout and the refresh handler, and leaves the tiles to RefreshTab.
void ShopTab::SetTab(std::shared_ptr<ShopTabData> data, float available, float defaultCellSizeFactor)
{
    TabData = std::move(data);
    if (!TabData) return;
    const auto& size = TabData->CellSizeFactorOverride;
    if (eui::GridLayoutGroup* grid = _glg.get()) {
        // An override with no row is unusable: the default layout holds.
        if (size && size->Value >= 1) {
            // In the override, Value is the number of rows and Key the cell width as a share of
            // the available height: Key 0.5 with 600 available gives cells 300 wide and 600 high.
            Rows = size->Value;
            CellWidth = available * size->Key;
            CellHeight = available;
        } else {
            // At least 1, because the next line divides by it.
            Rows = std::max(1, grid->constraintCount);
            // With 2 rows, 600 available and a spacing of 20, a cell is 300 - 10 = 290 high, and
            // two cells plus the gap fill the 600. A factor of 0.8 then makes it 232 wide.
            CellHeight = available / static_cast<float>(Rows) - grid->spacing.y * static_cast<float>(Rows - 1) / 2.0f;
            CellWidth = defaultCellSizeFactor * CellHeight;
        }
        grid->constraintCount = Rows;
        grid->cellSize = {CellWidth, CellHeight};
    }
    if (eui::Image* icon = Icon.get()) {
        engine::AssetReferenceSpritePtr sprite;
        if (TabData->IconAssetReference.RuntimeKeyIsValid()) {
            sprite = std::make_shared<engine::AssetReferenceSprite>(TabData->IconAssetReference.AssetGUID);
        }
        VelkoCore::AddressablesExtensions::SetSprite(sprite, icon, true);
    }
    if (eui::Image* background = TabImage.get(); background && TabData->Priority > 0) background->SetColor(PriorityColor);
    if (eui::TextLabel* title = TabNameText.get()) title->SetText(TabData->TabName);
    // The handler of an earlier call is dropped first, or one click would run the callback twice.
    _subscriptions.Clear();
    if (eui::Button* refresh = RefreshButton.get()) {
        refresh->gameObject()->SetActive(TabData->Refresh);
        if (TabData->Refresh && TabData->RefreshCallback) {
            _subscriptions.Add(refresh->onClick.Subscribe([callback = TabData->RefreshCallback] { callback(); }));
        }
    }
}

// Shrinks GeneratedShopEntries, so a loop over that list has to stop after calling it or collect
// its tiles first, as UpdateTabs does.
void ShopTab::RemoveEntry(ShopEntry* entry)
{
    auto& list = GeneratedShopEntries;
    list.erase(std::remove_if(list.begin(), list.end(), [entry](const Ref<ShopEntry>& e) { return e.get() == entry; }),
               list.end());
    if (entry) engine::Object::Destroy(entry->gameObject());
}

// Empties the page but keeps the page object, which GenerateShopTabs destroys at the next draw.
void ShopTab::ClearEntries()
{
    for (const Ref<ShopEntry>& entry : GeneratedShopEntries) {
        if (ShopEntry* live = entry.get()) engine::Object::Destroy(live->gameObject());
    }
    GeneratedShopEntries.clear();
}

// ------------------------------------------------------------- access ---

ShopUI* ShopUI::Current()
{
    // The menu is asked for only once the UI manager has loaded its menus; before that, or when it
    // has none, the screen that woke last is used.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (auto* shop = manager->GetMenu<ShopUI>()) return shop;
    }
    return LastShop().get();
}

bool ShopUI::IsShown()
{
    UIManager* manager = UIManager::Instance();
    ShopUI* shop = manager ? manager->FindInstantiatedMenu<ShopUI>() : nullptr;
    if (!shop) shop = LastShop().get();
    return shop && shop->IsOpen();
}

void ShopUI::ShowTab(const std::string& tabName, bool hideDefaultTabs, std::optional<OverrideGroup> overrideTabs)
{
    ShopUI* shop = Current();
    if (!shop) return;
    // The three fields are set before the buttons are rebuilt, because the button list and its
    // selected mark are made from them. They also steer GenerateShopTabs afterwards.
    shop->ActiveTabName = tabName;
    shop->HideDefaultTabs = hideDefaultTabs;
    shop->OverrideDrawShopTab = std::move(overrideTabs);
    shop->UpdateShopTabButtons();
    // An open shop is only redrawn. Going through Show again would save the UI states a second
    // time, over the ones Hide is to restore.
    if (shop->IsOpen()) {
        shop->GenerateActiveTabContent();
    } else {
        shop->Show();
    }
}

void ShopUI::ShowMainTab()
{
    ShopUI* shop = Current();
    if (!shop) return;
    shop->ActiveTabName = shop->MainTabName;
    shop->Show();
}

// ---------------------------------------------------------- lifecycle ---

void ShopUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    // Set early, so that Current can find this screen even while the UI manager does not list it.
    LastShop() = Ref<ShopUI>(this);
    engine::Transform* root = transform();
    if (engine::Transform* at = root->Find("TabButtons")) ShopTabButtonEntryContentTransform = Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("Pages/Viewport/Content")) TabEntryContentTransform = Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("CloseButton")) CloseButton = Ref<eui::Button>(at->gameObject()->GetComponent<eui::Button>());
    if (engine::Transform* at = root->Find("CreditInfo")) CreditInfo = Ref<class CreditInfo>(at->gameObject()->GetComponent<class CreditInfo>());
    if (engine::Transform* at = root->Find("Pages")) ScrollView = Ref<eui::ScrollRect>(at->gameObject()->GetComponent<eui::ScrollRect>());
    // The handlers below hold a Ref and test it on each call, since an event can arrive after the
    // screen is destroyed.
    Ref<ShopUI> self(this);
    if (eui::Button* close = CloseButton.get()) {
        _subscriptions.Add(close->onClick.Subscribe([self] {
            if (ShopUI* live = self.get()) live->CloseShopClicked();
        }));
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    _subscriptions.Add(save.LateProductPurchaseEvent().Subscribe([self](ShopProductData& product) {
        ShopUI* live = self.get();
        // Only the energy refresh product is handled here; a product without a guid never equals
        // it.
        if (!live || product.ProductGuid != std::optional<std::string>(UnstableEnergyRefreshGuid)) return;
        for (const Ref<ShopTab>& page : live->GeneratedShopTabs) {
            ShopTab* tab = page.get();
            if (!tab) continue;
            for (const Ref<ShopEntry>& entry : tab->GeneratedShopEntries) {
                ShopEntry* tile = entry.get();
                if (tile && tile->ProductData && tile->ProductData->ProductGuid == product.ProductGuid) {
                    UpdateUnstableEnergyShopEntry(tile->ProductData, tile);
                    // Leaves the current page only. The remaining pages are still searched, as
                    // each may show the product.
                    break;
                }
            }
        }
    }));
    _subscriptions.Add(save.ProductPurchaseEvent.Subscribe([self](ShopProductData& product) {
        ShopUI* live = self.get();
        const std::shared_ptr<UserDataSaveData> user = ScreenUser();
        if (!live || !user || !product.IsLimitedPurchase || !product.ProductGuid) return;
        // A negative LimitCount is raised to 0 before the conversion; as an unsigned number, -1
        // would become huge and the limit could never be reached.
        const bool spent = PurchaseCount(*user, *product.ProductGuid) >= static_cast<std::size_t>(std::max(0, product.LimitCount));
        for (const Ref<ShopTab>& page : live->GeneratedShopTabs) {
            ShopTab* tab = page.get();
            if (!tab) continue;
            for (const Ref<ShopEntry>& entry : tab->GeneratedShopEntries) {
                ShopEntry* tile = entry.get();
                // Compares the object, not the guid, so only the tile showing this very product
                // record is affected.
                if (tile && tile->ProductData.get() == &product) {
                    if (spent && !IsPeriodLimit(product.CooldownType)) tab->RemoveEntry(tile);
                    // Needed after RemoveEntry, which has changed the list this loop walks.
                    break;
                }
            }
        }
        // Runs after the loops because it replaces GeneratedShopTabs.
        live->DropEmptyPages();
    }));
    // Data that is already loaded is applied directly; the subscription below covers what comes
    // later.
    if (const std::shared_ptr<ShopUIData> design = ScreenDesign()) OnGameDataUpdate(design);
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        _gameDataToken = data->GameDataUpdate([self](const std::shared_ptr<GameData>& record) {
            if (ShopUI* live = self.get()) live->OnGameDataUpdate(record);
        });
        _gameDataSubscribed = true;
    }
}

// Called for game data records of other kinds too, which the cast sorts out. The first group
// becomes both the main and the active one, so an update also resets the player's choice of group;
// nothing is redrawn here.
void ShopUI::OnGameDataUpdate(const std::shared_ptr<GameData>& record)
{
    const auto design = std::dynamic_pointer_cast<ShopUIData>(record);
    if (!design) return;
    MainTabName = design->TabData.empty() ? std::string() : design->TabData.front().Key;
    ActiveTabName = MainTabName;
}

void ShopUI::OnDestroy()
{
    // The token is given back only if it was obtained, as there may have been no data manager when
    // the screen woke.
    if (_gameDataSubscribed) {
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) data->RemoveGameDataUpdate(_gameDataToken);
        _gameDataSubscribed = false;
    }
    StopTitleCountdowns();
    _subscriptions.Clear();
    // Another shop screen may have woken since and taken this place, in which case it is left
    // there.
    if (LastShop().get() == this) LastShop() = {};
    UIMenu::OnDestroy();
}

void ShopUI::Show()
{
    // Saved before the menu shows; Hide restores the states as its counterpart, so the two calls
    // have to stay paired.
    if (UIManager* manager = UIManager::Instance()) manager->SaveStates();
    UIMenu::Show();
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (save.DataLoaded()) {
        save.TryFetchEventTicket();
        save.TryFetchArenaTicket();
    }
    // Buttons come before content, because ActiveTabs uses the active name only if a button
    // carries it.
    UpdateShopTabButtons();
    GenerateActiveTabContent();
}

void ShopUI::Hide()
{
    if (UIManager* manager = UIManager::Instance()) manager->RestoreStates();
    UIMenu::Hide();
    for (const Ref<ShopTab>& page : GeneratedShopTabs) {
        if (ShopTab* tab = page.get()) tab->ClearEntries();
    }
    StopTitleCountdowns();
    // This list belongs to the design record and would outlive the tiles, so the day's picks are
    // taken out of it.
    if (_skinTab) _skinTab->ShopEntries.clear();
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (save.DataLoaded()) save.SaveDirtyData();
    // An override group lasts for one opening; the next Show starts with the designed groups
    // again.
    OverrideDrawShopTab.reset();
    HideDefaultTabs = false;
}

// ---------------------------------------------------------------- tabs ---

std::vector<std::shared_ptr<ShopTabData>> ShopUI::ActiveTabs() const
{
    std::vector<std::shared_ptr<ShopTabData>> pages;
    const auto design = ScreenDesign();
    if (!design) return pages;
    // The active name counts only while a button carries it. A name left without a button falls
    // back to the main group, so the shop doesn't open without pages.
    bool buttoned = false;
    for (const Ref<TabButtonEntry>& button : ShopTabButtons) {
        if (button && button->GetData<std::string>() == ActiveTabName) buttoned = true;
    }
    const std::string& name = buttoned ? ActiveTabName : MainTabName;
    for (const ShopTabGroup& group : design->TabData) {
        if (group.Key != name) continue;
        std::vector<std::string> seen;
        for (const auto& page : group.Value) {
            // Disabled pages are passed over before their name is noted, so they don't block an
            // enabled page of the same name.
            if (!page || page->Disabled) continue;
            // Two pages of one name: the first wins.
            if (std::find(seen.begin(), seen.end(), page->TabName) != seen.end()) continue;
            seen.push_back(page->TabName);
            pages.push_back(page);
        }
        // Only the first group with this name is used.
        break;
    }
    return pages;
}

std::vector<std::shared_ptr<ShopTabData>> ShopUI::AllShopTabData() const
{
    // Covers all groups whichever is active, and keeps pages that share a name, unlike ActiveTabs.
    std::vector<std::shared_ptr<ShopTabData>> pages;
    if (const auto design = ScreenDesign()) {
        for (const ShopTabGroup& group : design->TabData) {
            for (const auto& page : group.Value) {
                if (page && !page->Disabled) pages.push_back(page);
            }
        }
    }
    return pages;
}

void ShopUI::UpdateShopTabButtons()
{
    for (const Ref<TabButtonEntry>& button : ShopTabButtons) {
        if (TabButtonEntry* live = button.get()) engine::Object::Destroy(live->gameObject());
    }
    ShopTabButtons.clear();
    // Designed groups come first in their own order, then the override group. With HideDefaultTabs
    // set, only the override group gets a button.
    std::vector<std::string> names;
    if (!HideDefaultTabs) {
        if (const auto design = ScreenDesign()) {
            for (const ShopTabGroup& group : design->TabData) names.push_back(group.Key);
        }
    }
    if (OverrideDrawShopTab) names.push_back(OverrideDrawShopTab->first);
    if (!ShopTabButtonPrefab || !ShopTabButtonEntryContentTransform) return;
    Ref<ShopUI> self(this);
    for (const std::string& name : names) {
        engine::GameObject* object = engine::Object::Instantiate(ShopTabButtonPrefab, ShopTabButtonEntryContentTransform.get(),
                                                                 "Tab " + name);
        auto* button = object ? object->GetComponent<TabButtonEntry>() : nullptr;
        if (!button) continue;
        // The data must be a std::string: the handler's any_cast would throw on another type, and
        // ActiveTabs and OnSelectTab read it back as a string too.
        button->SetData(name, name, [self](TabButtonEntry* clicked, const std::any& data) {
            if (ShopUI* live = self.get()) live->OnSelectTab(clicked, std::any_cast<std::string>(data));
        });
        button->SetSelected(name == ActiveTabName);
        ShopTabButtons.emplace_back(button);
    }
}

void ShopUI::OnSelectTab(TabButtonEntry* button, const std::string& tabName)
{
    // A click on the active group ends here, with no event sent and no redraw.
    if (tabName == ActiveTabName) return;
    for (const Ref<TabButtonEntry>& each : ShopTabButtons) {
        if (TabButtonEntry* live = each.get()) live->SetSelected(live == button);
    }
    AnalyticsManager::Parameters parameters;
    parameters["tab_name"] = tabName;
    AnalyticsManager::SubmitEvent("shop_set_tab", parameters);
    // Passing no override drops any override group, so its button disappears. `button` must not be
    // used after this call.
    ShowTab(tabName, false, std::nullopt);
    // The group's icon (TabSprites; none clears and hides it) goes on the
    // group's button. ShowTab has rebuilt the buttons, so the clicked one is
    // gone and its replacement gets the icon.
    engine::AssetReferenceSpritePtr icon;
    if (const auto design = ScreenDesign()) {
        if (const auto found = design->TabSprites.find(tabName);
            found != design->TabSprites.end() && found->second.RuntimeKeyIsValid()) {
            icon = std::make_shared<engine::AssetReferenceSprite>(found->second.AssetGUID);
        }
    }
    for (const Ref<TabButtonEntry>& each : ShopTabButtons) {
        TabButtonEntry* live = each.get();
        if (live != nullptr && live->GetData<std::string>() == tabName) live->SetSprite(icon);
    }
}

// ------------------------------------------------------------- drawing ---

void ShopUI::GenerateActiveTabContent()
{
    // The order matters. The pages have to exist before the updates look them up by name, the
    // updates fill ShopEntries before UpdateTabs makes tiles of them, and the owned marks need
    // those tiles.
    GenerateShopTabs();
    if (ActiveTabName == MainTabName) {
        UpdateLimitedTab();
        UpdateDailyTab();
        UpdateVendorTab();
    }
    // Runs for any group, since it finds its page by name and does nothing to the entries when the
    // group has none.
    UpdateSkinsTab();
    UpdateTabs();
    UpdateCurrencyInfo();
    CheckPurchasedSkins();
}

void ShopUI::UpdateCurrencyInfo()
{
    class CreditInfo* bar = CreditInfo.get();
    if (bar == nullptr) return;
    // Stays empty for a group without listed currencies, and the bar is then given the empty list
    // instead of keeping the last group's kinds.
    std::vector<std::type_index> kinds;
    if (const auto design = ScreenDesign()) {
        if (const auto found = design->TabCurrencyTypes.find(ActiveTabName); found != design->TabCurrencyTypes.end()) {
            const engine::serializer::TypeRegistry& currencies = engine::serializer::RegistryOf<Currency>();
            for (const std::string& name : found->second) {
                const engine::serializer::TypeEntry* entry = currencies.FindByName(name);
                if (entry != nullptr && entry->type != nullptr) {
                    kinds.emplace_back(*entry->type);
                } else {
                    engine::Debug::LogWarning("Shop group '" + ActiveTabName + "' lists an unknown currency kind '" + name
                                              + "'; the currency bar leaves it out.");
                }
            }
        }
    }
    bar->SetTypes(kinds);
}

// Takes the view's height, shifts it by the container's vertical offset and subtracts the padding:
// 800 with an offset of -50 and paddings of 20 and 30 leaves 700. Without a scroll view the fixed
// PageHeight is used.
float ShopUI::AvailablePageHeight() const
{
    const eui::ScrollRect* scroll = ScrollView.get();
    const auto* view = scroll ? scroll->GetComponent<eui::RectTransform>() : nullptr;
    if (view == nullptr) return PageHeight;
    float available = view->sizeDelta.y;
    if (engine::Transform* container = TabEntryContentTransform.get()) {
        if (const auto* rect = container->gameObject()->GetComponent<eui::RectTransform>()) available += rect->anchoredPosition.y;
        if (const auto* layout = container->gameObject()->GetComponent<eui::LayoutGroupBase>()) {
            available -= static_cast<float>(layout->padding.top + layout->padding.bottom);
        }
    }
    return available;
}

// Makes the page but does not list it; the caller chooses its place in GeneratedShopTabs. `data`
// must not be null. The result is null when the prefab, the container or the prefab's ShopTab part
// is absent.
ShopTab* ShopUI::NewPage(const std::shared_ptr<ShopTabData>& data)
{
    if (!ShopTabPrefab || !TabEntryContentTransform) return nullptr;
    engine::GameObject* object = engine::Object::Instantiate(ShopTabPrefab, TabEntryContentTransform.get(),
                                                             "Page " + data->TabName);
    auto* page = object ? object->GetComponent<ShopTab>() : nullptr;
    if (page) page->SetTab(data, AvailablePageHeight(), DefaultCellSizeFactor);
    return page;
}

// Leaves GeneratedShopTabs alone, so the caller has to take the reference out itself. A page
// already gone is passed over.
void ShopUI::DestroyPage(const Ref<ShopTab>& page)
{
    if (ShopTab* live = page.get()) {
        // The page's own tiles go with it; only a tile moved out of the page
        // is destroyed on its own (marking each tile first and then the page
        // walked every tile twice).
        const engine::Transform* root = live->transform();
        for (const Ref<ShopEntry>& entry : live->GeneratedShopEntries) {
            ShopEntry* tile = entry.get();
            if (tile && !tile->transform()->IsChildOf(root)) engine::Object::Destroy(tile->gameObject());
        }
        live->GeneratedShopEntries.clear();
        engine::Object::Destroy(live->gameObject());
    }
}

void ShopUI::GenerateShopTabs()
{
    for (const Ref<ShopTab>& page : GeneratedShopTabs) DestroyPage(page);
    GeneratedShopTabs.clear();
    std::vector<std::shared_ptr<ShopTabData>> pages;
    if (!HideDefaultTabs) pages = ActiveTabs();
    // Override pages follow the designed ones and are taken as given: neither Disabled nor a
    // repeated name is checked here.
    if (OverrideDrawShopTab) {
        for (const auto& page : OverrideDrawShopTab->second) {
            if (page) pages.push_back(page);
        }
    }
    for (const auto& data : pages) {
        if (ShopTab* page = NewPage(data)) GeneratedShopTabs.emplace_back(page);
    }
}

// Builds the tiles, orders the pages, applies cooldowns and limits, and last drops what has become
// empty. The pages' ShopEntries must be filled before this runs.
void ShopUI::UpdateTabs()
{
    // Lives to the end of the function, so the look-ups in RefreshTab go through it as well.
    const ScopedRecordIndex records(ScreenUser());
    for (const Ref<ShopTab>& page : GeneratedShopTabs) {
        ShopTab* tab = page.get();
        if (!tab) continue;
        // Moving each page to the end in turn makes the order on screen follow the list. A page
        // inserted at the front of the list, such as the daily one, was created last and would
        // otherwise show last.
        tab->transform()->SetAsLastSibling();
        RefreshTab(*tab);
    }
    std::vector<Ref<ShopTab>> prioritised;
    for (const Ref<ShopTab>& page : GeneratedShopTabs) {
        if (page && page->TabData && page->TabData->Priority > 0) prioritised.push_back(page);
    }
    // Sorted upwards because each page is then put in front of the one before. Pages A, B, C with
    // priorities 0, 1, 2 become B, A, C and then C, B, A. Of two equal priorities, the later page
    // ends up in front.
    std::stable_sort(prioritised.begin(), prioritised.end(), [](const Ref<ShopTab>& a, const Ref<ShopTab>& b) {
        return a->TabData->Priority < b->TabData->Priority;
    });
    for (const Ref<ShopTab>& page : prioritised) {
        page->transform()->SetAsFirstSibling();
        GeneratedShopTabs.erase(std::find(GeneratedShopTabs.begin(), GeneratedShopTabs.end(), page));
        GeneratedShopTabs.insert(GeneratedShopTabs.begin(), page);
    }

    const std::shared_ptr<UserDataSaveData> user = ScreenUser();
    // Read once, so all tiles of the pass are judged by the same moment.
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    bool changed = false;
    for (const Ref<ShopTab>& page : GeneratedShopTabs) {
        ShopTab* tab = page.get();
        if (!tab) continue;
        // Tiles are dropped after the walk over the page's list.
        std::vector<ShopEntry*> removed;
        for (const Ref<ShopEntry>& each : tab->GeneratedShopEntries) {
            ShopEntry* tile = each.get();
            if (!tile || !tile->ProductData) continue;
            const std::shared_ptr<ShopProductData> product = tile->ProductData;
            const std::optional<std::string>& guid = product->ProductGuid;
            if (user && guid) {
                std::optional<engine::DateTime> limit;
                if (product->CooldownType == PurchaseCooldownType::CooldownOnPurchase) {
                    // A cooldown counted from a purchase can't end later than a full cooldown from
                    // now. With 3600 seconds, a stored end two hours ahead is lowered to one hour.
                    limit = now.AddSeconds(product->PurchaseCooldownInSeconds);
                }
                if (const auto end = CooldownEnd(*user, *guid, limit, changed)) tile->SetCooldown(*end);
            }
            bool closed = false;
            tile->SetTimeLeft(closed);
            bool remove = closed;
            if (!remove) {
                if (guid && *guid == UnstableEnergyRefreshGuid) UpdateUnstableEnergyShopEntry(product, tile);
                // Whether the tile goes is decided from top to bottom. Offers without a guid and
                // generated vendor offers stay; one outside all its time windows goes; one without
                // a limit, or with no user record to check, stays. A limited offer stays below its
                // limit: with a LimitCount of 3, the third purchase removes it unless the limit is
                // a daily, weekly or monthly one.
                if (!guid || guid->starts_with(GeneratedVendorPrefix)) {
                    remove = false;
                } else if (product->TimeRange && !product->TimeRange->empty() && !AnyWindowOpen(*product)) {
                    remove = true;
                } else if (!product->IsLimitedPurchase || !user) {
                    remove = false;
                } else if (PurchaseCount(*user, *guid) < static_cast<std::size_t>(std::max(0, product->LimitCount))) {
                    remove = false;
                } else {
                    remove = !IsPeriodLimit(product->CooldownType);
                }
            }
            if (remove) removed.push_back(tile);
        }
        for (ShopEntry* tile : removed) tab->RemoveEntry(tile);
    }
    // Stored once after the pass, however many ends were lowered.
    if (changed) PlayerSaveData::Instance().StoreUserRecord();
    // Has to follow the removals above. A page that never had an entry to show disappears here
    // too.
    DropEmptyPages();
}

// The kept pages are gathered in a new list, so nothing is erased from the one being walked. A
// reference to a dead page also lands in the second branch, where DestroyPage does nothing with
// it.
void ShopUI::DropEmptyPages()
{
    std::vector<Ref<ShopTab>> kept;
    for (const Ref<ShopTab>& page : GeneratedShopTabs) {
        if (page && !page->GeneratedShopEntries.empty()) {
            kept.push_back(page);
        } else {
            DestroyPage(page);
        }
    }
    GeneratedShopTabs = std::move(kept);
}

// Brings the tiles in line with ShopEntries: tiles whose product has left the list go, tiles still
// matching are reused, and new ones are made for the rest. Tiles and products are matched by
// object, so a new record with the same guid gets a new tile.
void ShopUI::RefreshTab(ShopTab& page)
{
    if (!page.TabData) return;
    const auto& products = page.TabData->ShopEntries;
    std::vector<ShopEntry*> stale;
    for (const Ref<ShopEntry>& each : page.GeneratedShopEntries) {
        ShopEntry* tile = each.get();
        if (tile && std::find(products.begin(), products.end(), tile->ProductData) == products.end()) stale.push_back(tile);
    }
    for (ShopEntry* tile : stale) page.RemoveEntry(tile);
    const std::shared_ptr<UserDataSaveData> user = ScreenUser();
    for (const auto& product : products) {
        if (!product || product->IsDisabled) continue;
        // Only a store product this device cannot buy is hidden; an id the
        // store does not list leaves an in-game-currency offer.
        if (const auto store = product->InAppProduct(); store && !store->IsAvailable) {
            engine::Debug::Log("Hide unavailable product: " + store->ProductId);
            continue;
        }
        ShopEntry* tile = nullptr;
        // Also finds a tile made earlier in this loop, so a product listed twice gets one tile.
        for (const Ref<ShopEntry>& each : page.GeneratedShopEntries) {
            if (each && each->ProductData == product) tile = each.get();
        }
        if (!tile) {
            if (!ShopEntryPrefab || !page.ShopEntryContentTransform) continue;
            const std::string name = "Entry " + product->ProductGuid.value_or(product->ProductName);
            engine::GameObject* object = engine::Object::Instantiate(ShopEntryPrefab, page.ShopEntryContentTransform.get(), name);
            tile = object ? object->GetComponent<ShopEntry>() : nullptr;
            if (!tile) continue;
            page.GeneratedShopEntries.emplace_back(tile);
        }
        // Reused tiles are given their product again as well, before the sold-out mark is set.
        tile->SetProductData(product);
        // A record whose end can't be read is enough for the mark; UpdateTabs adds the end time
        // only for a well-formed one.
        if (user && product->ProductGuid && HasCooldownRecord(*user, *product->ProductGuid)) tile->SetIsSoldOut(true);
    }
}

// Needs the tiles made by UpdateTabs. Tiles whose rewards hold no skin or pet are left as they
// are, and without loaded save data no mark is touched.
void ShopUI::CheckPurchasedSkins()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) return;
    for (const Ref<ShopTab>& page : GeneratedShopTabs) {
        if (!page) continue;
        for (const Ref<ShopEntry>& each : page->GeneratedShopEntries) {
            ShopEntry* tile = each.get();
            if (!tile || !tile->ProductData) continue;
            for (const auto& reward : tile->ProductData->GetPurchaseRewards()) {
                const std::optional<CosmeticRef> cosmetic = reward ? reward->Cosmetic() : std::nullopt;
                if (cosmetic) {
                    tile->SetIsOwned(cosmetic->Kind == CosmeticKind::Skin ? save.HasSkin(cosmetic->Id)
                                                                           : save.HasPet(cosmetic->Id));
                }
            }
        }
    }
}

// The first page of that name wins; null tells the update methods that the current group has no
// such page.
ShopTab* ShopUI::FindGeneratedShopTabByName(const std::string& name) const
{
    for (const Ref<ShopTab>& page : GeneratedShopTabs) {
        if (page && page->TabData && page->TabData->TabName == name) return page.get();
    }
    return nullptr;
}

// Marks each tile with this guid, as an offer can stand on several pages. Products without a guid
// never match.
void ShopUI::SetEntryCooldown(const std::string& guid, engine::DateTime end)
{
    for (const Ref<ShopTab>& page : GeneratedShopTabs) {
        if (!page) continue;
        for (const Ref<ShopEntry>& each : page->GeneratedShopEntries) {
            if (each && each->ProductData && each->ProductData->ProductGuid == guid) each->SetCooldown(end);
        }
    }
}

// Changes only the tiles on display; the saved data is not written here.
void ShopUI::SetEntryOwned(const std::string& guid)
{
    for (const Ref<ShopTab>& page : GeneratedShopTabs) {
        if (!page) continue;
        for (const Ref<ShopEntry>& each : page->GeneratedShopEntries) {
            if (each && each->ProductData && each->ProductData->ProductGuid == guid) each->SetIsOwned(true);
        }
    }
}

}  // namespace Valdrenn

namespace Valdrenn {

// ------------------------------------------------------------ presenter ---

void ShopScreenPresenter::SetShopEntryCooldown(const std::string& productGuid, engine::DateTime end)
{
    // Without a shop screen there is no tile to mark, and the call does nothing.
    if (ShopUI* shop = ShopUI::Current()) shop->SetEntryCooldown(productGuid, end);
}

void ShopScreenPresenter::SetShopEntryOwned(const std::string& productGuid)
{
    if (ShopUI* shop = ShopUI::Current()) shop->SetEntryOwned(productGuid);
}

void ShopScreenPresenter::HideShopScreen()
{
    // Tested for being open because Hide restores the UI states that Show saved, and a closed shop
    // has none to restore.
    if (ShopUI* shop = ShopUI::Current(); shop && shop->IsOpen()) shop->Hide();
}

void ShopScreenPresenter::InsufficientFunds(const std::shared_ptr<Currency>& currency, const std::string& actionText,
                                            std::function<void()> okAction)
{
    // With no currency to be short of, the action runs at once instead of being passed on to the
    // shop.
    if (!currency) {
        if (okAction) okAction();
        return;
    }
    ShopUI::InsufficientFunds(*currency, actionText, std::move(okAction));
}

}  // namespace Valdrenn
