// A WebSocket connection's opening handshake on the network thread (the
// HTTP upgrade, the unit's heavy part), and what follows it.
#include "platform/net/WebSocketConnectionImpl.h"

#include <boost/beast/websocket/stream.hpp>

namespace engine::net {

void WebSocketConnection::Impl::Handshake(std::string authority, std::string target)
{
    ws.async_handshake(answer, authority, target, [self = shared_from_this()](beast::error_code ec) {
        if (ec) return self->Fail("connect", ec);
        self->Opened();
    });
}

void WebSocketConnection::Impl::Fail(const char* what, beast::error_code ec)
{
    const int code = answer.result_int();
    const int status = code != 0 && code != 101 ? code : 0;
    Drop();
    End(std::string(what) + ": " + ec.message(), {}, status);
}

void WebSocketConnection::Impl::Opened()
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

}  // namespace engine::net
