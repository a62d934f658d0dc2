// The real-time hub's rules, apart from the socket that carries them: who is
// online, the chat channels with their history (SQLite), game-sync relay,
// the dimension leaderboard and the item and blueprint pulls. Everything runs
// on the server's io thread; a peer is one open hub connection.
//
// Client to server: "ClientGetChatHistory" (channel), "ClientSendChatMessage"
// (event, JSON of a chat entry: only its message is read; the id, sender,
// role and time are the server's, and only "client-chat" and the sender's
// own squad channel take messages), "ClientSendItemDataPull" (Base64 item,
// pull type), "ClientSendBlueprintPull" (blueprint id), "ClientSendGameSync"
// (JSON of a game sync), "ClientSendDimensionLeaderboardUpdate" (JSON of a
// submit entry). Each is completed once handled; a refused one completes
// with an error.
//
// The dimension leaderboard keeps each player's best won dimension under the
// account of the connection's token (never an id from the message): a higher
// level ranks first, then a shorter completion time, then the lower user id.
// A submission whose dimension is not a dimension record or is longer than
// kMaxDimensionJsonBytes is refused and stores nothing.
//
// World-map events: a "client-command-worldmap-event-get" game sync is
// answered to its sender alone with a game sync of the same kind whose data
// is the JSON list of the running events (all of them, or with data the one
// instance whose id the data gives), each carrying the node progress of the
// connection's own account where it has any, else the event's own. The
// running events are those of the design data's WorldMapEventManagerData
// (GameDataDir, read once): each always-available template runs one
// instance per period of its EventDurationInSeconds (counted from
// 2026-01-01 UTC; instance id = EventId * 100000 + period), on the regions
// of its PickRegionIds in turn, with a node on the quest node each template
// node names in that region (else generic); and those a test stored
// (SetWorldMapEvent), which replace a built-in one of the same id.
// A "client-command-worldmap-event-score" game sync (data: a
// WSWorldMapEventLeaderboardSubmitEntry) reports an event stage's result:
// a victory on a node of a running instance within its window adds one to
// the account's progress of that node (a node at its target counts no
// more, unless it is a boss node). It is answered to the sender with the
// instance with its progress, in a list; an instance that does not run or
// a node it does not have counts nothing and answers an empty list.
//
// Costs one player may cause are held by the server's HubLimits
// (DevServerOptions::Hub): chat lines, item and blueprint pulls, history
// requests and relayed game syncs each have a rate per account, and a send
// over it is refused (a completion error) without reaching anyone. A
// channel's history answer is built once per change of the channel and
// shared by every request until the next change.
//
// Game syncs are relayed to the players they name (by id, or by name in
// any letter case). The client takes a relayed squad or friend sync as a
// cue to reload that state from the server, never as the state itself, so
// a stranger's sync changes nothing; the kinds the server answers itself
// (leaderboard, world-map events) are never relayed to anyone.
//
// Server to client: "SendGameSync", "SendChatMessage", "SendItemDataPull",
// "SendBlueprintPull", "SendRemoveChatId", "SynchronizeChatHistory",
// "AddPlayer", "RemovePlayer", "LogoutPlayer", "PopupMessage",
// "GetPlayersOnline".
#pragma once

#include <cstddef>
#include <cstdint>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace HalvaneWebAPIShared::Websocket {
struct WSGameSync;
struct WSWorldMapEvent;
} // namespace HalvaneWebAPIShared::Websocket

namespace devserver {

class DevServer;

namespace hub {

struct WorldMapEventDesign;

// Longest item text accepted, in bytes; longer ones are refused. (Chat
// texts follow the shared chat rules: webapi/Websocket/ChatText.h.)
inline constexpr std::size_t kMaxItemTextBytes = 16 * 1024;
// Entries one channel's history returns (the newest ones).
inline constexpr int kChatHistoryLength = 50;
// Entries one channel keeps; older ones are deleted as new ones arrive.
inline constexpr int kChatHistoryKept = 4 * kChatHistoryLength;
// Longest dimension record (JSON) a leaderboard submission may carry.
inline constexpr std::size_t kMaxDimensionJsonBytes = 64 * 1024;

// One encoded hub record (separator included), shared by every peer it is
// queued for.
using HubRecord = std::shared_ptr<const std::string>;

struct HubPeer {
    std::int64_t UserId = 0;
    std::string Name;
    std::string ConnectionId;
    // Queues one record for the peer.
    std::function<void(HubRecord record)> Send;
    // Ends the connection with the close message's error (the peer is
    // replaced by a newer connection of its account).
    std::function<void(const std::string& error)> Close;
    // Set by the service once it asked the peer to close.
    bool Closing = false;
};

class HubService {
public:
    explicit HubService(DevServer& server);

