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

// Creates the news table and registers the paths (the account table is the
// sign-in routes'). Called once by the server's constructor.
void RegisterAccountRoutes(DevServer& server);

// Test set-up: the news text of a platform (added or replaced).
void SetNews(DevServer& server, const std::string& platform, const std::string& text);

} // namespace routes
} // namespace devserver
