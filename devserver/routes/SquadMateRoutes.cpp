// Players' current builds as the squad-mate and profile snapshots carry
// them, rebuilt on every call from the saved tables: the equipped items of
// the inventory, the selected skills and runes, the skin and pet choices
// with their records, the levels, the paragon points and the name.
// "v2/user/squad/infoV2/{id}" answers a squad mate's only to a member of
// the same squad (the caller included).
#include "devserver/routes/PlayerBuilds.h"
#include "devserver/routes/SquadRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/UserDataRoutes.h"

#include <nlohmann/json.hpp>

#include <string>

namespace devserver::routes {

namespace {

using Json = nlohmann::ordered_json;

// The last parameter is a pointer to one of the JSON type tests, such as is_array. A key that is
// missing or holds another type is left out of the target, so a damaged save cannot put a wrong
// type into the snapshot.
void CopyIf(const Json& from, const char* fromKey, Json& to, const char* toKey, bool (Json::*is)() const noexcept)
{
    const auto it = from.find(fromKey);
    if (it != from.end() && ((*it).*is)()) to[toKey] = *it;
}

// The record of `list` whose `idKey` equals `id`, or null.
Json FindRecord(const Json& user, const char* listKey, const char* idKey, const Json& id)
{
    const auto list = user.find(listKey);
    // The integer test on the id also matters for the search below: an entry without the id key
    // yields null there, and a null id would match it.
    if (list == user.end() || !list->is_array() || !id.is_number_integer()) return nullptr;
    for (const Json& entry : *list) {
        // is_object is tested first because value() throws on other JSON types. The first match
        // wins when an id occurs twice.
        if (entry.is_object() && entry.value(idKey, Json()) == id) return entry;
    }
    return nullptr;
}

// user_id is the primary key of squad_members, so the first row is the only one.
std::optional<std::int64_t> SquadOfUser(Database& db, std::int64_t userId)
{
    const auto rows = db.Query("SELECT squad_id FROM squad_members WHERE user_id = ?1", {userId});
    if (rows.empty()) return std::nullopt;
    return AsInt(rows[0][0]);
}

}  // namespace

// Reads the two saved tables and copies selected keys under the snapshot's own names, for example
// "par_att" as "pattri" and "sel_ac" as "ac". Nothing is written back or kept between calls.
nlohmann::ordered_json PlayerBuildSnapshot(DevServer& server, std::int64_t userId)
{
    // The code below calls value() on this result, which throws for anything but a JSON object.
    const Json user = SavedTableObject(server.Db(), userId, "user_data");
    const Json inventory = SavedTableObject(server.Db(), userId, "user_inventory");

    Json snapshot;
    snapshot["id"] = userId;
    snapshot["user_id"] = userId;
    const std::string name = PlayerNameOf(server, userId);
    if (!name.empty()) snapshot["name"] = name;
    // The level is always present, and is 1 when the save has none or holds it as another type,
    // such as the text "12". The contains test must come first, since operator[] on a const object
    // requires the key to exist.
    snapshot["lvl"] = user.contains("lvl") && user["lvl"].is_number_integer() ? user["lvl"] : Json(1);
    CopyIf(user, "plvl", snapshot, "plvl", &Json::is_number_integer);
    CopyIf(user, "par_att", snapshot, "pattri", &Json::is_object);
    CopyIf(user, "sel_ac", snapshot, "ac", &Json::is_array);
    CopyIf(user, "sel_pas", snapshot, "pa", &Json::is_array);
    CopyIf(user, "sel_aru", snapshot, "aru", &Json::is_array);
    CopyIf(user, "sel_pru", snapshot, "pru", &Json::is_array);
    CopyIf(user, "csk", snapshot, "skin", &Json::is_number_integer);
    CopyIf(user, "pet", snapshot, "pet", &Json::is_number_integer);
    // The saved choice is an id into the list of records: with "csk" 3 the entry of "sk_data"
    // whose "s_id" is 3 is attached. Without a match the key is left out, while "skin" still
    // carries the number. The pet below works the same way.
    if (Json skin = FindRecord(user, "sk_data", "s_id", user.value("csk", Json())); !skin.is_null())
        snapshot["skin_data"] = std::move(skin);
    if (Json pet = FindRecord(user, "pet_data", "p_id", user.value("pet", Json())); !pet.is_null())
        snapshot["pet_data"] = std::move(pet);
    Json items = Json::object();
    if (const auto equipped = inventory.find("EquippedItems"); equipped != inventory.end() && equipped->is_object()) {
        // Slots that hold no object are skipped: with three slots of which one is null, "items"
        // has two entries and "item_len" is 2.
        for (const auto& [slot, item] : equipped->items())
            if (item.is_object()) items[slot] = item;
    }
    // The size must be taken before the next line moves the items away.
    snapshot["item_len"] = items.size();
    snapshot["items"] = std::move(items);
    snapshot["updated_at"] = FormatIsoUtc(server.Now());
    return snapshot;
}

namespace {

// Takes the mate's id from the end of the path, checks that both players share a squad and answers
// with the mate's build.
Response SquadMateInfo(DevServer& server, const Request& request)
{
    const auto slash = request.Path.rfind('/');
    const std::string text = slash == std::string::npos ? std::string() : request.Path.substr(slash + 1);
    std::int64_t mateId = 0;
    try {
        std::size_t used = 0;
        mateId = std::stoll(text, &used);
        // stoll stops at the first character that is no digit, so "12ab" would pass as 12;
        // comparing the used length, 2, with the full length, 4, catches it. The throw lands in
        // the handler below, as do the exceptions stoll raises for an empty or too large number.
        if (used != text.size()) throw std::invalid_argument(text);
    } catch (const std::exception&) {
        return Response::Envelope(400, "The squad mate id is not a number.");
    }
    Database& db = server.Db();
    const std::optional<std::int64_t> mine = SquadOfUser(db, request.UserId);
    // The first test is needed because two players without a squad would compare as equal. A mate
    // without a squad differs from the caller's squad and is refused in the same way as a
    // stranger.
    if (!mine || SquadOfUser(db, mateId) != mine) {
        return Response::Envelope(403, "Only members of the same squad read a squad mate's build.");
    }
    return Response::Json(PlayerBuildSnapshot(server, mateId));
}

}  // namespace

void RegisterSquadMateRoutes(DevServer& server)
{
    server.Route("GET", kSquadMateInfoPath, [&server](const Request& r) { return SquadMateInfo(server, r); });
}

}  // namespace devserver::routes
