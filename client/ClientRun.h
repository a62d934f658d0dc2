// One run of the headless client: picks the game server (an embedded dev
// server unless told otherwise), boots the first scene, runs the start-up
// road until it quits through the game manager's quit path, and reports.
#pragma once

#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/StartupDriver.h"
#include "client/roads/Roads.h"
#include "platform/engine/Application.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {
class DevServer;
}

namespace Valdrenn {

struct ClientOptions {
    // Fixed-step frames (1/60 s each, no waiting) when above 0; otherwise
    // real-time frames bounded by timeoutSeconds. A run that plays roads or
    // a stage always runs unpaced (one fixed step per frame, at most
    // `frames` of them when above 0), bounded by timeoutSeconds of wall
    // clock; waits on sockets are then bounded in wall-clock time too.
    std::int64_t frames = 0;
    double timeoutSeconds = 60.0;
    // Folder of the device key-value store; empty: the engine's default.
    std::string userDir;
    // An external game server's base URL. Every road signs in as the
    // device's guest through "login_platform".
    std::string serverUrl;
    // A dev server of the caller's (tests): the client uses it.
    devserver::DevServer* server = nullptr;
    // Data folder of the embedded dev server; empty: "devserver" in the
    // user's data folder, beside the device store, so that the account's
    // progress lasts from run to run.
    std::string dataDir;
    // Played once the player's data has loaded and the start of play has
    // settled, before the road quits (after the stage road when one is
    // asked for).
    std::function<engine::Routine()> afterLoad;
    // The stage road played after sign-in, when `stage.play`.
    StageRunOptions stage;
    // The player roads played after it (names as ParseRoadList gives them;
    // "all" expands once the design data is there), and their allowance.
    std::vector<std::string> roads;
    RoadOptions roadOptions;
    // Wall-clock seconds the road waits for the start of play to settle
    // (each time: after sign-in and after the stage road's return to the
    // hub), and for the pending saves before it quits.
    double startOfPlaySeconds = 60.0;
    double quitSaveWaitSeconds = 20.0;
};

struct ClientResult {
    StartupReport report;
    engine::RunSummary run;
    // The server's base URL with secrets removed.
    std::string server;
    // Which server and which sign-in the run used, for the summary.
    std::string road;
    bool ok = false;
    // The game manager's quit path stopped the framework (the run did not
    // need the fallback).
    bool frameworkStoppedByQuit = false;
    // The stage road's options and what it did (played stays false without it).
    StageRunOptions stageOptions;
    StageRunReport stage;
    // The start of play after sign-in (ran: the road got that far).
    bool startOfPlayRan = false;
    StartOfPlayReport startOfPlay;
    // The player roads, in the order played.
    std::vector<RoadOutcome> roads;
    // A road or stage the design data does not have: the run stopped before
    // sign-in, nothing saved (the executable exits with status 2).
    std::string badInput;
    // The wall-clock limit ended the run.
    bool timedOut = false;
    // The wait for the pending saves before quitting (waited: it ran).
    bool savesWaited = false;
    PendingSavesWait savesAtQuit;

    // The one-line summary the executable prints.
    std::string SummaryLine() const;
};

// True for a host with optional port, as a URL carries it, on this machine:
// "localhost" and its subdomains, 127.0.0.0/8 and [::1].
bool IsLoopbackHost(std::string_view host);

// Main thread; one run at a time.
ClientResult RunClient(const ClientOptions& options);

} // namespace Valdrenn
