// Hub rules: presence, chat channels, game-sync relay, leaderboard, pulls.
#include "devserver/hub/HubService.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/ServerText.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "devserver/routes/PlayerNames.h"
#include "platform/net/HubProtocol.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"
#include "webapi/Websocket/ChatText.h"
#include "webapi/Websocket/WSRecords.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace devserver::hub {

namespace net = engine::net::hub;
namespace ws = HalvaneWebAPIShared::Websocket;
using engine::serializer::Json;

namespace {

// Run at every start, hence IF NOT EXISTS. AUTOINCREMENT keeps SQLite from giving a deleted
// entry's id to a new one, so a removal sent to clients by chat id cannot hit a later message. The
// board's primary key on user_id is what the upsert in Handle conflicts on.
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

// These three sync kinds are questions to the server, answered in GameSync to the asking
// connection; a sync of another kind is relayed to players.
constexpr std::string_view kLeaderboardGet = "client-command-dimension-leaderboard-get";
constexpr std::string_view kWorldMapEventGet = "client-command-worldmap-event-get";
constexpr std::string_view kWorldMapEventScore = "client-command-worldmap-event-score";
// Followed by the squad's decimal id. Handle rebuilds the full name from the caller's own squad
// and compares it, so the id in a channel name is never parsed.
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
    // An absent member passes, but a present null does not, since null meets none of the tests. So
    // {"dsi":{"id":7},"rar":2} is accepted and {"rar":"2"} or {"rar":null} is not. Members not
    // named below are ignored.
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
    // Builds a test for a list of lists whose inner elements all pass. The returned lambda holds
    // element by value because it outlives this call. Empty lists pass at both levels.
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

// Throws when the text is not JSON or does not fit T. Handle lets that escape, and Receive turns
// it into the text it returns, so callers here need no check of their own.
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
    // Player text may hold bytes that are not UTF-8. With the replace handler they become U+FFFD,
    // where the default handler would throw in the middle of a send or a store.
    return engine::serializer::ToJson(value, Compact()).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Rate schedules kept at most; past it those back at a full burst go.
constexpr std::size_t kKeptRates = 4096;
// Channels whose history answer is kept built.
constexpr std::size_t kKeptHistories = 256;

// A broadcast encodes its record once and hands the same immutable string to every receiver. The
// const keeps one peer's queue from changing what another still has to send.
HubRecord Shared(std::string record) { return std::make_shared<const std::string>(std::move(record)); }

} // namespace

HubService::HubService(DevServer& server) : _server(server)
{
    _server.Db().ExecuteScript(kHubSchema);
    // With 256 connections configured, a descriptor limit of 400 lowers the cap to 100. The outer
    // max keeps room for one connection even when the limit or the setting is tiny.
    _maxConnections = std::max<std::size_t>(1, std::min(_server.Options().Hub.Connections, DescriptorLimit() / 4));
}

std::size_t HubService::RecordsPerMessage() const { return _server.Options().Hub.RecordsPerMessage; }

// Admits a connection to the limits' list, _open. That is separate from _peers, which Connected
// fills and which broadcasts and presence go by. On false the peer has not been listed. The
// account's own surplus is closed before the total is counted, so an account at its limit can
// reconnect to a full hub.
bool HubService::Open(HubPeer& peer)
{
    const std::size_t perAccount = std::max<std::size_t>(1, _server.Options().Hub.ConnectionsPerAccount);
    std::vector<HubPeer*> mine;
    // _open is in order of arrival, so mine runs from oldest to newest. Peers already closing are
    // left out, or they would be closed a second time and count against the account.
    for (HubPeer* p : _open)
        if (p->UserId == peer.UserId && !p->Closing) mine.push_back(p);
    // The account's oldest connections make room for the new one.
    for (std::size_t i = 0; i + perAccount <= mine.size(); ++i) {
        // Marked before Close is called, so the count below already treats its place as free. With
        // a limit of three and three open, only i = 0 meets the condition: one closes, two stay
        // and the new one makes three.
        mine[i]->Closing = true;
        mine[i]->Close("replaced by a newer connection of this account");
    }
    const auto open = std::count_if(_open.begin(), _open.end(), [](const HubPeer* p) { return !p->Closing; });
    if (static_cast<std::size_t>(open) >= _maxConnections) return false;
    _open.push_back(&peer);
    return true;
}

