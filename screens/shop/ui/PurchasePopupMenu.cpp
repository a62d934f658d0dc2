/*
 * Asks the player to confirm a shop offer, with up to two prices, the rewards and an optional
 * amount slider. The static functions find the live popup through Current; SetProductData then
 * stores the offer and its actions, starts the refresh routines it needs and draws it, and Show
 * brings it up. UpdateRoutine keeps the remaining time current and closes the offer when its
 * window ends, while AdsUpdateRoutine enables advert buttons as adverts become available. Both can
 * fetch a changed offer, which passes through Rebind back into SetProductData. They run on the
 * game manager, so Hide and OnDestroy must stop them.
 */
#include "screens/shop/ui/PurchasePopupMenu.h"

#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "framework/AddressablesExtensions.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/ItemData.h"
#include "online/AdNetwork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/ItemInfoSettings.h"
#include "screens/shop/ShopProductData.h"
#include "ui/localization/TextLocalizationDataReference.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/CreditInfo.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <typeindex>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Remembers the popup that woke last, for Current to fall back on. It is a Ref, so a destroyed
// popup reads as null.
Ref<PurchasePopupMenu>& LastPopup()
{
    static Ref<PurchasePopupMenu> popup;
    return popup;
}

// Finds a component by its path below the root. A missing child or component gives an empty Ref,
// which the drawing code skips, so a layout may leave parts out.
template <class T>
Ref<T> Part(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<T>(at ? at->gameObject()->GetComponent<T>() : nullptr);
}

Ref<engine::GameObject> Node(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<engine::GameObject>(at ? at->gameObject() : nullptr);
}

template <class T>
void SetActive(const Ref<T>& widget, bool active)
{
    if (T* live = widget.get()) live->gameObject()->SetActive(active);
}

void SetActive(const Ref<engine::GameObject>& object, bool active)
{
    if (engine::GameObject* live = object.get()) live->SetActive(active);
}

void SetText(const Ref<ui::TextLabel>& label, std::string text)
{
    if (ui::TextLabel* live = label.get()) live->SetText(std::move(text));
}

// Compares the exact runtime type, so a class derived from AdvertisementTicket would not count.
// The null test must come first, since typeid on a dereferenced null pointer throws.
bool IsAdvert(const std::shared_ptr<Currency>& price)
{
    return price && typeid(*price) == typeid(AdvertisementTicket);
}

std::int32_t AdvertTicketsOwned()
{
    ICurrencySaveDataHelper* tickets = PlayerSaveData::Instance().GetCurrency(typeid(AdvertisementTicket));
    // No ticket record counts as owning none.
    return tickets ? tickets->GetValue() : 0;
}

// The first window of the offer that holds the server time.
const DateTimeRange* OpenWindow(const ShopProductData& product)
{
    if (!product.TimeRange) return nullptr;
    for (const DateTimeRange& window : *product.TimeRange) {
        // The result points into the product's own list, so it holds only as long as that list
        // does. UpdateRoutine copies the window before it waits.
        if (window.InBetweenServerTime()) return &window;
    }
    return nullptr;
}

// Builds the purchase limit line, or an empty string for an unlimited offer. It begins with a line
// break so it can be appended directly to the description.
std::string LimitLine(const ShopProductData& product)
{
    if (!product.IsLimitedPurchase) return {};
    const std::vector<std::string> bought = PlayerSaveData::Instance().LimitedShopPurchases();
    // Each purchase is one entry in the saved list, so repeats of the guid are counted. Two
    // entries and a daily limit of 5 give "Limit: 2/5 per day"; a product without a guid counts as
    // 0.
    const auto count = product.ProductGuid ? std::count(bought.begin(), bought.end(), *product.ProductGuid) : 0;
    std::string line = fmt::format("\nLimit: {}/{}", count, product.LimitCount);
    switch (product.CooldownType) {
    case PurchaseCooldownType::RefreshDailyLimit: line += " per day"; break;
    case PurchaseCooldownType::RefreshWeeklyLimit: line += " per week"; break;
    case PurchaseCooldownType::RefreshMonthlyLimit: line += " per month"; break;
    default: break;
    }
    return line;
}

}  // namespace

