// DirectGameIntroTutorial: the first minutes of a new player, without
// highlighted steps. It asks for a name while the player has none (or is
// still "Guest"), fills the unstable energy, gives the starter kit and the
// starting skills silently and loads the first story stage at once,
// without passing through the hub. The title screen's start of play starts
// it; it is offered once, while the player's chapter is 0. Its script
// reaches the name prompt and the hub screen, so it lives with the
// screens. Main thread only.
#pragma once

#include "items/IDropable.h"
#include "items/PetSkinDrops.h"
#include "tutorials/Tutorial.h"

#include <memory>
#include <vector>

namespace Valdrenn {

class DirectGameIntroTutorial final : public MenuTutorial {
public:
    // The starter kit.
    std::vector<std::shared_ptr<IDropable>> StarterItems;
    // Granted when the player does not own it.
    std::shared_ptr<SkinDrop> StarterSkin;
    std::shared_ptr<PetDrop> StarterPet;

    // The player's chapter is 0, no battle runs and the tutorial is not
    // completed yet (Enabled is not asked).
    bool CanTrigger() const override;
    engine::Routine StartTutorial() override;

    // The rewards of the starter kit for this player: StarterItems, then the
    // starter skin and pet each when set and not owned.
    std::vector<std::shared_ptr<IDropable>> StarterRewards() const;
    // Whether the design lists a default equipment (any at all: the kit
    // then replaces what the player wears).
    static bool HasEquippedDefaultItems();
};
BOOST_DESCRIBE_STRUCT(DirectGameIntroTutorial, (MenuTutorial), (StarterItems, StarterSkin, StarterPet))

}  // namespace Valdrenn

// Type tables built once, in DirectGameIntroTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DirectGameIntroTutorial)
