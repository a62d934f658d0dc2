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
//
// Every account that sign-in creates gets the starter mail (StarterMail):
// two weapon bodies of the built-in design data and some gold, as a mailbox
// entry that expires kStarterMailDays after the account was made.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace devserver {

class Database;
class DevServer;

namespace routes {

inline constexpr const char* kRemoteMailPath = "v2/user/mailbox/remote";
inline constexpr std::size_t MaxClaimIds = 1000;
inline constexpr const char* kStarterMailName = "Welcome to Valdrenn";
inline constexpr int kStarterMailDays = 7;
// The design data's item the starter mail's bodies are made of, and its gold.
inline constexpr std::int64_t kStarterMailItemId = 611;
inline constexpr std::int64_t kStarterMailGold = 250;

// Creates the table and registers both paths. Called once by the server's
// constructor.
void RegisterMailboxRoutes(DevServer& server);

// Test set-up: puts a mail (the JSON text of one mailbox entry, stored as
// given) for `userId`; its id. There is no HTTP path for this.
std::int64_t AddRemoteMail(DevServer& server, std::int64_t userId, const std::string& data);

// The starter mail's entry text for a mail sent at `now`: its two items
// get fresh random instance ids.
std::string StarterMail(std::chrono::system_clock::time_point now);

// Puts the starter mail for a new account, inside the caller's transaction;
// its id. Called by sign-in when it creates the account.
std::int64_t SendStarterMail(Database& db, std::int64_t userId, std::chrono::system_clock::time_point now);

// Whether the mail has been claimed (false for an unknown id).
bool RemoteMailDelivered(DevServer& server, std::int64_t mailId);

} // namespace routes
} // namespace devserver
