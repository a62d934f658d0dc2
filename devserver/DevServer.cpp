#include "devserver/ServerImpl.h"
#include "devserver/routes/ArenaRivals.h"
#include "devserver/routes/Routes.h"

#include "devserver/Codec.h"
#include "devserver/hub/HubService.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>

#include <sys/resource.h>

namespace devserver {

// Gives 64 lower-case hex digits for the 32-byte digest. Two digits per byte keep the leading zero
// (10 becomes "0a"); stored hashes are compared as text, so this form must not change while a
// database is kept.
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

// Reads the soft limit, the one that the system enforces. An unlimited or unreadable limit becomes
// 65536, so that the caller's arithmetic stays within a plain number.
std::size_t DescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 65536;
    return static_cast<std::size_t>(limit.rlim_cur);
}

namespace {

// The size counts random bytes before encoding, so the text is longer: 18 bytes become 24
// characters. A failed generator throws, since the buffer would otherwise still hold zeros.
std::string RandomBase64(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("the random generator failed; no credentials issued");
    return Base64Encode(raw);
}

std::filesystem::path MakeTempDir()
{
    // mkdtemp replaces the X's in place, so this must be a writable string; afterwards it holds
    // the name of the folder created.
    std::string pattern = (std::filesystem::temp_directory_path() / "valdrenn-devserver-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary data folder for the dev server");
    return pattern;
}

// Only hashes of the session id and token are stored, so the file alone does not give a usable
// login. IF NOT EXISTS keeps the sessions of a data folder that is opened again.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS sessions(
  session_hash TEXT PRIMARY KEY,
  token_hash   TEXT NOT NULL,
  user_id      INTEGER NOT NULL,
  created_at   INTEGER NOT NULL
);
)sql";

} // namespace

// Opens the port and starts an accept loop for it. It runs in the constructor before the io thread
// exists, and later only on that thread, so the acceptor needs no lock. Port 0 lets the system
// choose, which is why the port is read back after binding.
void DevServer::Impl::Listen(std::uint16_t wanted)
{
    const tcp::endpoint endpoint{asio::ip::make_address_v4("127.0.0.1"), wanted};
    acceptor.open(endpoint.protocol());
    // Lets the same port be bound again while connections closed earlier still linger in the
    // system.
    acceptor.set_option(asio::socket_base::reuse_address(true));
    boost::system::error_code ec;
    acceptor.bind(endpoint, ec);
    if (ec) {
        // Closed again so that a later attempt can open the acceptor afresh.
        acceptor.close();
        throw std::runtime_error(fmt::format("dev server cannot listen on 127.0.0.1:{}: {}", wanted, ec.message()));
    }
    acceptor.listen(asio::socket_base::max_listen_connections);
    port = acceptor.local_endpoint().port();
    // Each call raises the round number, which tells an older loop that it has been replaced.
    asio::co_spawn(io, AcceptLoop(++listening), asio::detached);
}

// Accepts connections until the acceptor is closed. A loop of round 1 may be waiting to retry
// while the server refuses and then accepts connections again; Listen has then made the current
// round 2, and the old loop ends instead of accepting beside the new one.
asio::awaitable<void> DevServer::Impl::AcceptLoop(std::uint64_t round)
{
    // Limits the log to one line for each unbroken run of failures.
    bool failing = false;
    for (;;) {
        auto [ec, socket] = co_await acceptor.async_accept(kAsTuple);
        if (ec) {
            if (ec == asio::error::operation_aborted || !acceptor.is_open())
                co_return;
            // Out of descriptors (or buffers), the waiting connection stays
            // queued and accepting again fails at once: retrying straight
            // away spins the io thread until a connection ends. Wait a little
            // instead; the queued connections are served once it succeeds.
            if (options.LogRequests && !failing)
                std::fprintf(stderr, "devserver: cannot accept a connection (%s); retrying every %lld ms\n",
                             ec.message().c_str(), static_cast<long long>(kAcceptRetry.count()));
            failing = true;
            acceptRetry.expires_after(kAcceptRetry);
            auto [waitError] = co_await acceptRetry.async_wait(kAsTuple);
            // Closed meanwhile (the server stops or refuses connections), and
            // perhaps listening again with a loop of its own.
            if (waitError == asio::error::operation_aborted || round != listening)
                co_return;
            // If the acceptor was closed but not opened again, the next accept fails and the test
            // above ends the loop.
            continue;
        }
        failing = false;
        // Past the cap the connection is closed at once, so that the
        // descriptors left serve the connections already open.
        if (accepted >= maxConnections) {
            boost::system::error_code closeError;
            socket.close(closeError);
            continue;
        }
        // Counted before the coroutine is started, so the cap already includes this connection at
        // the next accept.
        ++accepted;
        asio::co_spawn(io, Serve(std::move(socket)), asio::detached);
    }
}

