// The dev server's inside, shared by its units: the server object with its
// io thread and tables (DevServer.cpp), the connections it serves
// (Connection.cpp) and the answer to refused requests (Refusal.cpp).
// Included by those .cpp files only; Boost.Asio and Beast stay inside them.
#pragma once

#include "devserver/DevServer.h"
#include "devserver/ServerText.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace devserver {

namespace hub {
class HubService;
}

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// Every wait of the server uses this one completion form (errors as values),
// so each kind of read and write is compiled once.
inline constexpr auto kAsTuple = asio::as_tuple(asio::use_awaitable);

struct RouteEntry {
    Handler handler;
    RouteOptions options;
};

// Limits of one request: the request line with its header fields, and the
// body. Beyond them the server answers 431 or 413 and closes.
constexpr std::uint32_t kHeaderLimit = 16u * 1024u;
constexpr std::uint64_t kBodyLimit = 64u * 1024u * 1024u;

// How long the accept loop waits after a failed accept (descriptors used up)
// before it tries again.
constexpr std::chrono::milliseconds kAcceptRetry{50};

struct DevServer::Impl {
    DevServer* owner = nullptr;
    DevServerOptions options;
    std::filesystem::path dataDir;
    bool temporaryDir = false;
    std::unique_ptr<Database> db;
    // The hub's rules, made on first use on the io thread (hub/HubSocket.cpp).
    std::unique_ptr<hub::HubService> hubService;

    // Networking: one io thread runs every connection; the acceptor and the
    // connection set are touched only on it. The set outlives the context,
    // whose destruction ends the connections' routines.
    std::set<beast::tcp_stream*> connections;
    // Connections accepted and not yet ended (counted from the accept, before
    // their routine runs), and the most that may be open at once.
    std::size_t accepted = 0;
    std::size_t maxConnections = 0;
    // The waits of the requests HoldAnswers holds, io thread only; like the
    // connection set it outlives the context.
    std::set<asio::steady_timer*> held;
    asio::io_context io;
    // Keeps the io thread running while nothing listens (refused connections).
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    tcp::acceptor acceptor{io};
    // The accept loop's pause after a failed accept; CloseAll cancels it.
    asio::steady_timer acceptRetry{io};
    std::uint64_t listening = 0; // counts Listen calls; each starts its own accept loop
    std::uint16_t port = 0;
    std::thread thread;
    bool stopped = false;

    // Shared with callers on other threads.
    mutable std::mutex mutex;
    std::map<std::pair<std::string, std::string>, RouteEntry> routes;
    std::set<std::string, std::less<>> knownPaths; // every routed path, for the counters
    std::map<std::string, Fault, std::less<>> faults;
    std::set<std::string, std::less<>> heldPaths;
    std::map<std::string, int, std::less<>> counts;
    std::deque<Request> recorded;
    std::function<std::chrono::system_clock::time_point()> clock;

    void Listen(std::uint16_t wanted);
    asio::awaitable<void> AcceptLoop(std::uint64_t round);
    asio::awaitable<void> Serve(tcp::socket socket);
    std::optional<Fault> TakeFault(const Request& request);
    bool Holds(const Request& request) const;
    Response Answer(Request& request);
    Response Handle(Request& request, const RouteEntry& route);
    asio::awaitable<void> Refuse(beast::tcp_stream& stream, int status, const boost::system::error_code& ec);
    Response Authorise(Request& request, const RouteEntry& route, bool& ok);
    void RunOnIo(std::function<void()> fn);
    void CloseAll();
    hub::HubService& Hub(DevServer& server);
};

} // namespace devserver
