// The non-blocking WebSocket client on Boost.Beast. All connections share one
// network thread that runs an io context for the process's life; each
// connection's state lives in an object its pending operations keep alive,
// so dropping the handle never waits for the peer.
#include "platform/net/WebSocketConnectionImpl.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <thread>

namespace engine::net {

namespace {

// The network thread: started on first use, stopped and joined when the
// process ends.
class NetworkThread {
public:
    // The work guard exists before the thread starts, since run() would return at once on a
    // context without work. The member order below ensures this, as members are built in order of
    // declaration.
    NetworkThread() : _work(asio::make_work_guard(_io)), _thread([this] { _io.run(); }) {}
    ~NetworkThread()
    {
        _work.reset();
        // Makes run() return even with operations pending; without it the join could wait on a
        // silent peer.
        _io.stop();
        _thread.join();
    }
    asio::io_context& Io() { return _io; }

private:
    asio::io_context _io;
    asio::executor_work_guard<asio::io_context::executor_type> _work;
    std::thread _thread;
};

}  // namespace

asio::io_context& NetworkIo()
{
    static NetworkThread thread;
    return thread.Io();
}


void WebSocketConnection::Impl::Start(std::string url, RequestHeaders headers, std::chrono::milliseconds timeout)
{
    std::string_view rest;
    for (std::string_view scheme : {"ws://", "http://"})
        if (std::string_view(url).starts_with(scheme)) rest = std::string_view(url).substr(scheme.size());
    if (rest.empty()) {
        End("unsupported address scheme (ws:// or http:// only)", {}, 0);
        return;
    }
    const auto slash = rest.find_first_of("/?");
    const std::string authority(rest.substr(0, slash));
    std::string target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    if (target.front() == '?') target.insert(0, "/");
    const auto colon = authority.rfind(':');
    const std::string host = authority.substr(0, colon);
    const std::string port = colon == std::string::npos ? "80" : authority.substr(colon + 1);

    ws.read_message_max(maxBytes);
    // The stream runs the decorator later, when it builds the upgrade request, so the headers are
    // moved into it. set() replaces a field of the same name.
    ws.set_option(websocket::stream_base::decorator([headers = std::move(headers)](websocket::request_type& req) {
        for (const auto& [name, value] : headers) req.set(name, value);
    }));
    timer.expires_after(timeout);
    timer.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->open || self->ended) return;
        // Closing the socket makes a pending operation fail, but its handler runs only after this
        // one, when End() has already set ended. The timeout therefore stays the one reported
        // error.
        self->Drop();
        self->End("connect: timed out", {}, 0);
    });
    resolver.async_resolve(host, port,
        [self = shared_from_this(), authority, target](beast::error_code ec, tcp::resolver::results_type endpoints) {
            if (ec) return self->Fail("resolve", ec);
            // Drop() doesn't cancel the resolver, so a lookup may finish after the timeout and
            // must stop here.
            if (self->ended) return;
            beast::get_lowest_layer(self->ws).async_connect(endpoints,
                [self, authority, target](beast::error_code ec2, const tcp::endpoint&) {
                    if (ec2) return self->Fail("connect", ec2);
                    if (self->ended) return self->Drop();
                    self->Handshake(authority, target);
                });
        });
}

WebSocketConnection::WebSocketConnection(std::size_t maxMessageBytes) : _impl(std::make_shared<Impl>(maxMessageBytes)) {}

WebSocketConnection::~WebSocketConnection() { Close(); }

void WebSocketConnection::Open(std::string url, RequestHeaders headers, std::chrono::milliseconds timeout,
    WebSocketListener listener)
{
    {
        // The listener is in place before Start is posted, because Start can report a failure
        // straight away.
        std::lock_guard lock(_impl->listenerMutex);
        _impl->listener = std::move(listener);
    }
    asio::post(NetworkIo(), [impl = _impl, url = std::move(url), headers = std::move(headers), timeout]() mutable {
        impl->Start(std::move(url), std::move(headers), timeout);
    });
}

void WebSocketConnection::Send(std::string text)
{
    // The outbox belongs to the network thread, so the text is posted there; the captured pointer
    // keeps the state alive if the handle goes first.
    asio::post(NetworkIo(), [impl = _impl, text = std::move(text)]() mutable { impl->Queue(std::move(text)); });
}

void WebSocketConnection::Close()
{
    {
        // Callbacks run under this mutex, so taking it waits for a running one and none follows.
        // For the same reason a callback must not close or destroy its own connection: the mutex
        // isn't recursive.
        std::lock_guard lock(_impl->listenerMutex);
        _impl->ended = true;
        _impl->listener = {};
    }
    asio::post(NetworkIo(), [impl = _impl] { impl->Close(); });
}

}  // namespace engine::net