// ------------------------------------------------------------------ access

PurchasePopupMenu* PurchasePopupMenu::Current()
{
    // The UI manager is asked only once its menus are loaded; before that, or when it has no such
    // popup, the last awakened one serves. The result can be null.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (auto* popup = manager->GetMenu<PurchasePopupMenu>()) return popup;
    }
    return LastPopup().get();
}

// The form with one purchase choice: the second action is passed empty.
void PurchasePopupMenu::ShowPurchaseModal(std::shared_ptr<ShopProductData> product, Action yesAction, Action noAction)
{
    ShowPurchaseModal3(std::move(product), std::move(yesAction), {}, std::move(noAction));
}

void PurchasePopupMenu::ShowPurchaseModal3(std::shared_ptr<ShopProductData> product, Action yes1Action,
                                           Action yes2Action, Action noAction)
{
    PurchasePopupMenu* popup = Current();
    if (popup == nullptr) {
        // Without the popup's screen the offer is still confirmed, in the
        // plain yes/no notice (the first purchase choice only).
        engine::Debug::LogWarning("The purchase popup is not loaded; the offer is confirmed in a plain notice.");
        if (!product) return;
        PopupNotices().ShowYesNo(product->ProductName, product->ProductDescription, "Yes", "No",
            std::move(yes1Action), std::move(noAction));
        return;
    }
    // The offer is bound before the popup is shown, because Show lays out the reward entries that
    // binding creates.
    popup->SetProductData(std::move(product), std::move(yes1Action), std::move(yes2Action), std::move(noAction));
    popup->Show();
}

// Redraws the given offer without touching the bound actions, the current product or the refresh
// routines.
void PurchasePopupMenu::UpdateVisuals(const std::shared_ptr<ShopProductData>& product)
{
    if (PurchasePopupMenu* popup = Current(); popup && product) popup->InternalUpdateVisuals(*product);
}

// Call this after the offer is bound, because SetProductData hides the slider. Without a popup or
// slider nothing happens and the callback is dropped.
void PurchasePopupMenu::ShowSlider(float current, glm::vec2 minMax, bool wholeNumbers, SliderCallback callback)
{
    PurchasePopupMenu* popup = Current();
    ui::Slider* slider = popup ? popup->AmountSlider.get() : nullptr;
    if (slider == nullptr) return;
    slider->wholeNumbers = wholeNumbers;
    slider->minValue = minMax.x;
    slider->maxValue = minMax.y;
    // The range is set before the value so that the value meets the new limits. It is set without
    // notifying, so neither this callback nor the one from an earlier offer fires for it.
    slider->SetValueWithoutNotify(current);
    popup->_sliderValueChanged = std::move(callback);
    slider->gameObject()->SetActive(true);
    // Since no change event was sent, the label has to be written here.
    popup->WriteSliderLabel();
}

void PurchasePopupMenu::HideSlider()
{
    if (PurchasePopupMenu* popup = Current()) {
        popup->_sliderValueChanged = nullptr;
        SetActive(popup->AmountSlider, false);
    }
}

// ------------------------------------------------------------------ set-up

void PurchasePopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    // From here on Current can find this popup even before the UI manager has its menus loaded.
    LastPopup() = Ref<PurchasePopupMenu>(this);
    engine::Transform* root = transform();
    // These paths are tied to the popup's object tree. A renamed child raises no error here; its
    // Ref stays empty and that part is no longer updated.
    CurrencyIcon = Part<ui::Image>(root, "Price1/Icon");
    Currency2Icon = Part<ui::Image>(root, "Price2/Icon");
    GoldCostText = Part<ui::TextLabel>(root, "Price1/Cost");
    GoldCost2Text = Part<ui::TextLabel>(root, "Price2/Cost");
    BuyText = Part<ui::TextLabel>(root, "Price1/Buy");
    Buy2Text = Part<ui::TextLabel>(root, "Price2/Buy");
    PurchaseIcon = Part<ui::Image>(root, "Content/IconFrame/Icon");
    IconRoot = Node(root, "Content/IconFrame");
    // `class` is needed because the member of the same name hides the type.
    CreditInfo = Part<class CreditInfo>(root, "CreditInfo");
    RewardPanelTransform = Ref<engine::Transform>(root->Find("Rewards/Viewport/Content"));
    ScrollRect = Part<ui::ScrollRect>(root, "Rewards");
    AmountSlider = Part<ui::Slider>(root, "AmountSlider");
    AmountSliderText = Part<ui::TextLabel>(root, "AmountSlider/Text");
    m_Text1 = Part<ui::TextLabel>(root, "Title");
    m_Text2 = Part<ui::TextLabel>(root, "Body");
    m_ConfirmButton = Part<ui::Button>(root, "ConfirmButton");
    m_Confirm2Button = Part<ui::Button>(root, "Confirm2Button");
    m_CancelButton = Part<ui::Button>(root, "CancelButton");
    ItemInfoPanel = Part<class ItemInfoPanel>(root, "ItemInfoPanel");

    if (ui::ScrollRect* scroll = ScrollRect.get()) {
        // Kept for LayoutRewardRow, which works out from it how many entries fit side by side.
        if (auto* rect = scroll->gameObject()->GetComponent<ui::RectTransform>()) _scrollRectSize = rect->sizeDelta;
    }
    // Ties a button to an action member, not to the action it holds now. The member is read at
    // each click, so a newly bound offer needs no new subscription.
    auto wire = [this](const Ref<ui::Button>& button, Action PurchasePopupMenu::*action) {
        if (ui::Button* live = button.get()) {
            _subscriptions.Add(live->onClick.Subscribe([self = Ref<PurchasePopupMenu>(this), action] {
                if (PurchasePopupMenu* popup = self.get()) {
                    const Action run = popup->*action;  // the action may rebind the popup
                    popup->Respond(run);
                }
            }));
        }
    };
    wire(m_ConfirmButton, &PurchasePopupMenu::_confirmAction);
    wire(m_Confirm2Button, &PurchasePopupMenu::_confirm2Action);
    wire(m_CancelButton, &PurchasePopupMenu::_cancelAction);
    if (ui::Slider* slider = AmountSlider.get()) {
        _subscriptions.Add(slider->onValueChanged.Subscribe([self = Ref<PurchasePopupMenu>(this)](float value) {
            if (PurchasePopupMenu* popup = self.get()) popup->SliderValueChanged(value);
        }));
    }
    if (ICurrencySaveDataHelper* tickets = PlayerSaveData::Instance().GetCurrency(typeid(AdvertisementTicket))) {
        // The ticket record belongs to the save data and not to the popup, so this subscription is
        // among those OnDestroy has to clear.
        _subscriptions.Add(tickets->ValueChangedEvent().Subscribe([self = Ref<PurchasePopupMenu>(this)](int) {
            if (PurchasePopupMenu* popup = self.get()) popup->AdvertTicketsChanged();
        }));
    }
    // Both start hidden; drawing an offer then shows one or the other.
    SetActive(ItemInfoPanel, false);
    SetActive(ScrollRect, false);
}

void PurchasePopupMenu::OnDestroy()
{
    _subscriptions.Clear();
    // Stopped explicitly, because the game manager that runs the routines does not go away with
    // the popup.
    engine::Routines::Stop(_updateCoroutine);
    engine::Routines::Stop(_adsUpdateCoroutine);
    // A newer popup may have registered itself since, and its entry must stay.
    if (LastPopup().get() == this) LastPopup() = Ref<PurchasePopupMenu>();
}

void PurchasePopupMenu::Show()
{
    UIMenu::Show();
    // The reward entries exist by now, so the row is aligned by their actual number.
    LayoutRewardRow();
}

void PurchasePopupMenu::Hide()
{
    UIMenu::Hide();
    engine::Routines::Stop(_updateCoroutine);
    engine::Routines::Stop(_adsUpdateCoroutine);
    // Emptied handles make the next SetProductData see no running routine and start new ones.
    _updateCoroutine = {};
    _adsUpdateCoroutine = {};
    SetActive(ScrollRect, false);
}

