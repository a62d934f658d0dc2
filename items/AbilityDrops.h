// Display-only rewards of a level-up or a reward list: an active ability, a
// passive ability or a rune the player unlocks. They grant nothing of their
// own (the claim only raises its event); names, icons and descriptions come
// from the talent records the references resolve to, with fixed fallback
// texts and white colours for references that resolve to nothing.
// Main thread only.
#pragma once

#include "abilities/records/AbilityIds.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

class ActiveAbilityDrop : public IDropable {
public:
    VelkoActiveAbilityId AbilityId;

    // "Unknown Ability" when the ability does not resolve.
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    // Title and the ability's description; the whole text "Unknown Ability"
    // when it does not resolve.
    std::string GetRuntimeTooltipLeft() override;
    // The ability's icon and tint; none and white when it does not resolve.
    AssetReference IconAssetReference() override;
    Color IconColor() override;

    // The claim road (items/IDropable.h).
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // On the level-up screen (items/IDropable.h).
    std::optional<NewAbilityNote> NewAbility() override;
};
BOOST_DESCRIBE_STRUCT(ActiveAbilityDrop, (IDropable), (AbilityId))
inline void DescribeMarks(engine::serializer::Marks<ActiveAbilityDrop>& m) { m["AbilityId"].JsonProperty("ability"); }

class PassiveAbilityDrop : public IDropable {
public:
    VelkoPassiveAbilityId AbilityId;

    // "Unknown Ability" unless the passive resolves to a talent.
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;
    AssetReference IconAssetReference() override;
    Color IconColor() override;

    // The claim road (items/IDropable.h).
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // On the level-up screen (items/IDropable.h).
    std::optional<NewAbilityNote> NewAbility() override;
};
BOOST_DESCRIBE_STRUCT(PassiveAbilityDrop, (IDropable), (AbilityId))
inline void DescribeMarks(engine::serializer::Marks<PassiveAbilityDrop>& m) { m["AbilityId"].JsonProperty("ability"); }

class AbilityRuneDrop : public IDropable {
public:
    VelkoRuneId runeId;

    // Runes show in orange whatever they resolve to.
    Color ObjectColor() override { return {207.0f / 255.0f, 117.0f / 255.0f, 8.0f / 255.0f, 1.0f}; }
    // "<linked ability> - <rune>"; "Unknown rune" when the rune does not resolve.
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;
    AssetReference IconAssetReference() override;
    Color IconColor() override;

    // The claim road (items/IDropable.h).
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // On the level-up screen (items/IDropable.h).
    std::optional<NewAbilityNote> NewAbility() override;
};
BOOST_DESCRIBE_STRUCT(AbilityRuneDrop, (IDropable), (runeId))
inline void DescribeMarks(engine::serializer::Marks<AbilityRuneDrop>& m) { m["runeId"].JsonProperty("rune"); }

}  // namespace Valdrenn

// Type tables built once, in AbilityDrops.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ActiveAbilityDrop, Valdrenn::PassiveAbilityDrop, Valdrenn::AbilityRuneDrop)
