/*
 * Reads one message into the buffer kept in Impl and copies it out as a string.
 */
#include "devserver/hub/HubWebSocketImpl.h"

#include <boost/beast/websocket.hpp>

namespace devserver::hub {

asio::awaitable<HubRead> HubWebSocket::Read(std::string& text)
{
    HubRead result;
    auto& in = _impl->in;
    auto [ec, n] = co_await _impl->ws.async_read(in, kAsTuple);
    (void)n;
    result.error = ec;
    if (ec) {
        result.tooBig = ec == beast::websocket::error::message_too_big;
        co_return result;
    }
    result.binary = !_impl->ws.got_text();
    text = beast::buffers_to_string(in.data());
    // Empties the buffer: async_read appends, so the next message would otherwise follow this one.
    in.consume(in.size());
    co_return result;
}

} // namespace devserver::hub
