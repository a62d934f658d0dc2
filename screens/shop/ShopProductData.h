// ShopProductData: one shop offer: its prices (one or two in-game prices, or
// a real-money store product), what it grants, when it may be bought (time
// windows, cooldowns, purchase limits) and how it is shown. It is also an A/B
// test variable (IVelkoMT). Design offers are shared objects of the design
// data: what a screen writes into them changes the record in memory.
// Main thread only.
#pragma once

#include "app/VelkoMTTypes.h"
#include "app/records/AssetReference.h"
#include "app/records/Color.h"
#include "app/records/VelkoLocalizationId.h"
#include "framework/DateTimeRange.h"
#include "items/Currency.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"
#include "platform/services/StorePurchases.h"
#include "platform/system/DateTime.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// When an offer can be bought again. The numbers are stored in design data.
// The Limit kinds also count purchases within the window (LimitCount).
enum class PurchaseCooldownType : std::int32_t {
    NoCooldown = 0,
    CooldownOnPurchase = 1,  // PurchaseCooldownInSeconds after the purchase
    RefreshDaily = 2,        // the next server day, 00:00
    RefreshDailyLimit = 3,
    RefreshWeekly = 4,       // the next Tuesday 00:00 strictly after today
    RefreshWeeklyLimit = 5,
    RefreshMonthly = 6,      // the first day of the next month, 00:00
    RefreshMonthlyLimit = 7,
};
BOOST_DESCRIBE_ENUM(PurchaseCooldownType, NoCooldown, CooldownOnPurchase, RefreshDaily, RefreshDailyLimit,
                    RefreshWeekly, RefreshWeeklyLimit, RefreshMonthly, RefreshMonthlyLimit)

// Whether a type blocks the offer until its stored end (1, 2, 4, 6), or
// counts purchases against LimitCount within its period (3, 5, 7).
bool IsCooldownKind(PurchaseCooldownType type);
bool IsLimitKind(PurchaseCooldownType type);

class ShopProductData : public VelkoCore::IVelkoMT {
public:
    using DropList = std::vector<std::shared_ptr<IDropable>>;
    using StoreProductPtr = std::shared_ptr<const engine::services::StoreProduct>;

    // ---- stored (design data), in stored order ----
    // The offer's id in the purchase bookkeeping; a new offer gets 8 random
    // lower-case hex digits.
    std::optional<std::string> ProductGuid;
    std::string ProductName;
    // May hold the rarity markers "[Common]" ... "[Mythic]".
    std::string ProductDescription;
    std::string ProductSubDescription;
    // Picture of the offer ("Icons" group) and its tint.
    AssetReference ContentImageAssetReference;
    Color ContentColor = Color::white();
    // The first and the second price (either may be absent).
    std::shared_ptr<Valdrenn::Currency> Currency;
    std::shared_ptr<Valdrenn::Currency> Currency2;
    bool IsPack = false;
    // The tile shows its particle effect, with this colour and scale.
    bool ShowParticle = false;
    std::optional<Color> ParticleColor;
    std::optional<float> ParticleScale;
    bool Recommended = false;
    bool BestValue = false;
    // Purchases are counted against LimitCount per period.
    bool IsLimitedPurchase = false;
    std::int32_t LimitCount = 1;
    bool EditorOnly = false;
    // Availability windows; none or empty: always available.
    std::optional<std::vector<DateTimeRange>> TimeRange;
    PurchaseCooldownType CooldownType = PurchaseCooldownType::NoCooldown;
    std::int32_t PurchaseCooldownInSeconds = 0;
    // A tile on cooldown shows neither the timer nor the buy button.
    bool HideCooldownTimer = false;
    // A store product grants its own Rewards instead of the store reward table.
    bool OverrideCustomRewards = false;
    bool IsDisabled = false;
    // The store's product id; present only for offers sold for real money.
    std::optional<std::string> ProductId;
    DropList Rewards;

