/*
 * Runs the contract board, a screen whose tabs switch between the contract rows, the season pass
 * and product tiles. Show prepares the rows, rebuilds the tabs and selects one through
 * ClickCallback, the same path a player's click takes; that method clears the old tab's content
 * before it brings up the new. _selectedTabData holds the open tab for the current showing, while
 * ActiveTab keeps its name for the next one. The hunter model and purchase reports arrive later,
 * so their handlers check that the board still exists. UpdateGameLockButtons refreshes the tab
 * badges after a tab change or a purchase.
 */
#include "progression/ui/contracts/BountyMenu.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "dimensions/DimensionRecords.h"
#include "framework/CoroutineExtensions.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Logger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "items/CurrencyKinds.h"
#include "online/InAppPurchaseManager.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/SubscriptionCardData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ContractShopProductData.h"
#include "progression/contracts/BountySlots.h"
#include "progression/contracts/ContractShop.h"
#include "progression/pass/PassClaims.h"
#include "progression/pass/PassRules.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestManager.h"
#include "progression/ui/contracts/BountyEntry.h"
#include "progression/ui/contracts/ContractShopEntry.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/pass/PassUI.h"
#include "framework/VelkoTime.h"
#include "screens/shop/ShopProductData.h"
#include "ui/menus/UIManager.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/SmallControls.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Takes a component from the child at the given path. A missing child or component gives an empty
// Ref, and the code that uses the part tests it.
template <class T>
Ref<T> BoardPart(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

Ref<engine::GameObject> BoardNode(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    return Ref<engine::GameObject>(at != nullptr ? at->gameObject() : nullptr);
}

void BoardShown(const Ref<engine::GameObject>& node, bool shown)
{
    if (node) node->SetActive(shown);
}

// The pass screen, created on first use by the menu manager.
PassUI* BoardPassScreen()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<PassUI>() : PassUI::Current();
}

// Remembers the board that woke last, so Current can find one that no menu manager knows. It is a
// Ref and reads as null once that board is destroyed.
Ref<BountyMenu>& LastBoard()
{
    static Ref<BountyMenu> last;
    return last;
}

// The server time is taken once, so the slots are judged against the same moment.
bool AnyContractToClaim()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!user) return false;
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    for (std::int32_t i = 0, n = BountySlots::Count(*user); i < n; ++i) {
        if (BountySlots::State(*user, i, now) == BountySlotState::Complete) return true;
    }
    return false;
}

// Tests that the save data is loaded before asking for the cards, and answers false until then.
bool AnySubscriptionToClaim()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) return false;
    for (const SubscriptionCardData& card : save.GetActiveSubscriptionCards()) {
        if (card.CanClaimAnyReward()) return true;
    }
    return false;
}

// Tells a tab that sells a subscription from one that sells ordinary products, as both use the
// Products action. One such record is enough; null records and a missing list count as none.
bool OffersSubscription(const ContractShopTabData& tab)
{
    if (!tab.ShopProducts) return false;
    return std::any_of(tab.ShopProducts->begin(), tab.ShopProducts->end(),
        [](const std::shared_ptr<ContractShopProductData>& record) { return record && record->IsSubscription; });
}

} // namespace

// Asks the menu manager first and falls back to the last woken board, which covers a screen shown
// without a manager.
BountyMenu* BountyMenu::Current()
{
    UIManager* manager = UIManager::Instance();
    BountyMenu* found = manager != nullptr ? manager->FindInstantiatedMenu<BountyMenu>() : nullptr;
    return found != nullptr ? found : LastBoard().get();
}

