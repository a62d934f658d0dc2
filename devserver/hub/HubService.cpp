// Hub rules: presence, chat channels, game-sync relay, leaderboard, pulls.
#include "devserver/hub/HubService.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/ServerText.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "platform/net/HubProtocol.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"
#include "webapi/Websocket/ChatText.h"
#include "webapi/Websocket/WSRecords.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>

namespace devserver::hub {

namespace net = engine::net::hub;
namespace ws = HalvaneWebAPIShared::Websocket;
using engine::serializer::Json;

namespace {

constexpr const char* kHubSchema = R"sql(
CREATE TABLE IF NOT EXISTS hub_chat (
    chat_id INTEGER PRIMARY KEY AUTOINCREMENT,
    channel TEXT NOT NULL,
    entry TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS hub_chat_channel ON hub_chat(channel, chat_id);
CREATE TABLE IF NOT EXISTS hub_dimension_board (
    user_id INTEGER PRIMARY KEY,
    lvl INTEGER NOT NULL,
    rar INTEGER NOT NULL,
    time REAL NOT NULL,
    dd TEXT
);
CREATE TABLE IF NOT EXISTS hub_worldmap_event (
    id INTEGER PRIMARY KEY,
    record TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS hub_worldmap_event_progress (
    user_id INTEGER NOT NULL,
    event_instance_id INTEGER NOT NULL,
    data TEXT NOT NULL,
    PRIMARY KEY (user_id, event_instance_id)
);
)sql";

constexpr std::string_view kLeaderboardGet = "client-command-dimension-leaderboard-get";
constexpr std::string_view kWorldMapEventGet = "client-command-worldmap-event-get";
constexpr std::string_view kSquadPrefix = "client-chat-squad-";

engine::serializer::JsonOptions Compact()
{
    engine::serializer::JsonOptions options;
    options.includeNull = false;
    return options;
}

// Whether `text` reads as a dimension record: a JSON object whose known
// members, where present, have their record's types.
bool IsDimensionRecord(const std::string& text)
{
    Json dimension;
    try {
        dimension = engine::serializer::ParseJsonText(text);
    } catch (const std::exception&) {
        return false;
    }
    if (!dimension.is_object()) return false;
    const auto is = [&dimension](const char* key, auto test) {
        const auto at = dimension.find(key);
        return at == dimension.end() || test(*at);
    };
    const auto integer = [](const Json& v) { return v.is_number_integer(); };
    // Content ids (stage, boss, modifier and reward sets) are written as
    // {"id": n}, an unset one as {}; the bare number is taken too.
    const auto id = [](const Json& v) {
        if (v.is_number_integer()) return true;
        if (!v.is_object()) return false;
        const auto at = v.find("id");
        return at == v.end() || at->is_number_integer();
    };
    const auto number = [](const Json& v) { return v.is_number(); };
    const auto listsOf = [](auto element) {
        return [element](const Json& v) {
            if (!v.is_array()) return false;
            for (const Json& list : v) {
                if (!list.is_array()) return false;
                for (const Json& e : list)
                    if (!element(e)) return false;
            }
            return true;
        };
    };
    const bool integers = is("dsi", id) && is("dmi", id) && is("rar", integer) && is("lvl", integer)
        && is("dur", integer) && is("attr", integer) && is("dscv", integer);
    const bool others = is("roll", number) && is("tri", [](const Json& v) { return v.is_boolean(); })
        && is("dsl", [](const Json& v) { return v.is_boolean(); })
        && is("dscn", [](const Json& v) { return v.is_string(); })
        && is("param", [&id](const Json& v) { return v.is_array() && std::all_of(v.begin(), v.end(), id); })
        && is("rr2", listsOf(number)) && is("rsr", listsOf(id));
    return integers && others;
}

template <class T>
T ReadRecord(const std::string& text)
{
    engine::serializer::JsonOptions options;
    options.includeNull = false;
    return engine::serializer::FromJson<T>(engine::serializer::ParseJsonText(text), options);
}

template <class T>
std::string WriteRecord(const T& value)
{
    return engine::serializer::ToJson(value, Compact()).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string PlayerName(DevServer& server, std::int64_t userId)
{
    const auto rows = server.Db().Query("SELECT name FROM player_names WHERE user_id = ?1", {userId});
    return rows.empty() ? fmt::format("Player{}", userId) : AsText(rows[0][0]);
}

} // namespace

HubService::HubService(DevServer& server) : _server(server)
{
    _server.Db().ExecuteScript(kHubSchema);
}

void HubService::Invoke(HubPeer& peer, const std::string& target, std::vector<std::string> argumentsJson)
{
    peer.Send(net::EncodeMessage(net::Invocation(target, std::move(argumentsJson))));
}

void HubService::Broadcast(const std::string& target, const std::vector<std::string>& argumentsJson,
                           const std::function<bool(const HubPeer&)>& to)
{
    const std::string record = net::EncodeMessage(net::Invocation(target, argumentsJson));
    for (HubPeer* p : _peers)
        if (to(*p)) p->Send(record);
}

void HubService::Connected(HubPeer& peer)
{
    const bool first = std::none_of(_peers.begin(), _peers.end(), [&](const HubPeer* p) { return p->UserId == peer.UserId; });
    _peers.insert(&peer);
    Json names = Json::array();
    Json ids = Json::array();
    std::set<std::int64_t> listed;
    for (const HubPeer* p : _peers) {
        if (!listed.insert(p->UserId).second) continue;
        names.push_back(p->Name);
        ids.push_back(p->UserId);
    }
    Invoke(peer, "GetPlayersOnline", {net::JsonString(names.dump()), net::JsonString(ids.dump())});
    if (first)
        Broadcast("AddPlayer", {std::to_string(peer.UserId), net::JsonString(peer.Name)},
                  [&](const HubPeer& p) { return p.UserId != peer.UserId; });
}

void HubService::Disconnected(HubPeer& peer)
{
    if (_peers.erase(&peer) == 0) return;
    const bool last = std::none_of(_peers.begin(), _peers.end(), [&](const HubPeer* p) { return p->UserId == peer.UserId; });
    if (last)
        Broadcast("RemovePlayer", {std::to_string(peer.UserId), net::JsonString(peer.Name)},
                  [](const HubPeer&) { return true; });
}

void HubService::SendPopup(std::int64_t userId, const std::string& text)
{
    Broadcast("PopupMessage", {net::JsonString(text)}, [&](const HubPeer& p) { return userId == 0 || p.UserId == userId; });
}

void HubService::SendLogout(const std::string& name)
{
    Broadcast("LogoutPlayer", {net::JsonString(name)}, [](const HubPeer&) { return true; });
}

bool HubService::RemoveChat(std::int32_t chatId)
{
    if (_server.Db().Execute("DELETE FROM hub_chat WHERE chat_id = ?1", {static_cast<std::int64_t>(chatId)}) == 0)
        return false;
    Broadcast("SendRemoveChatId", {std::to_string(chatId)}, [](const HubPeer&) { return true; });
    return true;
}

std::int32_t HubService::RoleOf(std::int64_t userId)
{
    const auto rows = _server.Db().Query("SELECT role FROM \"user\" WHERE id = ?1", {userId});
    const bool developer = !rows.empty() && AsText(rows[0][0]) == "Developer";
    return static_cast<std::int32_t>(developer ? HalvaneWebAPIShared::Dto::UserRole::Developer
                                               : HalvaneWebAPIShared::Dto::UserRole::Member);
}

std::optional<std::int64_t> HubService::SquadOf(std::int64_t userId)
{
    const auto rows = _server.Db().Query("SELECT squad_id FROM squad_members WHERE user_id = ?1", {userId});
    if (rows.empty()) return std::nullopt;
    return AsInt(rows[0][0]);
}

std::string HubService::StoreChat(const std::string& channel, const std::string& entryJson)
{
    _server.Db().Execute("INSERT INTO hub_chat(channel, entry) VALUES(?1, ?2)", {channel, entryJson});
    const std::int64_t id = _server.Db().LastInsertRowId();
    auto entry = ReadRecord<ws::WSChatData>(entryJson);
    entry.ChatId = static_cast<std::int32_t>(id);
    std::string stored = WriteRecord(entry);
    _server.Db().Execute("UPDATE hub_chat SET entry = ?1 WHERE chat_id = ?2", {stored, id});
    // The channel keeps its newest entries only.
    _server.Db().Execute("DELETE FROM hub_chat WHERE channel = ?1 AND chat_id <= ?2 - ?3",
        {channel, id, static_cast<std::int64_t>(kChatHistoryKept)});
    return stored;
}

std::vector<std::string> HubService::History(const std::string& channel)
{
    const auto rows = _server.Db().Query(
        "SELECT entry FROM (SELECT chat_id, entry FROM hub_chat WHERE channel = ?1 ORDER BY chat_id DESC LIMIT ?2) "
        "ORDER BY chat_id",
        {channel, static_cast<std::int64_t>(kChatHistoryLength)});
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(AsText(row[0]));
    return out;
}

std::string HubService::GameSync(HubPeer& peer, const std::string& syncJson)
{
    auto sync = ReadRecord<ws::WSGameSync>(syncJson);
    if (!sync.SyncType) throw net::HubProtocolError("game sync without a kind");
    if (*sync.SyncType == kWorldMapEventGet) {
        ws::WSGameSync answer(*sync.SyncType, std::optional<std::vector<std::int32_t>>());
        answer.Data = WorldMapEvents(peer, sync.Data);
        Invoke(peer, "SendGameSync", {net::JsonString(WriteRecord(answer))});
        return {};
    }
    if (*sync.SyncType == kLeaderboardGet) {
        ws::WSGameSync answer(*sync.SyncType, std::optional<std::vector<std::int32_t>>());
        if (const auto wanted = sync.ReadDataAs<ws::WSDimensionLeaderboardSubmitEntry>()) {
            ws::WSDimensionLeaderboardSubmitEntry entry;
            entry.Id = wanted->Id;
            const auto rows = _server.Db().Query("SELECT lvl, rar, time, dd FROM hub_dimension_board WHERE user_id = ?1",
                                                 {static_cast<std::int64_t>(wanted->Id)});
            if (!rows.empty()) {
                entry.Level = static_cast<std::int32_t>(AsInt(rows[0][0]));
                entry.Rarity = static_cast<std::int32_t>(AsInt(rows[0][1]));
                entry.CompletionTime = static_cast<float>(std::get<double>(rows[0][2]));
                entry.Victory = true;
                if (!std::holds_alternative<std::nullptr_t>(rows[0][3])) entry.DimensionData = AsText(rows[0][3]);
            }
            answer.Data = WriteRecord(entry);
        } else {
            ws::WSDimensionLeaderboardData board;
            board.Data.emplace();
            const auto rows = _server.Db().Query(
                "SELECT user_id, lvl, time FROM hub_dimension_board ORDER BY lvl DESC, time ASC, user_id LIMIT 100");
            std::int32_t place = 0;
            for (const auto& row : rows) {
                ws::WSDimensionLeaderboardEntry e;
                e.UserId = static_cast<std::int32_t>(AsInt(row[0]));
                e.Id = e.UserId;
                e.Level = static_cast<std::int32_t>(AsInt(row[1]));
                e.CompletionTime = static_cast<float>(std::get<double>(row[2]));
                e.Rank = ++place;
                e.Name = PlayerName(_server, e.UserId);
                if (e.UserId == peer.UserId) board.MyData = e;
                board.Data->push_back(std::move(e));
            }
            answer.Data = WriteRecord(board);
        }
        Invoke(peer, "SendGameSync", {net::JsonString(WriteRecord(answer))});
        return {};
    }
    // Relay to the targets by id or by name (names without regard to case).
    const std::string record = net::EncodeMessage(net::Invocation("SendGameSync", {net::JsonString(syncJson)}));
    for (HubPeer* p : _peers) {
        if (sync.IgnoreSyncSender && p->UserId == peer.UserId) continue;
        const bool byId = std::find(sync.UserIds.begin(), sync.UserIds.end(), p->UserId) != sync.UserIds.end();
        const bool byName = std::any_of(sync.UserNames.begin(), sync.UserNames.end(),
                                        [&](const std::string& n) { return EqualsIgnoreCase(n, p->Name); });
        if (byId || byName) p->Send(record);
    }
    return {};
}

std::optional<std::string> HubService::Handle(HubPeer& peer, const std::string& target,
                                              const std::vector<std::string>& args)
{
    const auto expect = [&](std::size_t n) {
        if (args.size() != n)
            throw net::HubProtocolError(fmt::format("{} takes {} arguments, not {}", target, n, args.size()));
    };
    if (target == "ClientGetChatHistory") {
        expect(1);
        const std::string channel = net::ReadString(args[0]);
        if (channel.starts_with(kSquadPrefix)) {
            const auto squad = SquadOf(peer.UserId);
            if (!squad || channel != fmt::format("{}{}", kSquadPrefix, *squad)) return "not a member of that squad";
        }
        Json list = Json::array();
        for (const std::string& entry : History(channel)) list.push_back(Json{{"data", engine::serializer::ParseJsonText(entry)}});
        Invoke(peer, "SynchronizeChatHistory", {net::JsonString(list.dump())});
        return {};
    }
    if (target == "ClientSendChatMessage") {
        expect(2);
        const std::string channel = net::ReadString(args[0]);
        const auto sent = ReadRecord<ws::WSChatData>(net::ReadString(args[1]));
        if (!sent.ChatData || !sent.ChatData->Message) return "a chat entry needs a message";
        const ws::CleanChatText text = ws::CleanChatMessage(*sent.ChatData->Message);
        if (text.verdict != ws::ChatTextVerdict::Ok) return "chat message refused: " + ws::ChatTextVerdictText(text.verdict);
        // Players write only into the global channel and their own squad's.
        std::optional<std::int64_t> squad;
        if (channel.starts_with(kSquadPrefix)) {
            squad = SquadOf(peer.UserId);
            if (!squad || channel != fmt::format("{}{}", kSquadPrefix, *squad)) return "not a member of that squad";
        } else if (channel != "client-chat") {
            return "players cannot write in chat channel " + channel.substr(0, 64);
        }
        // Only the message is the sender's; everything else is the server's.
        ws::WSChatData entry;
        entry.Evt = channel;
        entry.ChatData = ws::WSChat{text.text, std::nullopt, static_cast<ws::UserRole>(RoleOf(peer.UserId))};
        entry.Sender = peer.Name;
        entry.Time = engine::DateTime::UtcNow();
        const std::string stored = StoreChat(channel, WriteRecord(entry));
        Broadcast("SendChatMessage", {net::JsonString(stored)}, [&](const HubPeer& p) {
            return !squad || SquadOf(p.UserId) == squad;
        });
        return {};
    }
    if (target == "ClientSendItemDataPull") {
        expect(2);
        const std::string item = net::ReadString(args[0]);
        const std::int32_t pull = net::ReadInt32(args[1]);
        if (item.size() > kMaxItemTextBytes) return "item text too long";
        if (pull != 0 && pull != 1) return "unknown pull type";
        ws::WSChatData entry;
        entry.ItemData = ws::WSItemData{item, HalvaneWebAPIShared::Dto::UserRole::Member, static_cast<ws::ItemPullType>(pull)};
        entry.Sender = peer.Name;
        entry.Time = engine::DateTime::UtcNow();
        entry.Evt = "client-chat-loot";
        const std::string stored = StoreChat("client-chat-loot", WriteRecord(entry));
        Broadcast("SendItemDataPull", {net::JsonString(stored)}, [](const HubPeer&) { return true; });
        return {};
    }
    if (target == "ClientSendBlueprintPull") {
        expect(1);
        ws::WSChatData entry;
        entry.BlueprintData = ws::WSBlueprint{net::ReadInt32(args[0]), HalvaneWebAPIShared::Dto::UserRole::Member};
        entry.Sender = peer.Name;
        entry.Time = engine::DateTime::UtcNow();
        entry.Evt = "client-chat-loot";
        const std::string stored = StoreChat("client-chat-loot", WriteRecord(entry));
        Broadcast("SendBlueprintPull", {net::JsonString(stored)}, [](const HubPeer&) { return true; });
        return {};
    }
    if (target == "ClientSendGameSync") {
        expect(1);
        GameSync(peer, net::ReadString(args[0]));
        return {};
    }
    if (target == "ClientSendDimensionLeaderboardUpdate") {
        expect(1);
        const auto entry = ReadRecord<ws::WSDimensionLeaderboardSubmitEntry>(net::ReadString(args[0]));
        if (!entry.Victory) return {};
        if (auto refusal = routes::BoardEntryRefusal(entry.Level, entry.CompletionTime)) return refusal;
        if (entry.DimensionData && entry.DimensionData->size() > kMaxDimensionJsonBytes)
            return std::string("dimension record too long");
        if (entry.DimensionData && !IsDimensionRecord(*entry.DimensionData))
            return std::string("the dimension is not a dimension record");
        // The best result per player: the higher level, then the shorter time.
        _server.Db().Execute(
            "INSERT INTO hub_dimension_board(user_id, lvl, rar, time, dd) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(user_id) DO UPDATE SET lvl = excluded.lvl, rar = excluded.rar, time = excluded.time, dd = excluded.dd "
            "WHERE excluded.lvl > lvl OR (excluded.lvl = lvl AND excluded.time < time)",
            {peer.UserId, static_cast<std::int64_t>(entry.Level), static_cast<std::int64_t>(entry.Rarity),
             static_cast<double>(entry.CompletionTime),
             entry.DimensionData ? Database::Value(*entry.DimensionData) : Database::Value(nullptr)});
        return {};
    }
    throw net::HubProtocolError("unknown hub method " + target);
}

std::optional<std::string> HubService::Receive(HubPeer& peer, std::string_view record)
{
    net::HubMessage message;
    try {
        message = net::ParseMessage(record);
    } catch (const net::HubProtocolError& e) {
        return std::string(e.what());
    }
    switch (message.type) {
    case net::MessageType::Ping:
    case net::MessageType::Completion:
        return std::nullopt;
    case net::MessageType::Close:
        return std::string();
    case net::MessageType::Invocation:
        break;
    default:
        return "streaming is not served by this hub";
    }
    std::optional<std::string> refusal;
    try {
        refusal = Handle(peer, message.target, message.arguments);
    } catch (const net::HubProtocolError& e) {
        return std::string(e.what());
    } catch (const std::exception& e) {
        // A record that does not fit its method (wrong shape or types).
        return fmt::format("{}: {}", message.target, e.what());
    }
    if (message.invocationId)
        peer.Send(net::EncodeMessage(net::Completion(*message.invocationId, std::nullopt, refusal)));
    return std::nullopt;
}

std::optional<std::int64_t> HubUser(DevServer& server, std::optional<std::string> authorization,
                                    std::optional<std::string> accessToken)
{
    constexpr std::string_view prefix = "Bearer ";
    std::optional<std::string> token = std::move(accessToken);
    if (authorization && authorization->size() > prefix.size() && authorization->starts_with(prefix))
        token = authorization->substr(prefix.size());
    if (!token || token->empty()) return std::nullopt;
    return server.CheckToken(*token);
}

void RegisterHubRoutes(DevServer& server)
{
    server.Route(
        "POST", "hub/negotiate",
        [&server](const Request& request) {
            if (!HubUser(server, request.Header("Authorization"), request.Param("access_token")))
                return Response::Envelope(401, "Invalid login: the hub needs a valid bearer token.");
            unsigned char bytes[16];
            RAND_bytes(bytes, sizeof bytes);
            net::NegotiateResponse answer;
            answer.connectionId = fmt::format("{:02x}", fmt::join(bytes, bytes + 8, ""));
            answer.connectionToken = fmt::format("{:02x}", fmt::join(bytes + 8, bytes + 16, ""));
            answer.negotiateVersion = request.Param("negotiateVersion") == std::optional<std::string>("1") ? 1 : 0;
            return Response::Text(net::EncodeNegotiateResponse(answer), 200, "application/json; charset=utf-8");
        },
        RouteOptions{Access::Public, Compression::None});
}

} // namespace devserver::hub
