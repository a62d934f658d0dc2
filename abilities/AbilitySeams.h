// What talents and the stat computation read of subsystems that are not
// built yet (the talent-point tree and its screen, skins and pets, artifact
// effects), reached through Subsystem<ITalentSources>() (app/SubsystemSeams.h).
// The defaults answer "nothing there": no tree nodes, no generated entries,
// no skin or pet passives, no artifact effects. The owning subsystems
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
    // The talent prototype of the utility-tree node with this talent id
    // (PlayerSaveData.GetUtilityNodeById); none by default.
    virtual std::shared_ptr<TalentAction> UtilityNodeTalent(const std::string& talentId)
    {
        (void)talentId;
        return nullptr;
    }
    // The entries the talent-point tree screen generated, every class, in
    // the screen's order (UtilityTreeUI.CachedGeneratedTalentEntries); none
    // (the default) while no screen installed them: the utility lookups then
    // answer from the build's or the player's spent points.
    virtual std::optional<std::vector<std::shared_ptr<const PointTreeEntry>>> GeneratedTalentEntries()
    {
        return std::nullopt;
    }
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
