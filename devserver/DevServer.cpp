#include "devserver/DevServer.h"
#include "devserver/routes/Routes.h"

#include "devserver/Codec.h"

#include <boost/asio.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace devserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Sha256Hex(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    std::string out;
    for (unsigned int i = 0; i < size; ++i)
        out += fmt::format("{:02x}", digest[i]);
    return out;
}

std::string RandomBase64(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("the random generator failed; no credentials issued");
    return Base64Encode(raw);
}

std::filesystem::path MakeTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "valdrenn-devserver-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary data folder for the dev server");
    return pattern;
}

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS sessions(
  session_hash TEXT PRIMARY KEY,
  token_hash   TEXT NOT NULL,
  user_id      INTEGER NOT NULL,
  created_at   INTEGER NOT NULL
);
)sql";

struct RouteEntry {
    Handler handler;
    RouteOptions options;
};

// Limits of one request: the request line with its header fields, and the
// body. Beyond them the server answers 431 or 413 and closes.
constexpr std::uint32_t kHeaderLimit = 16u * 1024u;
constexpr std::uint64_t kBodyLimit = 64u * 1024u * 1024u;

// A copy of the request for the log, cut to kRecordedRequestBytes of text in
// all: the request line and its pairs first, then the form, the headers and
// the body with what is left.
Request Summarise(const Request& request)
{
    std::size_t budget = kRecordedRequestBytes;
    auto take = [&budget](std::string_view text) {
        const std::size_t n = std::min(text.size(), budget);
        budget -= n;
        return std::string(text.substr(0, n));
    };
    auto takePairs = [&](const auto& from, auto& to) {
        for (const auto& [key, value] : from) {
            if (budget == 0)
                return;
            std::string k = take(key);
            to.emplace_back(std::move(k), take(value));
        }
    };
    Request r;
    r.Method = take(request.Method);
    r.Path = take(request.Path);
    r.Target = take(request.Target);
    takePairs(request.Query, r.Query);
    takePairs(request.Form, r.Form);
    takePairs(request.Headers, r.Headers);
    r.Body = take(request.Body);
    r.UserId = request.UserId;
    return r;
}

// Text for a log line: bytes outside printable ASCII become \xNN, so that
// a request cannot forge or garble lines.
std::string Printable(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '\\')
            out += fmt::format("\\x{:02x}", byte);
        else
            out.push_back(c);
    }
    return out;
}

// The status a request the parser refused is answered with; 0 when the
// connection simply ended or timed out and nothing is answered.
int RefusalStatus(const boost::system::error_code& ec)
{
    if (ec == http::error::header_limit)
        return 431;
    if (ec == http::error::body_limit)
        return 413;
    if (ec.category() != http::make_error_code(http::error::bad_method).category())
        return 0;
    if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == http::error::short_read ||
        ec == http::error::stale_parser)
        return 0;
    return 400;
}

} // namespace

std::optional<std::string> Request::Param(std::string_view key) const
{
    for (const auto& [k, v] : Query)
        if (k == key)
            return v;
    for (const auto& [k, v] : Form)
        if (k == key)
            return v;
    return std::nullopt;
}

std::optional<std::string> Request::Header(std::string_view name) const
{
    for (const auto& [k, v] : Headers)
        if (EqualsIgnoreCase(k, name))
            return v;
    return std::nullopt;
}

Response Response::Json(const nlohmann::ordered_json& value, int status)
{
    Response r;
    r.Status = status;
    // Texts echoed from a request may hold bytes that are not UTF-8: they
    // become U+FFFD, so every answer is valid JSON.
    r.Body = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return r;
}

Response Response::Text(std::string body, int status, std::string contentType)
{
    Response r;
    r.Status = status;
    r.Body = std::move(body);
    r.ContentType = std::move(contentType);
    return r;
}

Response Response::Envelope(int code, std::string message, int status, const nlohmann::ordered_json& trace)
{
    nlohmann::ordered_json body;
    body["code"] = code;
    body["message"] = std::move(message);
    if (!trace.is_null())
        body["trace"] = trace;
    if (status == 0)
        status = (code >= 300 && code <= 599) ? code : 200;
    return Json(body, status);
}

