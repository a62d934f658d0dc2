// The client's start-up road, run once the first scene is up: what the title
// screen's sign-in will do, reduced to the steps that exist so far (local
// content catalog, server time, design-data patch, session, the player's
// tables, A/B tests). It
// runs as a routine on the engine manager's object and asks the application
// to quit when it is done; quitting runs the game manager's quit path.
#pragma once

#include "platform/engine/Coroutine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

// What a sign-in gives the client: the REST session, the bearer token and
// the player.
struct SignInTicket {
    std::string Session;
    std::string Token;
    std::int32_t UserId = 0;
    std::string Role;
};

// The sign-in step: a routine that writes the ticket into `out` (left none
// when sign-in is refused) and ends. The road runs it to its end before it
// reads `out`.
using SignInRoutine = std::function<engine::Routine(std::shared_ptr<std::optional<SignInTicket>> out)>;

struct StartupOptions {
    // Unset: the road stops after the patch (nothing that needs a player
    // runs).
    SignInRoutine SignIn;
    // Run to its end once the player's data has loaded and saving is
    // allowed, before the road quits (tests play a step of the game here).
    std::function<engine::Routine()> AfterLoad;
};

struct StartupReport {
    bool finished = false;
    bool catalogReady = false;
    // The screen templates loaded and the title screen shown.
    bool screensLoaded = false;
    // Popups the popup screen showed during the run, and requests still
    // waiting in its queue at the end (read at quit).
    int popupsShown = 0;
    int popupsWaiting = 0;
    // Game modules the game manager initialised and started.
    int modulesStarted = 0;
    bool serverTimeFetched = false;
    // Server time minus device time after the fetch, in seconds.
    double serverOffsetSeconds = 0.0;
    // Design-data kinds installed from the server and from the device cache.
    int kindsFromServer = 0;
    int kindsFromCache = 0;
    bool signedIn = false;
    // The signed-in account (0 when not signed in).
    std::int32_t userId = 0;
    bool playerDataLoaded = false;
    // Player tables holding a loaded record after sign-in, of how many.
    int playerTablesLoaded = 0;
    int playerTables = 0;
    // A/B tests applied to the live design data.
    int abTestsApplied = 0;
    // Server-log uploads and the lines they carried (read at quit).
    int logUploads = 0;
    int logLinesUploaded = 0;
    // The first step that failed, empty when none did.
    std::string failure;
};

// Runs the start-up steps in order, filling `report` (which must outlive the
// routine, as must `options`), then calls engine::Application::Quit() on
// the next frame, once the work handed to the main thread has run.
engine::Routine RunStartup(StartupReport& report, const StartupOptions& options);

} // namespace Valdrenn
