// The shop screen (ShopUI): one tab group at a time, its pages (ShopTab)
// side by side, a tile (ShopEntry) per offer. "Limited" and "Daily" are
// filled by rule while the main group is active. Its static services serve
// the screens that find the player short of a currency: the insufficient
// funds notices, the focus on the page selling a currency, the purchase
// popup of a product named by id, the scrap-to-gold conversion and the
// unstable-energy refill offer. Widgets are found by child name.
// Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Color.h"
#include "platform/system/DateTime.h"
#include "screens/shop/Fwd.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine::ui {
class Button;
class GridLayoutGroup;
class Image;
class ScrollRect;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class Currency;
class GameData;
class ShopProductData;
struct ShopTabData;
class TabButtonEntry;
class CreditInfo;
class ShopPreview;
class VelkoSkillSlot;
struct UserDataSaveData;

// One product tile.
class ShopEntry final : public engine::CopyableComponent<ShopEntry> {
public:
    // ---- widgets (found by child name in Awake) ----
    engine::Ref<engine::ui::Image> ContentImage;          // "Content"
    engine::Ref<engine::ui::Image> BorderImage;           // "Border"
    engine::Ref<engine::ui::Image> CurrencyImage;         // "Price/Icon"
    engine::Ref<engine::ui::TextLabel> CurrencyText;      // "Price/Text"
    engine::Ref<engine::ui::TextLabel> ProductText;       // "Name"
    engine::Ref<engine::GameObject> SoldOutRoot;          // "SoldOut"
    engine::Ref<engine::GameObject> AlreadyOwnedRoot;     // "Owned"
    engine::Ref<engine::GameObject> AlreadyMaxedRoot;     // "Maxed"
    engine::Ref<engine::GameObject> AvailableAtRoot;      // "Reputation"
    engine::Ref<engine::ui::TextLabel> AvailableAtText;   // "Reputation/Text"
    engine::Ref<engine::GameObject> StageAvailableAtRoot; // "Stage"
    engine::Ref<engine::ui::TextLabel> StageAvailableAtText;  // "Stage/Text"
    engine::Ref<engine::GameObject> CurrencyGroup;        // "Price"
    engine::Ref<engine::GameObject> CooldownTimerGroup;   // "Cooldown"
    engine::Ref<engine::ui::TextLabel> CooldownTimerText; // "Cooldown/Text"
    engine::Ref<engine::GameObject> TimeLeftGroup;        // "TimeLeft"
    engine::Ref<engine::ui::TextLabel> TimeLeftText;      // "TimeLeft/Text"
    engine::Ref<engine::GameObject> SaleImage;            // "Sale"
    engine::Ref<engine::GameObject> ParticleEffect;       // "Particle"
    engine::Ref<engine::ui::TextLabel> DiscountText;      // "Sale/Text"
    engine::Ref<engine::GameObject> BuyButtonRectTransform;  // "BuyArea"
    engine::Ref<engine::GameObject> recommendedGameObject;   // "Recommended"
    engine::Ref<engine::GameObject> BestValueGameObject;     // "BestValue"
    engine::Ref<engine::ui::Button> Button;               // the tile's own button
    engine::Ref<engine::ui::Image> BackgroundImage;       // "Background"
    engine::Ref<engine::GameObject> PassiveSlotRoot;      // "Passive"
    engine::Ref<VelkoSkillSlot> PassiveSlot;              // "Passive/Slot"
    // The 3D preview of a skin or pet offer; none otherwise.
    engine::Ref<Valdrenn::ShopPreview> ShopPreview;

    std::shared_ptr<ShopProductData> ProductData;
    engine::DateTime CooldownTime;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetProductData(std::shared_ptr<ShopProductData> data);
    void PurchaseClicked();
    void SetIsSoldOut(bool value);
    void SetIsOwned(bool value);
    void SetIsMaxed(bool value);
    void SetIsReputationAvailableAt(bool value);
    void SetIsStageAvailableAt(bool value);
    void SetCooldown(engine::DateTime cooldownTime);
    bool IsOnCooldown() const;
    // Shows the open window's remaining time; `shouldDestroy` when the
    // product has windows and none holds the server time.
    void SetTimeLeft(bool& shouldDestroy);
    void SetOwned();
    // Redraws the in-game price (also after the advert tickets changed).
    void DrawPrice();

