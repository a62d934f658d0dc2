// PurchasePopupMenu: the purchase confirmation screen every purchase shares.
// It shows one offer (picture, title, description with its limit line and
// remaining time, one or two prices with a confirm button each, a cancel
// button, the rewards or a single item's details, the currency bar and an
// optional amount slider). It buys nothing itself: each button runs the
// caller's action, then the popup hides (HideOnResponseClicked).
//
// While shown it keeps the offer current: a time-limited offer (RequiresUpdate)
// is refreshed every second and both confirms are disabled once its window
// closes; an advert price (RequiresUpdateAds) keeps its confirm disabled
// while no advert network can show an advert. Both routines stop on Hide.
//
// There is one popup; the static operations reach it through the menu
// manager, else the last one set up (Current). Widgets are found by child
// name in AddressablesAwake. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"
#include "screens/shop/Fwd.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class ScrollRect;
class Slider;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class CreditInfo;
class ItemInfoPanel;
class RewardPanelEntry;

class PurchasePopupMenu final : public engine::CopyableComponent<PurchasePopupMenu, UIMenu> {
public:
    using Action = std::function<void()>;
    using SliderCallback = std::function<void(float)>;

    // ---- template values ----
    bool HideOnResponseClicked = true;
    engine::Prefab RewardPanelEntryPrefab;
    glm::vec2 EntrySize{160.0f, 160.0f};

    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::Image> CurrencyIcon;           // "Price1/Icon"
    engine::Ref<engine::ui::Image> Currency2Icon;          // "Price2/Icon"
    engine::Ref<engine::ui::TextLabel> GoldCostText;       // "Price1/Cost"
    engine::Ref<engine::ui::TextLabel> GoldCost2Text;      // "Price2/Cost"
    engine::Ref<engine::ui::TextLabel> BuyText;            // "Price1/Buy"
    engine::Ref<engine::ui::TextLabel> Buy2Text;           // "Price2/Buy"
    engine::Ref<engine::ui::Image> PurchaseIcon;           // "Content/IconFrame/Icon"
    engine::Ref<engine::GameObject> IconRoot;              // "Content/IconFrame"
    engine::Ref<class CreditInfo> CreditInfo;                    // "CreditInfo"
    engine::Ref<engine::Transform> RewardPanelTransform;   // "Rewards/Viewport/Content"
    engine::Ref<engine::ui::ScrollRect> ScrollRect;        // "Rewards"
    engine::Ref<engine::ui::Slider> AmountSlider;          // "AmountSlider"
    engine::Ref<engine::ui::TextLabel> AmountSliderText;   // "AmountSlider/Text"
    engine::Ref<engine::ui::TextLabel> m_Text1;            // "Title"
    engine::Ref<engine::ui::TextLabel> m_Text2;            // "Body"
    engine::Ref<engine::ui::Button> m_ConfirmButton;       // "ConfirmButton"
    engine::Ref<engine::ui::Button> m_Confirm2Button;      // "Confirm2Button"
    engine::Ref<engine::ui::Button> m_CancelButton;        // "CancelButton"
    engine::Ref<class ItemInfoPanel> ItemInfoPanel;              // "ItemInfoPanel"

    // ---- run-time state ----
    std::shared_ptr<ShopProductData> CurrentProduct;
    // The offer's window has closed while shown.
    bool DisablePurchase = false;

    // The popup: the menu manager's, else the last one set up; null when none.
    static PurchasePopupMenu* Current();

    static void ShowPurchaseModal(std::shared_ptr<ShopProductData> product, Action yesAction, Action noAction);
    static void ShowPurchaseModal3(std::shared_ptr<ShopProductData> product, Action yes1Action, Action yes2Action,
                                   Action noAction);
    // Redraws the popup for a changed offer; buttons, actions and routines stay.
    static void UpdateVisuals(const std::shared_ptr<ShopProductData>& product);
    // Range and value are set without notifying anyone, then the callback
    // is stored: the previous caller's callback never sees the new value.
    static void ShowSlider(float current, glm::vec2 minMax, bool wholeNumbers, SliderCallback callback);
    static void HideSlider();

    void SetProductData(std::shared_ptr<ShopProductData> product, Action yesAction, Action noAction);
    void SetProductData(std::shared_ptr<ShopProductData> product, Action yes1Action, Action yes2Action,
                        Action noAction);
    void SetText1(const std::string& text);
    void SetText2(const std::string& text);

    // ---- UIMenu ----
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    // ---- read by tests ----
    const std::vector<engine::Ref<RewardPanelEntry>>& Entries() const { return _entries; }
    bool RefreshRunning() const { return _updateCoroutine.running(); }
    bool AdvertRoutineRunning() const { return _adsUpdateCoroutine.running(); }

private:
    void InternalUpdateVisuals(ShopProductData& product);
    void DrawPrice(ShopProductData& product, bool second);
    void LayoutRewardRow();
    void ClearEntries();
    void EnableConfirms();
    void SliderValueChanged(float value);
    void WriteSliderLabel();
    void Respond(const Action& action);
    void AdvertTicketsChanged();
    std::string BodyText(ShopProductData& product, const std::string* timeLeft) const;
    static engine::Routine UpdateRoutine(engine::Ref<PurchasePopupMenu> popup, std::uint64_t generation);
    static engine::Routine AdsUpdateRoutine(engine::Ref<PurchasePopupMenu> popup);
    void Rebind(const std::shared_ptr<ShopProductData>& updated);

    Action _confirmAction;
    Action _confirm2Action;
    Action _cancelAction;
    SliderCallback _sliderValueChanged;
    engine::Coroutine _updateCoroutine;
    engine::Coroutine _adsUpdateCoroutine;
    std::uint64_t _updateGeneration = 0;
    std::vector<engine::Ref<RewardPanelEntry>> _entries;
    glm::vec2 _scrollRectSize{0.0f};
    WidgetSubscriptions _subscriptions;
};

// The popup's template ("UI/PurchasePopupMenu", GUID "ui-PurchasePopupMenu"),
// registered in the asset catalog; returns the reference for
// UIManager::UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterPurchasePopupTemplates();
engine::Prefab PurchasePopupTemplate();

}  // namespace Valdrenn