    // A connection upgraded to the hub, before its handshake. False when the
    // hub holds its most connections (the peer must be turned away);
    // otherwise the peer is counted until Closed, and the oldest connection
    // of an account at its cap is asked to close.
    bool Open(HubPeer& peer);
    void Closed(HubPeer& peer);
    // After the handshake: joins the presence list.
    void Connected(HubPeer& peer);
    void Disconnected(HubPeer& peer);
    // Drops a peer without telling the others (the server is stopping).
    void Forget(HubPeer& peer) { _peers.erase(&peer); }
    // Handles one message of a peer after its handshake; the error text to
    // close the connection with when the message is refused.
    std::optional<std::string> Receive(HubPeer& peer, std::string_view record);

    // Development-only messages: a popup text to one user (0: everyone), a
    // forced logout of the named player to everyone.
    void SendPopup(std::int64_t userId, const std::string& text);
    void SendLogout(const std::string& name);
    // Moderation: deletes the entry and sends "SendRemoveChatId" to everyone.
    bool RemoveChat(std::int32_t chatId);
    // A line of an account the server keeps (an arena rival) in the global
    // channel, written as that player's own would be; the stored entry.
    std::string StoreResidentLine(std::int64_t userId, const std::string& message);
    // Development-only: stores a running world-map event (the JSON of its
    // record) for everyone, or with a user id that account's node progress
    // of it (the record's id and data only). False for a record that does
    // not read.
    bool SetWorldMapEvent(std::int64_t userId, const std::string& recordJson);
    std::size_t PeerCount() const { return _peers.size(); }
    // The records of one message a peer may send (HubLimits::RecordsPerMessage).
    std::size_t RecordsPerMessage() const;

private:
    // A rate as a virtual schedule: a send is let through while the next
    // free slot is at most a burst ahead of now.
    struct Rate {
        std::chrono::system_clock::time_point next{};
    };
    struct AccountRates {
        Rate chat, history, sync;
    };
    bool Allow(std::int64_t userId, Rate AccountRates::*which, int burst, std::chrono::milliseconds interval);
    void Send(HubPeer& peer, std::string record);
    void Invoke(HubPeer& peer, const std::string& target, std::vector<std::string> argumentsJson);
    void Broadcast(const std::string& target, const std::vector<std::string>& argumentsJson,
                   const std::function<bool(const HubPeer&)>& to);
    std::string StoreChat(const std::string& channel, const std::string& entryJson);
    // The "SynchronizeChatHistory" record of the channel, built on the first
    // request after a change.
    HubRecord HistoryRecord(const std::string& channel, bool keep);
    std::optional<std::int64_t> SquadOf(std::int64_t userId);
    // The chat role of the account: Developer for a developer account,
    // else Member (never what the message claims).
    std::int32_t RoleOf(std::int64_t userId);
    std::optional<std::string> Handle(HubPeer& peer, const std::string& target,
                                      const std::vector<std::string>& arguments);
    // Answers or relays one game sync; the refusal, if any.
    std::optional<std::string> GameSync(HubPeer& peer, const std::string& syncJson);
    // The JSON list of world-map events as `peer` sees them.
    std::string WorldMapEvents(const HubPeer& peer, const std::optional<std::string>& wanted);
    // Counts an event stage's result; the JSON list answered.
    std::string WorldMapEventResult(const HubPeer& peer, const HalvaneWebAPIShared::Websocket::WSGameSync& sync);
    // The running world-map events with the account's progress.
    std::vector<HalvaneWebAPIShared::Websocket::WSWorldMapEvent> RunningWorldMapEvents(std::int64_t userId);
    const WorldMapEventDesign& WorldMapDesign();

    DevServer& _server;
    std::size_t _maxConnections = 0;
    // Every open hub connection in the order they opened, and those past
    // their handshake.
    std::vector<HubPeer*> _open;
    std::set<HubPeer*> _peers;
    std::map<std::int64_t, AccountRates> _rates;
    std::map<std::string, HubRecord, std::less<>> _history;
    std::shared_ptr<const WorldMapEventDesign> _worldMapDesign;
};

// Registers "POST hub/negotiate". The hub itself ("/hub", a WebSocket
// upgrade) is served by the connection code.
void RegisterHubRoutes(DevServer& server);

// The user of a bearer token in an "Authorization" header or an
// "access_token" query value; none when it names no live session.
std::optional<std::int64_t> HubUser(DevServer& server, std::optional<std::string> authorization,
                                    std::optional<std::string> accessToken);

} // namespace hub
} // namespace devserver