    // "hh:mm:ss" below one day, "{n} days" from one day on.
    static std::string FormatTime(engine::TimeSpan span);

    void StopRoutines();
    bool CooldownRunning() const { return _cooldownRoutine.running(); }
    bool TimeLeftRunning() const { return _timeLeftRoutine.running(); }

private:
    // A skin or pet offer: its 3D preview, rarity price and colours and its
    // passive; false for any other product.
    bool ShowOffer(ShopProductData& product);
    // The product's picture, hidden when it names none.
    void ShowPicture(const ShopProductData& product);
    // The icon of the item that the product's first random item drop names
    // (the screen manager's sprite of its template); none when that drop
    // names no item or the template has no icon.
    static engine::AssetReferenceSpritePtr RandomItemIcon(const ShopProductData& product);
    static engine::Routine CooldownRoutine(engine::Ref<ShopEntry> entry);
    static engine::Routine TimeLeftRoutine(engine::Ref<ShopEntry> entry, engine::DateTime end);
    void ClearPurchaseRecords();

    engine::Coroutine _cooldownRoutine;
    engine::Coroutine _timeLeftRoutine;
    WidgetSubscriptions _subscriptions;
};

// One page: title, icon, refresh button and a grid of tiles.
class ShopTab final : public engine::CopyableComponent<ShopTab> {
public:
    engine::Ref<engine::ui::TextLabel> TabNameText;        // "Title"
    engine::Ref<engine::ui::Image> TabImage;               // "TitleBackground"
    engine::Ref<engine::ui::Image> Icon;                   // "Icon"
    engine::Ref<engine::ui::Button> RefreshButton;         // "Refresh"
    engine::Ref<engine::Transform> ShopEntryContentTransform;  // "Entries", with the tile grid
    // Tint of the title background on pages with a priority above 0.
    engine::ui::Color PriorityColor{1.0f, 0.78f, 0.2f, 1.0f};

    std::shared_ptr<ShopTabData> TabData;
    // The page's tiles in order.
    std::vector<engine::Ref<ShopEntry>> GeneratedShopEntries;
    // Tile size and row count the last SetTab gave the grid (unchanged
    // without a grid).
    float CellWidth = 0.0f;
    float CellHeight = 0.0f;
    std::int32_t Rows = 2;

    void Awake() override;
    // Lays the page out for `available` pixels of height and binds it to
    // `data`: tile size from the page's override (width factor, rows) or
    // from the grid's rows and `defaultCellSizeFactor`, the icon, the title,
    // the priority tint and the refresh button.
    void SetTab(std::shared_ptr<ShopTabData> data, float available, float defaultCellSizeFactor);
    // Drops and destroys one tile; safe while the tile runs its own routine.
    void RemoveEntry(ShopEntry* entry);
    void ClearEntries();

private:
    engine::Ref<engine::ui::GridLayoutGroup> _glg;
    WidgetSubscriptions _subscriptions;
};

class ShopUI final : public engine::CopyableComponent<ShopUI, UIMenu> {
public:
    using Action = std::function<void()>;
    using OverrideGroup = std::pair<std::string, std::vector<std::shared_ptr<ShopTabData>>>;