// Wires the prefab's parts by path, then the buttons and the purchase events. This has to precede
// Show, which uses the containers for rows and tabs found here.
void BountyMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    LastBoard() = Ref<BountyMenu>(this);
    engine::Transform* root = transform();
    CloseButton = BoardPart<ui::Button>(root, "CloseButton");
    CreditInfo = BoardPart<Valdrenn::CreditInfo>(root, "CreditInfo");
    // When the prefab names no content root for the currency display, its own transform is used.
    if (CreditInfo && !CreditInfo->ContentTransform) CreditInfo->ContentTransform = Ref<engine::Transform>(CreditInfo->transform());
    FadeGroup = Ref<ui::CanvasGroup>(GetComponent<ui::CanvasGroup>());
    if (engine::Transform* at = root->Find("HunterPosition")) hunterPositionTransform = Ref<engine::Transform>(at);
    BountyPanelRoot = BoardNode(root, "BountyPanel");
    if (engine::Transform* at = root->Find("BountyPanel/Content")) BountyEntryRectTransform = Ref<engine::Transform>(at);
    TextBubbleRoot = BoardNode(root, "TextBubble");
    TextBubbleText = BoardPart<ui::TextLabel>(root, "TextBubble/Text");
    PassButton = BoardPart<ui::Button>(root, "PassButton");
    PassXpFillImage = BoardPart<ui::Image>(root, "PassButton/Fill");
    CurrentPassLevelText = BoardPart<ui::TextLabel>(root, "PassButton/Level");
    CurrentRewardLevelText = BoardPart<ui::TextLabel>(root, "PassButton/Reward");
    AlarmGameObject = BoardNode(root, "PassButton/Alarm");
    AlarmText = BoardPart<ui::TextLabel>(root, "PassButton/Alarm/Text");
    NoOffersAvailableText = BoardPart<ui::TextLabel>(root, "NoOffers");
    if (engine::Transform* at = root->Find("Tabs")) ContractShopTabButtonContentTransform = Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("Products")) ContractShopEntryContentTransform = Ref<engine::Transform>(at);
    // The handlers below may be called after the board is destroyed, so they capture this Ref and
    // test it.
    const Ref<BountyMenu> self(this);
    if (CloseButton) {
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            if (!self) return;
            self->Hide();
            if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->Show();
        }));
    }
    if (PassButton) {
        _subscriptions.Add(PassButton->onClick.Subscribe([self] {
            if (!self) return;
            // Hide has to come first: it clears the tab content, which also closes an open pass
            // screen, so the other order would close the screen just opened.
            self->Hide();
            if (PassUI* pass = BoardPassScreen()) pass->Show();
        }));
    }
    // A store purchase reaches this report too, through the purchase road.
    _purchases = std::make_shared<engine::EventSubscription>(
        PlayerSaveData::Instance().ProductPurchaseEvent.Subscribe([self](ShopProductData& product) {
            if (self) self->PurchaseReported(product);
        }));
    // The store reports by product id and not by product, hence a second subscription. It is made
    // only if the store manager exists when the board wakes.
    if (InAppPurchaseManager* store = InAppPurchaseManager::Current()) {
        _storePurchases = std::make_shared<engine::EventSubscription>(
            store->InAppPurchaseProductEvent.Subscribe([self](const std::string& id) {
                if (self) self->StorePurchaseReported(id);
            }));
    }
}

