// The player-table paths of the dev server. Each table is one row per player
// (table "player_tables": content JSON text, version, time of the last write,
// digest), loaded with a GET and saved with a form POST:
//
//   GET  <path>  -> the row as HalvaneWebAPIShared::Dto::VelkoBaseUserData
//                   {"id", "data", "version", "updated_at", "hash"}; a player
//                   without a row gets data null, version 0, the digest of "0"
//                   and the earliest time as updated_at. Query "zlib=1",
//                   "zstd=1" or "lz4=1" asks for a compressed body (Base64 of
//                   the compressed bytes, with the header of that name = "1").
//   POST <path>  form "data" (plain or, with "zlib"/"lz4"/"zstd" = "1",
//                compressed Base64), "hash" (digest of the posted text),
//                "version" (the stored version + 1), "updated_at", "partial"
//                ("1": data is a difference merged member by member into the
//                stored object; otherwise it replaces it) -> the new version.
//
// A save is stored exactly as posted or refused: content longer than
// kMaxTableContent (plain, or once decompressed, which stops there) gets 413;
// content that is not a JSON object, holds a key twice in one object, or a
// number the stored form cannot keep as written (an integer past 64 bits, -0,
// a float out of range) gets 400; so does a version at 2147483647, the
// largest a row can hold, since no save could follow it.
//
// Digest: lower-case hexadecimal MD5 of the ROT13 of the text. Every path is
// protected by the session and token check. Paths and tables:
//   v2/user/dataV2 user_data, v2/user/talentV2 user_talent,
//   v2/user/mailboxV2 user_mailbox, v2/user/quest_dataV2 user_quest_data,
//   v2/user/game_eventV2 user_game_event, v2/user/inventoryV2 user_inventory,
//   v2/user/craftV2 user_craft and v2/user/dimensionV2 user_dimension
//   (the arena's "v2/user/arena/me" is an arena path, UserArenaRoutes.h).
#pragma once

#include "webapi/Dto/VelkoBaseUserData.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

class Database;
class DevServer;
struct Request;
struct Response;

namespace routes {

// The longest table content the server stores (bytes of JSON text).
inline constexpr std::size_t kMaxTableContent = std::size_t{8} * 1024 * 1024;

// Why posted content cannot be stored as posted (see above), or none.
std::optional<std::string> ContentRefusal(const std::string& text);

// The saved content of one of the player's tables ("user_data") as an
// object; an empty object when none is saved or it is not one. Other
// players' snapshots (arena, squad mates, profiles) are built from these.
nlohmann::ordered_json SavedTableObject(Database& db, std::int64_t userId, const std::string& table);

// Creates the table and registers the paths. Called once by the server's
// constructor.
void RegisterUserDataRoutes(DevServer& server);

// Test set-up and checks: writes or reads the row of `table` ("user_data")
// for the user (none without a stored row). SetPlayerTable stores the
// digest of `data`.
void SetPlayerTable(DevServer& server, std::int64_t userId, const std::string& table,
    const std::optional<std::string>& data, std::int64_t version);
std::optional<HalvaneWebAPIShared::Dto::VelkoBaseUserData> GetPlayerTable(DevServer& server, std::int64_t userId, const std::string& table);

// Compresses an answer body as the request's query asks ("lz4", "zstd" or
// "zlib" = "1"; the first of these wins), marking it with the header of that
// name; other answers pass unchanged.
Response CompressAsAsked(Response response, const Request& request);

// The digest of a table's text as client and server compute it.
std::string TableDigest(const std::string& text);

} // namespace routes
} // namespace devserver
