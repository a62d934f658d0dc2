// The blocking WebSocket client as a wait over the non-blocking connection:
// the network thread fills a mailbox, each call waits on it for at most its
// time limit.
#include "platform/net/WebSocketClient.h"

#include "platform/net/WebSocketConnection.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace engine::net {

namespace {

// What the network thread's callbacks hand to the calling thread; the mutex guards every field.
// The callbacks and the client share ownership, so a callback still running while the client moves
// on has a valid object to write to.
struct Mailbox {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> messages;
    bool opened = false;
    bool closed = false;
    std::optional<std::string> error;
    std::string reason;
    int status = 0;
};

}  // namespace

struct WebSocketClient::Impl {
    std::size_t maxBytes;
    std::unique_ptr<WebSocketConnection> connection;
    std::shared_ptr<Mailbox> mailbox;
    std::string closeReason;
    bool open = false;

    // Closes and releases the connection, and does nothing harmful when there is none. The caller
    // must not hold the mailbox mutex: Close() takes the listener mutex, which the network thread
    // holds while a callback waits for the mailbox mutex, so the two would deadlock.
    void Drop()
    {
        open = false;
        if (connection) connection->Close();
        connection.reset();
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
    d.Drop();
    d.closeReason.clear();
    // A fresh mailbox for each attempt keeps messages and the close state of an earlier connection
    // out of this one.
    auto box = std::make_shared<Mailbox>();
    d.mailbox = box;
    WebSocketListener listener;
    listener.Opened = [box] {
        std::lock_guard lock(box->mutex);
        box->opened = true;
        box->changed.notify_all();
    };
    listener.Message = [box](std::string message) {
        std::lock_guard lock(box->mutex);
        box->messages.push_back(std::move(message));
        box->changed.notify_all();
    };
    listener.Closed = [box](std::optional<std::string> error, std::string reason, int status) {
        std::lock_guard lock(box->mutex);
        box->closed = true;
        box->error = std::move(error);
        box->reason = std::move(reason);
        box->status = status;
        box->changed.notify_all();
    };
    d.connection = std::make_unique<WebSocketConnection>(d.maxBytes);
    d.connection->Open(std::string(url), headers, timeout, std::move(listener));
    std::unique_lock lock(box->mutex);
    // The connection's own limit ends the attempt; the margin only covers
    // the hand-over.
    const bool ended = box->changed.wait_for(lock, timeout + std::chrono::seconds(1), [&] { return box->opened || box->closed; });
    // Tested before the closed flag: if the peer opened and closed before this thread woke,
    // Connect still succeeds and Read delivers the messages and then the close.
    if (box->opened) {
        d.open = true;
        return;
    }
    // Error and status are copied while the lock is held, which must then be released before
    // Drop().
    const std::string error = ended ? box->error.value_or("closed") : std::string("timed out");
    const int status = box->status;
    lock.unlock();
    d.Drop();
    throw WebSocketError("connect: " + error, status);
}

void WebSocketClient::Send(std::string_view text, std::chrono::milliseconds timeout)
{
    (void)timeout;  // queued; a failed write shows as the next read's error
    auto& d = *_impl;
    if (!d.open || !d.connection) throw WebSocketError("send: not connected");
    d.connection->Send(std::string(text));
}

std::optional<std::string> WebSocketClient::Read(std::chrono::milliseconds timeout)
{
    auto& d = *_impl;
    if (!d.open || !d.mailbox) return std::nullopt;
    auto box = d.mailbox;
    std::unique_lock lock(box->mutex);
    // A time limit that runs out ends the connection, not just this call: a later Read returns
    // none and a later Send throws until Connect succeeds again.
    if (!box->changed.wait_for(lock, timeout, [&] { return !box->messages.empty() || box->closed; })) {
        lock.unlock();
        d.Drop();
        throw WebSocketError("read: timed out");
    }
    // Messages go out before the close is looked at, so those that arrived ahead of a close or
    // failure aren't lost.
    if (!box->messages.empty()) {
        std::string message = std::move(box->messages.front());
        box->messages.pop_front();
        return message;
    }
    // From here on Read returns none at once, so a failure is thrown only by the first Read that
    // meets it.
    d.open = false;
    if (box->error) throw WebSocketError("read: " + *box->error);
    d.closeReason = box->reason;
    return std::nullopt;
}

const std::string& WebSocketClient::CloseReason() const { return _impl->closeReason; }

// Tells what this client's calls have seen so far: after the peer closes it stays true until a
// Read reaches the close.
bool WebSocketClient::IsOpen() const { return _impl->open; }

void WebSocketClient::Close() { _impl->Drop(); }

}  // namespace engine::net
