// Hub rules for world-map events: the events that run (one instance of each
// always-available template of the design data per period of its duration,
// and those a test stored), each account's node progress, and the results
// of event stages. Every answer goes to the asking connection only.
#include "devserver/hub/HubService.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/Routes.h"
#include "platform/net/HubProtocol.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"
#include "webapi/Websocket/WSRecords.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace devserver::hub {

namespace net = engine::net::hub;
namespace ws = HalvaneWebAPIShared::Websocket;
using engine::serializer::Json;

// The parts of one event template the server needs.
struct WorldMapEventTemplate {
    struct Node {
        // "region,node" of the quest nodes the design names.
        std::vector<std::string> questNodes;
        // Victories after which a node that is no boss stops counting.
        std::int32_t target = 0;
        bool boss = false;
    };
    std::int32_t eventId = 0;
    std::vector<std::int32_t> regions;
    // Length of one period, and also of the window in which results count.
    double seconds = 0.0;
    bool available = false;
    std::vector<Node> nodes;

    // The node's quest node in `region`, or 0 (generic) when it names none there.
    static std::int32_t NodeIdIn(const Node& node, std::int32_t region)
    {
        // With region 3, "4,9" is passed over and "3,17" gives 17. Entries without a comma or
        // without readable numbers are skipped, and the first match wins.
        for (const std::string& id : node.questNodes) {
            const auto comma = id.find(',');
            if (comma == std::string::npos) continue;
            std::int32_t r = 0, n = 0;
            const auto first = std::from_chars(id.data(), id.data() + comma, r);
            const auto second = std::from_chars(id.data() + comma + 1, id.data() + id.size(), n);
            if (first.ec == std::errc() && second.ec == std::errc() && r == region) return n;
        }
        return 0;
    }
};

struct WorldMapEventDesign {
    std::vector<WorldMapEventTemplate> templates;

    // Gives the first template with the id, or null. The pointer refers into `templates`, so it
    // holds only while that vector is unchanged.
    const WorldMapEventTemplate* Find(std::int32_t eventId) const
    {
        for (const WorldMapEventTemplate& t : templates)
            if (t.eventId == eventId) return &t;
        return nullptr;
    }
};