    // ---- constants ----
    static constexpr const char* FreeChestGuid = "FreeChest";
    static constexpr const char* WatchAdRewardGuid = "AdReward";
    static constexpr const char* DailySkillPointGuid = "TalentPoint";
    static constexpr const char* DailyUtilityPointGuid = "UtilityPoint";
    static constexpr const char* DailyForgottenLairKeyPointGuid = "ForgottenLairKey";
    static constexpr const char* RefreshVendorGuid = "RefreshVendorGuid";
    static constexpr const char* DailyMysteryCraftingItemGuid = "DailyMysteryCraftingItem";
    static constexpr const char* DailyEventTicketsGuid = "DailyEventTickets";
    static constexpr const char* UnstableEnergyRefreshGuid = "UnstableEnergyRefresh";
    static constexpr const char* CommonKeyGuid = "COMMON_KEY";
    static constexpr const char* SpikedKeyGuid = "SPIKED_KEY";
    static constexpr const char* AncientKeyGuid = "ANCIENT_KEY";
    static constexpr const char* ArenaTicketGuid = "ArenaTicket";
    static constexpr const char* ContractTokenGuid = "ContractToken";
    static constexpr const char* GeneratedVendorPrefix = "vs_";
    static constexpr std::int32_t GenerateVendorItemCount = 4;
    static constexpr std::int32_t FreeChestCooldownTimer = 28800;
    static constexpr std::int32_t WatchAdCooldownCooldownTimer = 60;
    static constexpr std::int32_t TalentPointCooldownTimer = 57600;
    static constexpr std::int32_t DailyMysteryCraftingItemCooldownTimer = 57600;
    static constexpr std::int32_t DailyEventTicketsCooldownTimer = 57600;
    static constexpr std::int32_t ForgottenLairKeyCooldownTimer = 10800;

    // ---- template values ----
    engine::Prefab ShopTabPrefab;
    engine::Prefab ShopEntryPrefab;
    engine::Prefab ShopTabButtonPrefab;
    float DefaultCellSizeFactor = 0.8f;
    // The pages' height when the screen has no scroll view to read it from.
    float PageHeight = 700.0f;

    // ---- widgets (found by child name) ----
    engine::Ref<engine::Transform> ShopTabButtonEntryContentTransform;  // "TabButtons"
    engine::Ref<engine::Transform> TabEntryContentTransform;            // "Pages/Viewport/Content"
    engine::Ref<engine::ui::Button> CloseButton;                        // "CloseButton"
    engine::Ref<class CreditInfo> CreditInfo;                           // "CreditInfo"
    engine::Ref<engine::ui::ScrollRect> ScrollView;                     // "Pages"

    // ---- run-time state ----
    std::string ActiveTabName;
    std::string MainTabName;
    std::vector<engine::Ref<ShopTab>> GeneratedShopTabs;
    std::vector<engine::Ref<TabButtonEntry>> ShopTabButtons;
    std::optional<OverrideGroup> OverrideDrawShopTab;
    bool HideDefaultTabs = false;

    // The screen: the menu manager's, else the last one set up.
    static ShopUI* Current();
    static bool IsShown();

    static void ShowTab(const std::string& tabName, bool hideDefaultTabs, std::optional<OverrideGroup> overrideTabs);
    // The hub's shop button: the main group.
    static void ShowMainTab();

    // ---- services ----
    static void InsufficientFunds(const Currency& currency, const std::string& actionText, Action okAction);
    static void InsufficientFunds(const ShopProductData& product, bool showModal);
    static void FocusObjectInShop(std::type_index kind);
    static void AskToOpenShop(std::type_index kind);
    static void ShowScrapConvert();
    void ShowPurchaseModalByProductId(const std::string& productId);
    static void UpdateUnstableEnergyShopEntry(const std::shared_ptr<ShopProductData>& productData, ShopEntry* entry);
    // Marks every drawn tile showing `guid` on cooldown until `end` / owned.
    void SetEntryCooldown(const std::string& guid, engine::DateTime end);
    void SetEntryOwned(const std::string& guid);

    // ---- screen ----
    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;
    void CloseShopClicked() { Hide(); }

    std::vector<std::shared_ptr<ShopTabData>> ActiveTabs() const;
    std::vector<std::shared_ptr<ShopTabData>> AllShopTabData() const;
    void UpdateShopTabButtons();
    void OnSelectTab(TabButtonEntry* button, const std::string& tabName);
    void GenerateActiveTabContent();
    void GenerateShopTabs();
    void UpdateTabs();
    void RefreshTab(ShopTab& page);
    void CheckPurchasedSkins();
    // The currency bar shows the active group's kinds (TabCurrencyTypes), or none.
    void UpdateCurrencyInfo();
    // Two frames after the shop is open, the pages scroll so that `page`'s
    // left edge sits at the content's anchor (a routine on the game manager).
    void FocusShopTab(ShopTab* page);
    ShopTab* FindGeneratedShopTabByName(const std::string& name) const;
    // The height a page lays its tiles out in: the page container's anchored
    // vertical position plus the scroll view's height, less the container
    // layout's top and bottom padding.
    float AvailablePageHeight() const;