// Opens the board and brings it up to date. The contract rows are kept from one showing to the
// next and merely given new data, whereas the tabs are rebuilt, because the records and the active
// season decide which of them appear.
void BountyMenu::Show()
{
    // The fade belongs to the first showing; OnLogout clears the flag, so the next player gets it
    // again.
    const bool fade = !WasForcedShown && FadeGroup;
    WasForcedShown = true;
    // The other menus are closed before the board's own Show, so the board is opened last.
    if (UIManager* manager = UIManager::Instance()) manager->CloseAll();
    UIMenu::Show();
    if (fade) {
        // Made transparent before the routine starts, so the board does not flash up at full
        // strength first.
        FadeGroup->SetAlpha(0.0f);
        StartOnGameManager(VelkoCore::CoroutineExtensions::FadeIn(FadeGroup.get(), FadeInDuration), this);
    }
    if (auto& hideChat = HubScreenHooks::Current().HideChat) hideChat();
    Say(WelcomeDialogues);
    ShowHunter();

    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int32_t slots = user ? BountySlots::Count(*user) : 0;
    const Ref<BountyMenu> self(this);
    // Adds rows until there is one for each slot. With 3 slots and 2 rows from an earlier showing,
    // one is made.
    while (static_cast<std::int32_t>(Entries.size()) < slots) {
        engine::GameObject* made = engine::Object::Instantiate(BountyEntryPrefab, BountyEntryRectTransform.get());
        BountyEntry* row = made != nullptr ? made->GetComponent<BountyEntry>() : nullptr;
        // This has to leave the loop: with a prefab that yields no row the list would not grow,
        // and the loop would not end.
        if (row == nullptr) break;
        row->AcceptContract = [self] { if (self) self->AcceptContract(); };
        row->CompleteContract = [self] { if (self) self->CompleteContract(); };
        Entries.emplace_back(row);
    }
    for (std::size_t i = 0; user && i < Entries.size(); ++i) {
        if (Entries[i]) Entries[i]->SetData(*user, static_cast<std::int32_t>(i));
    }

    // The old tabs are destroyed at once, not at the end of the frame, so they do not stand beside
    // the new ones under the same parent.
    for (const Ref<TabButtonEntry>& tab : _contractShopTabs) {
        if (tab) engine::Object::DestroyImmediate(tab->gameObject());
    }
    _contractShopTabs.clear();
    const bool season = QuestManager::GetActivePassSeason() != nullptr;
    for (const std::shared_ptr<ContractShopTabData>& record : ContractShop::Tabs()) {
        // Leaves out disabled tabs, and the season pass tab while no season is active.
        if (!record || record->Disabled || (record->TabAction == ContractShopTabAction::SeasonPass && !season)) continue;
        engine::GameObject* made = engine::Object::Instantiate(ContractShopTabButtonPrefab, ContractShopTabButtonContentTransform.get());
        TabButtonEntry* tab = made != nullptr ? made->GetComponent<TabButtonEntry>() : nullptr;
        if (tab == nullptr) continue;
        tab->Button = Ref<ui::Button>(made->GetComponent<ui::Button>());
        if (engine::Transform* text = made->transform()->Find("Text")) tab->ButtonText = Ref<ui::TextLabel>(text->gameObject()->GetComponent<ui::TextLabel>());
        if (engine::Transform* selected = made->transform()->Find("Selected")) tab->SelectedRoot = Ref<engine::GameObject>(selected->gameObject());
        tab->GameLockButton = Ref<GameLockButton>(made->GetComponent<GameLockButton>());
        // A new tab starts with the visit badge. Its id is the prefix plus the tab name, and
        // UpdateGameLockButtons builds the same id to ask whether the tab has been visited, so the
        // two must stay alike.
        if (GameLockButton* lock = tab->GameLockButton.get()) {
            lock->GameNotification.NotificationType = GameNotificationType::Visit;
            lock->GameNotification.Data = BadgePrefix + record->TabName;
            lock->UpdateButtonState();
        }
        // The record is stored as a shared pointer to ContractShopTabData, and ClickCallback reads
        // back exactly that type; any other type would make the click do nothing.
        tab->SetData(record, record->TabName, [self](TabButtonEntry* button, const std::any& data) {
            if (self) self->ClickCallback(button, data);
        });
        _contractShopTabs.emplace_back(tab);
    }
    UpdateGameLockButtons();

    // ClickCallback ignores the tab that is already selected. Without this reset, reopening the
    // board on the same tab would leave it without content.
    _selectedTabData.reset();
    TabButtonEntry* chosen = nullptr;
    // Looks for the last used tab by name. If it is gone, for example because its season ended,
    // the first tab is taken; with no tabs at all nothing is selected.
    for (const Ref<TabButtonEntry>& tab : _contractShopTabs) {
        const auto record = tab ? tab->GetData<std::shared_ptr<ContractShopTabData>>() : nullptr;
        if (record && ActiveTab && record->TabName == *ActiveTab) chosen = tab.get();
    }
    if (chosen == nullptr && !_contractShopTabs.empty()) chosen = _contractShopTabs.front().get();
    if (chosen != nullptr) ClickCallback(chosen, chosen->Data);
    RedrawPass();
}

// Takes down what belongs to this showing and saves pending player data. The hunter is destroyed
// because Show loads a new one, while the rows and ActiveTab remain for the next time.
void BountyMenu::Hide()
{
    UIMenu::Hide();
    if (_hunterGameObject) engine::Object::Destroy(_hunterGameObject.get());
    _hunterGameObject = {};
    ClearTabContent();
    PlayerSaveData::Instance().SaveDirtyData();
}

void BountyMenu::OnLogout()
{
    UIMenu::OnLogout();
    WasForcedShown = false;
}

