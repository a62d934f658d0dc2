// SignalRVelkoGameModule: the game module that owns the real-time hub
// connection (chat, presence, friend and squad notices, the dimension
// leaderboard). Sign-in starts it once the player has a name; logout stops
// it. Between the two it keeps the connection alive: the hub client's
// automatic reconnect with growing delays (1 … 10 s), a connect watchdog
// (5 s, then a restart 1 s later), a stuck-reconnect watchdog (2.5 s after a
// retry was due) and a restart 1 s after the connection closed.
//
// One start at a time: every start and restart path asks through one gate;
// a request made while a start runs, or queued for a start that a later one
// already replaced, is folded into that start (logged, not run). A plain
// start (sign-in, the stored user name) also leaves a connection alone that
// is up, connecting or reconnecting: it is the one the player already has.
//
// Main thread only. The hub client runs its callbacks on the main thread
// inside the module's frame update; the incoming messages are still queued on
// the main dispatch queue, so they are handled in arrival order in the next
// drain, never inside the hub client.
#pragma once

#include "app/VelkoGameModule.h"
#include "framework/EngineEvents.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "webapi/Websocket/WSRecords.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine::net {
class HubConnection;
struct HubRetryContext;
}
namespace engine::tasks {
class CancellationTokenSource;
}

namespace Valdrenn {

class SignalRVelkoGameModule final : public VelkoGameModule<SignalRVelkoGameModule>, public IGameModuleUpdate {
public:
    using WSGameSync = HalvaneWebAPIShared::Websocket::WSGameSync;
    using WSChatData = HalvaneWebAPIShared::Websocket::WSChatData;
    using WSChatHistory = HalvaneWebAPIShared::Websocket::WSChatHistory;
    using WSDimensionLeaderboardSubmitEntry = HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardSubmitEntry;
    using GameSyncCallback = std::function<void(const WSGameSync&)>;

    SignalRVelkoGameModule();
    ~SignalRVelkoGameModule() override;

    void InitializeModule() override;
    void Logout() override;
    // Polls the hub connection.
    void Update() override;

    // Starts the connection unless a start is running or the connection is
    // connected, connecting or reconnecting (then logged and folded).
    void Start();
    // Stops the connection and starts a new one (the whole StartAsync)
    // unless a start is running.
    void Restart();
    // The start itself: stops a previous connection, builds a new one with
    // fresh handlers and token, and runs the connect task.
    engine::Routine StartAsync();
    engine::Routine StopAsync();
    bool WebsocketConnected() const;
    // The hub client's state name, empty without a connection.
    std::string StateName() const;
    // "https://" or "http://" (the REST settings' scheme) + host + "/hub".
    static std::string HubAddress();

    // The reconnect policy handed to the hub client: a new one for each new
    // connection, answering for that connection only. Called by the hub
    // client before each reconnect attempt (on the main thread, inside its
    // poll).
    class SignalRRetryPolicy {
    public:
        virtual ~SignalRRetryPolicy() = default;
        // No delay (the hub client gives up) when the policy's connection is
        // not the module's current one; otherwise min(previous retries + 1,
        // 10) s, which also moves the due time of the stuck-reconnect
        // watchdog and starts it when none runs.
        virtual std::optional<std::chrono::milliseconds> NextRetryDelay(
            const engine::net::HubRetryContext& retryContext);
        void SetInstanceAndConnection(SignalRVelkoGameModule* module, const engine::net::HubConnection* connection);

    private:
        SignalRVelkoGameModule* _module = nullptr;
        const engine::net::HubConnection* _conn = nullptr;
    };
    // The current connection's policy; none before the first start.
    std::shared_ptr<SignalRRetryPolicy> RetryPolicy() const { return _retryPolicy; }

