// ShopProductData: one shop offer of the shop design data: its id, prices,
// rewards, purchase limits and cooldown rule, and the store product for
// offers sold for real money. It is also an A/B test variable (IVelkoMT).
#pragma once

#include "app/VelkoMTTypes.h"
#include "app/records/AssetReference.h"
#include "items/Currency.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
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

class ShopProductData : public VelkoCore::IVelkoMT {
public:
    // The offer's id in the purchase bookkeeping; absent for offers that
    // keep none.
    std::optional<std::string> ProductGuid;
    std::string ProductName;
    std::string ProductDescription;
    // Picture of the offer ("Icons" group).
    AssetReference ContentImageAssetReference;
    // The first and the second price (either may be absent).
    std::shared_ptr<Valdrenn::Currency> Currency;
    std::shared_ptr<Valdrenn::Currency> Currency2;
    // The tile shows its particle effect.
    bool ShowParticle = false;
    bool IsDisabled = false;
    std::vector<std::shared_ptr<IDropable>> Rewards;
    bool IsLimitedPurchase = false;
    std::int32_t LimitCount = 0;
    PurchaseCooldownType CooldownType = PurchaseCooldownType::NoCooldown;
    std::int32_t PurchaseCooldownInSeconds = 0;
    // The store's product id; present only for offers sold for real money.
    std::optional<std::string> StoreProductId;
};
BOOST_DESCRIBE_STRUCT(ShopProductData, (VelkoCore::IVelkoMT),
                      (ProductGuid, ProductName, ProductDescription, ContentImageAssetReference, Currency, Currency2,
                       ShowParticle, IsDisabled, Rewards,
                       IsLimitedPurchase, LimitCount, CooldownType, PurchaseCooldownInSeconds, StoreProductId))

}  // namespace Valdrenn

// Type tables built once, in ShopProductData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ShopProductData)
