// The non-blocking WebSocket client on Boost.Beast. All connections share one
// network thread that runs an io context for the process's life; each
// connection's state lives in an object its pending operations keep alive,
// so dropping the handle never waits for the peer.
#include "platform/net/WebSocketConnection.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

namespace engine::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// The network thread: started on first use, stopped and joined when the
// process ends.
class NetworkThread {
public:
    NetworkThread() : _work(asio::make_work_guard(_io)), _thread([this] { _io.run(); }) {}
    ~NetworkThread()
    {
        _work.reset();
        _io.stop();
        _thread.join();
    }
    asio::io_context& Io() { return _io; }

private:
    asio::io_context _io;
    asio::executor_work_guard<asio::io_context::executor_type> _work;
    std::thread _thread;
};

asio::io_context& NetworkIo()
{
    static NetworkThread thread;
    return thread.Io();
}

}  // namespace

struct WebSocketConnection::Impl : std::enable_shared_from_this<Impl> {
    explicit Impl(std::size_t maxBytes) : ws(NetworkIo()), resolver(NetworkIo()), timer(NetworkIo()), maxBytes(maxBytes) {}

    websocket::stream<beast::tcp_stream> ws;
    tcp::resolver resolver;
    asio::steady_timer timer;
    std::size_t maxBytes;
    beast::flat_buffer buffer;
    websocket::response_type answer;
    std::deque<std::string> outbox;  // io thread only
    bool writing = false;
    bool open = false;
    bool closing = false;
    std::atomic<bool> ended{false};  // Closed was reported, or Close() was called

    std::mutex listenerMutex;  // guards listener and ended against Close()
    WebSocketListener listener;

    void Report(const std::function<void(WebSocketListener&)>& call)
    {
        std::lock_guard lock(listenerMutex);
        if (!ended) call(listener);
    }
    void End(std::optional<std::string> error, std::string reason, int status)
    {
        std::lock_guard lock(listenerMutex);
        if (ended) return;
        ended = true;
        if (listener.Closed) listener.Closed(std::move(error), std::move(reason), status);
        listener = {};
    }
    void Drop()
    {
        open = false;
        beast::error_code ec;
        beast::get_lowest_layer(ws).socket().close(ec);
        timer.cancel();
    }

    void Start(std::string url, RequestHeaders headers, std::chrono::milliseconds timeout)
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
        ws.set_option(websocket::stream_base::decorator([headers = std::move(headers)](websocket::request_type& req) {
            for (const auto& [name, value] : headers) req.set(name, value);
        }));
        timer.expires_after(timeout);
        timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || self->open || self->ended) return;
            self->Drop();
            self->End("connect: timed out", {}, 0);
        });
        resolver.async_resolve(host, port,
            [self = shared_from_this(), authority, target](beast::error_code ec, tcp::resolver::results_type endpoints) {
                if (ec) return self->Fail("resolve", ec);
                if (self->ended) return;
                beast::get_lowest_layer(self->ws).async_connect(endpoints,
                    [self, authority, target](beast::error_code ec2, const tcp::endpoint&) {
                        if (ec2) return self->Fail("connect", ec2);
                        if (self->ended) return self->Drop();
                        self->ws.async_handshake(self->answer, authority, target, [self](beast::error_code ec3) {
                            if (ec3) return self->Fail("connect", ec3);
                            self->Opened();
                        });
                    });
            });
    }

    void Fail(const char* what, beast::error_code ec)
    {
        const int code = answer.result_int();
        const int status = code != 0 && code != 101 ? code : 0;
        Drop();
        End(std::string(what) + ": " + ec.message(), {}, status);
    }

    void Opened()
    {
        timer.cancel();
        if (ended) return Drop();
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws.text(true);
        open = true;
        Report([](WebSocketListener& l) {
            if (l.Opened) l.Opened();
        });
        Read();
        Write();
    }

    void Read()
    {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec == websocket::error::closed) {
                self->open = false;
                self->End(std::nullopt, std::string(self->ws.reason().reason.c_str()), 0);
                return self->Drop();
            }
            if (ec) {
                if (!self->closing) self->End("read: " + ec.message(), {}, 0);
                return self->Drop();
            }
            std::string message = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            self->Report([&message](WebSocketListener& l) {
                if (l.Message) l.Message(std::move(message));
            });
            self->Read();
        });
    }

    void Queue(std::string text)
    {
        if (closing || ended) return;
        outbox.push_back(std::move(text));
        if (open) Write();
    }

    void Write()
    {
        if (writing || outbox.empty() || !open) return;
        writing = true;
        ws.async_write(asio::buffer(outbox.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->writing = false;
            self->outbox.pop_front();
            if (ec) {
                self->End("send: " + ec.message(), {}, 0);
                return self->Drop();
            }
            if (self->closing) return self->CloseNow();
            self->Write();
        });
    }

    // The polite close, once the message being written is out.
    void CloseNow()
    {
        if (!open) return Drop();
        open = false;
        timer.expires_after(std::chrono::seconds(2));
        timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->Drop();
        });
        ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->Drop(); });
    }

    void Close()
    {
        if (closing) return;
        closing = true;
        // The message being written stays until its write completes.
        outbox.erase(writing ? std::next(outbox.begin()) : outbox.begin(), outbox.end());
        resolver.cancel();
        if (!writing) CloseNow();
    }
};

WebSocketConnection::WebSocketConnection(std::size_t maxMessageBytes) : _impl(std::make_shared<Impl>(maxMessageBytes)) {}

WebSocketConnection::~WebSocketConnection() { Close(); }

void WebSocketConnection::Open(std::string url, RequestHeaders headers, std::chrono::milliseconds timeout,
    WebSocketListener listener)
{
    {
        std::lock_guard lock(_impl->listenerMutex);
        _impl->listener = std::move(listener);
    }
    asio::post(NetworkIo(), [impl = _impl, url = std::move(url), headers = std::move(headers), timeout]() mutable {
        impl->Start(std::move(url), std::move(headers), timeout);
    });
}

void WebSocketConnection::Send(std::string text)
{
    asio::post(NetworkIo(), [impl = _impl, text = std::move(text)]() mutable { impl->Queue(std::move(text)); });
}

void WebSocketConnection::Close()
{
    {
        std::lock_guard lock(_impl->listenerMutex);
        _impl->ended = true;
        _impl->listener = {};
    }
    asio::post(NetworkIo(), [impl = _impl] { impl->Close(); });
}

}  // namespace engine::net
