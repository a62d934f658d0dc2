// The end-of-battle screens with the arena's result popup: a ranked arena
// fight's result shows on ArenaRewardMenu (the game-over screen hides) with
// the fight's opponent build for the names; closing it runs the end of
// battle's next step; ShowArena opens the arena screen on the asked tab over
// the hub; ShowSquadMission opens the squad screen on its mission tab.
// Without the screen loaded the default answers.
// Installed by client/. Main thread only.
#pragma once

#include "battle/ui/GPSMenuPresenter.h"

namespace Valdrenn {

class ArenaGameOverScreens : public GPSGameOverScreens {
public:
    void ShowArena(ArenaTab tab) override;
    void ShowArenaResult(const ArenaBattleData& result, Action closed) override;
    // The squad screen on its mission tab (the end of a squad-dimension battle).
    void ShowSquadMission() override;
};

}  // namespace Valdrenn