namespace {

// Leaves null fields out of what is written. Reading uses the same options, so both directions
// agree.
engine::serializer::JsonOptions EventJson()
{
    engine::serializer::JsonOptions options;
    options.includeNull = false;
    return options;
}

// Periods of the built-in events count from this moment.
constexpr std::int64_t kPeriodOriginUnixSeconds = 1767225600;  // 2026-01-01T00:00:00Z
// An instance's id: the template's id times this, plus its period (modulo).
constexpr std::int64_t kPeriodsPerTemplate = 100000;
// In ticks of 100 ns, so one second is 1e7 of them in the conversions below.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000;

// Rounds to the nearest tick instead of cutting off: 1.5 becomes 15,000,000 ticks past the Unix
// epoch.
engine::DateTime UtcFromUnixSeconds(double seconds)
{
    return engine::DateTime(kUnixEpochTicks + static_cast<std::int64_t>(std::llround(seconds * 1e7)), engine::DateTimeKind::Utc);
}

double UnixSeconds(std::chrono::system_clock::time_point at)
{
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}

double UnixSeconds(const engine::DateTime& at)
{
    return static_cast<double>(at.Ticks() - kUnixEpochTicks) / 1e7;
}

// The templates of the design data's WorldMapEventManagerData; none when the
// file is missing or does not read (the server then runs no built-in event).
std::shared_ptr<const WorldMapEventDesign> ReadDesign(const std::filesystem::path& folder)
{
    auto design = std::make_shared<WorldMapEventDesign>();
    std::ifstream file(folder / "WorldMapEventManagerData.json");
    if (!file) return design;
    std::stringstream text;
    text << file.rdbuf();
    // The last argument turns parse exceptions off; malformed text gives a discarded value, which
    // the is_object() check below turns into an empty design.
    const nlohmann::json data = nlohmann::json::parse(text.str(), nullptr, false);
    if (!data.is_object() || !data.contains("WorldMapEvents") || !data["WorldMapEvents"].is_array()) return design;
    // A missing key or a value that is no integer reads as 0. So a template without
    // "AvailabilityType" counts as available, while one without "EventId" gets id 0, which
    // RunningWorldMapEvents passes over.
    const auto integer = [](const nlohmann::json& object, const char* key) {
        const auto at = object.find(key);
        return at != object.end() && at->is_number_integer() ? at->get<std::int32_t>() : 0;
    };
    for (const nlohmann::json& event : data["WorldMapEvents"]) {
        if (!event.is_object()) continue;
        WorldMapEventTemplate t;
        t.eventId = integer(event, "EventId");
        // Only templates that are always available run here.
        t.available = integer(event, "AvailabilityType") == 0;
        // Without a numeric duration the template keeps 0 seconds and is read but never run.
        if (const auto seconds = event.find("EventDurationInSeconds"); seconds != event.end() && seconds->is_number())
            t.seconds = seconds->get<double>();
        if (const auto regions = event.find("PickRegionIds"); regions != event.end() && regions->is_array())
            for (const nlohmann::json& region : *regions)
                if (region.is_number_integer()) t.regions.push_back(region.get<std::int32_t>());
        if (const auto nodes = event.find("Nodes"); nodes != event.end() && nodes->is_array()) {
            for (const nlohmann::json& node : *nodes) {
                WorldMapEventTemplate::Node n;
                if (node.is_object()) {
                    n.target = integer(node, "TargetCompletionCount");
                    const auto boss = node.find("IsBoss");
                    n.boss = boss != node.end() && boss->is_boolean() && boss->get<bool>();
                    if (const auto ids = node.find("QuestNodeIds"); ids != node.end() && ids->is_array())
                        for (const nlohmann::json& id : *ids)
                            if (id.is_object() && id.contains("id") && id["id"].is_string())
                                n.questNodes.push_back(id["id"].get<std::string>());
                }
                // Added even when the entry is no object, so that positions here stay those of the
                // design's list; a submitted NodeIndex counts by them.
                t.nodes.push_back(std::move(n));
            }
        }
        design->templates.push_back(std::move(t));
    }
    return design;
}

// Text that does not read counts as no progress; WorldMapEventResult then fills the list up from
// the design.
std::vector<ws::WSWorldMapEventNode> ReadProgress(const std::string& text)
{
    try {
        return engine::serializer::FromJson<std::vector<ws::WSWorldMapEventNode>>(
            engine::serializer::ParseJsonText(text), EventJson());
    } catch (const std::exception&) {
        return {};
    }
}

// The replace handler writes a substitute character for invalid UTF-8, where the default would
// throw.
std::string WriteJson(const auto& value)
{
    return engine::serializer::ToJson(value, EventJson()).dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

// Reads the design on first use and hands out the same one while it is kept. An empty design is
// kept too, so a file that was missing is not looked for at each call.
const WorldMapEventDesign& HubService::WorldMapDesign()
{
    if (!_worldMapDesign) _worldMapDesign = ReadDesign(routes::GameDataFolder(_server.Options().GameDataDir));
    return *_worldMapDesign;
}

// User 0 stores the whole record as an event for every account; any other id stores only the
// record's Data, as that account's progress in the instance. The record is parsed before either
// write, so one that does not read returns false and changes nothing.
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
        _server.Db().Execute("INSERT OR REPLACE INTO hub_worldmap_event(id, record) VALUES(?1, ?2)",
                             {static_cast<std::int64_t>(record.Id), WriteJson(record)});
    } else {
        _server.Db().Execute(
            "INSERT OR REPLACE INTO hub_worldmap_event_progress(user_id, event_instance_id, data) VALUES(?1, ?2, ?3)",
            {userId, static_cast<std::int64_t>(record.Id), record.Data.value_or("[]")});
    }
    return true;
}

