// The narrow interfaces through which the start of play reaches the
// start-of-play tutorials, installed by the client over the tutorial
// screens (tutorials/ui/StartOfPlayPresenter.h):
//  - IStartOfPlayTutorial: the title screen's start of the game after
//    sign-in (the intro tutorial, then the hub);
//  - IHubTutorialArrival: the hub picker routine's tutorial step (the
//    summon intro, then the inventory intro).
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
    // Waits until nothing is queued and no tutorial runs. Then, when
    // `summonIntro` (the hub's own conditions), the listed SummonIntroTutorial
    // when it can trigger, and once it is no longer current the listed
    // inventory intro when it can trigger.
    virtual engine::Routine RunArrivalTutorials(bool summonIntro);
};

}  // namespace Valdrenn
