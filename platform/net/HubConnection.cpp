// The hub client's state machine. The network thread and the HTTP worker
// only append to the inbox; Poll takes the inbox on the main thread and acts.
// Each socket gets a generation number, so what an older socket still
// reports after it was replaced is ignored.
#include "platform/net/HubConnection.h"

#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/net/WebSocketConnection.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <map>
#include <mutex>
#include <utility>

namespace engine::net {

std::string_view ToString(HubConnectionState state)
{
    switch (state) {
    case HubConnectionState::Disconnected: return "Disconnected";
    case HubConnectionState::Connecting: return "Connecting";
    case HubConnectionState::Connected: return "Connected";
    case HubConnectionState::Reconnecting: return "Reconnecting";
    }
    return "Disconnected";
}

namespace {

struct SocketEvent {
    enum class Kind { Opened, Message, Closed } kind = Kind::Opened;
    std::uint64_t generation = 0;
    std::string text;                  // Message: the message; Closed: the peer's reason
    std::optional<std::string> error;  // Closed
    int status = 0;                    // Closed
};

struct Inbox {
    std::mutex mutex;
    std::vector<SocketEvent> events;
    void Push(SocketEvent event)
    {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    std::vector<SocketEvent> Take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
};

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// "http://h/hub" + "/negotiate", keeping a query after it.
std::string WithPath(const std::string& url, std::string_view path, std::string_view query)
{
    const auto q = url.find('?');
    std::string base = url.substr(0, q);
    std::string existing = q == std::string::npos ? std::string() : url.substr(q + 1);
    base += path;
    std::string all = existing;
    if (!query.empty()) all += (all.empty() ? "" : "&") + std::string(query);
    return all.empty() ? base : base + "?" + all;
}

}  // namespace

struct HubConnection::Impl {
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    std::unique_ptr<WebSocketConnection> socket;
    std::uint64_t generation = 0;
    std::shared_ptr<HttpRequest> negotiate;
    std::string token;
    hub::HubFrameReader frames;
    std::map<std::string, Handler> handlers;
    std::map<std::string, std::function<void(HubInvocationResult)>> pending;
    std::uint64_t nextInvocation = 0;

