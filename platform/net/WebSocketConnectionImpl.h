// The state of one WebSocket connection and its operations on the network
// thread, shared by the units that instantiate them (resolve and connect in
// WebSocketConnection.cpp, the upgrade in WebSocketHandshake.cpp; reads, writes and the close in
// WebSocketConnectionIo.cpp), so that each compiles within budget.
#pragma once
#include "platform/net/WebSocketConnection.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <atomic>
#include <deque>
#include <mutex>

namespace engine::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The process's network thread's io context, started on first use.
asio::io_context& NetworkIo();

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

    // Opening (WebSocketConnection.cpp; the handshake in WebSocketHandshake.cpp).
    void Start(std::string url, RequestHeaders headers, std::chrono::milliseconds timeout);
    void Handshake(std::string authority, std::string target);
    void Fail(const char* what, beast::error_code ec);
    void Opened();
    // Traffic and close (WebSocketConnectionIo.cpp).
    void Read();
    void Queue(std::string text);
    void Write();
    void CloseNow();
    void Close();
};

}  // namespace engine::net