// An empty text hides the label altogether. The font is updated for the language before the text
// goes in.
void PurchasePopupMenu::SetText1(const std::string& text)
{
    if (ui::TextLabel* label = m_Text1.get()) {
        TextLocalizationDataExtensions::UpdateFontLocalization(*label);
        label->SetText(text);
        label->gameObject()->SetActive(!text.empty());
    }
}

// Works like SetText1. InternalUpdateVisuals passes an empty string to hide the body when the item
// panel takes its place.
void PurchasePopupMenu::SetText2(const std::string& text)
{
    if (ui::TextLabel* label = m_Text2.get()) {
        TextLocalizationDataExtensions::UpdateFontLocalization(*label);
        label->SetText(text);
        label->gameObject()->SetActive(!text.empty());
    }
}

// ------------------------------------------------------------------ binding

void PurchasePopupMenu::SetProductData(std::shared_ptr<ShopProductData> product, Action yesAction, Action noAction)
{
    SetProductData(std::move(product), std::move(yesAction), {}, std::move(noAction));
}

// Enables each confirm button unless the offer disables it; with no offer both are enabled.
void PurchasePopupMenu::EnableConfirms()
{
    const ShopProductData* product = CurrentProduct.get();
    if (ui::Button* button = m_ConfirmButton.get()) button->SetInteractable(!(product && product->DisableConfirmButton1));
    if (ui::Button* button = m_Confirm2Button.get()) button->SetInteractable(!(product && product->DisableConfirmButton2));
}

// Binds an offer to the popup. It runs both for a new offer and, through Rebind, from within the
// refresh routines, so it must cope with a routine that is already running.
void PurchasePopupMenu::SetProductData(std::shared_ptr<ShopProductData> product, Action yes1Action, Action yes2Action,
                                       Action noAction)
{
    if (!product) {
        engine::Debug::LogError("The purchase popup was asked to show no offer.");
        return;
    }
    CurrentProduct = product;
    _confirmAction = std::move(yes1Action);
    _confirm2Action = std::move(yes2Action);
    _cancelAction = std::move(noAction);
    // Lifts the block that an ended offer left behind; AdsUpdateRoutine reads this flag.
    DisablePurchase = false;
    // Cleared on binding, so that Rebind responds only to changes flagged after this point.
    product->IsProductDirty = false;
    SetActive(AmountSlider, false);

    // A routine already running is kept, since it reads CurrentProduct again on every pass and so
    // picks up the new offer itself.
    if (product->RequiresUpdate() && !_updateCoroutine.running()) {
        EnableConfirms();
        // The number is raised before the start, so the new routine carries the current one and an
        // older routine can't clear its handle.
        const std::uint64_t generation = ++_updateGeneration;
        _updateCoroutine = StartOnGameManager(UpdateRoutine(Ref<PurchasePopupMenu>(this), generation));
    }
    if (product->RequiresUpdateAds() && !_adsUpdateCoroutine.running()) {
        // Advert buttons stay off until AdsUpdateRoutine has found an ad network. This has to
        // follow the EnableConfirms above, which would switch them back on.
        if (IsAdvert(product->Currency)) {
            if (ui::Button* button = m_ConfirmButton.get()) button->SetInteractable(false);
        }
        if (IsAdvert(product->Currency2)) {
            if (ui::Button* button = m_Confirm2Button.get()) button->SetInteractable(false);
        }
        _adsUpdateCoroutine = StartOnGameManager(AdsUpdateRoutine(Ref<PurchasePopupMenu>(this)));
    }
    // While a routine runs, the button states are left as set above.
    if (!_updateCoroutine.running() && !_adsUpdateCoroutine.running()) {
        EnableConfirms();
    }
    InternalUpdateVisuals(*product);
}