// _open holds plain pointers, so a peer must be taken out before it is destroyed. The removal
// keeps the order of the rest, on which Open relies to find the oldest. A peer that was never
// listed changes nothing.
void HubService::Closed(HubPeer& peer)
{
    _open.erase(std::remove(_open.begin(), _open.end(), &peer), _open.end());
}

// Keeps one time per rate: next, the moment at which the full burst is available again. Each
// allowed send moves it one interval on, and a send is refused if that would put it more than
// burst intervals ahead of now. With burst 10 and 1000 ms, ten sends at time 0 bring next to 10 s;
// the eleventh would need 11 s and is refused until the clock reaches 1 s.
bool HubService::Allow(std::int64_t userId, Rate AccountRates::*which, int burst, std::chrono::milliseconds interval)
{
    const auto now = _server.Now();
    const auto window = interval * std::max(burst, 1);
    // The sweep runs only when a new account would add an entry to a full table. An entry whose
    // three times have passed limits nothing any more, so dropping it gives the account no extra
    // sends.
    if (_rates.size() >= kKeptRates && !_rates.contains(userId)) {
        std::erase_if(_rates, [&](const auto& entry) {
            const AccountRates& r = entry.second;
            return r.chat.next <= now && r.history.next <= now && r.sync.next <= now;
        });
    }
    Rate& rate = _rates[userId].*which;
    // A clock set back does not lock the account out for the difference.
    if (rate.next > now + window) rate.next = now + window;
    // Time spent idle is not saved up: an old next is raised to now, so a long pause earns the
    // full burst and no more.
    const auto start = std::max(rate.next, now);
    if (start + interval > now + window) return false;
    // Reached only by an allowed send. A refused one leaves next as it was, so retrying too early
    // does not lengthen the wait.
    rate.next = start + interval;
    return true;
}

void HubService::Send(HubPeer& peer, std::string record) { peer.Send(Shared(std::move(record))); }

// Each argument must already be JSON text: strings go through net::JsonString first, and numbers
// are passed as their digits.
void HubService::Invoke(HubPeer& peer, const std::string& target, std::vector<std::string> argumentsJson)
{
    Send(peer, net::EncodeMessage(net::Invocation(target, std::move(argumentsJson))));
}

void HubService::Broadcast(const std::string& target, const std::vector<std::string>& argumentsJson,
                           const std::function<bool(const HubPeer&)>& to)
{
    const HubRecord record = Shared(net::EncodeMessage(net::Invocation(target, argumentsJson)));
    for (HubPeer* p : _peers)
        if (to(*p)) p->Send(record);
}

void HubService::Connected(HubPeer& peer)
{
    // Must be worked out before the insert below, after which the peer would find itself and no
    // account would ever count as newly online.
    const bool first = std::none_of(_peers.begin(), _peers.end(), [&](const HubPeer* p) { return p->UserId == peer.UserId; });
    _peers.insert(&peer);
    Json names = Json::array();
    Json ids = Json::array();
    // An account with several connections is listed once. Names and ids are pushed together, so
    // the same index in both arrays means the same player.
    std::set<std::int64_t> listed;
    for (const HubPeer* p : _peers) {
        if (!listed.insert(p->UserId).second) continue;
        names.push_back(p->Name);
        ids.push_back(p->UserId);
    }
    // Each array goes out as a string holding JSON, not as a nested array: ids 4 and 9 travel as
    // the text "[4,9]". The list includes the new peer itself, as it is already in _peers.
    Invoke(peer, "GetPlayersOnline", {net::JsonString(names.dump()), net::JsonString(ids.dump())});
    if (first)
        Broadcast("AddPlayer", {std::to_string(peer.UserId), net::JsonString(peer.Name)},
                  [&](const HubPeer& p) { return p.UserId != peer.UserId; });
}