Response Response::Redirect(std::string location, int status)
{
    Response r;
    r.Status = status;
    r.ContentType = "text/plain; charset=utf-8";
    r.Headers.emplace_back("Location", std::move(location));
    return r;
}

Fault Fault::Envelope(int code, std::string message, int httpStatus, nlohmann::ordered_json trace)
{
    Fault f;
    f.Trace = std::move(trace);
    f.Type = Kind::ErrorEnvelope;
    f.Code = code;
    f.Message = std::move(message);
    f.HttpStatus = httpStatus;
    return f;
}

Fault Fault::MaintenancePage()
{
    Fault f;
    f.Type = Kind::Maintenance;
    return f;
}

Fault Fault::Delay(std::chrono::milliseconds delay)
{
    Fault f;
    f.Type = Kind::Delay;
    f.DelayFor = delay;
    return f;
}

Fault Fault::Drop()
{
    Fault f;
    f.Type = Kind::DropConnection;
    return f;
}

Fault Fault::Malformed()
{
    Fault f;
    f.Type = Kind::MalformedBody;
    return f;
}

const std::string& DevServer::MaintenancePage()
{
    static const std::string page =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
        "<!-- msdeploy: app_offline -->"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Maintenance</title></head>"
        "<body><p>Server is under maintenance.</p></body></html>";
    return page;
}

std::string FormatIsoUtc(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    using Ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const Ticks ticks = floor<Ticks>(time.time_since_epoch());
    const auto day = floor<days>(time);
    const year_month_day ymd{day};
    const Ticks inDay = ticks - duration_cast<Ticks>(day.time_since_epoch());
    const hh_mm_ss hms{floor<seconds>(inDay)};
    const auto fraction = (inDay - duration_cast<Ticks>(hms.to_duration())).count();
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hms.hours().count(),
                       hms.minutes().count(), hms.seconds().count(), fraction);
}

struct DevServer::Impl {
    DevServerOptions options;
    std::filesystem::path dataDir;
    bool temporaryDir = false;
    std::unique_ptr<Database> db;

    // Networking: one io thread runs every connection; the acceptor and the
    // connection set are touched only on it. The set outlives the context,
    // whose destruction ends the connections' routines.
    std::set<beast::tcp_stream*> connections;
    asio::io_context io;
    // Keeps the io thread running while nothing listens (refused connections).
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    tcp::acceptor acceptor{io};
    std::uint16_t port = 0;
    std::thread thread;
    bool stopped = false;

    // Shared with callers on other threads.
    mutable std::mutex mutex;
    std::map<std::pair<std::string, std::string>, RouteEntry> routes;
    std::set<std::string, std::less<>> knownPaths; // every routed path, for the counters
    std::map<std::string, Fault, std::less<>> faults;
    std::map<std::string, int, std::less<>> counts;
    std::deque<Request> recorded;
    std::function<std::chrono::system_clock::time_point()> clock;

    void Listen(std::uint16_t wanted);
    asio::awaitable<void> AcceptLoop();
    asio::awaitable<void> Serve(tcp::socket socket);
    Request MakeRequest(const http::request<http::string_body>& req) const;
    std::optional<Fault> TakeFault(const Request& request);
    Response Answer(Request& request);
    Response Handle(Request& request, const RouteEntry& route);
    asio::awaitable<void> Refuse(beast::tcp_stream& stream, int status, const boost::system::error_code& ec);
    Response Authorise(Request& request, const RouteEntry& route, bool& ok);
    void RunOnIo(std::function<void()> fn);
    void CloseAll();
};

void DevServer::Impl::Listen(std::uint16_t wanted)
{
    const tcp::endpoint endpoint{asio::ip::make_address_v4("127.0.0.1"), wanted};
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    boost::system::error_code ec;
    acceptor.bind(endpoint, ec);
    if (ec) {
        acceptor.close();
        throw std::runtime_error(fmt::format("dev server cannot listen on 127.0.0.1:{}: {}", wanted, ec.message()));
    }
    acceptor.listen(asio::socket_base::max_listen_connections);
    port = acceptor.local_endpoint().port();
    asio::co_spawn(io, AcceptLoop(), asio::detached);
}

