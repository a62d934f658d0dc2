// The game server's route table: every path the dev server serves, registered
// by one function that every DevServer runs (tests, the server the client
// embeds and the stand-alone valdrenn-devserver), so that a path added here
// is served by all of them.
//
//   GET  v2/game/time   the server clock (public)
//   game-manager paths  routes/GameRoutes.h
//   player tables       routes/UserDataRoutes.h
//   server mails        routes/MailboxRoutes.h
//   design-data patch   routes/PatchRoutes.h (public), from GameDataDir
//   POST dev/session    only with DevSessions (see below)
//
// The development session path stands in for the sign-in a real server
// offers, so that a client run against a stand-alone local server gets the
// session the embedded road creates directly. It is registered only when
// asked for; otherwise the path does not exist (404).
//
//   POST dev/session  form "user_id" (default 1)
//        -> {"ssid", "token", "user_id", "role"}
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace devserver {

class DevServer;

namespace routes {

inline constexpr std::string_view kDevSessionPath = "dev/session";

struct RouteTableOptions {
    // Folder of the served design-data JSON ("<kind>.json" files), or a data
    // folder holding them in gamedata/; empty: the built-in data/gamedata.
    std::filesystem::path GameDataDir;
    // Registers kDevSessionPath.
    bool DevSessions = false;
};

// The folder the patch paths serve for RouteTableOptions::GameDataDir.
std::filesystem::path GameDataFolder(const std::filesystem::path& given);

// Registers every path of the table on `server`. Called once by the server's
// constructor; a test may replace single paths afterwards (DevServer::Route,
// or a PatchRoutes of its own).
void RegisterRoutes(DevServer& server, const RouteTableOptions& options);

} // namespace routes
} // namespace devserver
