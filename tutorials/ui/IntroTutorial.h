// IntroTutorial: the start-of-play walk from the hub to the first stage —
// the hub's battle button, the stage selection's game mode and region (each
// only while no region is selected), then the fight button of the stage
// with the highest level. The stage selection's scroll views are held still
// meanwhile and scroll again when it ends or is stopped. Offered once, while
// the player's chapter is 0. Its script reaches the hub and stage-selection
// screens, so it lives with the screens. Main thread only.
#pragma once

#include "tutorials/Tutorial.h"

namespace Valdrenn {

class IntroTutorial final : public MenuTutorial {
public:
    // The player's chapter is 0, no battle runs and the tutorial is not
    // completed yet (Enabled is not asked).
    bool CanTrigger() const override;
    engine::Routine StartTutorial() override;
};
BOOST_DESCRIBE_STRUCT(IntroTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in IntroTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::IntroTutorial)