asio::awaitable<void> DevServer::Impl::AcceptLoop()
{
    for (;;) {
        auto [ec, socket] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
        if (ec) {
            if (ec == asio::error::operation_aborted || !acceptor.is_open())
                co_return;
            continue;
        }
        asio::co_spawn(io, Serve(std::move(socket)), asio::detached);
    }
}

void DevServer::Impl::CloseAll()
{
    boost::system::error_code ec;
    acceptor.close(ec);
    for (auto* stream : connections)
        stream->socket().close(ec);
}

void DevServer::Impl::RunOnIo(std::function<void()> fn)
{
    if (stopped || !thread.joinable() || thread.get_id() == std::this_thread::get_id()) {
        fn();
        return;
    }
    std::promise<void> done;
    auto future = done.get_future();
    asio::post(io, [&] {
        try {
            fn();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    future.get();
}

Request DevServer::Impl::MakeRequest(const http::request<http::string_body>& req) const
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
    std::string path = engine::net::PercentDecode(target, false);
    std::size_t start = 0;
    while (start < path.size() && path[start] == '/')
        ++start;
    path.erase(0, start);
    const auto& name = options.ServerConfigName;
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
    if (contentType.starts_with("application/x-www-form-urlencoded"))
        r.Form = engine::net::ParseQuery(r.Body);
    return r;
}

std::optional<Fault> DevServer::Impl::TakeFault(const Request& request)
{
    std::lock_guard lock(mutex);
    // Only paths a route serves or a fault names are counted, so that
    // requests for made-up paths cannot grow the counters.
    if (knownPaths.contains(request.Path) || faults.contains(request.Path))
        ++counts[request.Path];
    recorded.push_back(Summarise(request));
    while (recorded.size() > 256)
        recorded.pop_front();
    auto it = faults.find(request.Path);
    if (it == faults.end())
        it = faults.find("*");
    if (it == faults.end())
        return std::nullopt;
    Fault fault = it->second;
    if (it->second.Times > 0 && --it->second.Times == 0)
        faults.erase(it);
    return fault;
}

Response DevServer::Impl::Authorise(Request& request, const RouteEntry& route, bool& ok)
{
    ok = true;
    if (route.options.Guard == Access::Public)
        return {};
    ok = false;
    const auto session = request.Param("ssid");
    if (!session || session->empty())
        return Response::Envelope(401, "Invalid login: the request carries no session id.");
    std::optional<std::string_view> token;
    std::string bearer;
    if (request.Method != "DELETE") {
        const auto header = request.Header("Authorization");
        constexpr std::string_view prefix = "Bearer ";
        if (!header || header->size() <= prefix.size() || !header->starts_with(prefix))
            return Response::Envelope(401, "Invalid login: the request carries no bearer token.");
        bearer = header->substr(prefix.size());
        token = bearer;
    }
    const auto rows = db->Query("SELECT token_hash, user_id FROM sessions WHERE session_hash = ?1",
                                {Sha256Hex(*session)});
    if (rows.empty())
        return Response::Envelope(401, "Invalid login: unknown or expired session.");
    if (token) {
        const std::string expected = AsText(rows[0][0]);
        const std::string given = Sha256Hex(*token);
        if (expected.size() != given.size() || CRYPTO_memcmp(expected.data(), given.data(), given.size()) != 0)
            return Response::Envelope(401, "Invalid login: the token does not belong to the session.");
    }
    request.UserId = AsInt(rows[0][1]);
    ok = true;
    return {};
}

Response DevServer::Impl::Answer(Request& request)
{
    RouteEntry route;
    bool pathKnown = false;
    {
        std::lock_guard lock(mutex);
        const auto it = routes.find({request.Method, request.Path});
        if (it != routes.end()) {
            route = it->second;
        } else {
            for (const auto& [key, entry] : routes)
                if (key.second == request.Path)
                    pathKnown = true;
        }
    }
    if (!route.handler) {
        if (pathKnown)
            return Response::Envelope(405, fmt::format("Method Not Allowed: {} {}", request.Method, request.Path));
        return Response::Envelope(404, fmt::format("Not Found: {} {}", request.Method, request.Path));
    }

    bool ok = false;
    Response refusal = Authorise(request, route, ok);
    if (!ok)
        return refusal;

    Response response = Handle(request, route);

    Compression compress = route.options.Compress;
    if (const auto asked = request.Header(kCompressRequestHeader)) {
        const bool zlib = asked->find("zlib") != std::string::npos;
        const bool lz4 = asked->find("lz4") != std::string::npos;
        compress = zlib && lz4 ? Compression::ZlibAndLz4
                   : zlib      ? Compression::Zlib
                   : lz4       ? Compression::Lz4
                               : Compression::None;
    }
    if (response.Status < 300 && compress != Compression::None) {
        if (compress == Compression::Lz4 || compress == Compression::ZlibAndLz4) {
            response.Body = Base64Encode(Lz4Pickle(response.Body));
            response.Headers.emplace_back("lz4", "1");
        }
        if (compress == Compression::Zlib || compress == Compression::ZlibAndLz4) {
            response.Body = Base64Encode(ZlibCompress(response.Body));
            response.Headers.emplace_back("zlib", "1");
        }
        response.ContentType = "text/plain; charset=utf-8";
    }
    return response;
}

Response DevServer::Impl::Handle(Request& request, const RouteEntry& route)
{
    try {
        return route.handler(request);
    } catch (const DatabaseError& e) {
        // The message names the statement: it goes to the log, never into
        // an answer.
        if (options.LogRequests)
            std::fprintf(stderr, "devserver: %s /%s: %s\n", request.Method.c_str(), Printable(request.Path).c_str(),
                         Printable(e.what()).c_str());
        return Response::Envelope(500, "Internal Server Error: the server's database refused the request.");
    } catch (const std::exception& e) {
        return Response::Envelope(500, fmt::format("Internal Server Error: {}", e.what()));
    }
}

asio::awaitable<void> DevServer::Impl::Refuse(beast::tcp_stream& stream, int status, const boost::system::error_code& ec)
{
    boost::system::error_code ignored;
    if (status != 0) {
        const std::string_view reason = status == 431 ? "Request Header Fields Too Large"
                                        : status == 413 ? "Payload Too Large"
                                                        : "Bad Request";
        Response envelope = Response::Envelope(status, fmt::format("{}: {}", reason, ec.message()));
        http::response<http::string_body> out{static_cast<http::status>(status), 11};
        out.set(http::field::server, "valdrenn-devserver");
        out.set(http::field::content_type, envelope.ContentType);
        out.body() = std::move(envelope.Body);
        out.keep_alive(false);
        out.prepare_payload();
        if (options.LogRequests)
            std::fprintf(stderr, "devserver: refused a malformed request -> %d (%s)\n", status, ec.message().c_str());
        stream.expires_after(std::chrono::seconds(10));
        auto [writeError, written] = co_await http::async_write(stream, out, asio::as_tuple(asio::use_awaitable));
        (void)written;
        if (!writeError) {
            // Read what the peer still sends until it closes, so that closing
            // with unread data does not reset the connection before the peer
            // has read the answer.
            stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            std::array<char, 4096> scratch;
            std::size_t drained = 0;
            while (drained < kBodyLimit) {
                auto [readError, n] = co_await stream.async_read_some(asio::buffer(scratch), asio::as_tuple(asio::use_awaitable));
                if (readError)
                    break;
                drained += n;
            }
        }
    }
    stream.socket().close(ignored);
}

asio::awaitable<void> DevServer::Impl::Serve(tcp::socket socket)
{
    beast::tcp_stream stream(std::move(socket));
    connections.insert(&stream);
    struct Unregister {
        Impl* impl;
        beast::tcp_stream* stream;
        ~Unregister() { impl->connections.erase(stream); }
    } unregister{this, &stream};

    beast::flat_buffer buffer;
    try {
        for (;;) {
            http::request_parser<http::string_body> parser;
            parser.header_limit(kHeaderLimit);
            parser.body_limit(kBodyLimit);
            stream.expires_after(std::chrono::seconds(60));
            auto [headerError, headerBytes] =
                co_await http::async_read_header(stream, buffer, parser, asio::as_tuple(asio::use_awaitable));
            (void)headerBytes;
            if (headerError) {
                co_await Refuse(stream, RefusalStatus(headerError), headerError);
                co_return;
            }
            if (EqualsIgnoreCase(parser.get()[http::field::expect], "100-continue")) {
                http::response<http::empty_body> proceed{http::status::continue_, parser.get().version()};
                co_await http::async_write(stream, proceed, asio::use_awaitable);
            }
            if (!parser.is_done()) {
                auto [bodyError, bodyBytes] =
                    co_await http::async_read(stream, buffer, parser, asio::as_tuple(asio::use_awaitable));
                (void)bodyBytes;
                if (bodyError) {
                    co_await Refuse(stream, RefusalStatus(bodyError), bodyError);
                    co_return;
                }
            }
            const auto& raw = parser.get();
            const auto started = std::chrono::steady_clock::now();
            Request request = MakeRequest(raw);

            Response response;
            bool answered = false;
            if (const auto fault = TakeFault(request)) {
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
                    co_await timer.async_wait(asio::use_awaitable);
                    break;
                }
                }
            }
            if (!answered) {
                try {
                    response = Answer(request);
                } catch (const std::exception&) {
                    response = Response::Envelope(500, "Internal Server Error: the answer could not be built.");
                }
            }

            http::response<http::string_body> out{static_cast<http::status>(response.Status), raw.version()};
            out.set(http::field::server, "valdrenn-devserver");
            out.set(http::field::content_type, response.ContentType);
            for (const auto& [name, value] : response.Headers)
                out.insert(name, value);
            out.body() = std::move(response.Body);
            out.keep_alive(raw.keep_alive());
            out.prepare_payload();
            if (options.LogRequests) {
                const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - started)
                                    .count();
                // Path only: the query may hold the session id.
                std::fprintf(stderr, "devserver: %s /%s -> %d (%.1f ms)\n", Printable(request.Method).c_str(),
                             Printable(request.Path).c_str(), response.Status, static_cast<double>(us) / 1000.0);
            }
            stream.expires_after(std::chrono::seconds(60));
            co_await http::async_write(stream, out, asio::use_awaitable);
            if (!out.keep_alive()) {
                boost::system::error_code ec;
                stream.socket().shutdown(tcp::socket::shutdown_send, ec);
                co_return;
            }
        }
    } catch (const std::exception&) {
        // The peer closed, timed out or sent something that is not HTTP: the
        // connection ends; the server carries on.
    }
}

