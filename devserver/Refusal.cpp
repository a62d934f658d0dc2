// The answer to a request the parser refused, written through WriteResponse.
#include "devserver/ConnectionIo.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace devserver {

asio::awaitable<void> DevServer::Impl::Refuse(beast::tcp_stream& stream, int status, const boost::system::error_code& ec)
{
    boost::system::error_code ignored;
    if (status != 0) {
        const std::string_view reason = status == 431 ? "Request Header Fields Too Large"
                                        : status == 413 ? "Payload Too Large"
                                                        : "Bad Request";
        Response envelope = Response::Envelope(status, fmt::format("{}: {}", reason, ec.message()));
        HttpResponse out{static_cast<http::status>(status), 11};
        out.set(http::field::server, "valdrenn-devserver");
        out.set(http::field::content_type, envelope.ContentType);
        out.body() = std::move(envelope.Body);
        out.keep_alive(false);
        out.prepare_payload();
        if (options.LogRequests)
            std::fprintf(stderr, "devserver: refused a malformed request -> %d (%s)\n", status, ec.message().c_str());
        stream.expires_after(std::chrono::seconds(10));
        if (!co_await WriteResponse(stream, out)) {
            // Read what the peer still sends until it closes, so that closing
            // with unread data does not reset the connection before the peer
            // has read the answer.
            stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            std::array<char, 4096> scratch;
            std::size_t drained = 0;
            while (drained < kBodyLimit) {
                auto [readError, n] = co_await stream.async_read_some(asio::buffer(scratch), kAsTuple);
                if (readError)
                    break;
                drained += n;
            }
        }
    }
    stream.socket().close(ignored);
}

} // namespace devserver
