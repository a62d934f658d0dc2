// The start-of-play tutorials as the client installs them: the title
// screen's start of the game with the intro tutorial (or, without it, the
// hub and its first-run order), and the hub's first-run order of name
// entry, summon and inventory intros.
#pragma once

#include "tutorials/StartOfPlayTutorials.h"

namespace Valdrenn {

class StartOfPlayPresenter final : public IStartOfPlayTutorial, public IHubTutorialArrival {
public:
    engine::Routine StartGame() override;
    engine::Routine RunArrivalTutorials() override;

    // Start-of-game routines running now (a stopped routine no longer
    // counts): a headless road waits for the start of play to settle.
    static int StartsRunning();
};

}  // namespace Valdrenn