    // ---- generated pages ----
    void UpdateLimitedTab();
    void UpdateDailyTab();
    void UpdateSkinsTab();
    void UpdateVendorTab();
    // The vendor's stock: the extra offer ("vs__CC") then the items
    // ("vs__0" ...), all drawn from the generator seeded with VendorRandom.
    static std::vector<std::shared_ptr<ShopProductData>> GenerateVendorItems();
    // "hh:mm:ss" of the part below one day (none below zero).
    static std::string TitleTime(engine::TimeSpan left);
    // The vendor page's refresh button: the two-price refresh offer.
    void VendorRefresh();
    // The stored item level range, ends in order; none when unset or unreadable.
    static std::optional<glm::ivec2> VendorLevelRange(const UserDataSaveData& user);
    static std::vector<std::shared_ptr<ShopProductData>> GenerateDailyShop();
    // The day's pick of up to `limit` products of `list`, avoiding the
    // plain picks of the `numHistory` days before.
    static std::vector<std::shared_ptr<ShopProductData>> GetSkins(
        const std::vector<std::shared_ptr<ShopProductData>>& list, std::int32_t limit, std::int32_t dayOffset,
        std::int32_t numHistory);

private:
    ShopTab* NewPage(const std::shared_ptr<ShopTabData>& data);
    void DestroyPage(const engine::Ref<ShopTab>& page);
    // Drops pages left without tiles.
    void DropEmptyPages();

    WidgetSubscriptions _subscriptions;
    // The "Skins" page of the last draw: its products are emptied on Hide.
    std::shared_ptr<ShopTabData> _skinTab;
    // The "Vendor" and "Skins" titles' countdowns, while the shop is open.
    static engine::Routine VendorTabUpdater(engine::Ref<ShopUI> shop, engine::Ref<ShopTab> page);
    static engine::Routine SkinTabUpdater(engine::Ref<ShopTab> page);
    void StopTitleCountdowns();
    static engine::Routine FocusRoutine(engine::Ref<ShopUI> shop, engine::Ref<ShopTab> page);
    engine::Coroutine _focusRoutine;
    // The design-data hook: the first group of the shop record becomes the
    // main and active group, at set-up and after every reload.
    void OnGameDataUpdate(const std::shared_ptr<GameData>& record);
    engine::EventToken _gameDataToken;
    bool _gameDataSubscribed = false;
    engine::Coroutine _vendorTitleRoutine;
    engine::Coroutine _skinTitleRoutine;
};

// The shop's templates ("UI/ShopUI", GUID "ui-ShopUI"), registered in the
// asset catalog; returns the reference for UIManager::UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterShopTemplates();
engine::Prefab ShopScreenTemplate();
engine::Prefab ShopEntryTemplate();
engine::Prefab ShopTabTemplate();
// One counter of a currency bar (icon, amount, plus button).
engine::Prefab CreditEntryTemplate();

}  // namespace Valdrenn

#include "screens/shop/ShopScreensPresenter.h"

namespace Valdrenn {

// The shop screens behind IShopScreens, installed by the client.
class ShopScreenPresenter final : public IShopScreens {
public:
    void SetShopEntryCooldown(const std::string& productGuid, engine::DateTime end) override;
    void SetShopEntryOwned(const std::string& productGuid) override;
    bool ShopScreenOpen() override { return ShopUI::IsShown(); }
    void HideShopScreen() override;
    void FocusObjectInShop(std::type_index currencyKind) override { ShopUI::FocusObjectInShop(currencyKind); }
    void InsufficientFunds(const std::shared_ptr<Currency>& currency, const std::string& actionText,
                           std::function<void()> okAction) override;
};

}  // namespace Valdrenn
