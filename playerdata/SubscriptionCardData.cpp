#include "playerdata/SubscriptionCardData.h"

VALDRENN_RECORD_TABLES(Valdrenn::SubscriptionCardData)

#include "framework/VelkoTime.h"

namespace Valdrenn {

std::int32_t SubscriptionCardData::GetDays() const
{
    switch (ProductResetTime) {
    case ProductResetTimeType::Daily: return 1;
    case ProductResetTimeType::ThreeDays: return 3;
    case ProductResetTimeType::Weekly: return 7;
    case ProductResetTimeType::Monthly: return 28;
    case ProductResetTimeType::Quarterly: return 84;
    case ProductResetTimeType::HalfYearly: return 168;
    case ProductResetTimeType::Yearly: return 365;
    default: return 0;
    }
}

bool SubscriptionCardData::IsExpired(std::int32_t dayOffset) const
{
    const auto type = static_cast<std::int32_t>(ProductResetTime);
    if (ProductResetTime == ProductResetTimeType::None) {
        return true;
    }
    if (type < 0 || type > static_cast<std::int32_t>(ProductResetTimeType::Yearly)) {
        return false;
    }
    const engine::DateTime today = ::VelkoTime::CurrentServerTime().ToUniversalTime().Date();
    const engine::DateTime end =
        engine::DateTime(ClaimTime, engine::DateTimeKind::Utc).Date().AddDays(GetDays() + dayOffset);
    return today.Ticks() >= end.Ticks();
}

}  // namespace Valdrenn