void HubService::Disconnected(HubPeer& peer)
{
    // A peer that never reached Connected, or was already removed, ends here, so no RemovePlayer
    // goes out for it.
    if (_peers.erase(&peer) == 0) return;
    // Tested after the erase, so only the account's other connections count. Closing one of two
    // leaves the player online for everyone.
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
    // The deletion is known by id alone, not by channel, so every built history is dropped.
    // Otherwise a cached one could still show the removed entry to the next player who asks.
    _history.clear();
    Broadcast("SendRemoveChatId", {std::to_string(chatId)}, [](const HubPeer&) { return true; });
    return true;
}

// Writes a line into the global channel's history under the given user's name and role. It does
// not broadcast; the caller gets back the stored entry, complete with its chat id.
std::string HubService::StoreResidentLine(std::int64_t userId, const std::string& message)
{
    ws::WSChatData entry;
    entry.Evt = "client-chat";
    entry.ChatData = ws::WSChat{message, std::nullopt, static_cast<ws::UserRole>(RoleOf(userId))};
    entry.Sender = routes::PlayerName(_server.Db(), userId);
    entry.Time = engine::DateTime::UtcNow();
    return StoreChat("client-chat", WriteRecord(entry));
}

// An unknown user counts as a Member, as does any stored role other than exactly "Developer".
std::int32_t HubService::RoleOf(std::int64_t userId)
{
    const auto rows = _server.Db().Query("SELECT role FROM \"user\" WHERE id = ?1", {userId});
    const bool developer = !rows.empty() && AsText(rows[0][0]) == "Developer";
    return static_cast<std::int32_t>(developer ? HalvaneWebAPIShared::Dto::UserRole::Developer
                                               : HalvaneWebAPIShared::Dto::UserRole::Member);
}

// Asked of the database at each use and not remembered on the peer, so joining or leaving a squad
// counts from the next message on. None means the user is in no squad.
std::optional<std::int64_t> HubService::SquadOf(std::int64_t userId)
{
    const auto rows = _server.Db().Query("SELECT squad_id FROM squad_members WHERE user_id = ?1", {userId});
    if (rows.empty()) return std::nullopt;
    return AsInt(rows[0][0]);
}

std::string HubService::StoreChat(const std::string& channel, const std::string& entryJson)
{
    // Read before the transaction begins, so an entry that does not parse throws before anything
    // is written.
    auto entry = ReadRecord<ws::WSChatData>(entryJson);
    std::string stored;
    // The row and the id inside its entry are written together: a server
    // stopped between them leaves neither.
    _server.Db().Transaction([&](Database& db) {
        // The entry has to contain its own chat id, which SQLite assigns only on insert. So the
        // row goes in without it, and the update below replaces the text with one that has it.
        db.Execute("INSERT INTO hub_chat(channel, entry) VALUES(?1, ?2)", {channel, entryJson});
        const std::int64_t id = db.LastInsertRowId();
        entry.ChatId = static_cast<std::int32_t>(id);
        stored = WriteRecord(entry);
        db.Execute("UPDATE hub_chat SET entry = ?1 WHERE chat_id = ?2", {stored, id});
        // The channel keeps its newest entries only.
        db.Execute("DELETE FROM hub_chat WHERE channel = ?1 AND chat_id <= ?2 - ?3",
            {channel, id, static_cast<std::int64_t>(kChatHistoryKept)});
    });
    // Done after the commit: if the transaction throws, the built history still matches the table
    // and stays. The next request for this channel builds a new one.
    _history.erase(channel);
    return stored;
}

