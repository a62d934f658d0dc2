// One connection: reads HTTP requests with their limits, answers faults and
// routes, refuses malformed requests.
#include "devserver/ConnectionIo.h"
#include "devserver/hub/HubSocket.h"

#include "platform/net/Url.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace devserver {

namespace {

// The status a request the parser refused is answered with; 0 when the
// connection simply ended or timed out and nothing is answered.
int RefusalStatus(const boost::system::error_code& ec)
{
    if (ec == http::error::header_limit)
        return 431;
    if (ec == http::error::body_limit)
        return 413;
    // The http errors share one category, taken here from bad_method. A code from elsewhere, such
    // as a socket error, means there is no request to refuse.
    if (ec.category() != http::make_error_code(http::error::bad_method).category())
        return 0;
    if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == http::error::short_read ||
        ec == http::error::stale_parser)
        return 0;
    return 400;
}

// Copies the parsed message into a Request that no longer depends on the parser. With configName
// "dev", the target "/dev//hub?x=1" splits into path "/dev//hub" and query "x=1"; the path loses
// its leading slash, then "dev", then the slashes after it, leaving "hub".
Request MakeRequest(const http::request<http::string_body>& req, const std::string& configName)
{
    Request r;
    r.Method = std::string(req.method_string());
    r.Target = std::string(req.target());
    std::string_view target = r.Target;
    std::string_view query;
    if (const auto q = target.find('?'); q != std::string_view::npos) {
        query = target.substr(q + 1);
        target = target.substr(0, q);
    }
    // Decoded after the split at '?', so an encoded question mark stays part of the path.
    std::string path = engine::net::PercentDecode(target, false);
    std::size_t start = 0;
    while (start < path.size() && path[start] == '/')
        ++start;
    path.erase(0, start);
    const auto& name = configName;
    // The slash after the name is required: under the name "dev", the path "device/a" stays whole,
    // and so does a bare "dev".
    if (!name.empty() && path.size() > name.size() && path.compare(0, name.size(), name) == 0 &&
        path[name.size()] == '/') {
        path.erase(0, name.size());
        path.erase(0, path.find_first_not_of('/'));
    }
    r.Path = std::move(path);
    r.Query = engine::net::ParseQuery(query);
    for (const auto& field : req)
        r.Headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    r.Body = req.body();
    const auto contentType = req[http::field::content_type];
    // A prefix test, so a charset parameter after the type is accepted. A request without the
    // header yields an empty value and no form.
    if (contentType.starts_with("application/x-www-form-urlencoded"))
        r.Form = engine::net::ParseQuery(r.Body);
    return r;
}

} // namespace