// Must run on the io thread while that thread is running, since sockets and timers are not to be
// used from two threads at once. Pending operations end with an error, and their coroutines resume
// after this loop, not within it. Errors of closing are ignored.
void DevServer::Impl::CloseAll()
{
    boost::system::error_code ec;
    acceptor.close(ec);
    acceptRetry.cancel();
    for (auto* stream : connections)
        stream->socket().close(ec);
}

void DevServer::Impl::RunOnIo(std::function<void()> fn)
{
    // Posting from the io thread and then waiting would block the very thread that has to run fn.
    // Without a running thread there is nobody to race with, so fn runs here too.
    if (stopped || !thread.joinable() || thread.get_id() == std::this_thread::get_id()) {
        fn();
        return;
    }
    std::promise<void> done;
    auto future = done.get_future();
    // Capturing by reference holds because the caller waits below until fn has ended. An exception
    // travels through the promise, so a failed Listen reaches the caller. The caller must not hold
    // the Impl mutex if fn takes it.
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

// Records the request and returns the fault to apply, if there is one. A fault for the exact path
// goes before the one for "*", whose count is shared by all paths that fall back to it.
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
    // Copied first, because the erase below destroys the entry. With Times 2, the first request
    // leaves 1, the second leaves 0 and removes the fault, and the third gets none. A negative
    // Times is not counted down and lasts until it is cleared or replaced.
    Fault fault = it->second;
    if (it->second.Times > 0 && --it->second.Times == 0)
        faults.erase(it);
    return fault;
}

bool DevServer::Impl::Holds(const Request& request) const
{
    std::lock_guard lock(mutex);
    return heldPaths.contains(request.Path);
}

// Checks the session id and bearer token and sets request.UserId. The returned response matters
// only when ok is false; ok stays false until every check has passed. A public route returns early
// and leaves UserId as it was.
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
    // Declared outside the block because token is a view into it and is used further down.
    std::string bearer;
    // A DELETE request is authorised by its session id alone.
    if (request.Method != "DELETE") {
        const auto header = request.Header("Authorization");
        constexpr std::string_view prefix = "Bearer ";
        // "Bearer " has 7 characters, so a header of 7 or fewer cannot hold a token.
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
        // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes must be
        // compared first. Its running time does not show where the hashes differ.
        if (expected.size() != given.size() || CRYPTO_memcmp(expected.data(), given.data(), given.size()) != 0)
            return Response::Envelope(401, "Invalid login: the token does not belong to the session.");
    }
    request.UserId = AsInt(rows[0][1]);
    ok = true;
    return {};
}

