// The hub's connection: handshake, then a reader and a writer running side
// by side on the io thread. The reader refuses bad input with a close
// message naming the error; the writer sends queued records and a ping
// whenever the connection was quiet for kPingInterval.
#include "devserver/hub/HubSocket.h"

#include "devserver/hub/HubService.h"
#include "devserver/hub/HubWebSocket.h"
#include "devserver/routes/PlayerNames.h"
#include "platform/net/HubProtocol.h"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <fmt/format.h>

#include <deque>
#include <vector>

namespace devserver {

namespace net = engine::net::hub;

hub::HubService& DevServer::Impl::Hub(DevServer& server)
{
    if (!hubService) hubService = std::make_unique<hub::HubService>(server);
    return *hubService;
}

void DevServer::HubPopup(std::int64_t userId, std::string text)
{
    _impl->RunOnIo([&] { _impl->Hub(*this).SendPopup(userId, text); });
}

void DevServer::HubLogout(std::string name)
{
    _impl->RunOnIo([&] { _impl->Hub(*this).SendLogout(name); });
}

bool DevServer::HubRemoveChat(std::int32_t chatId)
{
    bool removed = false;
    _impl->RunOnIo([&] { removed = _impl->Hub(*this).RemoveChat(chatId); });
    return removed;
}

bool DevServer::HubWorldMapEvent(std::string recordJson, std::int64_t userId)
{
    bool stored = false;
    _impl->RunOnIo([&] { stored = _impl->Hub(*this).SetWorldMapEvent(userId, recordJson); });
    return stored;
}

std::size_t DevServer::HubPeers()
{
    std::size_t n = 0;
    _impl->RunOnIo([&] { n = _impl->Hub(*this).PeerCount(); });
    return n;
}

namespace hub {

namespace {

constexpr std::chrono::seconds kPingInterval{15};
// Records queued for one peer beyond which it is taken as stuck and closed.
constexpr std::size_t kMaxOutbox = 4096;
// Time a closing connection has to take its last records and the close
// message; a peer that does not read them has its socket closed.
constexpr std::chrono::seconds kFinishDeadline{2};

struct Outbox {
    std::deque<HubRecord> records;
    std::size_t bytes = 0;
    asio::steady_timer wake;
    bool closing = false;
    // Past a cap: nothing more is written, the socket is closed at once.
    bool aborted = false;
    bool handshaken = false;
    // The close message went out (the writer ended the connection).
    bool closeSent = false;
    std::string closeError;
    explicit Outbox(asio::io_context& io) : wake(io) {}

