/*
 * Sets up the server side of the stream (timeouts, message limit, Server header) and closes it;
 * the options are set in the constructor, so they hold before Accept answers the upgrade.
 */
#include "devserver/hub/HubWebSocketImpl.h"

#include <boost/beast/websocket.hpp>
#include "devserver/hub/HubSocket.h"

namespace devserver::hub {

namespace websocket = beast::websocket;

HubWebSocket::HubWebSocket(beast::tcp_stream& stream, std::size_t maxMessageBytes)
    : _impl(std::make_unique<Impl>(stream))
{
    auto& ws = _impl->ws;
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws.read_message_max(maxMessageBytes);
    ws.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "valdrenn-devserver"); }));
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
HubWebSocket::~HubWebSocket() = default;

asio::awaitable<void> HubWebSocket::Close(bool policyError)
{
    // The error is dropped, since closing fails when the peer has already gone.
    auto [ec] = co_await _impl->ws.async_close(
        policyError ? websocket::close_code::policy_error : websocket::close_code::normal, kAsTuple);
    (void)ec;
}

bool HubWebSocket::IsOpen() const { return _impl->ws.is_open(); }

bool IsUpgrade(const http::request<http::string_body>& request) { return websocket::is_upgrade(request); }

} // namespace devserver::hub
