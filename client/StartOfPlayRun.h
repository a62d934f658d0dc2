// The headless player's start of play: after sign-in the title screen's
// start of the game runs (a new player's direct intro gives the starter kit
// and loads the first story stage; without it the hub shows and its
// first-run tutorials run). The road waits until that has settled — no
// start of the game, tutorial or queued tutorial running and no battle
// still loading — and meanwhile uses each control a tutorial step
// highlights, as the player would. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

struct StartOfPlayReport {
    // Nothing of the start of play runs any more.
    bool settled = false;
    // The tutorials that ran, by class name, in the order they started.
    std::vector<std::string> tutorials;
    // The player's completed tutorials once it settled.
    std::vector<std::string> completed;
    // Highlighted controls the player used.
    int stepsUsed = 0;
    // The start of play left a battle running (the direct intro's stage).
    bool battleRunning = false;
    // What the level-up screens the player closed showed ("Level 1 > 2"):
    // one left over the hub holds the next tutorial back.
    std::vector<std::string> levelUps;
    // What was still running when the wait gave up.
    std::string failure;

    // "start of play: SummonIntroTutorial ran, 4 steps used; completed:
    // DirectGameIntroTutorial, SummonIntroTutorial", or why it did not
    // settle.
    std::string Summary() const;
};

// Lists the tutorial running now in `report.tutorials`, unless it is the one
// listed last. The road calls it from sign-in on: a new player's direct
// intro starts while the sign-in road still names the player.
void NoteRunningTutorial(StartOfPlayReport& report);

// Uses the control the tutorial step shown now highlights, once per step:
// a button or toggle is pressed, a slot clicked. False when no step waits
// for the player (or its control cannot be used now).
bool UseHighlightedControl();

// Waits, using highlighted controls, until the start of play has settled,
// for at most `seconds` of wall-clock time (fixed-step frames run without
// waiting while the server answers); `report` is filled as it goes.
engine::Routine SettleStartOfPlay(double seconds, std::shared_ptr<StartOfPlayReport> report);

// A tutorial runs or waits in the queue.
bool TutorialRunningOrQueued();

// After a battle: waits until the hub shows or a tutorial its arrival
// started runs (or another battle runs), for at most `seconds` of
// wall-clock time.
engine::Routine WaitForTheHub(double seconds);

}  // namespace Valdrenn
