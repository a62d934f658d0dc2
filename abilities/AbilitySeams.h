// What talents and the stat computation read of the player's skins, pets
// and artifact effects, reached through Subsystem<ITalentSources>()
// (app/SubsystemSeams.h). The defaults answer "nothing there": no skin or
// pet passives, no artifact effects. The owning subsystems
// install their answers from client/; tests install fakes. Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "abilities/Fwd.h"
#include "items/Fwd.h"
#include "playerdata/Fwd.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class ITalentSources {
public:
    virtual ~ITalentSources() = default;
    // Fresh passive talents a skin grants (PlayerSaveData.SelectedSkinPassives).
    virtual std::vector<std::shared_ptr<TalentAction>> SkinPassives(std::optional<std::int32_t> skin,
                                                                     const std::shared_ptr<UserSkinData>& data)
    {
        (void)skin, (void)data;
        return {};
    }
    // A fresh copy of the pet's first passive (PlayerSaveData.SelectedPetsPassive).
    virtual std::shared_ptr<TalentAction> PetPassive(std::optional<std::int32_t> pet,
                                                     const std::shared_ptr<UserPetData>& data)
    {
        (void)pet, (void)data;
        return nullptr;
    }
    // The item's artifact effect for this unit and build, no rune
    // (ItemData.GetArtifactEffect); none by default.
    virtual std::shared_ptr<TalentAction> ArtifactEffect(ItemData& item, Unit& unit,
                                                         const std::shared_ptr<CharacterData>& build)
    {
        (void)item, (void)unit, (void)build;
        return nullptr;
    }
};

}  // namespace Valdrenn
