// SummonIntroTutorial: the start-of-play tutorial that opens the summon
// screen, has the player pick the spiked key (a key is given when none is
// held) and summon a chest, then queues the inventory intro. FixSkinPet
// repairs the state it is meant to leave; the summon screen runs it after a
// summon made during this tutorial. Its script reaches the summon and hub
// screens, so it lives with the screens. Main thread only.
#pragma once

#include "items/IDropable.h"
#include "tutorials/Tutorial.h"

#include <memory>
#include <vector>

namespace Valdrenn {

class SummonIntroTutorial final : public MenuTutorial {
public:
    // Kept with the record; the script does not read it.
    std::vector<std::shared_ptr<IDropable>> SummonItems;

    // The menu tutorials' test, and the player is still in chapter 0.
    bool CanTrigger() const override;
    // Summon screen opened with its introduction panel; steps "Welcome"
    // (the panel's next button), "SelectKey" (the first spiked row; the
    // other rows are unusable meanwhile, also when the tutorial is stopped
    // there), "Summon" (the open button) and, while the screen is still
    // open after the summon, "SummonBack" (its close button); then the
    // listed inventory intro is queued when it can trigger.
    engine::Routine StartTutorial() override;

    // Marks the starter skin as picked, grants the design's summon-tutorial
    // rewards silently (an item only into an empty inventory, a pet or skin
    // generator only below two owned, every other entry), selects the last
    // owned skin and pet, saves and refreshes the hub's models.
    static void FixSkinPet();
};
BOOST_DESCRIBE_STRUCT(SummonIntroTutorial, (MenuTutorial), (SummonItems))

}  // namespace Valdrenn

// Type tables built once, in SummonIntroTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SummonIntroTutorial)