// Takes over an updated offer only if it is flagged dirty, with the actions already bound. They
// are passed as copies, so SetProductData can move them back into the same members.
void PurchasePopupMenu::Rebind(const std::shared_ptr<ShopProductData>& updated)
{
    if (updated && updated->IsProductDirty) {
        SetProductData(updated, _confirmAction, _confirm2Action, _cancelAction);
    }
}

void PurchasePopupMenu::Respond(const Action& action)
{
    // A button without an action can still close the popup, which is how a plain cancel works.
    if (action) action();
    if (HideOnResponseClicked) Hide();
}

// ------------------------------------------------------------------ drawing

std::string PurchasePopupMenu::BodyText(ShopProductData& product, const std::string* timeLeft) const
{
    // The parts follow in the order description, time left, limit. The last two bring their own
    // leading line breaks.
    std::string body = product.GetProductDescription();
    if (timeLeft) body += *timeLeft;
    return body + LimitLine(product);
}

// Draws one of the two price slots in one of three ways: a store price, no price at all, or a game
// currency. Each way sets the visibility of the parts it relies on, since the slot may still show
// the previous offer.
void PurchasePopupMenu::DrawPrice(ShopProductData& product, bool second)
{
    const std::shared_ptr<Currency>& price = second ? product.Currency2 : product.Currency;
    const Ref<ui::Image>& icon = second ? Currency2Icon : CurrencyIcon;
    const Ref<ui::TextLabel>& cost = second ? GoldCost2Text : GoldCostText;
    const Ref<ui::TextLabel>& buy = second ? Buy2Text : BuyText;
    const Ref<ui::Button>& confirm = second ? m_Confirm2Button : m_ConfirmButton;
    // Only the first slot can carry a store price.
    const auto store = second ? nullptr : product.InAppProduct();
    if (store) {
        SetText(cost, store->CurrencySymbol + store->PriceText);
        SetActive(cost, true);
        SetActive(confirm, true);
        SetActive(icon, false);
        return;
    }
    // Without a price the slot's button, buy label and icon are hidden, so an offer with one price
    // shows one button.
    if (!price) {
        SetText(cost, product.CustomGoldCostText);
        SetActive(buy, false);
        SetActive(confirm, false);
        SetActive(icon, false);
        return;
    }
    const std::int32_t value = price->GetValue(nullptr, false);
    if (ui::Image* image = icon.get()) image->SetColor(price->IconColor());
    if (IsAdvert(price)) {
        // A price of several adverts shows progress: with 1 ticket owned and a price of 3 the text
        // is "1/3". A price of one advert needs no number, so the text is hidden.
        if (value > 1) {
            SetText(cost, fmt::format("{}/{}", AdvertTicketsOwned(), value));
            SetActive(cost, true);
        } else {
            SetActive(cost, false);
        }
        SetActive(buy, false);
    } else {
        // A price of 250 shows "250" with the buy label. A price of 0 shows "FREE", with the buy
        // label and, further down, the icon hidden.
        SetText(cost, value < 1 ? std::string("FREE") : fmt::format("{}", value));
        SetActive(buy, value > 0);
        SetActive(cost, true);
    }
    if (ui::Image* image = icon.get()) {
        const AssetReference sprite = price->IconAssetReference();
        if (sprite.RuntimeKeyIsValid()) {
            VelkoCore::AddressablesExtensions::SetSprite(
                std::make_shared<engine::AssetReferenceSprite>(sprite.AssetGUID), image, false);
        }
        image->gameObject()->SetActive(value > 0);
    }
    SetActive(confirm, true);
}

