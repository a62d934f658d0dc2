// SkillTutorial: the one tutorial inside a battle. A wave that names it
// starts it (while the player is in chapter 0); after StartWaitTime seconds
// of game time it nearly freezes the game (speed 0.00001) and has the
// player tap the battle screen's first skill button; the arrow keeps
// moving on unscaled time. Every way out (the tap, a stop through
// surrender or logout, a missing skill button) puts the game speed back to
// 1. Never recorded as completed. Its script reaches the battle and
// settings screens, so it lives with the screens. Main thread only.
#pragma once

#include "tutorials/Tutorial.h"

namespace Valdrenn {

class SkillTutorial final : public GameTutorial {
public:
    // Seconds of game time between the start and the step; a negative or
    // non-finite value counts as 0.
    float StartWaitTime = 3.0f;

    // The player's chapter is 0 (Enabled and the running battle are not
    // asked).
    bool CanTrigger() const override;
    engine::Routine StartTutorial() override;
    // Game speed 1; no analytics event.
    void CancelTutorial() override;
};
BOOST_DESCRIBE_STRUCT(SkillTutorial, (GameTutorial), (StartWaitTime))

}  // namespace Valdrenn

// Type tables built once, in SkillTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SkillTutorial)
