// ContractShopEntry: one product tile of a Products tab of the contract
// board: the product the record's rotation offers now, with its title,
// price, discount label, the countdown to the record's next reset and the
// purchase cooldown. Tapping it opens the purchase popup; once bought the
// tile regenerates its product (a rotation that moves on with purchases
// shows its next element at once, an exhausted one removes the tile).
// Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/system/DateTime.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::ui {
class Button;
class Image;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class ContractShopProductData;
class ShopProductData;

class ContractShopEntry final : public engine::CopyableComponent<ContractShopEntry> {
public:
    static constexpr const char* MaxedOutText =
        "\n<color=yellow>Unable to purchase this product. You are nearly/already maxed out.</color>";

    engine::Ref<engine::ui::Button> Button;                    // the tile
    engine::Ref<engine::GameObject> ResetRoot;                 // "Reset"
    engine::Ref<engine::ui::TextLabel> ResetTimeValueText;     // "Reset/Value"
    engine::Ref<engine::GameObject> PurchasedRoot;             // "Purchased"
    engine::Ref<engine::GameObject> CooldownRoot;              // "Cooldown"
    engine::Ref<engine::ui::TextLabel> CooldownValueText;      // "Cooldown/Value"
    engine::Ref<engine::GameObject> DiscountLabel;             // "Discount"
    engine::Ref<engine::ui::TextLabel> DiscountLabelText;      // "Discount/Text"
    engine::Ref<engine::ui::TextLabel> ContentTitleText;       // "Title"
    engine::Ref<engine::ui::TextLabel> ContentSubTitleText;    // "SubTitle"
    engine::Ref<engine::ui::Image> PriceIconImage;             // "Price/Icon"
    engine::Ref<engine::ui::TextLabel> PriceValueText;         // "Price/Value"

    std::shared_ptr<ContractShopProductData> Data;
    std::shared_ptr<ShopProductData> GeneratedProductData;
    std::optional<engine::DateTime> ResetDayTime;
    std::optional<engine::DateTime> CooldownTime;
    // The board's removal of this tile once its rotation is exhausted.
    std::function<void(ContractShopEntry*)> Removed;

    void Awake() override;
    void SetData(std::shared_ptr<ContractShopProductData> record, std::shared_ptr<ShopProductData> product);
    void Redraw();
    void OnButtonClick();
    // The product the record offers now is bound again; none removes the tile.
    void Regenerate();

    // "hh:mm:ss" under one day, else the compact readable form.
    static std::string GetCooldownTimeText(engine::TimeSpan duration);

private:
    void Clickable(bool on);
    static engine::Routine UpdateCooldownTimers(engine::Ref<ContractShopEntry> self);
    engine::Coroutine _timers;
    WidgetSubscriptions _subscriptions;
};

engine::Prefab ContractShopEntryTemplate();

} // namespace Valdrenn
