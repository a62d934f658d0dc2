// ContractShopEntry: one product tile of a Products tab of the contract
// board: the product the record's rotation offers now, with its title,
// price, discount label, the countdown to the record's next reset and the
// purchase cooldown, or the subscription look of a card the player holds.
// Tapping it opens the purchase popup (or the card's daily rewards); once
// bought the tile regenerates its product (a rotation that moves on with
// purchases shows its next element at once, an exhausted one removes the
// tile). A product whose random pet or skin rewards can no longer be pulled
// is shown but offers no confirm button. Main thread only.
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
struct SubscriptionCardData;

class ContractShopEntry final : public engine::CopyableComponent<ContractShopEntry> {
public:
    static constexpr const char* MaxedOutText =
        "\n<color=yellow>Unable to purchase this product. You are nearly/already maxed out.</color>";
    static constexpr const char* AlreadyPurchasedText = "\n<color=yellow>You've already purchased this product.</color>";

    engine::Ref<engine::ui::Button> Button;                    // the tile
    engine::Ref<engine::GameObject> ResetRoot;                 // "Reset"
    engine::Ref<engine::ui::TextLabel> ResetTimeTitleText;     // "Reset/Title"
    engine::Ref<engine::ui::TextLabel> ResetTimeValueText;     // "Reset/Value"
    engine::Ref<engine::GameObject> PurchasedRoot;             // "Purchased"
    engine::Ref<engine::GameObject> CooldownRoot;              // "Cooldown"
    engine::Ref<engine::ui::TextLabel> CooldownValueText;      // "Cooldown/Value"
    engine::Ref<engine::GameObject> DiscountLabel;             // "Discount"
    engine::Ref<engine::ui::TextLabel> DiscountLabelText;      // "Discount/Text"
    engine::Ref<engine::ui::Image> ContentIcon;                // "Icon"
    engine::Ref<engine::ui::Image> BackgroundImage;            // "Background"
    engine::Ref<engine::GameObject> SubscriptionClaimNotifactionBadge;  // "SubscriptionBadge"
    engine::Ref<engine::ui::TextLabel> ContentTitleText;       // "Title"
    engine::Ref<engine::GameObject> ContentSubTitleRoot;       // "SubTitle"
    engine::Ref<engine::ui::TextLabel> ContentSubTitleText;    // "SubTitle"
    engine::Ref<engine::GameObject> ContentSubTitleSubscriptionRoot;           // "SubscriptionSubTitle"
    engine::Ref<engine::ui::Image> ContentSubTitleSubscriptionImage;           // "SubscriptionSubTitle/Icon"
    engine::Ref<engine::ui::TextLabel> ContentSubTitleSubscriptionValueText;   // "SubscriptionSubTitle/Value"
    engine::Ref<engine::GameObject> PriceRoot;                 // "Price"
    engine::Ref<engine::ui::Image> PriceIconImage;             // "Price/Icon"
    engine::Ref<engine::ui::TextLabel> PriceValueText;         // "Price/Value"
    engine::Ref<engine::GameObject> ParticlesRoot;             // "Particles", its emitters below it
    engine::Ref<engine::ui::Button> ProductInfoButton;         // "InfoButton"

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
    // The read-only view of a subscription the player holds.
    void OnProductInfoClick();
    // Subscription records: the claim badge of the player's card; the tile
    // takes clicks again.
    void UpdateSubscriptionEntry();
    // The product the record offers now is bound again; none removes the tile.
    void Regenerate();

    // "hh:mm:ss" under one day, else the compact readable form.
    static std::string GetCooldownTimeText(engine::TimeSpan duration);

    // Whether every random pet and skin reward of `product` can still be
    // drawn (trial draws with the shared seeded source; nothing granted).
    static bool RandomRewardsPullable(const ShopProductData& product);

private:
    void Clickable(bool on);
    // The first active card of the record's subscription; none for other records.
    std::optional<SubscriptionCardData> ActiveCard() const;
    void LowerStoredCooldown();
    static engine::Routine UpdateCooldownTimers(engine::Ref<ContractShopEntry> self);
    engine::Coroutine _timers;
    WidgetSubscriptions _subscriptions;
};

engine::Prefab ContractShopEntryTemplate();

} // namespace Valdrenn
