/*
 * Works out, in whole UTC days, how long an activated subscription card lasts and whether one of
 * its daily rewards is still open. Both date checks cut the server time and ClaimTime to midnight,
 * so the hour of activation plays no part. The period comes from the card itself, the reward list
 * from the live quest data.
 */
#include "playerdata/SubscriptionCardData.h"

VALDRENN_RECORD_TABLES(Valdrenn::SubscriptionCardData)

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"

#include <algorithm>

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
    // GetDays gives 0 for such a value, which would end the card on its activation date, so it is
    // sorted out before the date sum.
    if (type < 0 || type > static_cast<std::int32_t>(ProductResetTimeType::Yearly)) {
        return false;
    }
    const engine::DateTime today = ::VelkoTime::CurrentServerTime().ToUniversalTime().Date();
    // A weekly card activated on the 1st ends on the 8th with dayOffset 0 and on the 9th with 1.
    const engine::DateTime end =
        engine::DateTime(ClaimTime, engine::DateTimeKind::Utc).Date().AddDays(GetDays() + dayOffset);
    return today.Ticks() >= end.Ticks();
}

bool SubscriptionCardData::CanClaimAnyReward() const
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const auto quests = manager ? manager->QuestManager() : nullptr;
    if (!quests) {
        return false;
    }
    const auto rewards = quests->SubscriptionRewards.find(SubscriptionId);
    if (rewards == quests->SubscriptionRewards.end()) {
        return false;
    }
    const engine::DateTime today = ::VelkoTime::CurrentServerTime().ToUniversalTime().Date();
    const engine::DateTime claimed = engine::DateTime(ClaimTime, engine::DateTimeKind::Utc).Date();
    // Both dates are midnights, so the division is exact. Three days after activation days is 3
    // and the loop tries day numbers 1 to 4; with a ClaimTime on a later date than today it tries
    // none.
    const std::int64_t days = (today.Ticks() - claimed.Ticks()) / engine::TimeSpan::TicksPerDay;
    const auto count = static_cast<std::int64_t>(rewards->second.size());
    for (std::int64_t i = 0; i < count && i < days + 1; ++i) {
        if (std::find(ClaimedRewardDays.begin(), ClaimedRewardDays.end(), static_cast<std::int32_t>(i + 1)) ==
            ClaimedRewardDays.end()) {
            return true;
        }
    }
    return false;
}

}  // namespace Valdrenn
