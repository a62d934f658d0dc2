// The local game server: HTTP on one loopback port, SQLite state, the
// session check on every protected path, compressed answers and faults that
// tests switch on. Construction starts it; destruction stops it.
#pragma once
#include "devserver/Database.h"
#include "platform/net/Url.h"

#include "platform/serializer/Json.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as a handler sees it.
struct Request {
    std::string Method;             // "GET", "POST", "DELETE", ...
    std::string Path;               // percent-decoded, no leading "/", e.g. "v2/game/time"
    std::string Target;             // the request target exactly as received
    engine::net::QueryParams Query; // decoded query pairs, in order
    engine::net::QueryParams Form;  // decoded pairs of a URL-encoded form body
    HeaderList Headers;             // as received
    std::string Body;
    std::int64_t UserId = 0;        // the signed-in user on protected paths, else 0

    // First value of key in the query, else in the form; none when absent.
    std::optional<std::string> Param(std::string_view key) const;
    // Header value (name without regard to case); none when absent.
    std::optional<std::string> Header(std::string_view name) const;
};

struct Response {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json; charset=utf-8";
    HeaderList Headers;
    // The connection is closed without this answer (a server that goes
    // down between its work and its answer).
    bool Withhold = false;

    static Response Json(const nlohmann::ordered_json& value, int status = 200);
    static Response Text(std::string body, int status = 200, std::string contentType = "text/plain; charset=utf-8");
    // The envelope {"code":code,"message":message[,"trace":trace]}; trace,
    // when given, is an array of {"function","file","line"} objects. The
    // HTTP status is status, or when 0 the code itself for codes 300 to 599
    // and 200 otherwise.
    static Response Envelope(int code, std::string message, int status = 0,
                             const nlohmann::ordered_json& trace = nullptr);
    static Response Redirect(std::string location, int status = 302);
};

using Handler = std::function<Response(const Request&)>;

enum class Access {
    Session, // "ssid" must name a live session and, except for DELETE, the
             // "Authorization: Bearer" token must be that session's token
    Public,  // no check (paths called before sign-in)
};

// Compressed answer forms; the body becomes Base64 text and the response
// carries the header "zlib" and/or "lz4" with the value "1". With both, the
// LZ4 pickle is made first and zlib wraps it (the client undoes zlib first).
enum class Compression { None, Zlib, Lz4, ZlibAndLz4 };

struct RouteOptions {
    Access Guard = Access::Session;
    Compression Compress = Compression::None;
};

// A failure the server acts out for a path, before any token check.
struct Fault {
    enum class Kind {
        ErrorEnvelope,  // answers Response::Envelope(Code, Message, HttpStatus)
        Maintenance,    // answers the maintenance page with status 503
        Delay,          // waits DelayFor, then answers normally
        DropConnection, // closes the connection without an answer
        MalformedBody,  // answers 200 with truncated JSON
    };
    Kind Type = Kind::ErrorEnvelope;
    int Code = 500;
    std::string Message;
    int HttpStatus = 0;
    nlohmann::ordered_json Trace; // null: no "trace" member
    std::chrono::milliseconds DelayFor{0};
    int Times = -1; // how many requests it hits; -1 every one

    static Fault Envelope(int code, std::string message, int httpStatus = 0, nlohmann::ordered_json trace = nullptr);
    static Fault MaintenancePage();
    static Fault Delay(std::chrono::milliseconds delay);
    static Fault Drop();
    static Fault Malformed();
    Fault& Only(int times)
    {
        Times = times;
        return *this;
    }
};

struct SessionTicket {
    std::string Session; // the "ssid" value
    std::string Token;   // the bearer token
    std::int64_t UserId = 0;
};

// What one player may cost the hub. A rate is a burst followed by one more
// per interval (of the server's clock, DevServer::Now); a send over its rate
// is refused with a completion error, the connection stays.
struct HubLimits {
    // Chat lines, item pulls and blueprint pulls of one account (each of
    // them reaches every player).
    int ChatBurst = 10;
    std::chrono::milliseconds ChatInterval{1000};
    // History requests of one account (the client asks three on connecting).
    int HistoryBurst = 12;
    std::chrono::milliseconds HistoryInterval{2000};
    // Game syncs one account has relayed to other players.
    int SyncBurst = 10;
    std::chrono::milliseconds SyncInterval{500};
    // Records one WebSocket message may hold; past it the sender is closed.
    std::size_t RecordsPerMessage = 16;
    // Bytes queued for one peer; past it the peer is closed at once.
    std::size_t OutboxBytes = std::size_t{4} << 20;
    // Hub connections of one account; a newer one closes the oldest.
    std::size_t ConnectionsPerAccount = 3;
    // Hub connections in all (further upgrades get 503); never more than a
    // quarter of the process's descriptor limit.
    std::size_t Connections = 256;
    // Time from the upgrade to the hub handshake before the server closes.
    std::chrono::milliseconds HandshakeDeadline{10000};
};

