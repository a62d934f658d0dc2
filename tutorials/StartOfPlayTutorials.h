// The narrow interfaces through which the start of play reaches the
// start-of-play tutorials, installed by the client over the tutorial
// screens (tutorials/ui/StartOfPlayPresenter.h):
//  - IStartOfPlayTutorial: the title screen's start of the game after
//    sign-in (the intro tutorial, then the hub);
//  - IHubTutorialArrival: the hub's first-run order (name entry, the
//    summon intro, then the inventory intro), run by the hub's
//    ShowPickerInOrder.
// Until installed, each logs once that the tutorials are not built and its
// routine ends at once, starting nothing. Both routines are run on the game
// manager's object by their callers. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"

namespace Valdrenn {

class IStartOfPlayTutorial {
public:
    static constexpr const char* WaitsFor = "the start-of-play tutorials";

    virtual ~IStartOfPlayTutorial() = default;
    // When the first DirectGameIntroTutorial of the tutorial list can
    // trigger: the hub ignores its old picker, the tutorial starts, and once
    // it is no longer the current one (tested every second) the hub shows
    // when its map is ready. Otherwise the hub shows at once.
    virtual engine::Routine StartGame();
};

class IHubTutorialArrival {
public:
    static constexpr const char* WaitsFor = "the start-of-play tutorials";

    virtual ~IHubTutorialArrival() = default;
    // Waits 1 s, until nothing is queued and no tutorial runs, and 1 s
    // more. The summon intro is wanted when the listed SummonIntroTutorial
    // can trigger, the starter skin is not picked yet and the user record
    // asks for the automatic talent set-up; then the summon screen shows
    // with its introduction panel. While the player's name is empty or
    // "Guest" the name prompt runs. Then the summon intro when wanted, and
    // the listed inventory intro when it can trigger, each waited for
    // (tested every second) while it is the current tutorial.
    virtual engine::Routine RunArrivalTutorials();
};

}  // namespace Valdrenn
