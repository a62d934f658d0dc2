// The hub connection's life: start, the connect task and its watchdog, the
// reconnect policy and the stuck-reconnect watchdog, the closed-event
// restart, stop and logout. Messages and sends are in SignalRHubMessages.cpp.
#include "online/SignalRVelkoGameModule.h"

#include "app/GameManager.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "framework/RESTSettings.h"
#include "framework/VelkoEngine.h"
#include "social/SocialPresenter.h"
#include "platform/engine/Time.h"
#include "platform/net/HubConnection.h"
#include "platform/tasks/CancellationToken.h"
#include "playerdata/PlayerSaveData.h"
#include "webapi/Dto/Squad.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace Valdrenn {

namespace {

VelkoCore::Logger& Net() { return VelkoCore::Logger::Network(); }

bool PlayerDataLoaded() { return PlayerSaveData::Instance().DataLoaded(); }

}  // namespace

SignalRVelkoGameModule::SignalRVelkoGameModule() = default;

SignalRVelkoGameModule::~SignalRVelkoGameModule()
{
    // Marks the running start as ended by the module itself, so an invocation that fails after
    // this is logged as stopped and not as an error.
    if (_tokenSource) _tokenSource->Cancel();
}

void SignalRVelkoGameModule::InitializeModule()
{
    {
        std::lock_guard lock(_gameSyncLock);
        _gameSyncCallbacks.clear();
    }
    PlayersOnline.clear();
    // The events are replaced by fresh objects, so listeners have to be added after this call.
    PlayersOnlineChangeEvent = engine::Event<>();
    PlayersAddedEvent = VelkoCore::EngineStringEvent();
    PlayersRemoveEvent = engine::Event<>();
}

void SignalRVelkoGameModule::Update()
{
    // Does nothing between StopAsync, which destroys the connection, and BuildConnection, which
    // makes the next one.
    if (_connection) _connection->Poll();
}

bool SignalRVelkoGameModule::WebsocketConnected() const
{
    return _connection && _connection->State() == engine::net::HubConnectionState::Connected;
}

std::string SignalRVelkoGameModule::StateName() const
{
    return _connection ? std::string(engine::net::ToString(_connection->State())) : std::string();
}

std::string SignalRVelkoGameModule::HubAddress()
{
    const VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    const std::string host = settings.BaseUrl ? settings.BaseUrl() : std::string(VelkoCore::RESTSettings::DefaultBaseUrl);
    // The parts are joined as they are. Protocol has to bring its own separator, and the host must
    // not end in a slash if the path is to have just one.
    return settings.Protocol + host + "/hub";
}

// ---------------------------------------------------------------- start

void SignalRVelkoGameModule::Start() { RequestStart("start", -1, true); }

void SignalRVelkoGameModule::Restart() { RequestStart("restart", -1); }

// All requests to start pass through here and are run, folded or skipped. A `generation` of -1
// means a plain request. Any other value names the start that the caller wants replaced, and it is
// honoured only while that start is still the latest: with `_startGeneration` at 4, a watchdog
// from start 3 is folded.
void SignalRVelkoGameModule::RequestStart(const char* origin, std::int64_t generation, bool keepLive)
{
    // A restart aimed at a start that a later one replaced, or any request
    // while a start runs that it does not replace, joins that start.
    const bool stale = generation >= 0 && generation != _startGeneration;
    // Applies to plain requests only. A request that names the current generation goes through
    // even while that start runs, which is how the connect watchdog replaces a start that hangs.
    const bool busy = generation < 0 && _startRunning;
    if (stale || busy) {
        ++_startsFolded;
        Net().Log(fmt::format("SignalR {} restart folded into the running start", origin));
        return;
    }
    // A plain start keeps a connection that is up or on its way up: a
    // restart would drop it, fetch the chat histories again and show other
    // players this one leaving and coming back.
    const auto state = _connection ? _connection->State() : engine::net::HubConnectionState::Disconnected;
    if (keepLive && state != engine::net::HubConnectionState::Disconnected) {
        ++_startsFolded;
        Net().Log(fmt::format("SignalR {} skipped: the connection is {}", origin, engine::net::ToString(state)));
        return;
    }
    StartOnGameManager(StartAsync());
}