asio::awaitable<void> DevServer::Impl::Serve(tcp::socket socket)
{
    beast::tcp_stream stream(std::move(socket));
    connections.insert(&stream);
    // Declared after stream, so it is destroyed first: the pointer leaves connections while the
    // stream still exists, on each way out including exceptions.
    struct Unregister {
        Impl* impl;
        beast::tcp_stream* stream;
        ~Unregister()
        {
            impl->connections.erase(stream);
            --impl->accepted;
        }
    } unregister{this, &stream};

    // Outlives the loop's parsers: bytes read past the end of one request stay here for the next.
    beast::flat_buffer buffer;
    try {
        for (;;) {
            RequestParser parser;
            parser.header_limit(kHeaderLimit);
            parser.body_limit(kBodyLimit);
            // Restarted per request, so the minute also limits how long a kept-alive connection
            // may sit idle.
            stream.expires_after(std::chrono::seconds(60));
            const RequestRead read = co_await ReadRequest(stream, buffer, parser);
            if (read.error) {
                if (read.readFailed) {
                    co_await Refuse(stream, RefusalStatus(read.error), read.error);
                }
                co_return;
            }
            const auto& raw = parser.get();
            const auto started = std::chrono::steady_clock::now();
            Request request = MakeRequest(raw, options.ServerConfigName);

            Response response;
            bool answered = false;
            const auto fault = TakeFault(request);
            if (Holds(request)) {
                // Counted above and registered here in one step on the io
                // thread, so ReleaseHeld (also run there) finds it.
                asio::steady_timer timer(io, asio::steady_timer::time_point::max());
                held.insert(&timer);
                struct Unhold {
                    Impl* impl;
                    asio::steady_timer* timer;
                    ~Unhold() { impl->held.erase(timer); }
                } unhold{this, &timer};
                // The read deadline must not run while the request is held; a fresh one is set
                // before the answer is written.
                stream.expires_never();
                auto [timerError] = co_await timer.async_wait(kAsTuple);
                (void)timerError;
            }
            // Envelope, maintenance and malformed body set answered and so skip the route; a delay
            // leaves it false, and the normal answer follows the wait.
            if (fault) {
                switch (fault->Type) {
                case Fault::Kind::ErrorEnvelope:
                    response = Response::Envelope(fault->Code, fault->Message, fault->HttpStatus, fault->Trace);
                    answered = true;
                    break;
                case Fault::Kind::Maintenance:
                    response = Response::Text(MaintenancePage(), 503, "text/html; charset=utf-8");
                    answered = true;
                    break;
                case Fault::Kind::MalformedBody:
                    // The JSON stops inside a string, but the length header is computed from this
                    // short text, so the client gets a complete HTTP message whose body fails to
                    // parse.
                    response = Response::Text("{\"code\": 200, \"message\": \"trunc", 200,
                                              "application/json; charset=utf-8");
                    answered = true;
                    break;
                case Fault::Kind::DropConnection: {
                    boost::system::error_code ec;
                    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
                    stream.socket().close(ec);
                    co_return;
                }
                case Fault::Kind::Delay: {
                    asio::steady_timer timer(io);
                    timer.expires_after(fault->DelayFor);
                    stream.expires_never();
                    auto [timerError] = co_await timer.async_wait(kAsTuple);
                    (void)timerError;
                    break;
                }
                }
            }
            // Tested after the faults, so a fault can take the place of an upgrade.
            if (!answered && request.Path == "hub" && hub::IsUpgrade(raw)) {
                co_await hub::ServeHub(*owner, Hub(*owner), io, stopped, stream, parser.release(), request);
                co_return;
            }
            if (!answered) {
                // Caught here, a failing route costs one 500 answer; the outer handler would end
                // the connection.
                try {
                    response = Answer(request);
                } catch (const std::exception&) {
                    response = Response::Envelope(500, "Internal Server Error: the answer could not be built.");
                }
            }
            if (response.Withhold) {
                boost::system::error_code ec;
                stream.socket().shutdown(tcp::socket::shutdown_both, ec);
                stream.socket().close(ec);
                co_return;
            }

            HttpResponse out{static_cast<http::status>(response.Status), raw.version()};
            out.set(http::field::server, "valdrenn-devserver");
            out.set(http::field::content_type, response.ContentType);
            // Unlike set, insert keeps earlier fields of the same name, so a header can appear
            // more than once.
            for (const auto& [name, value] : response.Headers)
                out.insert(name, value);
            out.body() = std::move(response.Body);
            out.keep_alive(raw.keep_alive());
            // Derives the length header from the body, so the body must already be in place.
            out.prepare_payload();
            if (options.LogRequests) {
                // Counted from the end of the read, so holds and delays are included. 1530
                // microseconds print as 1.5 ms.
                const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - started)
                                    .count();
                // Path only: the query may hold the session id.
                std::fprintf(stderr, "devserver: %s /%s -> %d (%.1f ms)\n", Printable(request.Method).c_str(),
                             Printable(request.Path).c_str(), response.Status, static_cast<double>(us) / 1000.0);
            }
            stream.expires_after(std::chrono::seconds(60));
            if (co_await WriteResponse(stream, out))
                co_return;
            if (!out.keep_alive()) {
                boost::system::error_code ec;
                // Closes the sending side only, after the response was written, so the peer sees
                // where the stream ends.
                stream.socket().shutdown(tcp::socket::shutdown_send, ec);
                co_return;
            }
        }
    } catch (const std::exception&) {
        // The peer closed, timed out or sent something that is not HTTP: the
        // connection ends; the server carries on.
    }
}

} // namespace devserver