    void Push(HubRecord record)
    {
        bytes += record->size();
        records.push_back(std::move(record));
    }
    HubRecord Pop()
    {
        HubRecord record = std::move(records.front());
        records.pop_front();
        bytes -= record->size();
        return record;
    }
};

bool Cancelled(asio::cancellation_state state) { return state.cancelled() != asio::cancellation_type::none; }

std::string CloseRecord(const Outbox& out)
{
    return net::EncodeMessage(
        net::Close(out.closeError.empty() ? std::nullopt : std::optional<std::string>(out.closeError), false));
}

// Sends the queued records and pings. Asked to close (a newer connection of
// the account, the handshake deadline), it sends what is queued and the
// close message and ends, so the read still waiting is cancelled only after.
asio::awaitable<void> WriteLoop(HubWebSocket& ws, Outbox& out)
{
    for (;;) {
        if (out.aborted) co_return;
        if (out.records.empty()) {
            if (out.closing) {
                out.closeSent = true;
                (void)co_await ws.Write(CloseRecord(out));
                co_return;
            }
            out.wake.expires_after(kPingInterval);
            auto [ec] = co_await out.wake.async_wait(kAsTuple);
            if (Cancelled(co_await asio::this_coro::cancellation_state)) co_return;
            if (!ec && out.records.empty()) out.Push(std::make_shared<const std::string>(net::EncodeMessage(net::Ping())));
            continue;
        }
        const HubRecord record = out.Pop();
        if (co_await ws.Write(*record)) co_return;
    }
}

// Asks the writer to close when the handshake has not come within the
// deadline; otherwise waits until the other loops end.
asio::awaitable<void> HandshakeDeadline(asio::io_context& io, Outbox& out, std::chrono::milliseconds deadline)
{
    asio::steady_timer timer(io);
    timer.expires_after(deadline);
    auto [ec] = co_await timer.async_wait(kAsTuple);
    if (ec || Cancelled(co_await asio::this_coro::cancellation_state)) co_return;
    if (!out.handshaken && !out.closing) {
        out.closing = true;
        out.closeError = fmt::format("no hub handshake within {} ms", deadline.count());
        out.wake.cancel();
    }
    timer.expires_at(asio::steady_timer::time_point::max());
    auto [waited] = co_await timer.async_wait(kAsTuple);
    (void)waited;
}

// Reads the handshake, then hands each record to the service; ends on the
// first error, refusal or close, with out.closeError saying why.
asio::awaitable<void> ReadLoop(HubWebSocket& ws, Outbox& out, HubService& service, HubPeer& peer, bool& joined)
{
    net::HubFrameReader frames;
    std::string text;
    const auto queue = [&out](std::string record) { out.Push(std::make_shared<const std::string>(std::move(record))); };
    for (;;) {
        const HubRead read = co_await ws.Read(text);
        if (read.error) {
            if (read.tooBig) out.closeError = "message over the size limit";
            co_return;
        }
        if (read.binary) {
            out.closeError = "binary frames are not served";
            co_return;
        }
        try {
            frames.Append(text);
            // One message may carry only a few records: a burst packed into
            // one message ends the sender's connection before any of it is
            // handled, and reaches nobody else.
            std::vector<std::string> records;
            while (auto record = frames.Next()) {
                if (records.size() == service.RecordsPerMessage()) {
                    out.closeError = fmt::format("more than {} records in one message", service.RecordsPerMessage());
                    co_return;
                }
                records.push_back(std::move(*record));
            }
            for (const std::string& record : records) {
                if (!out.handshaken) {
                    const auto hello = net::ParseHandshakeRequest(record);
                    if (hello.protocol != "json" || hello.version != 1) {
                        queue(net::EncodeHandshakeResponse(
                            fmt::format("The protocol '{}' version {} is not supported.", hello.protocol, hello.version)));
                        out.closeError = "handshake refused";
                        co_return;
                    }
                    out.handshaken = true;
                    queue(net::EncodeHandshakeResponse(std::nullopt));
                    joined = true;
                    service.Connected(peer);
                    out.wake.cancel();
                    continue;
                }
                if (auto refusal = service.Receive(peer, record)) {
                    out.closeError = *refusal;
                    co_return;
                }
                if (out.closing) co_return;
            }
        } catch (const net::HubProtocolError& e) {
            out.closeError = e.what();
            co_return;
        }
        if (out.closing) co_return;
    }
}

// Sends what was queued before the end (a handshake refusal among it), then
// the close message saying why, then the close frame. A peer past a cap
// gets nothing more: its socket is closed at once.
asio::awaitable<void> Finish(beast::tcp_stream& stream, HubWebSocket& ws, Outbox& out)
{
    if (out.aborted) {
        boost::system::error_code ec;
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream.socket().close(ec);
        co_return;
    }
    if (!ws.IsOpen()) co_return;
    if (!out.closeSent) {
        while (!out.records.empty())
            if (co_await ws.Write(*out.Pop())) co_return;
        if (co_await ws.Write(CloseRecord(out))) co_return;
    }
    co_await ws.Close(!out.closeError.empty());
}

asio::awaitable<void> CloseAfter(asio::io_context& io, beast::tcp_stream& stream, std::chrono::seconds deadline)
{
    asio::steady_timer timer(io);
    timer.expires_after(deadline);
    auto [ec] = co_await timer.async_wait(kAsTuple);
    if (ec || Cancelled(co_await asio::this_coro::cancellation_state)) co_return;
    boost::system::error_code closeError;
    stream.socket().close(closeError);
}

} // namespace

asio::awaitable<void> ServeHub(DevServer& server, HubService& service, asio::io_context& io, const bool& stopping,
                               beast::tcp_stream& stream, http::request<http::string_body> request,
                               const Request& parsed)
{
    const auto refuse = [&](http::status status, const char* text) -> asio::awaitable<void> {
        HttpResponse refusal{status, request.version()};
        refusal.set(http::field::server, "valdrenn-devserver");
        refusal.set(http::field::content_type, "text/plain; charset=utf-8");
        refusal.body() = text;
        refusal.keep_alive(false);
        refusal.prepare_payload();
        co_await WriteResponse(stream, refusal);
    };
    const auto user = HubUser(server, parsed.Header("Authorization"), parsed.Param("access_token"));
    if (!user) {
        co_await refuse(http::status::unauthorized, "Invalid login: the hub needs a valid bearer token.");
        co_return;
    }

    Outbox out(io);
    HubPeer peer;
    peer.UserId = *user;
    peer.Name = routes::PlayerName(server.Db(), *user);
    peer.ConnectionId = parsed.Param("id").value_or(std::string());
    const HubLimits& limits = server.Options().Hub;
    peer.Send = [&out, &limits, &stream](HubRecord record) {
        if (out.closing) return;
        // A record larger than the cap alone still goes to a peer that keeps up.
        if (out.records.size() >= kMaxOutbox
            || (!out.records.empty() && out.bytes + record->size() > limits.OutboxBytes)) {
            // The peer does not read what it is sent: it alone is dropped,
            // at once (closing the socket ends a write it is stuck in).
            out.closing = true;
            out.aborted = true;
            out.closeError = "too much unsent data";
            out.records.clear();
            out.bytes = 0;
            out.wake.cancel();
            boost::system::error_code ec;
            stream.socket().close(ec);
            return;
        }
        out.Push(std::move(record));
        out.wake.cancel();
    };
    peer.Close = [&out](const std::string& error) {
        if (out.closing) return;
        out.closing = true;
        out.closeError = error;
        out.wake.cancel();
    };
    if (!service.Open(peer)) {
        co_await refuse(http::status::service_unavailable, "The hub is full; try again later.");
        co_return;
    }
    bool joined = false;
    // Also when the frame is destroyed with the io context at the server's end.
    struct Leave {
        const bool& stopping;
        HubService& service;
        HubPeer& peer;
        bool& joined;
        void operator()()
        {
            if (joined) {
                joined = false;
                if (stopping) service.Forget(peer);
                else service.Disconnected(peer);
            }
        }
        ~Leave()
        {
            (*this)();
            service.Closed(peer);
        }
    } leave{stopping, service, peer, joined};

    stream.expires_never();
    HubWebSocket ws(stream, net::MaxRecordBytes + 1);
    if (co_await ws.Accept(request)) co_return;

    using namespace asio::experimental::awaitable_operators;
    co_await (ReadLoop(ws, out, service, peer, joined) || WriteLoop(ws, out)
              || HandshakeDeadline(io, out, limits.HandshakeDeadline));

    // Leave the presence list and the count first, then say why the
    // connection ends, within a deadline.
    leave();
    service.Closed(peer);
    out.closing = true;
    co_await (Finish(stream, ws, out) || CloseAfter(io, stream, kFinishDeadline));
}

} // namespace hub
} // namespace devserver
