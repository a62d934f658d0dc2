// The talent sources the player's data answers: skin and pet passives and
// the utility tree's node talents. Installed by the composition root as
// the stat computation's ITalentSources; the artifact effects and the tree
// screen's generated entries keep their defaults until those rules exist.
#pragma once

#include "abilities/AbilitySeams.h"

namespace Valdrenn {

class PlayerTalentSources final : public ITalentSources {
public:
    std::shared_ptr<TalentAction> UtilityNodeTalent(const std::string& talentId) override;
    std::vector<std::shared_ptr<TalentAction>> SkinPassives(std::optional<std::int32_t> skin,
                                                             const std::shared_ptr<UserSkinData>& data) override;
    std::shared_ptr<TalentAction> PetPassive(std::optional<std::int32_t> pet,
                                             const std::shared_ptr<UserPetData>& data) override;
};

}  // namespace Valdrenn