DevServer::DevServer(DevServerOptions options) : _impl(std::make_unique<Impl>())
{
    Impl& impl = *_impl;
    impl.options = std::move(options);
    if (impl.options.DataDir.empty()) {
        impl.dataDir = MakeTempDir();
        impl.temporaryDir = true;
    } else {
        impl.dataDir = impl.options.DataDir;
        std::filesystem::create_directories(impl.dataDir);
    }
    impl.db = std::make_unique<Database>(impl.dataDir / "devserver.sqlite");
    impl.db->ExecuteScript(kSchema);
    impl.clock = [] { return std::chrono::system_clock::now(); };

    // The one route table, the same for tests, the embedded server and the
    // stand-alone executable.
    routes::RouteTableOptions table;
    table.GameDataDir = impl.options.GameDataDir;
    table.DevSessions = impl.options.DevSessions;
    routes::RegisterRoutes(*this, table);

    try {
        impl.Listen(impl.options.Port);
    } catch (...) {
        if (impl.temporaryDir) {
            impl.db.reset();
            std::error_code ec;
            std::filesystem::remove_all(impl.dataDir, ec);
        }
        throw;
    }
    impl.thread = std::thread([&impl] { impl.io.run(); });
}

DevServer::~DevServer()
{
    Stop();
    if (_impl->temporaryDir) {
        _impl->db.reset();
        std::error_code ec;
        std::filesystem::remove_all(_impl->dataDir, ec);
    }
}