// Gives the ready-to-send history of a channel, built from the table unless a kept copy exists.
// StoreChat and RemoveChat discard the copies they make stale, so any new code that changes
// hub_chat must do the same.
HubRecord HubService::HistoryRecord(const std::string& channel, bool keep)
{
    if (const auto found = _history.find(channel); found != _history.end()) return found->second;
    // The inner query picks the newest rows by descending id, and the outer one puts them back in
    // rising order, so the client receives the oldest line first.
    const auto rows = _server.Db().Query(
        "SELECT entry FROM (SELECT chat_id, entry FROM hub_chat WHERE channel = ?1 ORDER BY chat_id DESC LIMIT ?2) "
        "ORDER BY chat_id",
        {channel, static_cast<std::int64_t>(kChatHistoryLength)});
    Json list = Json::array();
    for (const auto& row : rows) list.push_back(Json{{"data", engine::serializer::ParseJsonText(AsText(row[0]))}});
    HubRecord record = Shared(net::EncodeMessage(net::Invocation("SynchronizeChatHistory", {net::JsonString(list.dump())})));
    if (keep) {
        // A full cache is emptied whole, which costs only a rebuild on the next request. Records
        // already handed to peers live on through their shared pointers.
        if (_history.size() >= kKeptHistories) _history.clear();
        _history.emplace(channel, record);
    }
    return record;
}

// Answers the three server-side kinds to the asking connection alone and relays the others. A
// returned text is a refusal for the sender, none means done, and a sync without a kind throws.
std::optional<std::string> HubService::GameSync(HubPeer& peer, const std::string& syncJson)
{
    auto sync = ReadRecord<ws::WSGameSync>(syncJson);
    if (!sync.SyncType) throw net::HubProtocolError("game sync without a kind");
    if (*sync.SyncType == kWorldMapEventGet) {
        ws::WSGameSync answer(*sync.SyncType, std::optional<std::vector<std::int32_t>>());
        answer.Data = WorldMapEvents(peer, sync.Data);
        Invoke(peer, "SendGameSync", {net::JsonString(WriteRecord(answer))});
        return {};
    }
    if (*sync.SyncType == kWorldMapEventScore) {
        ws::WSGameSync answer(*sync.SyncType, std::optional<std::vector<std::int32_t>>());
        answer.Data = WorldMapEventResult(peer, sync);
        Invoke(peer, "SendGameSync", {net::JsonString(WriteRecord(answer))});
        return {};
    }
    if (*sync.SyncType == kLeaderboardGet) {
        ws::WSGameSync answer(*sync.SyncType, std::optional<std::vector<std::int32_t>>());
        // The same kind serves two questions. Data that reads as a submit entry asks for the
        // result of the player whose id it holds; otherwise the top of the board is sent.
        if (const auto wanted = sync.ReadDataAs<ws::WSDimensionLeaderboardSubmitEntry>()) {
            ws::WSDimensionLeaderboardSubmitEntry entry;
            entry.Id = wanted->Id;
            const auto rows = _server.Db().Query("SELECT lvl, rar, time, dd FROM hub_dimension_board WHERE user_id = ?1",
                                                 {static_cast<std::int64_t>(wanted->Id)});
            // Without a row the answer goes out with just the id filled in, so a player who has no
            // result still gets a reply.
            if (!rows.empty()) {
                entry.Level = static_cast<std::int32_t>(AsInt(rows[0][0]));
                entry.Rarity = static_cast<std::int32_t>(AsInt(rows[0][1]));
                // The time column is declared REAL, so SQLite returns even a whole number as
                // floating point and the variant holds a double.
                entry.CompletionTime = static_cast<float>(std::get<double>(rows[0][2]));
                entry.Victory = true;
                if (!std::holds_alternative<std::nullptr_t>(rows[0][3])) entry.DimensionData = AsText(rows[0][3]);
            }
            answer.Data = WriteRecord(entry);
        } else {
            ws::WSDimensionLeaderboardData board;
            board.Data.emplace();
            // A higher level beats any time: level 12 in 95 s stands above level 11 in 10 s. The
            // user id settles exact ties, so the order is the same on every request.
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
                e.Name = routes::PlayerName(_server.Db(), e.UserId);
                // MyData is filled only when the asking player is among the 100 rows read; further
                // down it stays unset.
                if (e.UserId == peer.UserId) board.MyData = e;
                board.Data->push_back(std::move(e));
            }
            answer.Data = WriteRecord(board);
        }
        Invoke(peer, "SendGameSync", {net::JsonString(WriteRecord(answer))});
        return {};
    }
    // Relay to the targets by id or by name (names without regard to case).
    const HubLimits& limits = _server.Options().Hub;
    // Only relays are charged, as the server-side kinds have returned by now. The charge is per
    // sync, however many players it reaches.
    if (!Allow(peer.UserId, &AccountRates::sync, limits.SyncBurst, limits.SyncInterval))
        return std::string("game syncs sent too fast; wait a moment");
    // The sender's text is passed on as received, not written again from the parsed record, so
    // members that WSGameSync does not know reach the receivers too.
    const HubRecord record = Shared(net::EncodeMessage(net::Invocation("SendGameSync", {net::JsonString(syncJson)})));
    for (HubPeer* p : _peers) {
        // Compares accounts, not connections, so the sender's other open clients are skipped as
        // well. A peer named both by id and by name still gets the record once.
        if (sync.IgnoreSyncSender && p->UserId == peer.UserId) continue;
        const bool byId = std::find(sync.UserIds.begin(), sync.UserIds.end(), p->UserId) != sync.UserIds.end();
        const bool byName = std::any_of(sync.UserNames.begin(), sync.UserNames.end(),
                                        [&](const std::string& n) { return EqualsIgnoreCase(n, p->Name); });
        if (byId || byName) p->Send(record);
    }
    return {};
}

