/*
 * Resolves names to players and back, and stores new names. A name is looked for in player_names
 * first, then in the account row, and last derived from the id, in both directions. Lookups
 * compare names exactly, while ChangePlayerName compares folded forms, so two names differing only
 * in case can't both be chosen. The folding is done here by code point because SQLite's built-in
 * case handling covers ASCII only.
 */
#include "devserver/routes/PlayerNames.h"

#include "devserver/Database.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "devserver/routes/LoginRoutes.h"
#include "platform/engine/ui/Controls.h"

#include <charconv>

namespace devserver::routes {

namespace {

// True for first, first + 2 and so on up to last: the capitals of a block where each is followed
// by its small letter.
bool InPairs(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last && (c - first) % 2 == 0; }

// The lower-case form of a letter of the scripts IsLetter takes (Latin with
// its supplement and extensions, Greek, Cyrillic; kana, CJK and Hangul have
// no case); other code points stay.
char32_t LowerLetter(char32_t c)
{
    // 0xD7 is the multiplication sign, which sits among the capitals but has no case.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c == 0x17F) return 's';
    if (c == 0x130) return 'i';
    // Latin Extended-A and -B: capitals and small letters side by side.
    if (InPairs(c, 0x100, 0x12E) || InPairs(c, 0x132, 0x136) || InPairs(c, 0x14A, 0x176) || InPairs(c, 0x1DE, 0x1EE)
        || InPairs(c, 0x1F8, 0x21E) || InPairs(c, 0x222, 0x232) || InPairs(c, 0x246, 0x24E) || c == 0x1F4)
        return c + 1;
    // In these ranges the capitals are the odd code points, so they can't join the even ranges
    // above: 0x139 maps to 0x13A.
    if (InPairs(c, 0x139, 0x147) || InPairs(c, 0x179, 0x17D) || InPairs(c, 0x1CD, 0x1DB)) return c + 1;
    // These digraphs have three forms in a row, capital, title case and small: 0x1C4 moves by 2
    // and 0x1C5 by 1, both reaching 0x1C6.
    if (c == 0x1C4 || c == 0x1C5 || c == 0x1C7 || c == 0x1C8 || c == 0x1CA || c == 0x1CB || c == 0x1F1 || c == 0x1F2)
        return (c == 0x1C4 || c == 0x1C7 || c == 0x1CA || c == 0x1F1) ? c + 2 : c + 1;
    // Greek.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    // Both small sigmas must fold alike, or a name ending in a capital sigma would not match its
    // usual lower-case spelling.
    if (c == 0x3C2) return 0x3C3; // final sigma
    if (InPairs(c, 0x3D8, 0x3EE)) return c + 1;
    // Cyrillic.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (InPairs(c, 0x460, 0x480) || InPairs(c, 0x48A, 0x4BE) || InPairs(c, 0x4D0, 0x52E)) return c + 1;
    if (c == 0x4C0) return 0x4CF;
    if (InPairs(c, 0x4C1, 0x4CD)) return c + 1;
    return c;
}

std::optional<std::int64_t> OnlyOne(const std::vector<Database::Row>& rows)
{
    if (rows.size() != 1) return std::nullopt;
    return AsInt(rows[0][0]);
}

} // namespace

std::string FoldedName(std::string_view name)
{
    std::string folded;
    for (char32_t c : engine::ui::DecodeUtf8(std::string(name))) folded += engine::ui::EncodeUtf8(LowerLetter(c));
    return folded;
}

bool IsDefaultName(std::string_view name)
{
    constexpr std::string_view prefix = "player";
    // The bare word without digits is not a default name.
    if (name.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (static_cast<char>(LowerLetter(static_cast<unsigned char>(name[i]))) != prefix[i]) return false;
    return name.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

std::string PlayerName(Database& db, std::int64_t userId)
{
    auto rows = db.Query("SELECT name FROM player_names WHERE user_id = ?1", {userId});
    if (rows.empty() || AsText(rows[0][0]).empty())
        rows = db.Query("SELECT name FROM \"user\" WHERE id = ?1 AND name IS NOT NULL AND name != ''", {userId});
    return rows.empty() ? "Player" + std::to_string(userId) : AsText(rows[0][0]);
}

std::optional<std::int64_t> PlayerByName(Database& db, std::string_view name)
{
    const std::string text(name);
    // No match or several matches both fall through to the account names.
    if (const auto chosen = OnlyOne(db.Query("SELECT user_id FROM player_names WHERE name = ?1", {text}))) return chosen;
    // Accounts with a row in player_names are left out, since the name in their account row may
    // not be the one they are shown by.
    const auto older = db.Query(
        "SELECT id FROM \"user\" WHERE name = ?1 AND id NOT IN (SELECT user_id FROM player_names)", {text});
    if (!older.empty()) return OnlyOne(older);
    if (name.starts_with("Player") && IsDefaultName(name)) {
        std::int64_t id = 0;
        const std::string_view digits = name.substr(6);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
        // Comparing with the name actually shown rejects other spellings of the number and players
        // who chose a name: "Player042" parses to 42, whose default is "Player42", so it finds
        // nobody.
        if (error == std::errc() && end == digits.data() + digits.size() && PlayerName(db, id) == text) return id;
    }
    return std::nullopt;
}

NameChange ChangePlayerName(Database& db, std::int64_t userId, const std::string& name, const std::string& now)
{
    if (!IsValidUserName(name)) return NameChange::Invalid;
    if (IsDefaultName(name)) return NameChange::Reserved;
    const std::string key = FoldedName(name);
    NameChange result = NameChange::Stored;
    // The search for a clash and the writes share one transaction, so no other writer can take the
    // name in between. Leaving the lambda early skips all three writes.
    db.Transaction([&](Database& tx) {
        // Every other player's name, chosen or from older data, in any case.
        const auto others = tx.Query(
            "SELECT name FROM player_names WHERE user_id != ?1 "
            "UNION ALL SELECT name FROM \"user\" WHERE id != ?1 AND name IS NOT NULL",
            {userId});
        // The player's own rows are excluded by the query, so changing only the case of one's own
        // name is allowed.
        for (const auto& row : others) {
            if (FoldedName(AsText(row[0])) == key) {
                result = NameChange::Taken;
                return;
            }
        }
        tx.Execute("UPDATE \"user\" SET name = ?1, updated_at = ?2 WHERE id = ?3", {name, now, userId});
        tx.Execute("INSERT INTO player_names (user_id, name) VALUES (?1, ?2) "
                   "ON CONFLICT(user_id) DO UPDATE SET name = excluded.name",
            {userId, name});
        RenameOnBoards(tx, userId, name);
    });
    return result;
}

} // namespace devserver::routes
