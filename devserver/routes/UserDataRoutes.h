// The player-table paths of the dev server. Each table is one row per player
// (table "player_tables": content JSON text, version, time of the last write,
// digest), loaded with a GET and saved with a form POST:
//
//   GET  <path>  -> the row as HalvaneWebAPIShared::Dto::VelkoBaseUserData
//                   {"id", "data", "version", "updated_at", "hash"}; a player
//                   without a row gets data null, version 0, the digest of "0"
//                   and the earliest time as updated_at. Query "zlib=1" or
//                   "lz4=1" asks for a compressed body.
//   POST <path>  form "data" (plain or, with "zlib"/"lz4" = "1", compressed
//                Base64), "hash" (digest of the posted text), "version" (the
//                stored version + 1), "updated_at", "partial" ("1": data is a
//                difference merged into the stored object) -> the new version.
//
// Digest: lower-case hexadecimal MD5 of the ROT13 of the text. Every path is
// protected by the session and token check. Paths so far: "v2/user/dataV2"
// (table "user_data").
#pragma once

#include "webapi/Dto/VelkoBaseUserData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

class DevServer;

namespace routes {

// Creates the table and registers the paths. Called once by the server's
// constructor.
void RegisterUserDataRoutes(DevServer& server);

// Test set-up and checks: writes or reads the row of `table` ("user_data")
// for the user (none without a stored row). SetPlayerTable stores the
// digest of `data`.
void SetPlayerTable(DevServer& server, std::int64_t userId, const std::string& table,
    const std::optional<std::string>& data, std::int64_t version);
std::optional<HalvaneWebAPIShared::Dto::VelkoBaseUserData> GetPlayerTable(DevServer& server, std::int64_t userId, const std::string& table);

// The digest of a table's text as client and server compute it.
std::string TableDigest(const std::string& text);

} // namespace routes
} // namespace devserver
