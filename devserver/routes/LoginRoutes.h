// Sign-in and the user name on the dev server. Accounts live in the table
// "user" of the server's SQLite file; sessions and tokens are issued by
// DevServer::IssueSession, which stores only their hashes.
//
//   POST login_platform (public), form fields:
//     "udid"        required, the device id (1..kMaxUdid bytes)
//     "login_type"  required: "Guest", "Google", "GameCenter", "Apple",
//                   "Facebook" ("Editor" is known and always refused)
//     "version", "platform", "installerName", "installerMode",
//     "identifier", "displayName", "apple_user", "apple_email",
//     "apple_scopes", "apple_user_quick", "fb_user_id", "fb_graph_domain",
//     "fb_permissions", "login_only": optional, at most kMaxField bytes
//     "token", "fb_token": optional, at most kMaxToken bytes
//   -> the HalvaneWebAPIShared::Dto::User record with "session", "token" and
//      "server_time".
//
//   Guest: the account of the device id, created on its first sign-in.
//   Google, GameCenter: "token" in the development-only provider form of
//     platform/services/DevProviderCredentials.h names the account.
//   Apple: "token" names the Apple user and must match "apple_user"; with
//     "apple_user_quick" = "true" no token is needed, but only the device
//     that linked that Apple user is let in.
//   Facebook: "fb_token" names the Facebook user and must match
//     "fb_user_id"; with "login_only" = "1" no token is needed, but only
//     from the device that linked that user.
//   A new account starts with all its player tables empty (no rows) and
//   the starter mail waiting (MailboxRoutes.h).
//   A form without udid, with an unknown login type or a field over its
//   limit: 400 and nothing is created. Credentials that do not verify: 401
//   "Invalid login".
//
//   POST v2/user/name (session), form "displayName": letters and digits, no
//   digit first, 3 to kMaxName characters, not "guest" in any letter case
//   (the client's rule), not of the form "Player<digits>" kept for players
//   without a name, not another player's name in any letter case
//   (routes/PlayerNames.h) -> the updated User (without session and token).
//   A refused name: 400 and the stored name stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

class DevServer;

namespace routes {

inline constexpr std::size_t kMaxUdid = 128;
inline constexpr std::size_t kMaxField = 256;
inline constexpr std::size_t kMaxToken = 4096;
inline constexpr std::size_t kMaxName = 24;

// Creates the account table and registers the two paths.
void RegisterLoginRoutes(DevServer& server);

// The user-name rule shared with the client.
bool IsValidUserName(const std::string& name);

// For tests: the account signed in from this device as a guest, if any.
std::optional<std::int64_t> GuestAccountOf(DevServer& server, const std::string& udid);

} // namespace routes
} // namespace devserver
