// A blocking WebSocket client over plain TCP (ws:// and http:// addresses),
// for tools and tests: the opening handshake with extra headers, text
// messages, close. Connect and Read wait at most their time limit; Send
// queues. The calls of one client come from one thread at a time.
#pragma once
#include "platform/net/HttpClient.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::net {

class WebSocketError : public std::runtime_error {
public:
    // status: the HTTP status of a refused upgrade, else 0.
    WebSocketError(const std::string& what, int status = 0) : std::runtime_error(what), Status(status) {}
    int Status;
};

class WebSocketClient {
public:
    // Largest message accepted; a larger one fails the read.
    explicit WebSocketClient(std::size_t maxMessageBytes = 1u << 20);
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Connects and upgrades; the address's scheme is ws:// or http://, its
    // path and query form the request target. Throws WebSocketError.
    void Connect(std::string_view url, const RequestHeaders& headers, std::chrono::milliseconds timeout);
    // Queues one text message (a failed write shows as the next Read's
    // error). Throws WebSocketError when not connected.
    void Send(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The next message; none once the peer closed (CloseReason then tells
    // why). Throws WebSocketError on a failure or when the time runs out.
    std::optional<std::string> Read(std::chrono::milliseconds timeout);
    // The peer's close reason, once it closed.
    const std::string& CloseReason() const;
    // Closes politely when open; never throws.
    void Close();
    bool IsOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::net
