// The writing of responses: Boost.Beast's writer compiles in this unit alone,
// apart from the connection loop and the refusal answer.
#include "devserver/ConnectionIo.h"

namespace devserver {

asio::awaitable<boost::system::error_code> WriteResponse(beast::tcp_stream& stream, HttpResponse& response)
{
    auto [error, written] = co_await http::async_write(stream, response, kAsTuple);
    (void)written;
    co_return error;
}

} // namespace devserver