// Redraws the whole popup from the offer and can be repeated at will, because old reward entries
// are removed before new ones are made.
void PurchasePopupMenu::InternalUpdateVisuals(ShopProductData& product)
{
    SetText1("Buy " + product.ProductName + "?");
    SetText2(BodyText(product, nullptr));
    DrawPrice(product, false);
    DrawPrice(product, true);

    if (class CreditInfo* bar = CreditInfo.get()) {
        std::vector<std::type_index> kinds;
        // typeid on the object gives the actual currency class, so the credit bar shows the
        // balances this offer is paid from. An offer without any currency falls back to Gold and
        // MutatedCoin.
        if (product.Currency) kinds.emplace_back(typeid(*product.Currency));
        if (product.Currency2) kinds.emplace_back(typeid(*product.Currency2));
        if (kinds.empty()) kinds = {typeid(Gold), typeid(MutatedCoin)};
        bar->SetTypes(kinds);
    }

    ClearEntries();
    const ShopProductData::DropList rewards = product.GetPurchaseRewards();
    LayoutRewardRow();
    // Exactly one reward, and it must be an item: a lone sword gets the detailed panel, while a
    // lone pile of gold or two items get the reward row.
    const bool single = rewards.size() == 1 && dynamic_cast<ItemData*>(rewards.front().get()) != nullptr;
    engine::Transform* holder = nullptr;
    if (ui::Image* picture = PurchaseIcon.get()) {
        // Two levels up from the picture, past its frame, is the "Content" node that holds the
        // whole picture area.
        engine::Transform* parent = picture->transform()->parent();
        holder = parent ? parent->parent() : nullptr;
    }
    if (holder) holder->gameObject()->SetActive(!single);
    SetActive(IconRoot, true);
    if (ui::Image* picture = PurchaseIcon.get()) {
        const AssetReference& own = product.ContentImageAssetReference;
        const AssetReference& other = product.OverrideContentSpriteAssetReference;
        // The offer's own image comes first, then the override; with neither, the picture and its
        // frame are hidden.
        const AssetReference* shown = own.RuntimeKeyIsValid() ? &own : other.RuntimeKeyIsValid() ? &other : nullptr;
        if (shown) {
            VelkoCore::AddressablesExtensions::SetSprite(
                std::make_shared<engine::AssetReferenceSprite>(shown->AssetGUID), picture, false);
            picture->gameObject()->SetActive(true);
        } else {
            picture->gameObject()->SetActive(false);
            SetActive(IconRoot, false);
        }
        picture->SetColor(product.ContentColor);
    }
    if (single) {
        // The item panel replaces the description, so the body text written above is blanked
        // again.
        SetText2("");
        if (holder) holder->gameObject()->SetActive(false);
        SetActive(ScrollRect, false);
        if (class ItemInfoPanel* panel = ItemInfoPanel.get()) {
            panel->gameObject()->SetActive(true);
            // The static cast relies on the dynamic cast that set `single`.
            panel->ShowItem(static_cast<const ItemData&>(*rewards.front()), ItemInfoSettings::ReadOnly(false, 0, true));
        }
        return;
    }
    SetActive(ScrollRect, true);
    SetActive(ItemInfoPanel, false);
    // Without an entry prefab or a container the row stays empty, but the popup still works.
    if (RewardPanelEntryPrefab && RewardPanelTransform) {
        for (RewardPanelEntry* entry :
             RewardPanelEntry::VisualizeRewards(rewards, RewardPanelEntryPrefab, RewardPanelTransform.get())) {
            _entries.emplace_back(entry);
        }
    }
}

void PurchasePopupMenu::ClearEntries()
{
    for (const auto& entry : _entries) {
        // An entry may already have been destroyed elsewhere, so only those still alive are
        // destroyed here.
        if (RewardPanelEntry* live = entry.get()) engine::Object::Destroy(live->gameObject());
    }
    _entries.clear();
}

// Centres a short row of rewards and aligns a long one to the left, so that scrolling starts at
// the first entry.
void PurchasePopupMenu::LayoutRewardRow()
{
    engine::Transform* content = RewardPanelTransform.get();
    auto* rect = content ? content->gameObject()->GetComponent<ui::RectTransform>() : nullptr;
    if (rect == nullptr) return;
    // A width of 500 and entries of 120 give floor(4.17) = 4 columns. An entry width of 0 gives 0
    // columns, which avoids the division and leads to left alignment.
    const int columns = EntrySize.x > 0.0f ? static_cast<int>(std::floor(_scrollRectSize.x / EntrySize.x)) : 0;
    const auto shown = static_cast<int>(_entries.size());
    // With 4 columns, 3 entries are centred at x = 250. Exactly 4 fill the row and start at the
    // left edge, as any larger number does.
    if (shown < columns) {
        rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = {_scrollRectSize.x * 0.5f, 0.0f};
    } else {
        rect->pivot = {0.0f, 0.5f};
        rect->anchoredPosition = {0.0f, 0.0f};
    }
}

