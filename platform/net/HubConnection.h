// The client of the real-time hub (JSON hub protocol over WebSockets): one
// connection built from an address, an access-token hook and an optional
// automatic-reconnect policy, with typed handlers by method name, invocations
// awaited until the server completes them, and closed, reconnecting and
// reconnected events.
//
// Driven by the frame loop: the owner calls Poll() once a frame on the main
// thread. The socket work runs on the network thread (WebSocketConnection),
// the negotiate request on the HTTP client's worker; both only queue what
// arrives, and Poll hands it over. So every handler, completion and event
// runs on the main thread inside Poll, in arrival order, and no call here
// ever blocks. Timing (handshake time-out, keep-alive ping, server time-out,
// reconnect delays) reads Options.Clock, so a test that moves the engine's
// clock moves them too.
//
// A callback must not destroy its connection (queue that for later).
#pragma once

#include "platform/net/HubProtocol.h"
#include "platform/tasks/CancellationToken.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

enum class HubConnectionState { Disconnected, Connecting, Connected, Reconnecting };

// "Disconnected", "Connecting", "Connected", "Reconnecting".
std::string_view ToString(HubConnectionState state);

struct HubRetryContext {
    std::int64_t PreviousRetryCount = 0;
    double ElapsedSeconds = 0;  // since the connection was lost
    std::string RetryReason;
};

// The delay before the next reconnect attempt, or none to give up. Called on
// the main thread inside Poll.
using HubRetryPolicy = std::function<std::optional<std::chrono::milliseconds>(const HubRetryContext&)>;

struct HubConnectionOptions {
    // "http://host:port/hub"; logged as given, so it holds no credential.
    std::string Url;
    // The bearer token, asked for at each start and reconnect attempt; an
    // empty answer sends none.
    std::function<std::string()> AccessToken;
    // None: no automatic reconnect (a lost connection closes).
    HubRetryPolicy Reconnect;
    std::chrono::milliseconds HandshakeTimeout{15000};  // each attempt: negotiate, upgrade, handshake
    std::chrono::milliseconds KeepAliveInterval{15000};
    std::chrono::milliseconds ServerTimeout{30000};
    std::size_t MaxMessageBytes = hub::MaxRecordBytes;
    // Seconds on any steady scale; default the steady clock. The game passes
    // the engine's real time, which tests move by hand.
    std::function<double()> Clock;
    // Receives warnings (dropped input, failed attempts); default stderr.
    std::function<void(std::string_view line)> Log;
};

struct HubInvocationResult {
    std::optional<std::string> Error;   // none: the server completed it
    std::optional<std::string> Result;  // JSON of the result, none for a void one
};

class HubConnection {
public:
    using Handler = std::function<void(const std::vector<std::string>& argumentsJson)>;

    explicit HubConnection(HubConnectionOptions options);
    // Disposes without raising events.
    ~HubConnection();
    HubConnection(const HubConnection&) = delete;
    HubConnection& operator=(const HubConnection&) = delete;

    // The handler of a server method (names compare ignoring ASCII case). A
    // second handler for a name replaces the first. A message for a method
    // without a handler is logged and dropped.
    void On(std::string method, Handler handler);

    // Each may be empty; replaced by assignment, cleared to unsubscribe.
    std::function<void(std::optional<std::string> error)> Closed;
    std::function<void(std::optional<std::string> error)> Reconnecting;
    std::function<void(std::optional<std::string> connectionId)> Reconnected;

    // Starts from Disconnected; `done` runs once, with none when connected
    // or the error (a cancelled token ends the start with "The start was
    // cancelled."). Any other state answers at once with an error.
    void Start(tasks::CancellationToken token, std::function<void(std::optional<std::string> error)> done);
    // Invokes a server method; `done` runs once with the completion, or with
    // an error at once when not connected, or when the connection is lost.
    void Invoke(std::string method, std::vector<std::string> argumentsJson,
        std::function<void(HubInvocationResult)> done);
    // Stops: the socket is closed, waiting invocations and a running start
    // end with an error, the state is Disconnected and Closed runs (with
    // none) when the state was not Disconnected. Never blocks.
    void Stop();

    HubConnectionState State() const { return _state; }
    std::optional<std::string> ConnectionId() const { return _connectionId; }
    const std::string& Url() const { return _options.Url; }

    // Hands over what arrived and runs the timers. Main thread, once a frame.
    void Poll();

private:
    struct Impl;
    enum class Phase { Idle, Negotiating, Opening, Handshaking, Open, WaitingRetry };

    double Now() const;
    void Warn(const std::string& line) const;
    void BeginAttempt();
    void AttemptFailed(const std::string& error);
    void ConnectionLost(const std::string& error, bool allowReconnect);
    void ScheduleRetry(const std::string& error);
    void Closing(std::optional<std::string> error);
    void DropSocket();
    void FailInvocations(const std::string& error);
    void HandleRecord(const std::string& record);
    void Send(const hub::HubMessage& message);

    HubConnectionOptions _options;
    std::unique_ptr<Impl> _impl;
    HubConnectionState _state = HubConnectionState::Disconnected;
    Phase _phase = Phase::Idle;
    std::optional<std::string> _connectionId;
    tasks::CancellationToken _startToken;
    std::function<void(std::optional<std::string>)> _startDone;
    double _deadline = 0;
    double _retryAt = 0;
    double _lostAt = 0;
    double _lastSent = 0;
    double _lastReceived = 0;
    std::int64_t _retries = 0;
};

}  // namespace engine::net
