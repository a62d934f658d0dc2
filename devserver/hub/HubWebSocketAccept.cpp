/*
 * Answers the upgrade through the stream and, only once that has succeeded, marks outgoing
 * messages as text.
 */
#include "devserver/hub/HubWebSocketImpl.h"

#include <boost/beast/websocket.hpp>

namespace devserver::hub {

asio::awaitable<boost::system::error_code> HubWebSocket::Accept(const http::request<http::string_body>& request)
{
    auto [ec] = co_await _impl->ws.async_accept(request, kAsTuple);
    if (!ec) _impl->ws.text(true);
    co_return ec;
}

} // namespace devserver::hub
