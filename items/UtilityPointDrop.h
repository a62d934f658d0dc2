// The two grants of the utility tree: UtilityPointDrop raises the points
// the player has earned (the talent record's MaxUtilityPoints), which the
// tree shows as points left to spend; UtilityResetDrop frees every spent
// point (the tree's Reset button sells it). Both stand in reward lists,
// products and mail (a point drop travels as mail kind UtilityDrop).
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

class UtilityPointDrop : public IDropable {
public:
    std::int32_t Amount = 1;  // "amt"

    AssetReference IconAssetReference() override;
    // "+{0} Utility Point" ("Points" above 1).
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // Adds Amount to the talent record's MaxUtilityPoints and stores the
    // record; refused (logged, nothing changed) for an Amount below 1 and
    // before the talent table loaded.
    DropGrantResult Grant(PlayerSaveData& save) const;
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings&) override { return Grant(save); }

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    bool ShownInMailSlots() override { return true; }
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    std::int64_t MutatedValueCount() override;
};
BOOST_DESCRIBE_STRUCT(UtilityPointDrop, (IDropable), (Amount))
inline void DescribeMarks(engine::serializer::Marks<UtilityPointDrop>& m) { m["Amount"].JsonProperty("amt"); }

class UtilityResetDrop : public IDropable {
public:
    AssetReference IconAssetReference() override;
    Color IconColor() override { return {1, 0, 0, 1}; }
    std::string Name() override { return "Utility Reset"; }
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // PlayerSaveData::ResetUserUtility: every spent point is free again
    // (MaxUtilityPoints unchanged), items recomputed, the reset event
    // raised, also when nothing was spent.
    DropGrantResult Grant(PlayerSaveData& save) const;
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings&) override { return Grant(save); }
};
BOOST_DESCRIBE_STRUCT(UtilityResetDrop, (IDropable), ())

}  // namespace Valdrenn

// Type tables built once, in UtilityPointDrop.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::UtilityPointDrop, Valdrenn::UtilityResetDrop)