// Builds the list in three layers whose order matters: built-in events, then stored ones, which
// may replace them, then the account's progress. Because progress comes last, it also overrides
// the Data of a stored event.
std::vector<ws::WSWorldMapEvent> HubService::RunningWorldMapEvents(std::int64_t userId)
{
    std::vector<ws::WSWorldMapEvent> events;
    // The built-in events: each always-available template runs one instance
    // per period of its duration, on a region of its list in turn, starting
    // without progress.
    const double now = UnixSeconds(_server.Now());
    for (const WorldMapEventTemplate& t : WorldMapDesign().templates) {
        // These checks guard the arithmetic below: a duration of 0 would divide by zero, and so
        // would the modulo by an empty region list.
        if (!t.available || t.seconds < 1.0 || t.regions.empty() || t.eventId <= 0) continue;
        // With a duration of 86400 s and a clock 200000 s past the origin, 2.31 floors to period
        // 2. Before the origin, floor gives -1 and downwards, so two periods never share the
        // number 0.
        const auto period = static_cast<std::int64_t>(std::floor((now - kPeriodOriginUnixSeconds) / t.seconds));
        ws::WSWorldMapEvent event;
        // Adding the divisor and taking the modulo again keeps the remainder from being negative.
        // Template 12 in period 2 gets 1200002, and in period -1 it gets 1299999. Ids repeat after
        // 100000 periods.
        const std::int64_t id = t.eventId * kPeriodsPerTemplate + ((period % kPeriodsPerTemplate) + kPeriodsPerTemplate) % kPeriodsPerTemplate;
        // Id is 32 bits wide, so an instance whose id does not fit is left out, not truncated.
        // Template 21475 already starts at 2147500000, above the limit of 2147483647.
        if (id > INT32_MAX) continue;
        event.Id = static_cast<std::int32_t>(id);
        event.EventId = t.eventId;
        // The same non-negative modulo, over the list's length: with regions {3, 5, 8}, period 4
        // picks index 1 (region 5) and period -1 picks index 2 (region 8).
        event.RegionId = t.regions[static_cast<std::size_t>(((period % static_cast<std::int64_t>(t.regions.size()))
                                                              + static_cast<std::int64_t>(t.regions.size()))
                                                             % static_cast<std::int64_t>(t.regions.size()))];
        // Derived from the period number and not from `now`, so every call within one period
        // reports the same start.
        event.EventStartTime = UtcFromUnixSeconds(static_cast<double>(kPeriodOriginUnixSeconds) + static_cast<double>(period) * t.seconds);
        std::vector<ws::WSWorldMapEventNode> nodes;
        // One entry per design node in the design's order, so an index into this list is also an
        // index into the template's nodes.
        for (const WorldMapEventTemplate::Node& node : t.nodes)
            nodes.push_back({WorldMapEventTemplate::NodeIdIn(node, event.RegionId), 0, node.target});
        event.Data = WriteJson(nodes);
        events.push_back(std::move(event));
    }
    // Those a test stored, replacing a built-in one of the same id.
    for (const auto& row : _server.Db().Query("SELECT record FROM hub_worldmap_event ORDER BY id")) {
        auto event = engine::serializer::FromJson<ws::WSWorldMapEvent>(
            engine::serializer::ParseJsonText(AsText(row[0])), EventJson());
        // A match is overwritten in place and keeps its position; other stored events follow the
        // built-in ones in order of id.
        const auto same = std::find_if(events.begin(), events.end(), [&](const ws::WSWorldMapEvent& e) { return e.Id == event.Id; });
        if (same != events.end()) *same = std::move(event);
        else events.push_back(std::move(event));
    }
    // The asking account's own progress, never another's.
    for (ws::WSWorldMapEvent& event : events) {
        const auto progress = _server.Db().Query(
            "SELECT data FROM hub_worldmap_event_progress WHERE user_id = ?1 AND event_instance_id = ?2",
            {userId, static_cast<std::int64_t>(event.Id)});
        // The stored text replaces the starting list as a whole; the two are not merged node by
        // node.
        if (!progress.empty()) event.Data = AsText(progress[0][0]);
    }
    return events;
}