    explicit Impl(std::size_t maxBytes) : frames(maxBytes) {}
};

HubConnection::HubConnection(HubConnectionOptions options)
    : _options(std::move(options)), _impl(std::make_unique<Impl>(_options.MaxMessageBytes))
{
}

HubConnection::~HubConnection()
{
    Closed = nullptr;
    Reconnecting = nullptr;
    Reconnected = nullptr;
    _startDone = nullptr;
    _impl->pending.clear();
    DropSocket();
}

double HubConnection::Now() const
{
    if (_options.Clock) return _options.Clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void HubConnection::Warn(const std::string& line) const
{
    if (_options.Log) _options.Log(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

void HubConnection::On(std::string method, Handler handler)
{
    _impl->handlers[Lower(method)] = std::move(handler);
}

void HubConnection::Start(tasks::CancellationToken token, std::function<void(std::optional<std::string>)> done)
{
    if (_state != HubConnectionState::Disconnected) {
        if (done) done("Cannot start a connection that is not in the Disconnected state.");
        return;
    }
    _state = HubConnectionState::Connecting;
    _startToken = std::move(token);
    _startDone = std::move(done);
    BeginAttempt();
}

void HubConnection::BeginAttempt()
{
    DropSocket();
    _deadline = Now() + std::chrono::duration<double>(_options.HandshakeTimeout).count();
    _impl->token = _options.AccessToken ? _options.AccessToken() : std::string();
    auto request = HttpRequestInfo::PostForm(WithPath(_options.Url, "/negotiate", "negotiateVersion=1"), {});
    if (!_impl->token.empty()) request.Headers.emplace_back("Authorization", "Bearer " + _impl->token);
    request.Options.Timeout = _options.HandshakeTimeout;
    request.Options.Retries = 0;
    _impl->negotiate = HttpClient::Shared().Send(std::move(request));
    _phase = Phase::Negotiating;
}

void HubConnection::DropSocket()
{
    if (_impl->negotiate) {
        _impl->negotiate->Abort();
        _impl->negotiate.reset();
    }
    if (_impl->socket) {
        _impl->socket->Close();
        _impl->socket.reset();
    }
    ++_impl->generation;
    _impl->frames = hub::HubFrameReader(_options.MaxMessageBytes);
    _phase = Phase::Idle;
}

void HubConnection::FailInvocations(const std::string& error)
{
    auto pending = std::exchange(_impl->pending, {});
    for (auto& [id, done] : pending)
        if (done) done({error, std::nullopt});
}

void HubConnection::Closing(std::optional<std::string> error)
{
    _state = HubConnectionState::Disconnected;
    _connectionId.reset();
    if (auto closed = Closed) closed(std::move(error));
}

void HubConnection::AttemptFailed(const std::string& error)
{
    DropSocket();
    if (_state == HubConnectionState::Connecting) {
        _state = HubConnectionState::Disconnected;
        auto done = std::exchange(_startDone, nullptr);
        if (done) done(error);
    } else if (_state == HubConnectionState::Reconnecting) {
        ++_retries;
        ScheduleRetry(error);
    }
}

void HubConnection::ScheduleRetry(const std::string& error)
{
    const std::optional<std::chrono::milliseconds> delay =
        _options.Reconnect ? _options.Reconnect({_retries, Now() - _lostAt, error}) : std::nullopt;
    if (!delay) {
        Warn(fmt::format("Hub {}: reconnect gave up after {} attempts", _options.Url, _retries));
        Closing(error);
        return;
    }
    _retryAt = Now() + std::chrono::duration<double>(*delay).count();
    _phase = Phase::WaitingRetry;
}

void HubConnection::ConnectionLost(const std::string& error, bool allowReconnect)
{
    DropSocket();
    FailInvocations("Invocation canceled due to the underlying connection being closed.");
    _connectionId.reset();
    if (!allowReconnect || !_options.Reconnect) {
        Closing(error);
        return;
    }
    _lostAt = Now();
    _retries = 0;
    const std::optional<std::chrono::milliseconds> delay = _options.Reconnect({0, 0, error});
    if (!delay) {
        Closing(error);
        return;
    }
    _state = HubConnectionState::Reconnecting;
    _retryAt = Now() + std::chrono::duration<double>(*delay).count();
    _phase = Phase::WaitingRetry;
    if (auto reconnecting = Reconnecting) reconnecting(error);
}

void HubConnection::Stop()
{
    const HubConnectionState was = _state;
    DropSocket();
    FailInvocations("Invocation canceled due to the underlying connection being closed.");
    if (was == HubConnectionState::Connecting) {
        _state = HubConnectionState::Disconnected;
        auto done = std::exchange(_startDone, nullptr);
        if (done) done("The connection was stopped before it started.");
    } else if (was != HubConnectionState::Disconnected) {
        Closing(std::nullopt);
    }
    _state = HubConnectionState::Disconnected;
}

void HubConnection::Invoke(std::string method, std::vector<std::string> argumentsJson,
    std::function<void(HubInvocationResult)> done)
{
    if (_state != HubConnectionState::Connected || _phase != Phase::Open) {
        if (done) done({"Cannot send data if the connection is not in the 'Connected' State.", std::nullopt});
        return;
    }
    std::string id = std::to_string(++_impl->nextInvocation);
    _impl->pending.emplace(id, std::move(done));
    Send(hub::Invocation(std::move(method), std::move(argumentsJson), std::move(id)));
}

void HubConnection::Send(const hub::HubMessage& message)
{
    if (!_impl->socket) return;
    _impl->socket->Send(hub::EncodeMessage(message));
    _lastSent = Now();
}

void HubConnection::HandleRecord(const std::string& record)
{
    if (_phase == Phase::Handshaking) {
        std::optional<std::string> refusal;
        try {
            refusal = hub::ParseHandshakeResponse(record);
        } catch (const hub::HubProtocolError& error) {
            refusal = std::string("bad handshake answer: ") + error.what();
        }
        if (refusal) {
            AttemptFailed("Server returned handshake error: " + *refusal);
            return;
        }
        _phase = Phase::Open;
        _lastSent = _lastReceived = Now();
        const bool reconnected = _state == HubConnectionState::Reconnecting;
        _state = HubConnectionState::Connected;
        if (reconnected) {
            if (auto event = Reconnected) event(_connectionId);
        } else if (auto done = std::exchange(_startDone, nullptr)) {
            done(std::nullopt);
        }
        return;
    }
    hub::HubMessage message;
    try {
        message = hub::ParseMessage(record);
    } catch (const hub::HubProtocolError& error) {
        Warn(fmt::format("Hub {}: a message was dropped: {}", _options.Url, error.what()));
        return;
    }
    switch (message.type) {
    case hub::MessageType::Invocation: {
        const auto found = _impl->handlers.find(Lower(message.target));
        if (found == _impl->handlers.end() || !found->second) {
            Warn(fmt::format("Hub: no client method with the name '{}' found.", message.target));
            return;
        }
        const Handler handler = found->second;
        try {
            handler(message.arguments);
        } catch (const std::exception& error) {
            Warn(fmt::format("Hub: the handler of '{}' failed: {}", message.target, error.what()));
        }
        return;
    }
    case hub::MessageType::Completion: {
        if (!message.invocationId) return;
        const auto found = _impl->pending.find(*message.invocationId);
        if (found == _impl->pending.end()) {
            Warn(fmt::format("Hub: a completion for unknown invocation '{}' was dropped.", *message.invocationId));
            return;
        }
        auto done = std::move(found->second);
        _impl->pending.erase(found);
        if (done) done({message.error, message.result});
        return;
    }
    case hub::MessageType::Ping: return;
    case hub::MessageType::Close: {
        const std::string error = message.error ? "Server returned an error on close: " + *message.error
                                                : std::string("Server closed the connection.");
        ConnectionLost(error, message.allowReconnect);
        return;
    }
    default:
        Warn(fmt::format("Hub: a message of type {} was dropped.", static_cast<int>(message.type)));
        return;
    }
}

void HubConnection::Poll()
{
    if (_phase == Phase::Idle) return;
    const double now = Now();

    if ((_state == HubConnectionState::Connecting) && _startToken.IsCancellationRequested()) {
        AttemptFailed("The start was cancelled.");
        return;
    }
    if (_phase == Phase::WaitingRetry) {
        if (now >= _retryAt) BeginAttempt();
        return;
    }
    if (_phase == Phase::Negotiating) {
        const auto request = _impl->negotiate;
        if (request && request->IsDone()) {
            _impl->negotiate.reset();
            if (request->Result() != HttpResult::Success) {
                AttemptFailed("negotiate failed: " + request->Error());
                return;
            }
            if (request->ResponseCode() != 200) {
                AttemptFailed("negotiate failed: status " + std::to_string(request->ResponseCode()));
                return;
            }
            hub::NegotiateResponse offer;
            try {
                offer = hub::ParseNegotiateResponse(request->Body());
            } catch (const hub::HubProtocolError& error) {
                AttemptFailed(std::string("negotiate failed: ") + error.what());
                return;
            }
            if (offer.error || !offer.webSockets) {
                AttemptFailed("negotiate failed: " + offer.error.value_or("no WebSockets transport offered"));
                return;
            }
            _connectionId = offer.connectionId;
            const std::string id = offer.connectionToken.value_or(offer.connectionId);
            RequestHeaders headers;
            if (!_impl->token.empty()) headers.emplace_back("Authorization", "Bearer " + _impl->token);
            _impl->socket = std::make_unique<WebSocketConnection>(_options.MaxMessageBytes);
            const std::uint64_t generation = _impl->generation;
            std::weak_ptr<Inbox> inbox = _impl->inbox;
            WebSocketListener listener;
            listener.Opened = [inbox, generation] {
                if (auto box = inbox.lock()) box->Push({SocketEvent::Kind::Opened, generation, {}, {}, 0});
            };
            listener.Message = [inbox, generation](std::string text) {
                if (auto box = inbox.lock()) box->Push({SocketEvent::Kind::Message, generation, std::move(text), {}, 0});
            };
            listener.Closed = [inbox, generation](std::optional<std::string> error, std::string reason, int status) {
                if (auto box = inbox.lock())
                    box->Push({SocketEvent::Kind::Closed, generation, std::move(reason), std::move(error), status});
            };
            const auto left = std::chrono::milliseconds(static_cast<std::int64_t>(std::max(0.0, _deadline - now) * 1000.0));
            _impl->socket->Open(WithPath(_options.Url, "", "id=" + PercentEncode(id)), std::move(headers),
                std::max(left, std::chrono::milliseconds(1)), std::move(listener));
            _phase = Phase::Opening;
        }
    }

    for (SocketEvent& event : _impl->inbox->Take()) {
        if (event.generation != _impl->generation || _phase == Phase::Idle) continue;
        switch (event.kind) {
        case SocketEvent::Kind::Opened:
            _phase = Phase::Handshaking;
            _impl->socket->Send(hub::EncodeHandshakeRequest({"json", 1}));
            break;
        case SocketEvent::Kind::Message:
            _lastReceived = now;
            try {
                _impl->frames.Append(event.text);
            } catch (const hub::HubProtocolError& error) {
                if (_phase == Phase::Open) ConnectionLost(error.what(), true);
                else AttemptFailed(error.what());
                break;
            }
            while (_phase == Phase::Handshaking || _phase == Phase::Open) {
                const std::uint64_t generation = _impl->generation;
                const auto record = _impl->frames.Next();
                if (!record) break;
                HandleRecord(*record);
                if (generation != _impl->generation) break;
            }
            break;
        case SocketEvent::Kind::Closed: {
            std::string error = event.error.value_or("WebSocket closed" + (event.text.empty() ? std::string() : ": " + event.text));
            if (event.status != 0) error += " (status " + std::to_string(event.status) + ")";
            if (_phase == Phase::Open) ConnectionLost(error, true);
            else AttemptFailed(error);
            break;
        }
        }
    }

    if (_phase == Phase::Opening || _phase == Phase::Handshaking || _phase == Phase::Negotiating) {
        if (now >= _deadline) AttemptFailed("the connection attempt timed out");
    } else if (_phase == Phase::Open) {
        if (now - _lastReceived >= std::chrono::duration<double>(_options.ServerTimeout).count()) {
            ConnectionLost("Server timeout elapsed without receiving a message from the server.", true);
        } else if (now - _lastSent >= std::chrono::duration<double>(_options.KeepAliveInterval).count()) {
            Send(hub::Ping());
        }
    }
}

}  // namespace engine::net