    // ---- run-time properties (set by screens, never stored) ----
    VelkoLocalizationId ProductDescriptionLocalized;
    // Picture used when ContentImageAssetReference is empty.
    AssetReference OverrideContentSpriteAssetReference;
    // A screen's saved copy of the designed price and description.
    std::shared_ptr<Valdrenn::Currency> StoredCurrency;
    std::string StoredProductDescription;
    // Set by an update function when it changed the offer.
    bool IsProductDirty = false;
    // The open purchase popup calls it to refresh the offer.
    std::function<std::shared_ptr<ShopProductData>()> ShopProductUpdateFunc;
    bool AlwaysRequireUpdate = false;
    // Label before the remaining time in the popup ("Time left" when empty).
    std::string TimeLeftText;
    // Price label of an offer without a price currency.
    std::string CustomGoldCostText;
    bool MaxedOut = false;
    std::optional<std::int32_t> ReputationAvailableAt;
    std::optional<std::int32_t> StageAvailableAt;
    bool DisableConfirmButton1 = false;
    bool DisableConfirmButton2 = false;

    ShopProductData();

    // The store product of ProductId in the store catalogue, cached once
    // found; none for an in-game offer or an id the catalogue lacks.
    StoreProductPtr InAppProduct() const;
    void ClearIAPProductCache() const { _inAppProduct.reset(); }

    const std::string& GetProductName() const { return ProductName; }
    // The description with the rarity markers replaced by coloured names.
    std::string GetProductDescription() const;
    // What one purchase grants: a copy of Rewards (a store product: the
    // store reward table's entry unless OverrideCustomRewards with rewards),
    // passed through the slot compensation. A new list on every call.
    DropList GetPurchaseRewards() const;
    // Slot drops beyond the maximum slot count are paid as mutated coins.
    static DropList HandleSlotDropRewards(const DropList& rewards);
    // The worth of a reward list in mutated coins.
    static std::int32_t GetPurchaseValue(const DropList& rewards);
    // The discount display. A divisor that is not positive gives a factor of 0.
    void GetDiscountPrice(float& priceBeforeDiscount, float& priceAfterDiscount, float& valueFactor,
                          float& priceDiscountPercentage) const;
    // AlwaysRequireUpdate, or a window of TimeRange holds the server time.
    bool RequiresUpdate() const;
    // A price is exactly an AdvertisementTicket.
    bool RequiresUpdateAds() const;
    // The cooldown or limit test; removes the offer's expired records (and
    // stores the user record when it removed any).
    bool IsOnCooldown() const;
    // The time left of the offer's cooldown record (zero without one or when
    // it has ended); `cooldownTime` its end, none without a record.
    engine::TimeSpan GetCooldownTimeLeft(std::optional<engine::DateTime>& cooldownTime) const;
    // A shallow copy of the stored fields (ProductGuid included); run-time
    // properties, VariableId and caches keep the constructor's values.
    std::shared_ptr<ShopProductData> Clone() const;

    // 8 random lower-case hexadecimal digits.
    static std::string NewProductGuid();

private:
    mutable StoreProductPtr _inAppProduct;
    mutable std::optional<std::string> _lastDescription;
    mutable std::optional<std::string> _replacedDescription;
};
BOOST_DESCRIBE_STRUCT(ShopProductData, (VelkoCore::IVelkoMT),
                      (ProductGuid, ProductName, ProductDescription, ProductSubDescription, ContentImageAssetReference,
                       ContentColor, Currency, Currency2, IsPack, ShowParticle, ParticleColor, ParticleScale,
                       Recommended, BestValue, IsLimitedPurchase, LimitCount, EditorOnly, TimeRange, CooldownType,
                       PurchaseCooldownInSeconds, HideCooldownTimer, OverrideCustomRewards, IsDisabled, ProductId,
                       Rewards))

}  // namespace Valdrenn

// Type tables built once, in ShopProductData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ShopProductData)