// Runs one client call and has three outcomes. None means success, a text is a refusal that
// Receive reports in the completion, and an exception means the call itself was malformed. The
// methods that charge a rate do so before they store or broadcast, so a refused call leaves no
// trace for other players.
std::optional<std::string> HubService::Handle(HubPeer& peer, const std::string& target,
                                              const std::vector<std::string>& args)
{
    const auto expect = [&](std::size_t n) {
        if (args.size() != n)
            throw net::HubProtocolError(fmt::format("{} takes {} arguments, not {}", target, n, args.size()));
    };
    const HubLimits& limits = _server.Options().Hub;
    static const std::string kTooFast = "messages sent too fast; wait a moment";
    if (target == "ClientGetChatHistory") {
        expect(1);
        const std::string channel = net::ReadString(args[0]);
        const bool squadChannel = channel.starts_with(kSquadPrefix);
        if (squadChannel) {
            const auto squad = SquadOf(peer.UserId);
            // The name must match to the character: a member of squad 7 may read
            // "client-chat-squad-7" but not "client-chat-squad-07". Someone in no squad is refused
            // for every squad channel.
            if (!squad || channel != fmt::format("{}{}", kSquadPrefix, *squad)) return "not a member of that squad";
        }
        if (!Allow(peer.UserId, &AccountRates::history, limits.HistoryBurst, limits.HistoryInterval))
            return "chat history asked for too often; wait a moment";
        // Only the channels players use are kept built; any other is empty.
        peer.Send(HistoryRecord(channel, squadChannel || channel == "client-chat" || channel == "client-chat-loot"));
        return {};
    }
    if (target == "ClientSendChatMessage") {
        expect(2);
        const std::string channel = net::ReadString(args[0]);
        const auto sent = ReadRecord<ws::WSChatData>(net::ReadString(args[1]));
        if (!sent.ChatData || !sent.ChatData->Message) return "a chat entry needs a message";
        // Controls and direction overrides are refused, not cleaned: the
        // client's own cleaning drops controls, so only a forged line has them.
        if (const auto verdict = ws::RefusedChatCharacters(*sent.ChatData->Message); verdict != ws::ChatTextVerdict::Ok)
            return "chat message refused: " + ws::ChatTextVerdictText(verdict);
        const ws::CleanChatText text = ws::CleanChatMessage(*sent.ChatData->Message);
        if (text.verdict != ws::ChatTextVerdict::Ok) return "chat message refused: " + ws::ChatTextVerdictText(text.verdict);
        // Players write only into the global channel and their own squad's.
        std::optional<std::int64_t> squad;
        if (channel.starts_with(kSquadPrefix)) {
            squad = SquadOf(peer.UserId);
            if (!squad || channel != fmt::format("{}{}", kSquadPrefix, *squad)) return "not a member of that squad";
        } else if (channel != "client-chat") {
            // The name comes from the client, so the refusal repeats at most 64 bytes of it.
            return "players cannot write in chat channel " + channel.substr(0, 64);
        }
        // Charged after the checks above, so a message refused for its text or its channel costs
        // none of the allowance.
        if (!Allow(peer.UserId, &AccountRates::chat, limits.ChatBurst, limits.ChatInterval)) return kTooFast;
        // Only the message is the sender's; everything else is the server's.
        ws::WSChatData entry;
        entry.Evt = channel;
        entry.ChatData = ws::WSChat{text.text, std::nullopt, static_cast<ws::UserRole>(RoleOf(peer.UserId))};
        entry.Sender = peer.Name;
        entry.Time = engine::DateTime::UtcNow();
        // Stored before it is sent, because the broadcast must carry the chat id that StoreChat
        // assigns; without it a later SendRemoveChatId could not be matched to the line.
        const std::string stored = StoreChat(channel, WriteRecord(entry));
        Broadcast("SendChatMessage", {net::JsonString(stored)}, [&](const HubPeer& p) {
            // Membership is looked up for each receiver at the moment of sending. A player in no
            // squad has an empty value, which never equals the sender's squad.
            return !squad || SquadOf(p.UserId) == squad;
        });
        return {};
    }
    if (target == "ClientSendItemDataPull") {
        expect(2);
        const std::string item = net::ReadString(args[0]);
        const std::int32_t pull = net::ReadInt32(args[1]);
        if (item.size() > kMaxItemTextBytes) return "item text too long";
        // Checked before the cast below, so the enum never receives a number outside the two
        // accepted here.
        if (pull != 0 && pull != 1) return "unknown pull type";
        if (!Allow(peer.UserId, &AccountRates::chat, limits.ChatBurst, limits.ChatInterval)) return kTooFast;
        ws::WSChatData entry;
        entry.ItemData = ws::WSItemData{item, HalvaneWebAPIShared::Dto::UserRole::Member, static_cast<ws::ItemPullType>(pull)};
        entry.Sender = peer.Name;
        entry.Time = engine::DateTime::UtcNow();
        // Pulls go into a channel of their own, which ClientSendChatMessage refuses, so players
        // cannot put free text there.
        entry.Evt = "client-chat-loot";
        const std::string stored = StoreChat("client-chat-loot", WriteRecord(entry));
        Broadcast("SendItemDataPull", {net::JsonString(stored)}, [](const HubPeer&) { return true; });
        return {};
    }
    if (target == "ClientSendBlueprintPull") {
        expect(1);
        if (!Allow(peer.UserId, &AccountRates::chat, limits.ChatBurst, limits.ChatInterval)) return kTooFast;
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
        return GameSync(peer, net::ReadString(args[0]));
    }
    if (target == "ClientSendDimensionLeaderboardUpdate") {
        expect(1);
        const auto entry = ReadRecord<ws::WSDimensionLeaderboardSubmitEntry>(net::ReadString(args[0]));
        // A run that was not won is accepted and ignored, so the client sees success and the board
        // stays as it is.
        if (!entry.Victory) return {};
        if (auto refusal = routes::BoardEntryRefusal(entry.Level, entry.CompletionTime)) return refusal;
        // The length is tested before the content, so an oversized text is turned away without
        // being parsed.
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
        // A result that is no better also ends here as a success. With level 12 in 80 s stored,
        // level 12 in 95 s changes nothing, while level 13 in 200 s replaces the whole row. The
        // row belongs to the connection's account, whatever id the entry holds.
        return {};
    }
    throw net::HubProtocolError("unknown hub method " + target);
}