// ------------------------------------------------------------------ slider

void PurchasePopupMenu::WriteSliderLabel()
{
    if (ui::Slider* slider = AmountSlider.get()) {
        // Both numbers are rounded to whole ones, for example "3/10".
        SetText(AmountSliderText, fmt::format("{:.0f}/{:.0f}", slider->value(), slider->maxValue));
    }
}

void PurchasePopupMenu::SliderValueChanged(float value)
{
    if (_sliderValueChanged) {
        // Runs from a copy, because the callback may hide the slider or show it anew and thereby
        // replace the stored function while it is still executing.
        const SliderCallback callback = _sliderValueChanged;
        callback(value);
    }
    // Written after the callback, so the label includes changes the callback made to the slider.
    WriteSliderLabel();
}

// Keeps the advert count of the first price current as tickets come in, by the same rule as
// DrawPrice: a count from 2 upwards, hidden below that.
void PurchasePopupMenu::AdvertTicketsChanged()
{
    ShopProductData* product = CurrentProduct.get();
    // A store price takes precedence in the first slot, so its text must not be overwritten with a
    // ticket count.
    if (!product || product->InAppProduct() || !IsAdvert(product->Currency)) return;
    const std::int32_t price = product->Currency->GetValue(nullptr, false);
    if (price >= 2) {
        SetText(GoldCostText, fmt::format("{}/{}", AdvertTicketsOwned(), price));
        SetActive(GoldCostText, true);
    } else {
        SetActive(GoldCostText, false);
    }
}

// ------------------------------------------------------------------ routines