// Switches to the tab whose record is in `data`. It is called for clicks and by Show, and a wrong
// type, a null record or the tab already open is ignored. The old content is cleared before the
// new is shown, so the branches below need only switch things on.
void BountyMenu::ClickCallback(TabButtonEntry* button, const std::any& data)
{
    const std::shared_ptr<ContractShopTabData>* found = std::any_cast<std::shared_ptr<ContractShopTabData>>(&data);
    if (found == nullptr || !*found || *found == _selectedTabData) return;
    // A copy of the shared pointer, which keeps the record alive even if the button and its data
    // go away during the switch.
    const std::shared_ptr<ContractShopTabData> record = *found;
    _selectedTabData = record;
    for (const Ref<TabButtonEntry>& tab : _contractShopTabs) {
        if (tab) tab->SetSelected(tab->GetData<std::shared_ptr<ContractShopTabData>>() == record);
    }
    // The visit is handled before the badges are updated at the end, because that update passes
    // over tabs not yet visited.
    if (button != nullptr && button->GameLockButton) button->GameLockButton->ForceUpdateVisitClick();
    ActiveTab = record->TabName;
    ClearTabContent();
    // A tab that fails to build is logged and the board stays usable. The tab remains selected,
    // with whatever was shown before the failure.
    try {
        switch (record->TabAction) {
        case ContractShopTabAction::Contract:
            ShowCurrencies({typeid(ContractToken)});
            BoardShown(TextBubbleRoot, true);
            UpdateHunterShown();
            BoardShown(BountyPanelRoot, true);
            break;
        case ContractShopTabAction::SeasonPass:
            if (PassUI* pass = BoardPassScreen()) pass->Show();
            ShowCurrencies({});
            break;
        case ContractShopTabAction::Products:
            ShowProducts(*record);
            break;
        case ContractShopTabAction::Monthly:
            break;
        default:
            throw std::out_of_range(fmt::format("tab action {}", static_cast<std::int32_t>(record->TabAction)));
        }
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogError(fmt::format("[BountyMenu] the tab \"{}\" cannot be shown: {}", record->TabName, error.what()));
    }
    UpdateGameLockButtons();
}

// Brings the board back to an empty state between tabs and on closing. The contract rows are just
// hidden with their panel, while the product tiles are destroyed.
void BountyMenu::ClearTabContent()
{
    BoardShown(TextBubbleRoot, false);
    BoardShown(_hunterGameObject, false);
    BoardShown(BountyPanelRoot, false);
    // Asks for the pass screen that exists and not through BoardPassScreen, so that clearing a tab
    // does not create one.
    if (PassUI* pass = PassUI::Current(); pass != nullptr && pass->IsOpen()) pass->Hide();
    for (const Ref<ContractShopEntry>& tile : ContractShopEntries) {
        if (tile) engine::Object::DestroyImmediate(tile->gameObject());
    }
    ContractShopEntries.clear();
    if (NoOffersAvailableText) NoOffersAvailableText->gameObject()->SetActive(false);
}

// Switches the currency display on and gives it the kinds to show. ShowProducts hides the display
// at first, so this call is what brings it back.
void BountyMenu::ShowCurrencies(const std::vector<std::type_index>& kinds)
{
    if (!CreditInfo) return;
    CreditInfo->gameObject()->SetActive(true);
    CreditInfo->SetTypes(kinds);
}

// Loads the hunter model in the background. Without a valid prefab, an asset manager or a place to
// put it, the board does without one.
void BountyMenu::ShowHunter()
{
    const std::shared_ptr<HunterData> data = HunterId.GetData();
    AddressablesManager* assets = AddressablesManager::Instance();
    if (!data || assets == nullptr || !data->HunterPrefab.RuntimeKeyIsValid() || !hunterPositionTransform) return;
    const Ref<BountyMenu> self(this);
    // Copied out of the record, so the callback does not depend on it when the model arrives.
    const glm::vec3 anchor = data->SpawnPosition, scale = data->HunterUIScale, euler = data->HunterUIRotation;
    assets->InstantiateAssetAsync(AddressableGroupType::ReleaseOnDestroy,
        std::make_shared<engine::AssetReferenceGameObject>(data->HunterPrefab.AssetGUID), hunterPositionTransform.get(),
        [self, anchor, scale, euler](engine::GameObject* model) {
            if (model == nullptr) return;
            if (!self || !self->IsOpen()) {
                // The board closed before the model arrived.
                engine::Object::Destroy(model);
                return;
            }
            if (self->hunterPositionTransform) self->hunterPositionTransform->SetLocalPosition(anchor);
            // If the board was closed and opened again during a load, two models can arrive; the
            // later one replaces the earlier, so just one remains.
            if (self->_hunterGameObject) engine::Object::Destroy(self->_hunterGameObject.get());
            self->_hunterGameObject = Ref<engine::GameObject>(model);
            // The record's position has gone to the anchor, so the model sits at zero beneath it
            // and the offset is not applied twice.
            model->transform()->SetLocalPosition(glm::vec3(0.0f));
            model->transform()->SetLocalScale(scale);
            model->transform()->SetLocalEulerAngles(euler);
            self->UpdateHunterShown();
        });
}

