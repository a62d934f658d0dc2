// Hub rules for world-map events: the running events and each account's
// node progress, answered to the asking connection only.
#include "devserver/hub/HubService.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "platform/net/HubProtocol.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"
#include "webapi/Websocket/WSRecords.h"

#include <charconv>

namespace devserver::hub {

namespace net = engine::net::hub;
namespace ws = HalvaneWebAPIShared::Websocket;
using engine::serializer::Json;

namespace {

engine::serializer::JsonOptions EventJson()
{
    engine::serializer::JsonOptions options;
    options.includeNull = false;
    return options;
}

} // namespace

bool HubService::SetWorldMapEvent(std::int64_t userId, const std::string& recordJson)
{
    ws::WSWorldMapEvent record;
    try {
        record = engine::serializer::FromJson<ws::WSWorldMapEvent>(engine::serializer::ParseJsonText(recordJson),
                                                                   EventJson());
    } catch (const std::exception&) {
        return false;
    }
    if (userId == 0) {
        const std::string stored = engine::serializer::ToJson(record, EventJson()).dump();
        _server.Db().Execute("INSERT OR REPLACE INTO hub_worldmap_event(id, record) VALUES(?1, ?2)",
                             {static_cast<std::int64_t>(record.Id), stored});
    } else {
        _server.Db().Execute(
            "INSERT OR REPLACE INTO hub_worldmap_event_progress(user_id, event_instance_id, data) VALUES(?1, ?2, ?3)",
            {userId, static_cast<std::int64_t>(record.Id), record.Data.value_or("[]")});
    }
    return true;
}

std::string HubService::WorldMapEvents(const HubPeer& peer, const std::optional<std::string>& wanted)
{
    std::optional<std::int64_t> only;
    if (wanted) {
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(wanted->data(), wanted->data() + wanted->size(), id);
        if (error != std::errc() || end != wanted->data() + wanted->size())
            throw net::HubProtocolError("a world-map event request names an event by its decimal id");
        only = id;
    }
    const auto rows = only ? _server.Db().Query("SELECT record FROM hub_worldmap_event WHERE id = ?1", {*only})
                           : _server.Db().Query("SELECT record FROM hub_worldmap_event ORDER BY id");
    std::vector<ws::WSWorldMapEvent> events;
    for (const auto& row : rows) {
        auto event = engine::serializer::FromJson<ws::WSWorldMapEvent>(
            engine::serializer::ParseJsonText(AsText(row[0])), EventJson());
        // The asking account's own progress, never another's.
        const auto progress = _server.Db().Query(
            "SELECT data FROM hub_worldmap_event_progress WHERE user_id = ?1 AND event_instance_id = ?2",
            {peer.UserId, static_cast<std::int64_t>(event.Id)});
        if (!progress.empty()) event.Data = AsText(progress[0][0]);
        events.push_back(std::move(event));
    }
    return engine::serializer::ToJson(events, EventJson()).dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace devserver::hub
