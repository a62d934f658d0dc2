// The stream behind HubWebSocket, shared by the units of its operations.
#pragma once

#include "devserver/hub/HubWebSocket.h"

#include <boost/beast/websocket.hpp>

namespace devserver::hub {

struct HubWebSocket::Impl {
    beast::websocket::stream<beast::tcp_stream&> ws;
    beast::flat_buffer in;
    explicit Impl(beast::tcp_stream& stream) : ws(stream) {}
};

} // namespace devserver::hub