engine::Routine SignalRVelkoGameModule::StartAsync()
{
    // Taking a new number turns every request that still carries an older one stale. The local
    // copy lets this routine notice after a yield that it has itself been replaced.
    const std::int64_t generation = ++_startGeneration;
    _startRunning = true;
    ++_startsRun;
    if (_connection) {
        Net().Log("Trying to stop previous Hub connection");
        co_yield StopAsync();
    }
    if (generation != _startGeneration) co_return;  // a logout came meanwhile
    Net().Log("Hub=" + HubAddress());
    // StopAsync cancelled the previous source, and a cancelled source would make ConnectTask treat
    // the new start as already stopped.
    _tokenSource = std::make_shared<engine::tasks::CancellationTokenSource>();
    if (!_connection) BuildConnection();
    Net().Log("SignalR StartAsync");
    Net().Log("SignalR StartSocketVoid: " + StateName());
    // Connecting continues in its own routine, so StartAsync ends without waiting for the result.
    // `_startRunning` stays set until ConnectTask has an answer, or until Logout clears it.
    StartOnGameManager(ConnectTask(generation));
}

namespace {
std::function<double()>& InstalledSocketClock()
{
    // A function-local static is built on first use, so a clock can be installed however early
    // SetSocketClock is called.
    static std::function<double()> clock;
    return clock;
}
}  // namespace

void SignalRVelkoGameModule::SetSocketClock(std::function<double()> clock) { InstalledSocketClock() = std::move(clock); }

double SignalRVelkoGameModule::SocketNow()
{
    const std::function<double()>& clock = InstalledSocketClock();
    return clock ? clock() : engine::Time::realtimeSinceStartupAsDouble();
}

void SignalRVelkoGameModule::BuildConnection()
{
    engine::net::HubConnectionOptions options;
    options.Url = HubAddress();
    options.AccessToken = [] { return VelkoCore::RESTHelper::Settings().Token(); };
    // The connection gets the same clock that the module uses for its deadlines, so retry delays
    // and watchdog times are measured on one scale.
    options.Clock = [] { return SocketNow(); };
    options.Log = [](std::string_view line) { Net().LogWarning(line); };
    // The policy answers only for the connection it was built for.
    auto policy = std::make_shared<SignalRRetryPolicy>();
    // The policy is made before the connection because the options need it, and it learns the
    // connection's address afterwards. The lambda shares ownership, so the policy stays valid for
    // as long as the connection may call it.
    options.Reconnect = [policy](const engine::net::HubRetryContext& context) { return policy->NextRetryDelay(context); };
    _connection = std::make_unique<engine::net::HubConnection>(std::move(options));
    policy->SetInstanceAndConnection(this, _connection.get());
    _retryPolicy = std::move(policy);
    Register();
    _connection->Closed = [this](std::optional<std::string> error) { OnConnectionOnClosed(error); };
    _connection->Reconnected = [this](std::optional<std::string> id) { StartOnGameManager(OnConnectedToServer(id)); };
    _connection->Reconnecting = [this](std::optional<std::string> error) { OnReconnecting(error); };
}

engine::Routine SignalRVelkoGameModule::ConnectTask(std::int64_t generation)
{
    Net().Log("SignalR #1 state = " + StateName());
    // Has to be set before the watchdog starts, as the watchdog's wait reads this member.
    _connectDeadline = SocketNow() + 5.0;
    StartOnGameManager(CancelSourceTimeout(generation));
    // A copy of this start's token. It still reports a cancellation after `_tokenSource` has been
    // replaced by a later start.
    const engine::tasks::CancellationToken token = _tokenSource->Token();
    // The outer optional says whether the start has ended, and the inner one holds the error text.
    // An outer value with an empty inner one therefore means success. It is shared because the
    // callback and the wait both use it, independently of this routine's lifetime.
    auto finished = std::make_shared<std::optional<std::optional<std::string>>>();
    _connection->Start(token, [finished](std::optional<std::string> error) { *finished = std::move(error); });
    engine::WaitUntil started([finished] { return finished->has_value(); });
    co_yield started;
    // Only the latest start may clear the flag. An older one ending late would otherwise let plain
    // requests in beside the start that replaced it.
    if (generation == _startGeneration) _startRunning = false;
    if (**finished) {
        // A start that a stop of our own ended (a restart replacing it, a
        // logout, the quit) did not fail.
        if (token.IsCancellationRequested()) {
            Net().Log("SignalR start stopped: " + ***finished);
            co_return;
        }
        // The watchdog, still running, restarts a connection that exists.
        Net().LogError("SignalR start failed: " + ***finished);
        co_return;
    }
    Net().Log("SignalR #2 state = " + StateName());
    if (!token.IsCancellationRequested() && WebsocketConnected()) {
        co_yield OnConnectedToServer(std::nullopt);
        Net().Log("SignalR after OnConnectedToServer" + StateName());
        co_return;
    }
    if (!token.IsCancellationRequested()) Net().Log("SignalR failed - restarting = " + StateName());
    co_yield engine::WaitForSecondsRealtime(1.0f);
    // Passing the generation makes this harmless if another start or a logout came during the
    // pause, since the request is then folded.
    RequestStart("connect task", generation);
}

