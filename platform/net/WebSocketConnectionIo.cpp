// A WebSocket connection's traffic on the network thread: the read loop, the
// write queue and the polite close.
#include "platform/net/WebSocketConnectionImpl.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <iterator>

namespace engine::net {

void WebSocketConnection::Impl::Read()
{
    // One read is pending at a time, and each handler starts the next. The captured pointer keeps
    // the state alive until a read fails.
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec == websocket::error::closed) {
            self->open = false;
            self->End(std::nullopt, std::string(self->ws.reason().reason.c_str()), 0);
            return self->Drop();
        }
        if (ec) {
            if (!self->closing) self->End("read: " + ec.message(), {}, 0);
            return self->Drop();
        }
        std::string message = beast::buffers_to_string(self->buffer.data());
        // async_read appends to the buffer, so without this the next message would start with the
        // old one.
        self->buffer.consume(self->buffer.size());
        self->Report([&message](WebSocketListener& l) {
            if (l.Message) l.Message(std::move(message));
        });
        self->Read();
    });
}

void WebSocketConnection::Impl::Queue(std::string text)
{
    if (closing || ended) return;
    outbox.push_back(std::move(text));
    if (open) Write();
}

void WebSocketConnection::Impl::Write()
{
    if (writing || outbox.empty() || !open) return;
    writing = true;
    // The stream allows one write at a time and doesn't copy the text, so it stays at the front
    // until the handler pops it. Adding to the back of a deque leaves that element in place.
    ws.async_write(asio::buffer(outbox.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->writing = false;
        self->outbox.pop_front();
        if (ec) {
            self->End("send: " + ec.message(), {}, 0);
            return self->Drop();
        }
        // Close() left the closing to this handler because a write was running.
        if (self->closing) return self->CloseNow();
        self->Write();
    });
}

void WebSocketConnection::Impl::CloseNow()
{
    if (!open) return Drop();
    open = false;
    // Setting a new expiry also cancels a wait still pending on this timer. If the peer doesn't
    // answer the close in 2 s, Drop() closes the socket and so ends async_close.
    timer.expires_after(std::chrono::seconds(2));
    timer.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->Drop();
    });
    ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->Drop(); });
}

void WebSocketConnection::Impl::Close()
{
    if (closing) return;
    closing = true;
    // The message being written stays until its write completes.
    outbox.erase(writing ? std::next(outbox.begin()) : outbox.begin(), outbox.end());
    resolver.cancel();
    if (!writing) CloseNow();
}

}  // namespace engine::net
