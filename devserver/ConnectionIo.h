// The reads and writes of one connection. Each kind of Boost.Beast operation
// is compiled in one unit: reading in ConnectionRead.cpp, writing in
// ConnectionWrite.cpp, so the connection loop itself instantiates none of them.
#pragma once

#include "devserver/ServerImpl.h"

#include <boost/beast/http.hpp>

namespace devserver {

namespace http = beast::http;

using RequestParser = http::request_parser<http::string_body>;
using HttpResponse = http::response<http::string_body>;

// The outcome of reading one request: no error; a read that the parser
// refused or that ended (`readFailed`, answered through Refuse); or a failed
// write of the interim "100 Continue" (the connection just ends).
struct RequestRead {
    boost::system::error_code error;
    bool readFailed = false;
};

// Reads one request's header and then its body within the parser's limits,
// answering "100-continue" first when the client asks for it.
asio::awaitable<RequestRead> ReadRequest(beast::tcp_stream& stream, beast::flat_buffer& buffer, RequestParser& parser);

// Writes one response; the write's error, or none.
asio::awaitable<boost::system::error_code> WriteResponse(beast::tcp_stream& stream, HttpResponse& response);

} // namespace devserver
