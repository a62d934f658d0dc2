#include "devserver/routes/ArenaRivals.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/MailboxRoutes.h"
#include "devserver/routes/PlayerNames.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/UserDataRoutes.h"

#include <nlohmann/json.hpp>

namespace devserver::routes {

namespace {

using Json = nlohmann::ordered_json;

// The mark of a data folder whose rivals were seeded (arena_settings).
constexpr const char* kSeededKey = "rivals";
// Rivals' item instance ids: one per rival from here, apart from the
// client's random ones only by their use (each is another player's item).
constexpr std::int64_t kFirstRivalItem = 7100;

Json RivalInventory(std::int64_t itemId)
{
    Json body;
    body["uid"] = itemId;
    body["item_id"] = kStarterMailItemId;
    body["ilvl"] = 1;
    body["rarity"] = 0;
    // The lowest roll of the main stat: a rival fights as a new player does.
    body["ms"] = Json{{"rf", 0.0}};
    Json loadout;
    loadout["ln"] = "Arena";
    loadout["ei"] = Json{{"Body", itemId}};
    Json inventory;
    inventory["EquippedItems"] = Json{{"Body", body}};
    inventory["cl"] = Json::array({loadout});
    inventory["defal"] = 0;
    return inventory;
}

}  // namespace

const std::vector<ArenaRival>& ArenaRivals()
{
    static const std::vector<ArenaRival> rivals = {
        {"Harrow", 960, 1}, {"Ysolde", 985, 1}, {"Kettrick", 1010, 1}, {"Orla", 1040, 1}};
    return rivals;
}

std::vector<std::int64_t> SeedArenaRivals(DevServer& server)
{
    Database& db = server.Db();
    if (!db.Query("SELECT 1 FROM arena_settings WHERE key = ?1", {std::string(kSeededKey)}).empty()) return {};
    std::vector<std::int64_t> ids;
    const std::string now = FormatIsoUtc(server.Now());
    for (const ArenaRival& rival : ArenaRivals()) {
        // No device or provider id: sign-in never reaches the account.
        db.Execute("INSERT INTO \"user\" (platform, role, created_at, updated_at) VALUES ('server', 'Member', ?1, ?1)",
            {now});
        const std::int64_t id = db.LastInsertRowId();
        // A name a player took first leaves the rival its default one.
        (void)ChangePlayerName(db, id, rival.Name, now);
        ids.push_back(id);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const ArenaRival& rival = ArenaRivals()[i];
        Json user;
        user["lvl"] = rival.Level;
        SetPlayerTable(server, ids[i], "user_data", user.dump(), 1);
        SetPlayerTable(server, ids[i], "user_inventory", RivalInventory(kFirstRivalItem + static_cast<std::int64_t>(i)).dump(), 1);
        SetArenaRating(server, ids[i], rival.Rating);
    }
    db.Execute("INSERT INTO arena_settings (key, value) VALUES (?1, ?2)",
        {std::string(kSeededKey), static_cast<std::int64_t>(ids.size())});
    return ids;
}

}  // namespace devserver::routes
