// The start-of-play tutorials as the client installs them: the title
// screen's start of the game with the intro tutorial, and the hub picker
// routine's summon and inventory intros.
#pragma once

#include "tutorials/StartOfPlayTutorials.h"

namespace Valdrenn {

class StartOfPlayPresenter final : public IStartOfPlayTutorial, public IHubTutorialArrival {
public:
    engine::Routine StartGame() override;
    engine::Routine RunArrivalTutorials(bool summonIntro) override;
};

}  // namespace Valdrenn