engine::Routine SignalRVelkoGameModule::CancelSourceTimeout(std::int64_t generation)
{
    // Waits for the deadline, five seconds after the connect began, or for the connection,
    // whichever comes first. With the extra second below, a start that hangs is replaced after
    // about six seconds.
    engine::WaitUntil due([this] { return SocketNow() >= _connectDeadline || WebsocketConnected(); });
    co_yield due;
    if (!_connection || WebsocketConnected() || generation != _startGeneration) co_return;
    Net().Log("SignalR StartAsync timeout detected, closing the source.");
    co_yield engine::WaitForSecondsRealtime(1.0f);
    RequestStart("connect watchdog", generation);
}

// ---------------------------------------------------------------- reconnect

void SignalRVelkoGameModule::SignalRRetryPolicy::SetInstanceAndConnection(SignalRVelkoGameModule* module,
    const engine::net::HubConnection* connection)
{
    _module = module;
    _conn = connection;
}

std::optional<std::chrono::milliseconds> SignalRVelkoGameModule::SignalRRetryPolicy::NextRetryDelay(
    const engine::net::HubRetryContext& retryContext)
{
    // Returning nullopt gives no further delay. This happens once StopAsync has detached the
    // policy, or when the module holds a different connection.
    if (_module == nullptr || _conn == nullptr || _conn != _module->_connection.get()) {
        Net().Log("[NextRetryDelay] Retry null");
        return std::nullopt;
    }
    const std::int64_t previousRetries = retryContext.PreviousRetryCount;
    Net().Log(fmt::format("[NextRetryDelay] Retry amount: {}", previousRetries));
    // The delay grows by one second per attempt and stops at ten: no previous retry gives 1
    // second, 4 give 5, and 9 or more give 10.
    const std::int64_t seconds = std::min<std::int64_t>(previousRetries + 1, 10);
    SignalRVelkoGameModule& module = *_module;
    module._nextRetryTimer = SocketNow() + static_cast<double>(seconds);
    // One watchdog serves a whole series of retries. Later retries find the flag set and only move
    // `_nextRetryTimer`, which the running watchdog keeps reading.
    if (!module._fixReconnectRunning) {
        module._fixReconnectRunning = true;
        StartOnGameManager(module.FixAndReconnect());
    }
    return std::chrono::seconds(seconds);
}

engine::Routine SignalRVelkoGameModule::FixAndReconnect()
{
    // Each new retry pushes this time back, so the wait ends only when the retries stop coming.
    // After a first retry with a 1 second delay, that is 3.5 seconds later.
    engine::WaitUntil due([this] { return SocketNow() >= _nextRetryTimer + 2.5; });
    co_yield due;
    if (WebsocketConnected()) {
        Net().Log("[FixAndReconnect] Seems that we are connected!");
    } else {
        Net().LogWarning("[FixAndReconnect] The connection scheduler seems stuck: restarting the service and "
                         "reconnecting the hub");
        if (PlayerDataLoaded()) {
            const std::int64_t generation = _startGeneration;
            if (_startRunning) {
                ++_startsFolded;
                Net().Log("SignalR stuck-reconnect restart folded into the running start");
            } else {
                // Set for the stop and the pause, so plain start requests are folded instead of
                // running beside this one.
                _startRunning = true;
                co_yield StopAsync();
                co_yield engine::WaitForSecondsRealtime(1.0f);
                _startRunning = false;
                // A logout or another start during the pause has changed the number, and this
                // restart then gives way to it.
                if (generation == _startGeneration) {
                    co_yield StartAsync();
                } else {
                    ++_startsFolded;
                }
            }
        }
    }
    _fixReconnectRunning = false;
}

