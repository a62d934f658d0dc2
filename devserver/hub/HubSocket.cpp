// The hub's connection: handshake, then a reader and a writer running side
// by side on the io thread. The reader refuses bad input with a close
// message naming the error; the writer sends queued records and a ping
// whenever the connection was quiet for kPingInterval.
#include "devserver/hub/HubSocket.h"

#include "devserver/hub/HubService.h"
#include "devserver/hub/HubWebSocket.h"
#include "platform/net/HubProtocol.h"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <fmt/format.h>

#include <deque>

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

struct Outbox {
    std::deque<std::string> records;
    asio::steady_timer wake;
    bool closing = false;
    std::string closeError;
    explicit Outbox(asio::io_context& io) : wake(io) {}
};

bool Cancelled(asio::cancellation_state state) { return state.cancelled() != asio::cancellation_type::none; }

asio::awaitable<void> WriteLoop(HubWebSocket& ws, Outbox& out)
{
    for (;;) {
        if (out.records.empty()) {
            if (out.closing) co_return;
            out.wake.expires_after(kPingInterval);
            auto [ec] = co_await out.wake.async_wait(kAsTuple);
            if (Cancelled(co_await asio::this_coro::cancellation_state)) co_return;
            if (!ec && out.records.empty()) out.records.push_back(net::EncodeMessage(net::Ping()));
            continue;
        }
        const std::string record = std::move(out.records.front());
        out.records.pop_front();
        if (co_await ws.Write(record)) co_return;
    }
}

// Reads the handshake, then hands each record to the service; ends on the
// first error, refusal or close, with out.closeError saying why.
asio::awaitable<void> ReadLoop(HubWebSocket& ws, Outbox& out, HubService& service, HubPeer& peer, bool& joined)
{
    net::HubFrameReader frames;
    bool handshaken = false;
    std::string text;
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
            while (auto record = frames.Next()) {
                if (!handshaken) {
                    const auto hello = net::ParseHandshakeRequest(*record);
                    if (hello.protocol != "json" || hello.version != 1) {
                        out.records.push_back(net::EncodeHandshakeResponse(
                            fmt::format("The protocol '{}' version {} is not supported.", hello.protocol, hello.version)));
                        out.closeError = "handshake refused";
                        co_return;
                    }
                    handshaken = true;
                    out.records.push_back(net::EncodeHandshakeResponse(std::nullopt));
                    joined = true;
                    service.Connected(peer);
                    out.wake.cancel();
                    continue;
                }
                if (auto refusal = service.Receive(peer, *record)) {
                    out.closeError = *refusal;
                    co_return;
                }
            }
        } catch (const net::HubProtocolError& e) {
            out.closeError = e.what();
            co_return;
        }
        if (out.closing) co_return;
    }
}

// Sends what was queued before the end (a handshake refusal among it), then
// the close message saying why, then the close frame.
asio::awaitable<void> Finish(HubWebSocket& ws, Outbox& out)
{
    if (!ws.IsOpen()) co_return;
    for (const std::string& record : out.records)
        if (co_await ws.Write(record)) co_return;
    out.records.clear();
    const std::string close = net::EncodeMessage(
        net::Close(out.closeError.empty() ? std::nullopt : std::optional<std::string>(out.closeError), false));
    if (!co_await ws.Write(close)) co_await ws.Close(!out.closeError.empty());
}

} // namespace

asio::awaitable<void> ServeHub(DevServer& server, HubService& service, asio::io_context& io, const bool& stopping,
                               beast::tcp_stream& stream, http::request<http::string_body> request,
                               const Request& parsed)
{
    const auto user = HubUser(server, parsed.Header("Authorization"), parsed.Param("access_token"));
    if (!user) {
        HttpResponse refusal{http::status::unauthorized, request.version()};
        refusal.set(http::field::server, "valdrenn-devserver");
        refusal.set(http::field::content_type, "text/plain; charset=utf-8");
        refusal.body() = "Invalid login: the hub needs a valid bearer token.";
        refusal.keep_alive(false);
        refusal.prepare_payload();
        co_await WriteResponse(stream, refusal);
        co_return;
    }

    stream.expires_never();
    HubWebSocket ws(stream, net::MaxRecordBytes + 1);
    if (co_await ws.Accept(request)) co_return;

    Outbox out(io);
    HubPeer peer;
    peer.UserId = *user;
    {
        const auto rows = server.Db().Query("SELECT name FROM player_names WHERE user_id = ?1", {*user});
        peer.Name = rows.empty() ? fmt::format("Player{}", *user) : AsText(rows[0][0]);
    }
    peer.ConnectionId = parsed.Param("id").value_or(std::string());
    peer.Send = [&out](std::string record) {
        if (out.closing) return;
        if (out.records.size() >= kMaxOutbox) {
            out.closing = true;
            out.closeError = "too many unsent messages";
        }
        out.records.push_back(std::move(record));
        out.wake.cancel();
    };
    bool joined = false;
    // Also when the frame is destroyed with the io context at the server's end.
    struct Leave {
        const bool& stopping;
        HubService& service;
        HubPeer& peer;
        bool& joined;
        ~Leave()
        {
            if (!joined) return;
            if (stopping) service.Forget(peer);
            else service.Disconnected(peer);
        }
    } leave{stopping, service, peer, joined};

    using namespace asio::experimental::awaitable_operators;
    co_await (ReadLoop(ws, out, service, peer, joined) || WriteLoop(ws, out));

    // Leave the presence list first, then say why the connection ends.
    if (joined) {
        joined = false;
        if (stopping) service.Forget(peer);
        else service.Disconnected(peer);
    }
    out.closing = true;
    co_await Finish(ws, out);
}

} // namespace hub
} // namespace devserver
