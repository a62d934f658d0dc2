// The talent sources the player's data answers: skin and pet passives and
// the artifact effects of items. Installed by the composition root as the
// stat computation's ITalentSources.
#pragma once

#include "abilities/AbilitySeams.h"

namespace Valdrenn {

class PlayerTalentSources final : public ITalentSources {
public:
    std::vector<std::shared_ptr<TalentAction>> SkinPassives(std::optional<std::int32_t> skin,
                                                             const std::shared_ptr<UserSkinData>& data) override;
    std::shared_ptr<TalentAction> PetPassive(std::optional<std::int32_t> pet,
                                             const std::shared_ptr<UserPetData>& data) override;
    // A copy of the applied artifact's effect for the unit and build; an
    // artifact talent copy is linked to the artifact and to the build's own
    // item record (so later applications raise its values). None without
    // an artifact, for an unknown one or one without an effect.
    std::shared_ptr<TalentAction> ArtifactEffect(ItemData& item, Unit& unit,
                                                 const std::shared_ptr<CharacterData>& build) override;
};

}  // namespace Valdrenn
