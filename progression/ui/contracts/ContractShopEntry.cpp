#include "progression/ui/contracts/ContractShopEntry.h"

#include "app/GameManager.h"
#include "framework/DateTimeRange.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ContractShopProductData.h"
#include "progression/contracts/ContractShop.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/MenuTemplates.h"

#include <fmt/format.h>

#include <cmath>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

template <class T>
Ref<T> TilePart(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

Ref<engine::GameObject> TileNode(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    return Ref<engine::GameObject>(at != nullptr ? at->gameObject() : nullptr);
}

void TileShown(const Ref<engine::GameObject>& node, bool shown)
{
    if (node) node->SetActive(shown);
}

void TileText(const Ref<ui::TextLabel>& label, const std::string& text)
{
    if (label) label->SetText(text);
}

bool InWindow(const ShopProductData& product)
{
    if (!product.TimeRange || product.TimeRange->empty()) return true;
    for (const DateTimeRange& window : *product.TimeRange) {
        if (window.InBetweenServerTime()) return true;
    }
    return false;
}

} // namespace

void ContractShopEntry::Awake()
{
    engine::Transform* root = transform();
    Button = Ref<ui::Button>(GetComponent<ui::Button>());
    ResetRoot = TileNode(root, "Reset");
    ResetTimeValueText = TilePart<ui::TextLabel>(root, "Reset/Value");
    PurchasedRoot = TileNode(root, "Purchased");
    CooldownRoot = TileNode(root, "Cooldown");
    CooldownValueText = TilePart<ui::TextLabel>(root, "Cooldown/Value");
    DiscountLabel = TileNode(root, "Discount");
    DiscountLabelText = TilePart<ui::TextLabel>(root, "Discount/Text");
    ContentTitleText = TilePart<ui::TextLabel>(root, "Title");
    ContentSubTitleText = TilePart<ui::TextLabel>(root, "SubTitle");
    PriceIconImage = TilePart<ui::Image>(root, "Price/Icon");
    PriceValueText = TilePart<ui::TextLabel>(root, "Price/Value");
    const Ref<ContractShopEntry> self(this);
    if (Button) _subscriptions.Add(Button->onClick.Subscribe([self] { if (self) self->OnButtonClick(); }));
}

void ContractShopEntry::Clickable(bool on)
{
    if (Button) Button->SetInteractable(on);
}

void ContractShopEntry::SetData(std::shared_ptr<ContractShopProductData> record, std::shared_ptr<ShopProductData> product)
{
    Data = std::move(record);
    GeneratedProductData = std::move(product);
    if (!Data || !GeneratedProductData) return;
    GeneratedProductData->StoredProductDescription = GeneratedProductData->ProductDescription;
    Clickable(false);
    Redraw();
    const bool shown = InWindow(*GeneratedProductData);
    gameObject()->SetActive(shown);
    if (!shown) return;
    if (ResetDayTime || CooldownTime) {
        if (GameManager* game = GameManager::Instance(); game != nullptr && _timers.running()) game->StopCoroutine(_timers);
        _timers = StartOnGameManager(UpdateCooldownTimers(Ref<ContractShopEntry>(this)), this);
    }
    Clickable(!CooldownTime || *CooldownTime <= ::VelkoTime::CurrentServerTime());
}

void ContractShopEntry::Redraw()
{
    if (!Data || !GeneratedProductData) return;
    ShopProductData& product = *GeneratedProductData;
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    TileText(ContentTitleText, product.ProductName);
    TileText(ContentSubTitleText, product.ProductSubDescription);
    TileShown(DiscountLabel, false);
    if (const auto store = product.InAppProduct()) {
        if (PriceIconImage) PriceIconImage->gameObject()->SetActive(false);
        TileText(PriceValueText, store->CurrencySymbol + store->PriceText);
        float before = 0, after = 0, factor = 0, percent = 0;
        product.GetDiscountPrice(before, after, factor, percent);
        if (product.BestValue && factor > 1.0f) {
            TileShown(DiscountLabel, true);
            TileText(DiscountLabelText, fmt::format("x{} Value", static_cast<int>(std::ceil(percent / 100.0f))));
        }
    } else if (product.Currency) {
        if (PriceIconImage) {
            PriceIconImage->gameObject()->SetActive(true);
            PriceIconImage->SetColor(product.Currency->IconColor());
        }
        const std::int32_t amount = product.Currency->Value;
        TileText(PriceValueText, amount < 1 ? std::string("FREE") : std::to_string(amount));
    } else {
        if (PriceIconImage) PriceIconImage->gameObject()->SetActive(false);
        TileText(PriceValueText, product.CustomGoldCostText.empty() ? std::string("??") : product.CustomGoldCostText);
    }
    ResetDayTime = Data->GetDayOfReset(now, 0);
    TileShown(ResetRoot, ResetDayTime.has_value());
    if (ResetDayTime) TileText(ResetTimeValueText, GetCooldownTimeText(*ResetDayTime - now));
    const bool cooling = product.IsOnCooldown();
    TileShown(CooldownRoot, cooling);
    TileShown(PurchasedRoot, cooling);
    std::optional<engine::DateTime> end;
    const engine::TimeSpan left = product.GetCooldownTimeLeft(end);
    if (left.Ticks() != 0 && end) {
        CooldownTime = end;
        TileText(CooldownValueText, GetCooldownTimeText(*end - now));
    } else {
        CooldownTime.reset();
    }
}

