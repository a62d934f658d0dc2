#include "playerdata/PlayerTalentSources.h"

#include "abilities/talents/TalentNode.h"
#include "playerdata/PlayerSaveData.h"

namespace Valdrenn {

std::shared_ptr<TalentAction> PlayerTalentSources::UtilityNodeTalent(const std::string& talentId)
{
    const std::shared_ptr<const TalentNode> node = PlayerSaveData::Instance().GetUtilityNodeById(talentId);
    return node ? node->TalentAction : nullptr;
}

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

}  // namespace Valdrenn
