// The dev server's account-linking and news paths, behind the session and
// token check:
//
//   POST v2/user/link_account (form "login_type", "data", "platform",
//       "editor"; Facebook also "fb_token") -> {"AccountId", "Succeed"}.
//       The provider account is verified as sign-in verifies it (a provider
//       token naming the subject; the device id for Guest; the Facebook user
//       id only with a token naming it) and linked to the caller's account.
//       An account id already linked to another account, a provider the
//       caller already has linked under another id, or a credential that
//       does not verify answers Succeed false and changes nothing.
//   GET v2/game/news?platform=<name> -> {"data": the platform's news text};
//       404 when none is kept for it.
#pragma once

#include <string>

namespace devserver {

class DevServer;

namespace routes {

// Creates the news table, gives the client's platform its built-in news
// text unless it has one already (kBuiltInNews), and registers the paths
// (the account table is the sign-in routes'). Called once by the server's
// constructor.
void RegisterAccountRoutes(DevServer& server);

// The news text the server starts with for "android".
inline constexpr const char* kBuiltInNews =
    "Welcome to Valdrenn! The frost gates of the north are open: new contracts wait on the board, "
    "and the season pass brings fresh rewards every tier.";

// Test set-up: the news text of a platform (added or replaced), or none.
void SetNews(DevServer& server, const std::string& platform, const std::string& text);
void ClearNews(DevServer& server, const std::string& platform);

} // namespace routes
} // namespace devserver
