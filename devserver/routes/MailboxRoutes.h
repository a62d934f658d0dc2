// The server's own mails to a player, kept in SQLite per player (table
// user_remote_mail). A mail is listed until it is claimed; claiming marks it
// delivered, so one mail becomes one mailbox entry only once. Both paths
// read and change only the signed-in player's mails.
//
//   GET  v2/user/mailbox/remote  -> [{"id", "data"}] the player's undelivered
//                                   mails, oldest first (compressed as asked)
//   POST v2/user/mailbox/remote  form "data" = JSON array of mail ids
//                                -> [{"id", "data"}] those of the player's
//                                   undelivered mails among them, in the
//                                   order asked, now marked delivered; ids of
//                                   other players' mails give nothing
//
// A "data" that is not a JSON array of at most MaxClaimIds integers is
// answered 400 and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace devserver {

class DevServer;

namespace routes {

inline constexpr const char* kRemoteMailPath = "v2/user/mailbox/remote";
inline constexpr std::size_t MaxClaimIds = 1000;

// Creates the table and registers both paths. Called once by the server's
// constructor.
void RegisterMailboxRoutes(DevServer& server);

// Test set-up: puts a mail (the JSON text of one mailbox entry, stored as
// given) for `userId`; its id. There is no HTTP path for this.
std::int64_t AddRemoteMail(DevServer& server, std::int64_t userId, const std::string& data);

// Whether the mail has been claimed (false for an unknown id).
bool RemoteMailDelivered(DevServer& server, std::int64_t mailId);

} // namespace routes
} // namespace devserver
