// Player names: the one source the REST paths, the hub and chat name players
// by. A chosen name is written by "POST v2/user/name" into the account
// ("user".name) and into the name table (player_names) in one transaction;
// a player without one is "Player<id>", a form no player may choose.
// Chosen names are unique in any letter case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

class Database;

namespace routes {

// The name the player is shown by: the chosen name (the name table, else an
// account name from before it was kept there), else "Player<id>".
std::string PlayerName(Database& db, std::int64_t userId);

// The one player shown by `name` (letter case as written): the holder of
// that chosen name, or for "Player<id>" that player while it has chosen
// none. None when nobody is shown so, or when older data gives the name to
// more than one account (nobody is picked by chance).
std::optional<std::int64_t> PlayerByName(Database& db, std::string_view name);

// Whether `name` has the form of a default name: "player" and decimal
// digits, in any letter case.
bool IsDefaultName(std::string_view name);

// The name with the letters of the scripts names may use folded to one
// case, for comparisons without regard to case.
std::string FoldedName(std::string_view name);

enum class NameChange { Stored, Invalid, Reserved, Taken };

// Checks and stores a chosen name: the client's rule (IsValidUserName), not
// a default name's form, not another player's name in any letter case.
// Stores nothing unless Stored.
NameChange ChangePlayerName(Database& db, std::int64_t userId, const std::string& name, const std::string& now);

} // namespace routes
} // namespace devserver