void DevServer::Stop()
{
    Impl& impl = *_impl;
    if (impl.stopped)
        return;
    if (impl.thread.joinable()) {
        impl.RunOnIo([&impl] { impl.CloseAll(); });
        impl.work.reset();
        impl.io.stop();
        impl.thread.join();
    }
    impl.stopped = true;
}

std::uint16_t DevServer::Port() const
{
    return _impl->port;
}

std::string DevServer::Host() const
{
    return fmt::format("127.0.0.1:{}", _impl->port);
}

std::string DevServer::BaseUrl() const
{
    return "http://" + Host();
}

const std::filesystem::path& DevServer::DataDir() const
{
    return _impl->dataDir;
}

void DevServer::Route(std::string method, std::string path, Handler handler, RouteOptions options)
{
    while (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    std::lock_guard lock(_impl->mutex);
    _impl->knownPaths.insert(path);
    _impl->routes[{std::move(method), std::move(path)}] = RouteEntry{std::move(handler), options};
}

Database& DevServer::Db()
{
    return *_impl->db;
}

SessionTicket DevServer::IssueSession(std::int64_t userId)
{
    SessionTicket ticket;
    ticket.Session = RandomBase64(18);
    ticket.Token = RandomBase64(32);
    ticket.UserId = userId;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
    _impl->db->Execute("INSERT INTO sessions(session_hash, token_hash, user_id, created_at) VALUES(?1, ?2, ?3, ?4)",
                       {Sha256Hex(ticket.Session), Sha256Hex(ticket.Token), userId, static_cast<std::int64_t>(now)});
    return ticket;
}

void DevServer::RevokeSession(std::string_view session)
{
    _impl->db->Execute("DELETE FROM sessions WHERE session_hash = ?1", {Sha256Hex(session)});
}

std::optional<std::int64_t> DevServer::CheckSession(std::string_view session, std::optional<std::string_view> token)
{
    Request probe;
    probe.Method = token ? "GET" : "DELETE";
    probe.Query.emplace_back("ssid", std::string(session));
    if (token)
        probe.Headers.emplace_back("Authorization", fmt::format("Bearer {}", *token));
    bool ok = false;
    _impl->Authorise(probe, RouteEntry{{}, RouteOptions{}}, ok);
    if (!ok)
        return std::nullopt;
    return probe.UserId;
}

void DevServer::InjectFault(std::string path, Fault fault)
{
    while (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    std::lock_guard lock(_impl->mutex);
    if (fault.Times == 0)
        _impl->faults.erase(path);
    else
        _impl->faults.insert_or_assign(std::move(path), std::move(fault));
}

void DevServer::ClearFaults()
{
    std::lock_guard lock(_impl->mutex);
    _impl->faults.clear();
}

void DevServer::SetRefuseConnections(bool refuse)
{
    Impl& impl = *_impl;
    impl.RunOnIo([&impl, refuse] {
        if (refuse) {
            impl.CloseAll();
        } else if (!impl.acceptor.is_open()) {
            impl.Listen(impl.port);
        }
    });
}

int DevServer::RequestCount(std::string_view path) const
{
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    std::lock_guard lock(_impl->mutex);
    const auto it = _impl->counts.find(path);
    return it == _impl->counts.end() ? 0 : it->second;
}

std::vector<Request> DevServer::Requests() const
{
    std::lock_guard lock(_impl->mutex);
    return {_impl->recorded.begin(), _impl->recorded.end()};
}

void DevServer::ClearRequests()
{
    std::lock_guard lock(_impl->mutex);
    _impl->recorded.clear();
    _impl->counts.clear();
}

void DevServer::SetClock(std::function<std::chrono::system_clock::time_point()> clock)
{
    std::lock_guard lock(_impl->mutex);
    _impl->clock = std::move(clock);
}

std::chrono::system_clock::time_point DevServer::Now() const
{
    std::function<std::chrono::system_clock::time_point()> clock;
    {
        std::lock_guard lock(_impl->mutex);
        clock = _impl->clock;
    }
    return clock();
}

} // namespace devserver
