// Reading one request of a connection: the header, the interim answer to
// "100-continue", and the body.
#include "devserver/ConnectionIo.h"

namespace devserver {

asio::awaitable<RequestRead> ReadRequest(beast::tcp_stream& stream, beast::flat_buffer& buffer, RequestParser& parser)
{
    auto [headerError, headerBytes] = co_await http::async_read_header(stream, buffer, parser, kAsTuple);
    (void)headerBytes;
    if (headerError) {
        co_return RequestRead{headerError, true};
    }
    if (EqualsIgnoreCase(parser.get()[http::field::expect], "100-continue")) {
        // The same response type as every answer, with no body.
        HttpResponse proceed{http::status::continue_, parser.get().version()};
        const boost::system::error_code continueError = co_await WriteResponse(stream, proceed);
        if (continueError) {
            co_return RequestRead{continueError, false};
        }
    }
    if (!parser.is_done()) {
        auto [bodyError, bodyBytes] = co_await http::async_read(stream, buffer, parser, kAsTuple);
        (void)bodyBytes;
        if (bodyError) {
            co_return RequestRead{bodyError, true};
        }
    }
    co_return RequestRead{};
}

} // namespace devserver
