// UnstableEnergyRefresh: a refill of the player's unstable energy, granted
// silently after a level-up below the maximum and sold by the shop. The
// refill amount is the player's maximum unstable energy when the dimension
// design's RefreshUnstableEnergyByUserMaxTotalEnergy or the drop's own flag
// is set, else the design's RefreshUnstableEnergyAmount; nothing clamps the
// result to the maximum. Not kept by the mailbox.
//
// Main thread only.
#pragma once

#include "items/IDropable.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

class PlayerSaveData;
enum class DropGrantResult;

class UnstableEnergyRefresh : public IDropable {
public:
    bool FillByUserMaxUnstableEnergy = false;  // "fbumue"

    AssetReference IconAssetReference() override;
    std::string Name() override { return "Unstable Energy Refresh"; }
    std::int32_t SortOrder() override { return 2; }
    // "Refills Unstable Energy by A.\nUnstable Energy: E > E + A" under the
    // title, with the refill amount and the player's current energy.
    std::string GetRuntimeTooltipLeft() override;

    // The refill amount for the player now (0 before the data loaded when
    // it is the player's maximum, and without dimension design data).
    std::int32_t RefillAmount() const;
    // Adds RefillAmount to the player's unstable energy (user table);
    // refused (logged) before the user record loaded.
    DropGrantResult Grant(PlayerSaveData& save) const;
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings&) override { return Grant(save); }
};
BOOST_DESCRIBE_STRUCT(UnstableEnergyRefresh, (IDropable), (FillByUserMaxUnstableEnergy))
inline void DescribeMarks(engine::serializer::Marks<UnstableEnergyRefresh>& m)
{
    m["FillByUserMaxUnstableEnergy"].JsonProperty("fbumue");
}

}  // namespace Valdrenn

// Type tables built once, in UnstableEnergyRefresh.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::UnstableEnergyRefresh)