// Takes one record from a peer. None means the record was dealt with, an empty text that the peer
// sent a close, and any other text says why the record could not be accepted as a hub call.
// Refusals are not returned: they go to the peer in a completion.
std::optional<std::string> HubService::Receive(HubPeer& peer, std::string_view record)
{
    net::HubMessage message;
    try {
        message = net::ParseMessage(record);
    } catch (const net::HubProtocolError& e) {
        return std::string(e.what());
    }
    switch (message.type) {
    // Neither needs a reply or changes any state here.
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
    } catch (const DatabaseError& e) {
        // The message names the statement: it stays in the log. Nothing was
        // stored (each change is one transaction); the sender may try again.
        if (_server.Options().LogRequests)
            std::fprintf(stderr, "devserver: hub %s: %s\n", Printable(message.target).c_str(), Printable(e.what()).c_str());
        // Set as a refusal instead of returned, so it goes on to the completion below and reaches
        // the sender like any other refused call.
        refusal = "the server could not store that; try again";
    } catch (const std::exception& e) {
        // A record that does not fit its method (wrong shape or types).
        return fmt::format("{}: {}", message.target, e.what());
    }
    // A call without an invocation id expects no answer, so its refusal is dropped. With an id, an
    // empty refusal makes the completion report success.
    if (message.invocationId)
        Send(peer, net::EncodeMessage(net::Completion(*message.invocationId, std::nullopt, refusal)));
    return std::nullopt;
}