void SignalRVelkoGameModule::OnReconnecting(const std::optional<std::string>& error)
{
    (void)error;
    VelkoCore::VelkoEngine::SimpleDispatch([] {
        Net().Log("[Websocket] Websocket disconnected!");
        ISocialPresenter& screens = SocialPresenter();
        if (screens.HasChatInput()) screens.SetChatInput("Disconnected from chat...", false);
    });
}

void SignalRVelkoGameModule::OnConnectionOnClosed(const std::optional<std::string>& error)
{
    Net().Log("Closed SignalR: " + error.value_or(std::string()));
    if (!PlayerDataLoaded()) return;
    // The generation is read at the moment of closing. If another start begins during the second's
    // wait, RequestStart sees an old number and folds this restart.
    StartOnGameManager(RestartAfterClose(_startGeneration));
}

engine::Routine SignalRVelkoGameModule::RestartAfterClose(std::int64_t generation)
{
    co_yield engine::WaitForSecondsRealtime(1.0f);
    if (!_connection || !WebsocketConnected()) RequestStart("closed-event", generation);
}

// Reached after a first connect, with no id, and after a reconnect. It asks for the chat histories
// one at a time, in the order of the list, and enables the chat input only after the last answer.
engine::Routine SignalRVelkoGameModule::OnConnectedToServer(std::optional<std::string> connectionId)
{
    Net().Log("[Websocket] Websocket OnConnectedToServer: " + connectionId.value_or(std::string()));
    if (!WebsocketConnected()) co_return;
    std::vector<std::string> channels{"client-chat"};
    const auto& squad = PlayerSaveData::Instance().UserSquadData;
    // The squad channel is asked for only if the player has a squad with an id; id 42 gives
    // "client-chat-squad-42".
    if (squad && squad->squad_id) channels.push_back(fmt::format("client-chat-squad-{}", *squad->squad_id));
    channels.push_back("client-chat-loot");
    for (const std::string& channel : channels) {
        auto done = std::make_shared<bool>(false);
        // The flag is set on failure as well as success. If the connection drops midway, Invoke
        // answers at once for the remaining channels and the loop still ends.
        Invoke("ClientGetChatHistory", {engine::net::hub::JsonString(channel)}, [done](bool) { *done = true; });
        engine::WaitUntil answered([done] { return *done; });
        co_yield answered;
    }
    ISocialPresenter& screens = SocialPresenter();
    if (screens.HasChatInput()) screens.SetChatInput("Enter Message...", true);
}

// ---------------------------------------------------------------- stop

engine::Routine SignalRVelkoGameModule::StopAsync()
{
    // Cancelled before the connection is touched, so that results arriving because of the stop are
    // recognised as the module's own doing.
    if (_tokenSource) _tokenSource->Cancel();
    if (_connection) {
        try {
            // The handlers are removed before Stop, so a deliberate stop cannot raise the closed
            // event and queue a restart.
            _connection->Closed = nullptr;
            _connection->Reconnected = nullptr;
            _connection->Reconnecting = nullptr;
            _connection->Stop();
            _connection.reset();
            // A later connection may take the disposed one's address: its
            // policy forgets it, so it can never answer for the new one.
            if (_retryPolicy) _retryPolicy->SetInstanceAndConnection(this, nullptr);
            _retryPolicy.reset();
        } catch (const std::exception& error) {
            Net().LogError(std::string("SignalR stop failed: ") + error.what());
        }
    }
    // The pool reset: the hub client opens a fresh socket and negotiate
    // request for every attempt, so no stuck connection can be reused.
    Net().Log("SignalR FixServicePoint: every attempt opens a fresh connection");
    co_return;
}

void SignalRVelkoGameModule::Logout()
{
    // Waiting callbacks and queued restarts belong to the account that leaves.
    {
        std::lock_guard lock(_gameSyncLock);
        _gameSyncCallbacks.clear();
    }
    // Makes every queued restart stale and ends a StartAsync that is waiting for its stop.
    // Clearing the running flag lets the next account's start through at once.
    ++_startGeneration;
    _startRunning = false;
    StartOnGameManager(StopAsync());
}

std::size_t SignalRVelkoGameModule::WaitingGameSyncCallbacks() const
{
    std::lock_guard lock(_gameSyncLock);
    std::size_t count = 0;
    // Adds up the callbacks, not the types: two waiting under one type and one under another give
    // 3.
    for (const auto& [kind, list] : _gameSyncCallbacks) count += list.size();
    return count;
}

}  // namespace Valdrenn
