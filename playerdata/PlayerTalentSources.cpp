/*
 * Answers which talents come from a player's skin, pet and items. Skin and pet passives are
 * forwarded to the PlayerSaveData singleton, while an item's artifact effect is cloned afresh on
 * each call and tied to its source item. The class keeps no state of its own. A null result from
 * ArtifactEffect means the item adds nothing, so callers have to test for it.
 */
#include "playerdata/PlayerTalentSources.h"

#include "abilities/records/CharacterData.h"
#include "abilities/talents/ArtifactTalents.h"
#include "abilities/records/TalentNode.h"
#include "combat/units/Unit.h"
#include "items/Artifact.h"
#include "items/records/ItemContentIds.h"
#include "items/ItemData.h"
#include "playerdata/PlayerSaveData.h"

namespace Valdrenn {

std::vector<std::shared_ptr<TalentAction>> PlayerTalentSources::SkinPassives(std::optional<std::int32_t> skin,
    const std::shared_ptr<UserSkinData>& data)
{
    return PlayerSaveData::Instance().SelectedSkinPassives(skin, data.get());
}

std::shared_ptr<TalentAction> PlayerTalentSources::PetPassive(std::optional<std::int32_t> pet,
    const std::shared_ptr<UserPetData>& data)
{
    (void)data;  // a pet grants its first passive whatever its record holds
    return PlayerSaveData::Instance().SelectedPetsPassive(pet);
}

std::shared_ptr<TalentAction> PlayerTalentSources::ArtifactEffect(ItemData& item, Unit& unit,
    const std::shared_ptr<CharacterData>& build)
{
    if (item.ArtifactLinkId == 0) {
        return nullptr;
    }
    const std::shared_ptr<Artifact> artifact = VelkoArtifactId(item.ArtifactLinkId).GetData();
    if (!artifact || !artifact->ArtifactEffect) {
        return nullptr;
    }
    // The clone is what gets linked below; the artifact's own effect stays a template for other
    // units and builds.
    std::shared_ptr<TalentAction> copy = artifact->ArtifactEffect->Clone(engine::Ref<Unit>(&unit), build, std::nullopt);
    // An effect without this interface is returned as a plain copy with no links.
    if (auto* effect = dynamic_cast<IArtifactTalentAction*>(copy.get())) {
        std::shared_ptr<ItemData> source;
        if (build) {
            for (const auto& [slot, equipped] : build->OverrideEquippedItems) {
                // Matched by address, so two equal items in different slots are not confused.
                if (equipped.get() == &item) source = equipped;
            }
        }
        // An item the build does not hold: the copy reads its own record of it.
        effect->SetSourceItem(source ? source : std::make_shared<ItemData>(item));
        effect->SetLinkedArtifact(artifact);
    }
    return copy;
}

}  // namespace Valdrenn
