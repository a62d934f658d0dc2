// BountyMenu: the contract board. A row of tabs from the design's contract
// shop tabs: a Contract tab shows the contract slot rows, a SeasonPass tab
// opens the pass screen, a Products tab lists contract shop tiles and a
// Monthly tab shows nothing. Each tab's badge marks it new until its first
// visit, afterwards it shows while something there can be claimed. The
// board also shows the season pass summary with its unclaimed counter, the
// hunter's model beside the contract slots and a currency bar for the tab,
// and regenerates a tile one second after its product was bought (a game
// currency purchase or a store purchase). Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "dimensions/DimensionIds.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <any>
#include <functional>
#include <typeindex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class BountyEntry;
class CreditInfo;
class ContractShopEntry;
class ShopProductData;
class TabButtonEntry;
struct ContractShopTabData;

class BountyMenu final : public engine::CopyableComponent<BountyMenu, UIMenu> {
public:
    static constexpr const char* BadgePrefix = "BM_";

    VelkoHunterId HunterId;
    engine::Ref<engine::Transform> hunterPositionTransform;       // "HunterPosition"
    engine::Ref<engine::ui::Button> CloseButton;                  // "CloseButton"
    engine::Ref<Valdrenn::CreditInfo> CreditInfo;                 // "CreditInfo"
    engine::Ref<engine::ui::CanvasGroup> FadeGroup;               // on the screen's root
    engine::Prefab BountyEntryPrefab;
    engine::Ref<engine::Transform> BountyEntryRectTransform;      // "BountyPanel/Content"
    engine::Ref<engine::GameObject> BountyPanelRoot;              // "BountyPanel"
    std::vector<std::string> WelcomeDialogues{"Welcome, hunter."};
    std::vector<std::string> AcceptedDialogues{"Good hunting."};
    std::vector<std::string> CompletedDialogues{"Well done."};
    engine::Ref<engine::ui::TextLabel> TextBubbleText;            // "TextBubble/Text"
    engine::Ref<engine::GameObject> TextBubbleRoot;               // "TextBubble"
    engine::Ref<engine::ui::Button> PassButton;                   // "PassButton"
    engine::Ref<engine::ui::Image> PassXpFillImage;               // "PassButton/Fill"
    engine::Ref<engine::ui::TextLabel> CurrentPassLevelText;      // "PassButton/Level"
    engine::Ref<engine::ui::TextLabel> CurrentRewardLevelText;    // "PassButton/Reward"
    engine::Ref<engine::GameObject> AlarmGameObject;              // "PassButton/Alarm"
    engine::Ref<engine::ui::TextLabel> AlarmText;                 // "PassButton/Alarm/Text"
    engine::Ref<engine::ui::TextLabel> NoOffersAvailableText;     // "NoOffers"
    engine::Prefab ContractShopTabButtonPrefab;
    engine::Ref<engine::Transform> ContractShopTabButtonContentTransform;  // "Tabs"
    engine::Prefab ContractShopEntryPrefab;
    engine::Ref<engine::Transform> ContractShopEntryContentTransform;      // "Products"
    bool EnablePassButton = true;
    // Seconds of the fade-in of the first opening after a login or a return
    // to the lobby.
    float FadeInDuration = 1.0f;

    bool WasForcedShown = false;
    std::vector<engine::Ref<BountyEntry>> Entries;
    std::vector<engine::Ref<ContractShopEntry>> ContractShopEntries;
    std::optional<std::string> ActiveTab;

    BountyMenu() { ScaleWithScreen = true; }
    static BountyMenu* Current();
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnLogout() override;
    void ClickCallback(TabButtonEntry* button, const std::any& data);
    void UpdateGameLockButtons();
    void RedrawPass();
    void AcceptContract();
    void CompleteContract();

    const std::vector<engine::Ref<TabButtonEntry>>& TabButtons() const { return _contractShopTabs; }
    std::shared_ptr<ContractShopTabData> SelectedTab() const { return _selectedTabData; }
    engine::GameObject* HunterModel() const { return _hunterGameObject.get(); }

private:
    void Say(const std::vector<std::string>& lines);
    void ClearTabContent();
    void ShowProducts(const ContractShopTabData& tab);
    void RemoveTile(ContractShopEntry* tile);
    void ShowHunter();
    // The hunter's model shows only while a Contract tab is selected.
    void UpdateHunterShown();
    void ShowCurrencies(const std::vector<std::type_index>& kinds);
    void PurchaseReported(const ShopProductData& product);
    void StorePurchaseReported(const std::string& storeProductId);
    // One second after a purchase the first tile that `matches` is
    // generated again.
    static engine::Routine RegenerateLater(engine::Ref<BountyMenu> self,
                                           std::function<bool(const ContractShopEntry&)> matches);

    std::vector<engine::Ref<TabButtonEntry>> _contractShopTabs;
    std::shared_ptr<ContractShopTabData> _selectedTabData;
    engine::Ref<engine::GameObject> _hunterGameObject;
    std::shared_ptr<engine::EventSubscription> _purchases;
    std::shared_ptr<engine::EventSubscription> _storePurchases;
    WidgetSubscriptions _subscriptions;
};

engine::Prefab BountyMenuTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterBountyMenuTemplates();

} // namespace Valdrenn
