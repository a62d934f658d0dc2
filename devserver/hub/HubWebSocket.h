// The hub's WebSocket stream behind plain functions. Each kind of Boost.Beast
// WebSocket operation is compiled in a unit of its own (the handshake in
// HubWebSocketAccept.cpp, reading in HubWebSocketRead.cpp, writing in
// HubWebSocketWrite.cpp, closing in HubWebSocket.cpp), so the hub's
// connection code instantiates none.
#pragma once

#include "devserver/ConnectionIo.h"

#include <memory>
#include <string>

namespace devserver::hub {

// The outcome of reading one message: the read's error, whether it was over
// the size limit, and whether it came as binary frames.
struct HubRead {
    boost::system::error_code error;
    bool tooBig = false;
    bool binary = false;
};

class HubWebSocket {
public:
    // A server-side stream over `stream` reading messages of at most
    // `maxMessageBytes`, with the suggested server timeouts.
    HubWebSocket(beast::tcp_stream& stream, std::size_t maxMessageBytes);
    ~HubWebSocket();
    HubWebSocket(const HubWebSocket&) = delete;
    HubWebSocket& operator=(const HubWebSocket&) = delete;

    // Answers the upgrade request; text messages from then on.
    asio::awaitable<boost::system::error_code> Accept(const http::request<http::string_body>& request);
    // Reads one whole message into `text` (replacing it).
    asio::awaitable<HubRead> Read(std::string& text);
    asio::awaitable<boost::system::error_code> Write(const std::string& record);
    // Sends the close frame: normal, or a policy error.
    asio::awaitable<void> Close(bool policyError);
    bool IsOpen() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace devserver::hub
