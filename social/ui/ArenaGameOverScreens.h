// The end-of-battle screens with the arena's result popup: a ranked arena
// fight's result shows on ArenaRewardMenu (the game-over screen hides) with
// the fight's opponent build for the names; closing it runs the end of
// battle's next step. Without the popup loaded the default answers. The
// arena screen itself is not here yet, so ShowArena keeps the default.
// Installed by client/. Main thread only.
#pragma once

#include "battle/ui/GPSMenuPresenter.h"

namespace Valdrenn {

class ArenaGameOverScreens : public GPSGameOverScreens {
public:
    void ShowArenaResult(const ArenaBattleData& result, Action closed) override;
};

}  // namespace Valdrenn