// Called both when the model arrives and when the contract tab opens, so the two may happen in
// either order. On other tabs a late model is hidden on arrival.
void BountyMenu::UpdateHunterShown()
{
    BoardShown(_hunterGameObject, _selectedTabData && _selectedTabData->TabAction == ContractShopTabAction::Contract);
}

// Makes a tile for each listed product, then works out from the tiles which currencies to display.
// A tab without a product list ends early, with the currency display hidden.
void BountyMenu::ShowProducts(const ContractShopTabData& tab)
{
    if (CreditInfo) CreditInfo->gameObject()->SetActive(false);
    if (!tab.ShopProducts) return;
    const Ref<BountyMenu> self(this);
    for (const ContractPurchaseMatch& listed : ContractShop::ListedProducts(tab)) {
        engine::GameObject* made = engine::Object::Instantiate(ContractShopEntryPrefab, ContractShopEntryContentTransform.get());
        ContractShopEntry* tile = made != nullptr ? made->GetComponent<ContractShopEntry>() : nullptr;
        if (tile == nullptr) continue;
        tile->Removed = [self](ContractShopEntry* removed) { if (self) self->RemoveTile(removed); };
        tile->SetData(listed.Record, listed.Product);
        ContractShopEntries.emplace_back(tile);
    }
    // Collects the currency kinds without repeats, in the order of the tiles: prices in A, B and A
    // give A, B. The typeid of the dereferenced object gives the actual currency class, not the
    // base; tiles without a product or a currency are passed over.
    std::vector<std::type_index> kinds;
    for (const Ref<ContractShopEntry>& tile : ContractShopEntries) {
        const std::shared_ptr<ShopProductData>& product = tile ? tile->GeneratedProductData : nullptr;
        if (!product || !product->Currency) continue;
        const std::type_index kind = typeid(*product->Currency);
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    ShowCurrencies(kinds);
    // Reached when the tab has a product list but no tile came of it. ClearTabContent hides the
    // text again on the next switch.
    if (NoOffersAvailableText && ContractShopEntries.empty()) {
        NoOffersAvailableText->gameObject()->SetActive(true);
        NoOffersAvailableText->SetText("There are currently no " + tab.TabName + " available.");
    }
}

// Takes the tile out of the list before destroying it, so the list does not keep an entry for a
// dead tile. A tile that is not listed is left alone.
void BountyMenu::RemoveTile(ContractShopEntry* tile)
{
    const auto at = std::find_if(ContractShopEntries.begin(), ContractShopEntries.end(),
        [tile](const Ref<ContractShopEntry>& entry) { return entry.get() == tile; });
    if (at == ContractShopEntries.end()) return;
    ContractShopEntries.erase(at);
    engine::Object::Destroy(tile->gameObject());
}

// Renews the tile of a bought product after a delay, through a routine on the game manager.
void BountyMenu::PurchaseReported(const ShopProductData& product)
{
    // Serves just as an address to compare with and is not dereferenced, so the product need not
    // outlive the wait.
    const ShopProductData* reported = &product;
    StartOnGameManager(RegenerateLater(Ref<BountyMenu>(this), [reported](const ContractShopEntry& tile) {
        return tile.GeneratedProductData.get() == reported;
    }), this);
}

// The same for store purchases, matched by the store's product id. The id is copied into the
// condition, since the caller's string may be gone when the routine resumes.
void BountyMenu::StorePurchaseReported(const std::string& storeProductId)
{
    StartOnGameManager(RegenerateLater(Ref<BountyMenu>(this), [storeProductId](const ContractShopEntry& tile) {
        return tile.GeneratedProductData && tile.GeneratedProductData->ProductId == storeProductId;
    }), this);
}

// Waits a second, then renews the first tile that matches and updates the badges. The board may be
// destroyed during the wait, hence the test after it; the tiles are searched after the wait too,
// so a tab changed meanwhile simply gives no match.
engine::Routine BountyMenu::RegenerateLater(Ref<BountyMenu> self, std::function<bool(const ContractShopEntry&)> matches)
{
    co_yield engine::WaitForSeconds(1.0f);
    if (!self) co_return;
    for (const Ref<ContractShopEntry>& tile : self->ContractShopEntries) {
        if (tile && matches(*tile)) {
            tile->Regenerate();
            // Leaving the loop here matters: a tile that reports itself removed is erased from
            // this same list, and going on would then use invalid iterators.
            break;
        }
    }
    self->UpdateGameLockButtons();
}

// Sets the badge of each visited tab by whether something can be claimed there, and lets the tiles
// update their subscription state.
void BountyMenu::UpdateGameLockButtons()
{
    for (const Ref<TabButtonEntry>& tab : _contractShopTabs) {
        GameLockButton* lock = tab ? tab->GameLockButton.get() : nullptr;
        const auto record = tab ? tab->GetData<std::shared_ptr<ContractShopTabData>>() : nullptr;
        // An unvisited tab is skipped, so its visit badge is not overwritten by a claim badge.
        if (lock == nullptr || !record || !GameLockButton::HasVisitedId(BadgePrefix + record->TabName)) continue;
        GameNotificationType kind = lock->GameNotification.NotificationType;
        switch (record->TabAction) {
        case ContractShopTabAction::Products:
            // Product tabs without a subscription have nothing to claim and keep the notification
            // type they had.
            if (OffersSubscription(*record)) {
                kind = AnySubscriptionToClaim() ? GameNotificationType::ForceShow : GameNotificationType::None;
            }
            break;
        case ContractShopTabAction::SeasonPass:
            kind = PassUI::CanClaimAnyReward() ? GameNotificationType::ForceShow : GameNotificationType::None;
            break;
        case ContractShopTabAction::Contract:
            kind = AnyContractToClaim() ? GameNotificationType::ForceShow : GameNotificationType::None;
            break;
        default:
            break;
        }
        lock->GameNotification.NotificationType = kind;
        lock->UpdateButtonState();
    }
    for (const Ref<ContractShopEntry>& tile : ContractShopEntries) {
        if (tile) tile->UpdateSubscriptionEntry();
    }
}

// Redraws the pass button: whether it shows, the level, the progress and the number of unclaimed
// rewards. Without a season or a user record it stops after the visibility, leaving the other
// parts as they were.
void BountyMenu::RedrawPass()
{
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    if (PassButton) PassButton->gameObject()->SetActive(season != nullptr && EnablePassButton);
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!season || !user) return;
    const std::int32_t level = save.GetCurrentPassLevel(user.get());
    const std::int32_t max = save.MaxSeasonTier(user.get());
    if (CurrentPassLevelText) {
        // The level is capped for display: level 12 with 10 tiers reads 10/10, while level 3 reads
        // 3/10.
        CurrentPassLevelText->SetText(fmt::format("<size=42><color=#0EEEF1>SEASON {}</color></size> {}/{}",
            season->Season, std::min(level, max), max));
    }
    // At the last tier there is no further progress to measure, so the bar is simply full.
    if (level >= max) {
        if (PassXpFillImage) PassXpFillImage->SetFillAmount(1.0f);
    } else {
        if (PassXpFillImage) PassXpFillImage->SetFillAmount(PassRules::ProgressInTier(*user));
        if (CurrentRewardLevelText) CurrentRewardLevelText->SetText(std::to_string(level));
    }
    const std::int32_t unclaimed = PassRules::UnclaimedCount(*user);
    BoardShown(AlarmGameObject, unclaimed > 0);
    if (AlarmText) AlarmText->SetText(std::to_string(unclaimed));
}

// Puts one of the lines, picked at random, into the bubble. An empty list has to return early, as
// its size less one would wrap to a huge upper bound and the pick would read past the end.
void BountyMenu::Say(const std::vector<std::string>& lines)
{
    if (!TextBubbleText || lines.empty()) return;
    // Seeded once and shared by later calls, so successive picks continue one sequence.
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, lines.size() - 1);
    TextBubbleText->SetText(lines[pick(random)]);
}

// Called by a row as its draw begins. The bubble is off while the line changes, so switching it on
// enables it afresh with the new text.
void BountyMenu::AcceptContract()
{
    BoardShown(TextBubbleRoot, false);
    Say(AcceptedDialogues);
    BoardShown(TextBubbleRoot, true);
}

// Called by a row through the callback it gave to the claim. The pass is redrawn as well, so that
// its button shows the level and rewards as they stand after the claim.
void BountyMenu::CompleteContract()
{
    BoardShown(TextBubbleRoot, false);
    Say(CompletedDialogues);
    BoardShown(TextBubbleRoot, true);
    RedrawPass();
}

} // namespace Valdrenn
