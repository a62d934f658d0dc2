// Artifact: an item enchantment that a dimension dungeon drops. Only its
// identity and where it drops so far; its effect joins with the item code.
#pragma once

#include "app/AssetReference.h"
#include "app/VelkoLocalizationId.h"
#include "dimensions/DimensionIds.h"
#include "items/IDropable.h"
#include "items/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class TalentAction;

class Artifact : public IDropable {
public:
    // The key an artifact reference matches.
    std::int32_t ArtifactId = 0;
    std::string ArtifactName;
    // Localized description template of the effect.
    VelkoLocalizationId ArtifactDescription;
    // The effect talent (an artifact talent as a rule); none: no effect.
    std::shared_ptr<TalentAction> ArtifactEffect;
    AssetReference SpriteAsset;
    // The dimension stage whose dungeon drops it (stamped by
    // DimensionManagerData::GetAllArtifacts).
    VelkoDimensionStageId ArtifactDropLocation;
    // The item types it can go on; none = any (stamped like the location).
    std::optional<std::vector<ItemTypes>> AvailableItemItems;
    // Weight among the artifacts a random artifact pull may give.
    float DropWeight = 1.0f;
};
BOOST_DESCRIBE_STRUCT(Artifact, (IDropable),
                      (ArtifactId, ArtifactName, ArtifactDescription, ArtifactEffect, SpriteAsset, ArtifactDropLocation,
                       AvailableItemItems, DropWeight))

// A list of artifacts (the value of the dimension artifact tables).
struct ArtifactList {
    std::vector<std::shared_ptr<Artifact>> Artifacts;
};
BOOST_DESCRIBE_STRUCT(ArtifactList, (), (Artifacts))

}  // namespace Valdrenn

// Type tables built once, in Artifact.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Artifact, Valdrenn::ArtifactList)
