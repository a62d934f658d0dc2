// The client's start-up road, run once the first scene is up: what the title
// screen's sign-in will do, reduced to the steps that exist so far. It runs
// as a routine on the engine manager's object and asks the application to
// quit when it is done.
#pragma once

#include "platform/engine/Coroutine.h"

#include <string>

namespace Valdrenn {

struct StartupReport {
    bool finished = false;
    bool serverTimeFetched = false;
    // Server time minus device time after the fetch, in seconds.
    double serverOffsetSeconds = 0.0;
    // Design-data kinds installed from the server and from the device cache.
    int kindsFromServer = 0;
    int kindsFromCache = 0;
    // The first step that failed, empty when none did.
    std::string failure;
};

// Runs the start-up steps in order, filling `report` (which must outlive the
// routine), then calls engine::Application::Quit().
engine::Routine RunStartup(StartupReport& report);

} // namespace Valdrenn