struct DevServerOptions {
    std::uint16_t Port = 0;         // 0 picks a free port
    std::filesystem::path DataDir;  // empty: a temporary folder, removed on stop
    bool LogRequests = false;       // one stderr line per request (method, path, status)
    std::string ServerConfigName;   // a leading path segment of this name is skipped
    // Folder of the design-data JSON served by the patch paths (or a data
    // folder with them in gamedata/); empty: the built-in data/gamedata.
    std::filesystem::path GameDataDir;
    // Serves the development-only session path (see routes/Routes.h). Off
    // unless asked for: with it anyone who reaches the port can sign in.
    bool DevSessions = false;
    // Test use: every committed table save prints "committed <path> version
    // <n>" on stdout and its answer is withheld (the connection closes), as
    // when the server dies after its commit.
    bool WithholdSaveAnswers = false;
    // Seeds the arena's resident rivals once per data folder
    // (routes/ArenaRivals.h): on for the servers players reach (the embedded
    // one and the executable), off by default so that tests start empty.
    bool ArenaRivals = false;
    HubLimits Hub{};
    // Open connections in all (HTTP and hub); a connection past it is closed
    // as soon as it is accepted. Never more than the process's descriptor
    // limit less a reserve for the database and files.
    std::size_t MaxConnections = 1024;
};

// The request header by which a caller asks for a compressed answer:
// "zlib", "lz4" or "zlib,lz4". It overrides the route's own setting.
inline constexpr std::string_view kCompressRequestHeader = "X-Compress";

// The most text one entry of the request log keeps (DevServer::Requests).
inline constexpr std::size_t kRecordedRequestBytes = 4096;

class DevServer {
public:
    // Opens the database, registers the game server's route table
    // (routes::RegisterRoutes) and starts listening on 127.0.0.1. Throws
    // std::runtime_error when the port cannot be bound.
    explicit DevServer(DevServerOptions options = {});
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Stops listening, ends open connections and joins the server thread.
    // Idempotent.
    void Stop();

    std::uint16_t Port() const;
    std::string Host() const;    // "127.0.0.1:<port>"
    std::string BaseUrl() const; // "http://127.0.0.1:<port>"
    const std::filesystem::path& DataDir() const;
    const DevServerOptions& Options() const;

    // Adds or replaces the handler of method + path (path without leading
    // "/"). A path ending in "{id}" also serves that prefix followed by a
    // decimal id of at most ten digits (the handler reads it from the path). Handlers run on the server thread, one at a time; an exception
    // becomes a 500 envelope. Any thread.
    void Route(std::string method, std::string path, Handler handler, RouteOptions options = {});

    Database& Db();

    // Creates a session for the user with fresh random credentials. Only
    // hashes of them are stored.
    SessionTicket IssueSession(std::int64_t userId);
    void RevokeSession(std::string_view session);
    // The user of a live session whose token matches; a token of none skips
    // the token test. None for an unknown session or a wrong token.
    std::optional<std::int64_t> CheckSession(std::string_view session, std::optional<std::string_view> token);
    // The user of a live session whose bearer token this is; none otherwise.
    std::optional<std::int64_t> CheckToken(std::string_view token);
    // Development-only hub messages for tests: a popup text to a user's hub
    // connections (0: to everyone), and a forced logout of the named player
    // sent to everyone. HubPeers counts the open hub connections. Any thread.
    void HubPopup(std::int64_t userId, std::string text);
    void HubLogout(std::string name);
    // Moderation: deletes a chat entry from its channel's history and tells
    // every hub connection to remove it; false when no entry has the id.
    bool HubRemoveChat(std::int32_t chatId);
    std::size_t HubPeers();
    // Development-only: a running world-map event (the JSON of its record)
    // for everyone, or with a user id that account's node progress of it.
    // False for a record that does not read. Any thread.
    bool HubWorldMapEvent(std::string recordJson, std::int64_t userId = 0);

    // Faults by routed path ("*" for every path). A later fault for the same
    // path replaces the earlier one.
    void InjectFault(std::string path, Fault fault);
    void ClearFaults();
    // Holds the answer of every request for the routed path (a fault's
    // included) until ReleaseHeld, which answers them as usual and holds no
    // more. A request is held from the moment it is counted (RequestCount),
    // so a caller that saw it counted knows no answer has gone out. For a
    // test that needs a request still in flight. Any thread but a handler's.
    void HoldAnswers(std::string path);
    void ReleaseHeld();
    // While on, connections are refused: the listening socket is closed and
    // open connections are ended. Off listens again on the same port.
    void SetRefuseConnections(bool refuse);

    // Requests received for a routed path or one a fault names (others are
    // not counted), and summaries of the last 256 requests
    // (oldest first): every text of an entry is cut so that one entry holds
    // at most kRecordedRequestBytes. For tests.
    int RequestCount(std::string_view path) const;
    std::vector<Request> Requests() const;
    void ClearRequests();

    // The server's clock (system clock by default).
    void SetClock(std::function<std::chrono::system_clock::time_point()> clock);
    std::chrono::system_clock::time_point Now() const;

    // The page a server under maintenance answers with.
    static const std::string& MaintenancePage();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// "2026-01-02T03:04:05.1234567Z": UTC with seven fractional digits.
std::string FormatIsoUtc(std::chrono::system_clock::time_point time);

} // namespace devserver