engine::Routine PurchasePopupMenu::UpdateRoutine(Ref<PurchasePopupMenu> popup, std::uint64_t generation)
{
    // Every way out of the routine forgets its handle (unless a newer routine
    // took it), so the next offer that needs refreshing gets one of its own.
    struct ClearHandle {
        Ref<PurchasePopupMenu> popup;
        std::uint64_t generation;
        ~ClearHandle()
        {
            PurchasePopupMenu* live = popup.get();
            // A routine numbered 4 that ends after number 5 has started finds a different
            // generation and leaves the newer handle alone.
            if (live && live->_updateGeneration == generation) live->_updateCoroutine = {};
        }
    } clear{popup, generation};

    // Fetches the offer afresh, because after a wait the popup may be gone or bound to another
    // one. The shared pointer keeps the offer alive while this routine works with it.
    auto product = [&popup]() -> std::shared_ptr<ShopProductData> {
        PurchasePopupMenu* live = popup.get();
        return live ? live->CurrentProduct : nullptr;
    };
    std::shared_ptr<ShopProductData> current = product();
    if (!current) co_return;
    const DateTimeRange* window = OpenWindow(*current);
    if (!current->AlwaysRequireUpdate && window == nullptr) co_return;
    // A copy, because the pointer leads into the offer's list and the offer can change during the
    // waits.
    std::optional<DateTimeRange> held = window ? std::optional<DateTimeRange>(*window) : std::nullopt;
    for (;;) {
        current = product();
        if (!popup || !current) co_return;
        // Leaving the loop with `break` means the offer has ended and runs the closing steps
        // below; `co_return` skips them.
        if (!current->AlwaysRequireUpdate && (!held || held->GetTimeEnd() < ::VelkoTime::CurrentServerTime())) break;
        std::string timeLeft;
        if (held) {
            // An offer without its own label reads "Time left: " followed by the remaining time.
            const std::string label = current->TimeLeftText.empty() ? std::string("Time left") : current->TimeLeftText;
            timeLeft = "\n" + label + ": "
                + VelkoCore::TimespanExtensions::ToReadableString(held->GetTimeEnd() - ::VelkoTime::CurrentServerTime());
        }
        popup->SetText2(popup->BodyText(*current, &timeLeft));
        // No window is open, which only an offer with AlwaysRequireUpdate gets to. It is asked for
        // an update, then checked for a window once a second.
        if (!held) {
            if (current->ShopProductUpdateFunc) {
                co_yield engine::WaitForNextFrame{};
                current = product();
                if (!popup || !current) co_return;
                // Tested again because the offer may have been exchanged during the wait.
                if (current->ShopProductUpdateFunc) {
                    // The function is copied so that it stays valid even if the update replaces
                    // the one stored in the offer.
                    const auto update = current->ShopProductUpdateFunc;
                    popup->Rebind(update());
                }
                // Rebind may have put another offer in place, and the window search below must use
                // that one.
                current = product();
                if (!current) co_return;
            }
            const DateTimeRange* again = OpenWindow(*current);
            held = again ? std::optional<DateTimeRange>(*again) : std::nullopt;
            co_yield engine::WaitForSeconds(1.0f);
            continue;
        }
        // Looked up on every pass, so a rebound offer's window replaces the old one. If none is
        // open any more, the offer has ended.
        const DateTimeRange* again = OpenWindow(*current);
        if (again == nullptr) break;
        held = *again;
        co_yield engine::WaitForSeconds(1.0f);
    }
    // The offer has ended.
    if (PurchasePopupMenu* live = popup.get()) {
        // The handle is emptied before Rebind below, so that SetProductData can start a routine
        // for the next offer. Raising the generation keeps this routine's ClearHandle from wiping
        // that new handle on the way out.
        live->_updateCoroutine = {};
        ++live->_updateGeneration;
        if (ui::Button* button = live->m_ConfirmButton.get()) button->SetInteractable(false);
        if (ui::Button* button = live->m_Confirm2Button.get()) button->SetInteractable(false);
        // Set before Rebind, because binding a new offer resets it. If none follows, it keeps
        // AdsUpdateRoutine from enabling the advert buttons again.
        live->DisablePurchase = true;
        current = live->CurrentProduct;
        if (current && current->ShopProductUpdateFunc) {
            const auto update = current->ShopProductUpdateFunc;
            live->Rebind(update());
        }
    }
}

engine::Routine PurchasePopupMenu::AdsUpdateRoutine(Ref<PurchasePopupMenu> popup)
{
    if (!popup) co_return;
    // The offer gets one chance to update itself before the checks start.
    if (popup->CurrentProduct && popup->CurrentProduct->ShopProductUpdateFunc) {
        co_yield engine::WaitForNextFrame{};
        if (!popup) co_return;
        if (const auto current = popup->CurrentProduct; current && current->ShopProductUpdateFunc) {
            const auto update = current->ShopProductUpdateFunc;
            popup->Rebind(update());
        }
    }
    co_yield engine::WaitForNextFrame{};
    // Runs once a second until the popup is gone or Hide or OnDestroy stops it. Only buttons with
    // an advert price are touched.
    for (;;) {
        PurchasePopupMenu* live = popup.get();
        if (!live) co_return;
        const std::shared_ptr<ShopProductData> current = live->CurrentProduct;
        if (current) {
            const bool advertReady = PlayerSaveData::Instance().GetAvailableAdNetwork() != AdNetwork::None;
            if (IsAdvert(current->Currency)) {
                if (ui::Button* button = live->m_ConfirmButton.get()) {
                    // All three must hold: an ad network is available, the offer does not disable
                    // the button, and the offer has not ended.
                    button->SetInteractable(advertReady && !current->DisableConfirmButton1 && !live->DisablePurchase);
                }
            }
            if (IsAdvert(current->Currency2)) {
                if (ui::Button* button = live->m_Confirm2Button.get()) {
                    button->SetInteractable(advertReady && !current->DisableConfirmButton2 && !live->DisablePurchase);
                }
            }
        }
        co_yield engine::WaitForSeconds(1.0f);
    }
}

}  // namespace Valdrenn