// Unknown routes are answered before authorisation, so a 404 or 405 needs no session. Refusals
// return before the compression step and stay plain text.
Response DevServer::Impl::Answer(Request& request)
{
    RouteEntry route;
    bool pathKnown = false;
    {
        // The entry is copied out and the lock dropped before the handler runs, so a handler may
        // call server methods that take the same mutex.
        std::lock_guard lock(mutex);
        auto it = routes.find({request.Method, request.Path});
        if (it == routes.end()) {
            // A path ending in "{id}" serves its prefix followed by a decimal id.
            for (auto candidate = routes.begin(); candidate != routes.end(); ++candidate) {
                const std::string& pattern = candidate->first.second;
                if (candidate->first.first != request.Method || !pattern.ends_with("{id}")) continue;
                // "{id}" has 4 characters: "items/{id}" leaves the prefix "items/", and "items/42"
                // gives the id "42". An exact path was tried first and wins. Ten digits reach
                // 9999999999, more than 32 bits hold, so handlers need a wider type.
                const std::string_view prefix(pattern.data(), pattern.size() - 4);
                if (!request.Path.starts_with(prefix) || request.Path.size() == prefix.size()) continue;
                const std::string_view id = std::string_view(request.Path).substr(prefix.size());
                if (id.size() <= 10 && id.find_first_not_of("0123456789") == std::string_view::npos) {
                    it = candidate;
                    break;
                }
            }
        }
        if (it != routes.end()) {
            route = it->second;
        } else {
            for (const auto& [key, entry] : routes)
                if (key.second == request.Path)
                    pathKnown = true;
        }
    }
    // An empty handler means that the lookup left the default entry in place.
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
    // The client's header replaces the route's setting, even to switch compression off: "zlib,lz4"
    // gives both, "lz4" gives LZ4 alone, and a value with neither name gives none. The names are
    // matched in lower case only.
    if (const auto asked = request.Header(kCompressRequestHeader)) {
        const bool zlib = asked->find("zlib") != std::string::npos;
        const bool lz4 = asked->find("lz4") != std::string::npos;
        compress = zlib && lz4 ? Compression::ZlibAndLz4
                   : zlib      ? Compression::Zlib
                   : lz4       ? Compression::Lz4
                               : Compression::None;
    }
    if (response.Status < 300 && compress != Compression::None) {
        // The order is part of the format. With both, LZ4 and Base64 come first and zlib and
        // Base64 wrap the result, so the client must undo zlib before LZ4. The headers tell it
        // which layers are present.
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
    // DatabaseError derives from std::runtime_error, so its handler must stand before the general
    // one or it would not be reached.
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

// The order matters: the store, schema and clock are ready before routes are registered, the
// routes before the port opens, and the io thread starts last. Until then nothing runs
// concurrently.
DevServer::DevServer(DevServerOptions options) : _impl(std::make_unique<Impl>())
{
    Impl& impl = *_impl;
    impl.owner = this;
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
    // A reserve of descriptors stays for the database, the data files and
    // the hub's own cap (a quarter of the limit, hub/HubService.cpp).
    constexpr std::size_t kReservedDescriptors = 64;
    const std::size_t descriptors = DescriptorLimit();
    // With a limit of 1024 descriptors, at most 960 connections are allowed; with 100, too few for
    // the reserve, half of them, 50. The configured maximum can lower this, and the result is at
    // least 1.
    impl.maxConnections = std::max<std::size_t>(
        1, std::min(impl.options.MaxConnections,
                    descriptors > 2 * kReservedDescriptors ? descriptors - kReservedDescriptors : descriptors / 2));

    // The one route table, the same for tests, the embedded server and the
    // stand-alone executable.
    routes::RouteTableOptions table;
    table.GameDataDir = impl.options.GameDataDir;
    table.DevSessions = impl.options.DevSessions;
    routes::RegisterRoutes(*this, table);
    if (impl.options.ArenaRivals) {
        const std::vector<std::int64_t> rivals = routes::SeedArenaRivals(*this);
        // Before the io thread runs: the hub is reached from here alone.
        if (!rivals.empty()) impl.Hub(*this).StoreResidentLine(rivals.front(), routes::kRivalChatLine);
    }

    try {
        impl.Listen(impl.options.Port);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the temporary folder is
        // removed here. The database is closed before its files are deleted.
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
    // The io thread must have ended before the database goes. Only a folder made by this server is
    // deleted; a given DataDir stays. The error code keeps remove_all from throwing in a
    // destructor.
    Stop();
    if (_impl->temporaryDir) {
        _impl->db.reset();
        std::error_code ec;
        std::filesystem::remove_all(_impl->dataDir, ec);
    }
}

// Calling it again does nothing. It must not be called on the io thread, which cannot join itself.
void DevServer::Stop()
{
    Impl& impl = *_impl;
    if (impl.stopped)
        return;
    if (impl.thread.joinable()) {
        // Sockets are closed before io.stop, because work posted to a stopped io context would not
        // run and RunOnIo would wait for it.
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

const DevServerOptions& DevServer::Options() const
{
    return _impl->options;
}

// Leading slashes are dropped, so "/a/b" and "a/b" name the same route. Registering a method and
// path again replaces the earlier handler.
void DevServer::Route(std::string method, std::string path, Handler handler, RouteOptions options)
{
    while (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    std::lock_guard lock(_impl->mutex);
    // Inserted as a copy, before the next line moves the path away.
    _impl->knownPaths.insert(path);
    _impl->routes[{std::move(method), std::move(path)}] = RouteEntry{std::move(handler), options};
}

Database& DevServer::Db()
{
    return *_impl->db;
}

// The plain session id and token exist only in the returned ticket; the table gets their hashes,
// so they cannot be read back later. The creation time is in seconds and follows the clock set
// through SetClock.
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

// The token's hash is in the same row, so it stops working too. An unknown session changes
// nothing.
void DevServer::RevokeSession(std::string_view session)
{
    _impl->db->Execute("DELETE FROM sessions WHERE session_hash = ?1", {Sha256Hex(session)});
}

std::optional<std::int64_t> DevServer::CheckToken(std::string_view token)
{
    if (token.empty())
        return std::nullopt;
    const auto rows = _impl->db->Query("SELECT user_id FROM sessions WHERE token_hash = ?1", {Sha256Hex(token)});
    if (rows.empty())
        return std::nullopt;
    return AsInt(rows[0][0]);
}

// Builds a request and passes it to Authorise, so both follow the same rules. Without a token it
// poses as a DELETE, which needs only the session id. An empty token is refused. This relies on
// the default RouteOptions not being public, as a public route passes unchecked.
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
    // Times 0 removes the fault for this path. Otherwise an existing fault is replaced, and its
    // count starts anew.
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

void DevServer::HoldAnswers(std::string path)
{
    while (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    std::lock_guard lock(_impl->mutex);
    _impl->heldPaths.insert(std::move(path));
}

void DevServer::ReleaseHeld()
{
    Impl& impl = *_impl;
    // On the io thread, where a request is counted and its wait registered
    // in one step: every request counted so far is released.
    impl.RunOnIo([&impl] {
        {
            std::lock_guard lock(impl.mutex);
            impl.heldPaths.clear();
        }
        // The mutex is already released here; the timers need no lock, as they are touched on the
        // io thread. Cancelling one ends its wait early.
        for (asio::steady_timer* timer : impl.held)
            timer->cancel();
    });
}

// Refusing also closes the connections already open. Accepting again binds the port used before,
// so the base URL stays valid; if that port has been taken meanwhile, the exception reaches the
// caller. Repeating either setting has no further effect.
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
    // A path without a count gives 0 and adds no entry.
    return it == _impl->counts.end() ? 0 : it->second;
}

// Returns a copy, oldest first, of at most the last 256 requests. RequestCount is not bound by
// that limit.
std::vector<Request> DevServer::Requests() const
{
    std::lock_guard lock(_impl->mutex);
    return {_impl->recorded.begin(), _impl->recorded.end()};
}

// Faults and held paths stay in force.
void DevServer::ClearRequests()
{
    std::lock_guard lock(_impl->mutex);
    _impl->recorded.clear();
    _impl->counts.clear();
}

// The clock must not be empty, since Now calls it without a check.
void DevServer::SetClock(std::function<std::chrono::system_clock::time_point()> clock)
{
    std::lock_guard lock(_impl->mutex);
    _impl->clock = std::move(clock);
}

std::chrono::system_clock::time_point DevServer::Now() const
{
    std::function<std::chrono::system_clock::time_point()> clock;
    {
        // The clock is copied under the lock but called outside it, so it may itself use the
        // server without blocking on this mutex.
        std::lock_guard lock(_impl->mutex);
        clock = _impl->clock;
    }
    return clock();
}

} // namespace devserver