    // Client-to-server sends; each is dropped when not connected. A game
    // sync's callback waits for the next game sync of its kind; sent while
    // not connected, it runs at once with a record of its kind and no data.
    void SendGetChatHistory(const std::string& channel);
    void SendItemDataPull(const std::string& data, std::int32_t pullType);
    void SendBlueprintPull(std::int32_t blueprintId);
    void SendChatMessage(const std::string& evt, const WSChatData& chatData);
    void SendGameSync(const WSGameSync& gameSync, GameSyncCallback gameSyncCallback);
    void SendDimensionLeaderboardUpdate(const WSDimensionLeaderboardSubmitEntry& submitEntry);

    // Handlers of the server's methods (on the main thread; a record of none
    // changes nothing).
    void GameSyncHandler(const std::optional<WSGameSync>& gameSync);
    void ChatMessageHandler(const std::optional<WSChatData>& data);
    void ItemDataMessageHandler(const std::optional<WSChatData>& data);
    void BlueprintMessageHandler(const std::optional<WSChatData>& data);
    void RemoveChatById(std::int32_t chatId);
    void ChatHistoryHandler(const std::optional<std::vector<WSChatHistory>>& history);
    void AddPlayer(std::int32_t userId, const std::string& name);
    void RemovePlayer(std::int32_t userId, const std::string& name);
    void LogoutPlayer(const std::string& name);
    void PopupMessage(const std::string& message);
    // The full list replaces PlayersOnline; added is raised per name, change once.
    void GetPlayersOnline(const std::optional<std::vector<std::string>>& names,
        const std::optional<std::vector<std::int32_t>>& ids);

    std::vector<std::string> PlayersOnline;
    engine::Event<> PlayersOnlineChangeEvent;
    VelkoCore::EngineStringEvent PlayersAddedEvent;
    engine::Event<> PlayersRemoveEvent;

    // For tests and logs: starts run, and restart requests folded into a
    // running or newer start.
    int StartsRun() const { return _startsRun; }
    int StartsFolded() const { return _startsFolded; }
    std::size_t WaitingGameSyncCallbacks() const;
    engine::net::HubConnection* Connection() const { return _connection.get(); }

    // The clock, in seconds, that the hub connection's time-outs and the
    // module's connect and reconnect watchdogs read: the engine's real time
    // by default (tests move it by hand). A client that runs its frames
    // unpaced installs a wall clock, since sockets answer in wall-clock time
    // however fast the frames run. Null restores the default. Main thread.
    static void SetSocketClock(std::function<double()> clock);
    static double SocketNow();

private:
    // A start asked for by a restart path; `generation` is the start it
    // replaces (-1: whatever runs now). `keepLive`: a connection that is up
    // or on its way up is kept.
    void RequestStart(const char* origin, std::int64_t generation, bool keepLive = false);
    void BuildConnection();
    engine::Routine ConnectTask(std::int64_t generation);
    engine::Routine CancelSourceTimeout(std::int64_t generation);
    engine::Routine FixAndReconnect();
    engine::Routine OnConnectedToServer(std::optional<std::string> connectionId);
    engine::Routine RestartAfterClose(std::int64_t generation);
    void OnReconnecting(const std::optional<std::string>& error);
    void OnConnectionOnClosed(const std::optional<std::string>& error);
    // Invokes when connected; `done` (may be empty) runs with whether the
    // server completed it.
    void Invoke(const char* method, std::vector<std::string> arguments, std::function<void(bool)> done = nullptr);
    void Register();

    std::shared_ptr<engine::tasks::CancellationTokenSource> _tokenSource;
    std::unique_ptr<engine::net::HubConnection> _connection;
    std::shared_ptr<SignalRRetryPolicy> _retryPolicy;
    mutable std::mutex _gameSyncLock;
    std::map<std::string, std::vector<GameSyncCallback>> _gameSyncCallbacks;
    bool _fixReconnectRunning = false;
    double _nextRetryTimer = 0;
    double _connectDeadline = 0;
    bool _startRunning = false;
    std::int64_t _startGeneration = 0;
    int _startsRun = 0;
    int _startsFolded = 0;
    // Queued actions hold it weakly: none runs after the module is gone.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace Valdrenn