void ContractShopEntry::OnButtonClick()
{
    if (!Data || !GeneratedProductData) return;
    const Ref<ContractShopEntry> self(this);
    const std::shared_ptr<ContractShopProductData> record = Data;
    const std::shared_ptr<ShopProductData> product = GeneratedProductData;
    const PurchasePopupMenu::Action confirm = [self, record, product] {
        ShopPurchase::Buy(product, 0, [self, record, product](ShopPurchase::Result result) {
            if (result == ShopPurchase::Result::Refused) {
                ShopUI::InsufficientFunds(*product, true);
                return;
            }
            if (result != ShopPurchase::Result::Purchased) return;
            // The rotation moves on with the purchase, then the tile shows
            // what the record offers now.
            ContractShop::RecordPurchase(ContractPurchaseMatch{record, product});
            if (self && self->GeneratedProductData == product) self->Regenerate();
        });
    };
    PurchasePopupMenu::ShowPurchaseModal(product, confirm, {});
}

void ContractShopEntry::Regenerate()
{
    const std::shared_ptr<ShopProductData> product = Data ? Data->GetProductData() : nullptr;
    if (product) {
        SetData(Data, product);
        return;
    }
    if (Removed) Removed(this);
}

std::string ContractShopEntry::GetCooldownTimeText(engine::TimeSpan duration)
{
    if (duration < engine::TimeSpan::FromDays(1)) {
        const std::int64_t seconds = std::max<std::int64_t>(0, duration.Ticks() / engine::TimeSpan::TicksPerSecond);
        return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return VelkoCore::TimespanExtensions::ToReadableStringShort(duration, true);
}

engine::Routine ContractShopEntry::UpdateCooldownTimers(Ref<ContractShopEntry> self)
{
    if (!self) co_return;
    const auto measure = [](const std::optional<engine::DateTime>& time) {
        return time ? *time - ::VelkoTime::CurrentServerTime() : engine::TimeSpan();
    };
    engine::TimeSpan resetLeft = measure(self->ResetDayTime);
    engine::TimeSpan cooldownLeft = measure(self->CooldownTime);
    const engine::TimeSpan zero;
    co_yield engine::WaitForSeconds(1.0f);
    for (;;) {
        if (!self) co_return;
        if (self->ResetDayTime) {
            TileText(self->ResetTimeValueText, GetCooldownTimeText(resetLeft));
            resetLeft = measure(self->ResetDayTime);
        }
        if (self->CooldownTime) {
            TileText(self->CooldownValueText, GetCooldownTimeText(cooldownLeft));
            cooldownLeft = measure(self->CooldownTime);
            self->Clickable(cooldownLeft <= zero);
        }
        const bool more = self->ResetDayTime ? (resetLeft > zero || (self->CooldownTime && cooldownLeft > zero))
                                             : (!self->CooldownTime || cooldownLeft > zero);
        if (!more) break;
        co_yield engine::WaitForSeconds(1.0f);
    }
    if (self) self->Clickable(!self->CooldownTime || *self->CooldownTime <= ::VelkoTime::CurrentServerTime());
}

engine::Prefab ContractShopEntryTemplate()
{
    return engine::Prefab("ContractShopEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {360, 480};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateLabel(root, "Title", {0, 180}, {340, 60});
        TemplateLabel(root, "SubTitle", {0, 120}, {340, 60});
        engine::GameObject& reset = TemplateNode(root, "Reset", {0, 60}, {340, 50});
        TemplateLabel(reset, "Value", {0, 0}, {340, 50});
        engine::GameObject& cooldown = TemplateNode(root, "Cooldown", {0, 0}, {340, 50});
        TemplateLabel(cooldown, "Value", {0, 0}, {340, 50});
        TemplateNode(root, "Purchased", {0, 0}, {360, 480});
        engine::GameObject& discount = TemplateNode(root, "Discount", {140, 200}, {100, 60});
        TemplateLabel(discount, "Text", {0, 0}, {100, 60});
        engine::GameObject& price = TemplateNode(root, "Price", {0, -200}, {340, 60});
        TemplateNode(price, "Icon", {-120, 0}, {50, 50}).AddComponent<ui::Image>();
        TemplateLabel(price, "Value", {30, 0}, {260, 60});
        root.AddComponent<ContractShopEntry>();
    });
}

} // namespace Valdrenn
