/*
 * Sends one record as a whole message; `record` must outlive the await, because asio::buffer only
 * refers to it.
 */
#include "devserver/hub/HubWebSocketImpl.h"

#include <boost/beast/websocket.hpp>

namespace devserver::hub {

asio::awaitable<boost::system::error_code> HubWebSocket::Write(const std::string& record)
{
    auto [ec, n] = co_await _impl->ws.async_write(asio::buffer(record), kAsTuple);
    (void)n;
    co_return ec;
}

} // namespace devserver::hub
