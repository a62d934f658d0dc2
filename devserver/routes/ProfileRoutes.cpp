#include "devserver/routes/PlayerBuilds.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"

#include <string>

namespace devserver::routes {

namespace {

using Json = nlohmann::ordered_json;

Json SavedUserData(Database& db, std::int64_t userId)
{
    const auto rows = db.Query("SELECT data FROM player_tables WHERE user_id = ?1 AND table_name = 'user_data'", {userId});
    if (rows.empty()) return Json::object();
    Json parsed = Json::parse(AsText(rows[0][0]), nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

Response ProfileInfo(DevServer& server, const Request& request)
{
    const std::string text = request.Param("id").value_or("");
    std::int64_t userId = 0;
    try {
        std::size_t used = 0;
        userId = std::stoll(text, &used);
        if (used != text.size()) throw std::invalid_argument(text);
    } catch (const std::exception&) {
        return Response::Envelope(400, "The player id is missing or not a number.");
    }
    // Known: signed up, named or with saved tables.
    if (server.Db().Query("SELECT 1 FROM \"user\" WHERE id = ?1 UNION SELECT 1 FROM player_names WHERE user_id = ?1 "
                          "UNION SELECT 1 FROM player_tables WHERE user_id = ?1",
            {userId}).empty()) {
        return Response::Envelope(404, "Unknown player.");
    }
    Json profile = PlayerBuildSnapshot(server, userId);
    // The pass and statistics figures are stored under the same keys.
    const Json user = SavedUserData(server.Db(), userId);
    for (const char* key : {"sps", "spu", "spu_a", "spp", "time", "st_br", "st_ibc", "st_bc", "st_zk", "st_dd", "st_dt",
             "st_ct", "st_sf"}) {
        const auto it = user.find(key);
        if (it != user.end() && (it->is_number() || it->is_boolean())) profile[key] = *it;
    }
    return Response::Json(profile);
}

}  // namespace

void RegisterProfileRoutes(DevServer& server)
{
    server.Route("GET", kProfileInfoPath, [&server](const Request& r) { return ProfileInfo(server, r); });
}

}  // namespace devserver::routes
