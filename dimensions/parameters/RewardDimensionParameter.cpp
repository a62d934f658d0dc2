/*
 * Registers the reward parameter and merges two of them when both hold the same kind of currency;
 * in other cases the reward already held stays.
 */
#include "dimensions/parameters/RewardDimensionParameter.h"

#include "items/Currency.h"

#include <typeinfo>

VALDRENN_RECORD_TABLES(Valdrenn::RewardDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(RewardDimensionParameter, DimensionParameter);

void RewardDimensionParameter::MergeWith(const DimensionParameter& parameter)
{
    const auto* other = dynamic_cast<const RewardDimensionParameter*>(&parameter);
    if (other == nullptr) return;
    const auto* mine = dynamic_cast<const Currency*>(RewardObject.get());
    const auto* theirs = dynamic_cast<const Currency*>(other->RewardObject.get());
    // A null or non-currency reward casts to null. typeid compares the exact dynamic types, so a
    // derived currency does not merge with its base.
    if (mine == nullptr || theirs == nullptr || typeid(*mine) != typeid(*theirs)) return;
    std::shared_ptr<Currency> merged = mine->Clone();
    if (!merged) return;
    merged->MergeWith(*theirs);
    // The pointer is replaced only after the merge, so other holders keep the old amount.
    RewardObject = std::move(merged);
}

}  // namespace Valdrenn
