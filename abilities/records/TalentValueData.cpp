/*
 * Computes a talent number as a straight line over the points spent, held up by a minimum, and
 * derives the whole-number form from it.
 */
#include "abilities/records/TalentValueData.h"

#include <cmath>
#include <limits>

namespace Valdrenn {

float TalentValueData::GetValue(std::int32_t pointSpent, const TalentValueBoosts* boosts) const
{
    const float points = static_cast<float>(pointSpent);
    if (boosts != nullptr && !BoostUniqueIdentifier.empty()) {
        if (const auto found = boosts->find(BoostUniqueIdentifier); found != boosts->end()) {
            const TalentValueData& boost = found->second;
            // With 10 + 2 per point, a boost of 5 + 1 per point and 3 points, this is 15 + 3 × 3 =
            // 24.
            const float value =
                (StartValue + boost.StartValue) + points * (ValuePerTalentPoint + boost.ValuePerTalentPoint);
            const float minimum = MinValue + boost.MinValue;
            return minimum > value ? minimum : value;
        }
    }
    const float value = StartValue + ValuePerTalentPoint * points;
    return MinValue > value ? MinValue : value;
}

std::int32_t TalentValueData::GetValueInt(std::int32_t pointSpent, const TalentValueBoosts* boosts) const
{
    const double value = std::floor(static_cast<double>(GetValue(pointSpent, boosts)));
    // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
    // undefined for it. The bounds are compared as double because a float cannot hold the largest
    // int exactly.
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::TalentValueData)
