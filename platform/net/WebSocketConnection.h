// A non-blocking WebSocket client over plain TCP (ws:// and http://
// addresses). Every call returns at once; the socket work runs on one
// process-wide network thread, which reports through the listener's
// callbacks. The callbacks run on that thread: they must be quick and must
// not touch engine objects (queue the work for the main thread instead).
//
// The listener's callbacks of one connection never overlap and come in
// order: Opened (once), then Message for each text message, then Closed
// (once, also after a failed open, then without Opened). Nothing is called
// after Closed or once Close() was called.
#pragma once
#include "platform/net/HttpClient.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::net {

struct WebSocketListener {
    std::function<void()> Opened;
    std::function<void(std::string message)> Message;
    // error: none when the peer closed politely (its reason text then, may be
    // empty), else the failure. status: the HTTP status of a refused upgrade.
    std::function<void(std::optional<std::string> error, std::string reason, int status)> Closed;
};

class WebSocketConnection {
public:
    // Largest message accepted; a larger one closes the connection with an
    // error.
    explicit WebSocketConnection(std::size_t maxMessageBytes = 1u << 20);
    // Closes (as Close) without waiting.
    ~WebSocketConnection();
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    // Resolves, connects and upgrades; the address's scheme is ws:// or
    // http://, its path and query form the request target. The whole opening
    // handshake must end within `timeout`. Call once.
    void Open(std::string url, RequestHeaders headers, std::chrono::milliseconds timeout, WebSocketListener listener);
    // Queues one text message; dropped when the connection is not open.
    void Send(std::string text);
    // Closes politely (the socket is dropped after 2 s at most); the listener
    // hears nothing more.
    void Close();

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
};

}  // namespace engine::net