std::optional<std::int64_t> HubUser(DevServer& server, std::optional<std::string> authorization,
                                    std::optional<std::string> accessToken)
{
    constexpr std::string_view prefix = "Bearer ";
    std::optional<std::string> token = std::move(accessToken);
    // A bearer header takes precedence over the access token. The size test means a header of just
    // "Bearer " is ignored and the access token is still tried; the prefix is matched with its
    // exact case.
    if (authorization && authorization->size() > prefix.size() && authorization->starts_with(prefix))
        token = authorization->substr(prefix.size());
    if (!token || token->empty()) return std::nullopt;
    return server.CheckToken(*token);
}

void RegisterHubRoutes(DevServer& server)
{
    // The route is public because the session guard would ask for an "ssid". The handler does its
    // own check through HubUser, which needs only the bearer token.
    server.Route(
        "POST", "hub/negotiate",
        [&server](const Request& request) {
            if (!HubUser(server, request.Header("Authorization"), request.Param("access_token")))
                return Response::Envelope(401, "Invalid login: the hub needs a valid bearer token.");
            unsigned char bytes[16];
            RAND_bytes(bytes, sizeof bytes);
            net::NegotiateResponse answer;
            // The first eight random bytes become the connection id and the last eight the token,
            // so neither can be worked out from the other. Two digits per byte keep leading zeros,
            // which makes each exactly 16 characters: byte 10 is written 0a.
            answer.connectionId = fmt::format("{:02x}", fmt::join(bytes, bytes + 8, ""));
            answer.connectionToken = fmt::format("{:02x}", fmt::join(bytes + 8, bytes + 16, ""));
            // Only the exact text "1" selects version 1; a missing parameter or any other value is
            // answered with version 0.
            answer.negotiateVersion = request.Param("negotiateVersion") == std::optional<std::string>("1") ? 1 : 0;
            return Response::Text(net::EncodeNegotiateResponse(answer), 200, "application/json; charset=utf-8");
        },
        RouteOptions{Access::Public, Compression::None});
}

} // namespace devserver::hub