// Without `wanted` the answer holds every running event, otherwise just the one with that instance
// id. An id that does not run gives an empty list, not an error.
std::string HubService::WorldMapEvents(const HubPeer& peer, const std::optional<std::string>& wanted)
{
    std::optional<std::int64_t> only;
    if (wanted) {
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(wanted->data(), wanted->data() + wanted->size(), id);
        // from_chars stops at the first character that is no digit, so the end is compared too:
        // "12abc" is refused, as is empty text.
        if (error != std::errc() || end != wanted->data() + wanted->size())
            throw net::HubProtocolError("a world-map event request names an event by its decimal id");
        only = id;
    }
    std::vector<ws::WSWorldMapEvent> events = RunningWorldMapEvents(peer.UserId);
    // Compared as 64-bit values, so an id too large for an event's Id matches none instead of
    // wrapping onto one.
    if (only) std::erase_if(events, [&](const ws::WSWorldMapEvent& e) { return e.Id != *only; });
    return WriteJson(events);
}

// Checks the entry against the running instance and its template, then counts a victory in the
// asking account's progress. A defeat stores nothing but still gets the event with its current
// progress, as a list of one.
std::string HubService::WorldMapEventResult(const HubPeer& peer, const ws::WSGameSync& sync)
{
    const auto entry = sync.ReadDataAs<ws::WSWorldMapEventLeaderboardSubmitEntry>();
    if (!entry) throw net::HubProtocolError("a world-map event result carries its entry as data");
    std::vector<ws::WSWorldMapEvent> events = RunningWorldMapEvents(peer.UserId);
    const auto event = std::find_if(events.begin(), events.end(), [&](const ws::WSWorldMapEvent& e) { return e.Id == entry->Id; });
    // An event that does not run (ended, unknown) counts nothing and answers
    // an empty list.
    if (event == events.end()) return "[]";
    // Null when a stored event names an EventId outside the design; its results then answer an
    // empty list.
    const WorldMapEventTemplate* design = WorldMapDesign().Find(event->EventId);
    const double now = UnixSeconds(_server.Now());
    // Both ends belong to the window. The length comes from the template even for a stored event,
    // which brings only its own start.
    const bool inWindow = design != nullptr && event->EventStartTime
        && UnixSeconds(*event->EventStartTime) <= now && now <= UnixSeconds(*event->EventStartTime) + design->seconds;
    // Checked before the index is cast to an unsigned type and used on the design's nodes below.
    const bool known = design != nullptr && entry->NodeIndex >= 0
        && entry->NodeIndex < static_cast<std::int32_t>(design->nodes.size());
    if (!inWindow || !known) return "[]";
    if (entry->Victory) {
        std::vector<ws::WSWorldMapEventNode> nodes = ReadProgress(event->Data.value_or("[]"));
        const auto index = static_cast<std::size_t>(entry->NodeIndex);
        // Saved progress may be shorter than the design, or empty. With one entry and index 3, the
        // loop adds nodes 1, 2 and 3 with no progress. The size never exceeds `index` inside the
        // loop, so reading design->nodes stays in range.
        while (nodes.size() <= index) {
            const WorldMapEventTemplate::Node& node = design->nodes[nodes.size()];
            nodes.push_back({WorldMapEventTemplate::NodeIdIn(node, event->RegionId), 0, node.target});
        }
        const WorldMapEventTemplate::Node& node = design->nodes[index];
        // A node past its target no longer counts, unless it is a boss node.
        if (node.boss || nodes[index].NodeProgress < node.target) {
            // With a target of 3, a node at 2 goes to 3 and further victories leave it there,
            // while a boss node goes on to 4.
            nodes[index].NodeProgress += 1;
            event->Data = WriteJson(nodes);
            // Saves the whole list under the account and instance, the row RunningWorldMapEvents
            // reads back as Data on the next request.
            _server.Db().Execute(
                "INSERT OR REPLACE INTO hub_worldmap_event_progress(user_id, event_instance_id, data) VALUES(?1, ?2, ?3)",
                {peer.UserId, static_cast<std::int64_t>(event->Id), *event->Data});
        }
    }
    return WriteJson(std::vector<ws::WSWorldMapEvent>{*event});
}

} // namespace devserver::hub
