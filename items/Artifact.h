// Artifact: a recipe that puts a talent effect on an existing item; a
// dimension dungeon drops it. Design data of the dimension record, grouped
// per stage in ArtifactList holders; grantable and shown as a reward.
// Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "app/records/VelkoLocalizationId.h"
#include "dimensions/DimensionIds.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "abilities/Fwd.h"
#include "items/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class Artifact : public IDropable {
public:
    // The key an artifact reference matches; items store it as ArtifactLinkId.
    std::int32_t ArtifactId = 0;
    std::string ArtifactName;
    // Weight among the artifacts a random artifact pull may give.
    float DropWeight = 1.0f;
    // Localized description template of the effect.
    VelkoLocalizationId ArtifactDescription;
    // Cost of the first application on an item, and what each application
    // already on the item adds.
    std::vector<std::shared_ptr<Currency>> ArtifactCosts;
    // The dimension stage whose dungeon drops it (stamped by
    // DimensionManagerData::GetAllArtifacts).
    VelkoDimensionStageId ArtifactDropLocation;
    std::vector<std::shared_ptr<Currency>> ExtraArtifactCosts;
    // The item types it can go on; none = any, empty = none.
    std::optional<std::vector<ItemTypes>> AvailableItemItems;
    // The effect; none gives "No effect".
    std::shared_ptr<TalentAction> ArtifactEffect;
    AssetReference SpriteAsset;
    // Not offered on the power-up screen.
    bool IsDisabled = false;

    // The name, with the drop stage's boss in front when the stage names
    // one and `withBossName`: "<boss> <name>" without colour codes, else
    // the boss in its NameColor and the name in the dimension record's
    // ArtifactNameColor. ArtifactName alone without stage or boss.
    std::string GetArtifactName(bool withBossName, bool withoutColorCode) const;
    // Whether `item` already carries this artifact as often as the effect
    // allows (MaxPoints + 1 applications).
    bool IsMaxedOn(const ItemData& item) const;
    // Whether the artifact may go on an item of `type`.
    bool CanApplyTo(ItemTypes type) const;
    // The cost of the next application on `item`: ArtifactCosts, plus
    // ExtraArtifactCosts x AmountApplyArtifact when the item already carries
    // this artifact, merged kind by kind. New currencies.
    std::vector<std::shared_ptr<Currency>> GetApplyCost(const ItemData& item) const;
    // The effect's description from the localized ArtifactDescription (its id
    // goes to `localizationId`): "No effect" without an effect; an artifact
    // talent describes itself for `sourceItem` (none: the range) with its
    // recipe flag set to `fromRecipe`, and is left without a source item.
    std::string GetRuntimeDescription(const std::shared_ptr<ItemData>& sourceItem, bool fromRecipe,
                                      VelkoLocalizationId& localizationId) const;
    // The effect's "{Value}" for `sourceItem` at `levelOffset` more
    // applications, and that number read back into `parsedValue` (the
    // effect's affix and "%" trimmed; 0 when it does not read). A
    // weapon-type effect names the player's equipped body item after it.
    // Empty (and 0) without an effect.
    std::string GetCurrentArtifactValue(const std::shared_ptr<ItemData>& sourceItem, float& parsedValue,
                                        std::int32_t levelOffset) const;

    // Dropable contract.
    AssetReference IconAssetReference() override { return SpriteAsset; }
    std::string Name() override { return GetArtifactName(true, true); }
    std::int32_t SortOrder() override { return 4; }
    std::string GetRuntimeTooltipLeft() override { return "Recipe to apply an artifact on an item."; }

    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    bool IsArtifactKind() override { return true; }
};
BOOST_DESCRIBE_STRUCT(Artifact, (IDropable),
                      (ArtifactId, ArtifactName, DropWeight, ArtifactDescription, ArtifactCosts, ArtifactDropLocation,
                       ExtraArtifactCosts, AvailableItemItems, ArtifactEffect, SpriteAsset, IsDisabled))

// A list of artifacts (the value of the dimension artifact tables).
struct ArtifactList {
    std::vector<std::shared_ptr<Artifact>> Artifacts;
};
BOOST_DESCRIBE_STRUCT(ArtifactList, (), (Artifacts))

}  // namespace Valdrenn

// Type tables built once, in Artifact.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Artifact, Valdrenn::ArtifactList)
