// SubscriptionCardData: one subscription card the player activated, kept in
// the user record's "sub_cards" list: the card, when it was activated (UTC
// ticks) and the day numbers (from 1) whose daily reward was claimed.
#pragma once

#include "items/DropKinds.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <vector>

namespace Valdrenn {

struct SubscriptionCardData {
    std::int32_t SubscriptionId = 0;
    SubscriptionCardDrop::CardType MonthlyCardType = SubscriptionCardDrop::CardType::Basic;
    ProductResetTimeType ProductResetTime = ProductResetTimeType::None;
    std::int64_t ClaimTime = 0;
    std::vector<std::int32_t> ClaimedRewardDays;

    // The card period in days (None and values outside the enumeration: 0).
    std::int32_t GetDays() const;
    bool HasClaimedAllRewards() const
    {
        return static_cast<std::int64_t>(ClaimedRewardDays.size()) == GetDays();
    }
    // Whether the server date is on or after the activation date plus the
    // period plus `dayOffset` days; None is always expired, a value outside
    // the enumeration never.
    bool IsExpired(std::int32_t dayOffset) const;
    // Whether a daily reward is open and unclaimed: day i + 1 of the card's
    // reward list (QuestManagerData::SubscriptionRewards) is open once the
    // server date is i whole days past the activation date. False for a
    // card id without rewards.
    bool CanClaimAnyReward() const;
};
BOOST_DESCRIBE_STRUCT(SubscriptionCardData, (), (SubscriptionId, MonthlyCardType, ProductResetTime, ClaimTime, ClaimedRewardDays))
inline void DescribeMarks(engine::serializer::Marks<SubscriptionCardData>& m)
{
    m["SubscriptionId"].JsonProperty("sid");
    m["MonthlyCardType"].JsonProperty("mct");
    m["ProductResetTime"].JsonProperty("prt");
    m["ClaimTime"].JsonProperty("ct");
    m["ClaimedRewardDays"].JsonProperty("crd");
}

}  // namespace Valdrenn

// Type tables built once, in SubscriptionCardData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SubscriptionCardData)
