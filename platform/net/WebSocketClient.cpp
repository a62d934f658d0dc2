// WebSocket client on Boost.Beast. Every operation is asynchronous on a
// private io context that the calling thread runs for the call's time limit,
// so a stalled peer costs a time-out, never a hung thread.
#include "platform/net/WebSocketClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace engine::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct WebSocketClient::Impl {
    std::size_t maxBytes;
    asio::io_context io;
    std::optional<websocket::stream<beast::tcp_stream>> ws;
    beast::flat_buffer buffer;
    std::string closeReason;
    bool open = false;

    // Runs the io context until `done` or the time is up; on time-out the
    // connection is dropped and the pending operation ends.
    void Wait(const bool& done, std::chrono::milliseconds timeout, const char* what)
    {
        io.restart();
        io.run_for(timeout);
        if (done) return;
        if (ws) {
            beast::error_code ec;
            beast::get_lowest_layer(*ws).socket().close(ec);
        }
        io.restart();
        io.run();
        open = false;
        throw WebSocketError(std::string(what) + ": timed out");
    }
};

WebSocketClient::WebSocketClient(std::size_t maxMessageBytes) : _impl(std::make_unique<Impl>())
{
    _impl->maxBytes = maxMessageBytes;
}

WebSocketClient::~WebSocketClient() { Close(); }

void WebSocketClient::Connect(std::string_view url, const RequestHeaders& headers, std::chrono::milliseconds timeout)
{
    auto& d = *_impl;
    std::string_view rest;
    for (std::string_view scheme : {"ws://", "http://"})
        if (url.starts_with(scheme)) rest = url.substr(scheme.size());
    if (rest.empty()) throw WebSocketError("unsupported address scheme (ws:// or http:// only)");
    const auto slash = rest.find_first_of("/?");
    const std::string authority(rest.substr(0, slash));
    std::string target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    if (target.front() == '?') target.insert(0, "/");
    const auto colon = authority.rfind(':');
    const std::string host = authority.substr(0, colon);
    const std::string port = colon == std::string::npos ? "80" : authority.substr(colon + 1);

    d.ws.emplace(d.io);
    d.ws->read_message_max(d.maxBytes);
    d.closeReason.clear();
    d.open = false;
    tcp::resolver resolver(d.io);
    beast::error_code result;
    bool done = false;
    websocket::response_type answer;

    resolver.async_resolve(host, port, [&](beast::error_code ec, tcp::resolver::results_type endpoints) {
        if (ec) {
            result = ec;
            done = true;
            return;
        }
        beast::get_lowest_layer(*d.ws).async_connect(endpoints, [&](beast::error_code ec2, const tcp::endpoint&) {
            if (ec2) {
                result = ec2;
                done = true;
                return;
            }
            d.ws->set_option(websocket::stream_base::decorator([&headers](websocket::request_type& req) {
                for (const auto& [name, value] : headers) req.set(name, value);
            }));
            d.ws->async_handshake(answer, authority, target, [&](beast::error_code ec3) {
                result = ec3;
                done = true;
            });
        });
    });
    d.Wait(done, timeout, "connect");
    if (result) {
        const int status = answer.result_int() != 0 && answer.result_int() != 101 ? answer.result_int() : 0;
        throw WebSocketError("connect: " + result.message(), status);
    }
    d.ws->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    d.ws->text(true);
    d.open = true;
}

void WebSocketClient::Send(std::string_view text, std::chrono::milliseconds timeout)
{
    auto& d = *_impl;
    if (!d.open) throw WebSocketError("send: not connected");
    bool done = false;
    beast::error_code result;
    d.ws->async_write(asio::buffer(text.data(), text.size()), [&](beast::error_code ec, std::size_t) {
        result = ec;
        done = true;
    });
    d.Wait(done, timeout, "send");
    if (result) {
        d.open = false;
        throw WebSocketError("send: " + result.message());
    }
}

std::optional<std::string> WebSocketClient::Read(std::chrono::milliseconds timeout)
{
    auto& d = *_impl;
    if (!d.open) return std::nullopt;
    bool done = false;
    beast::error_code result;
    d.ws->async_read(d.buffer, [&](beast::error_code ec, std::size_t) {
        result = ec;
        done = true;
    });
    d.Wait(done, timeout, "read");
    if (result == websocket::error::closed) {
        d.open = false;
        d.closeReason = std::string(d.ws->reason().reason.c_str());
        return std::nullopt;
    }
    if (result) {
        d.open = false;
        throw WebSocketError("read: " + result.message());
    }
    std::string message = beast::buffers_to_string(d.buffer.data());
    d.buffer.consume(d.buffer.size());
    return message;
}

const std::string& WebSocketClient::CloseReason() const { return _impl->closeReason; }

bool WebSocketClient::IsOpen() const { return _impl->open; }

void WebSocketClient::Close()
{
    auto& d = *_impl;
    if (!d.ws) return;
    if (d.open) {
        d.open = false;
        bool done = false;
        d.ws->async_close(websocket::close_code::normal, [&](beast::error_code) { done = true; });
        try {
            d.Wait(done, std::chrono::seconds(2), "close");
        } catch (const WebSocketError&) {
        }
    }
    beast::error_code ec;
    beast::get_lowest_layer(*d.ws).socket().close(ec);
    d.io.restart();
    d.io.run();
    d.ws.reset();
}

}  // namespace engine::net
