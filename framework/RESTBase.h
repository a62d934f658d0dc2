// RESTBase: the base of RESTGet, RESTPost and RESTDelete, and the
// process-wide hooks through which the REST requests reach the rest of the
// game.
//
// A request is a wait object for routines: `co_yield request;` resumes in the
// first frame in which Wait() is false, which happens exactly once, after the
// result callback and then CustomEndRequestHook have run. The request's
// progress lives in state shared with the HTTP completion, so a request that
// is never yielded (or whose routine is stopped) still delivers its callback.
//
// Hooks: the engine manager installs the overlay, worker-parsing, time-out
// and routine hooks at start-up. Empty hooks mean the defaults: no overlay
// bookkeeping, parsing on worker threads, a 5 s time-out, routines started
// as free routines. The popups, the global response rule and the user id
// come from the game through IRESTGameHost (RESTGameHost.h), which the
// client installs; without one there are no popups and no global response.
//
// The HTTP exchange is polled by a free routine once per frame, so answers
// arrive only while the engine runs frames.
//
// Threads: hooks are written during start-up only. The host's popups and
// global response rule may be called from a worker thread (worker parsing)
// and must hand their work to the main thread. Everything else runs on the
// main thread.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/net/HttpClient.h"
#include "platform/system/TimeSpan.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace VelkoCore {

struct RestResponse;
struct WebRequestData;

// One key and value parameter of a request, in the caller's order. A POST
// skips (and logs) a pair with a missing key or value; GET and DELETE send a
// missing one as empty text.
using RESTParam = std::pair<std::optional<std::string>, std::optional<std::string>>;
using RESTParams = std::vector<RESTParam>;

class RESTBase : public engine::CustomYieldInstruction {
public:
    using Action = std::function<void()>;
    using ResponseHeaderFn = std::function<std::string(std::string_view body, const engine::net::HttpHeaders* headers)>;

    // A request starts / is done: raise / lower the request overlay's count.
    static inline std::function<void()> CustomStartRequestHook;
    static inline std::function<void()> CustomEndRequestHook;
    // Whether answers are parsed on worker threads (unset: yes).
    static inline std::function<bool()> CustomUseThreadsForRequestsHook;
    // How long a worker parse may take before the main thread parses instead
    // (unset: 5 s).
    static inline std::function<engine::TimeSpan()> CustomThreadTimeoutHook;
    // Starts a routine on a host that outlives every screen (unset: the
    // routine is started as a free routine).
    static inline std::function<void(engine::Routine)> CustomStartCoroutineHook;

    // The body decoder every parse uses (DefaultResponseHeader).
    static const ResponseHeaderFn& CustomResponseHeader();

    // Undoes the answer's packing: with the header "zlib" equal to "1" the
    // body is Base64 of a zlib stream, with "zstd" equal to "1" Base64 of a
    // Zstandard frame, with "lz4" equal to "1" Base64 of an LZ4 pickle; they
    // are undone in that order when several are set. No header map
    // returns the body unchanged. Throws (InvalidDataError, FormatError) on
    // a body that does not decode. Any thread.
    static std::string DefaultResponseHeader(std::string_view responseData, const engine::net::HttpHeaders* responseHeaders);

    static constexpr double DefaultThreadTimeoutSeconds = 5.0;

    // True from construction until the result callback has run.
    bool Wait() const;
    bool keepWaiting() override { return Wait(); }

    // What a request does with its answer; implemented per result type.
    // Main thread.
    class Completion {
    public:
        virtual ~Completion() = default;
        // A response arrived (any HTTP status).
        virtual void Resolved(WebRequestData data) = 0;
        // No response: the connection failed twice or the exchange was
        // aborted. `error` is safe to log.
        virtual void Rejected(const std::string& error) = 0;
        // Work on the finished exchange on the HTTP client's worker, before
        // the main thread sees it (Resolved or Rejected follow as always);
        // empty: none. It may touch only state of its own and must be quick.
        virtual engine::net::HttpCompletion OnArrival() { return {}; }
    };

    // The progress of one request, shared by the wait object and its
    // completion. Main thread.
    struct RequestState {
        bool Wait = true;
        // Set by the first parse that raises a failure report; a main-thread
        // parse after a timed-out worker parse does not raise it again. Any
        // thread.
        std::atomic<bool> FailureReported{false};
    };

protected:
    RESTBase();
    ~RESTBase() override;
    RESTBase(const RESTBase&) = delete;
    RESTBase& operator=(const RESTBase&) = delete;
    RESTBase(RESTBase&&) = delete;
    RESTBase& operator=(RESTBase&&) = delete;

    // Sends `info` with the transport options of every request and calls
    // `completion` on the main thread when the exchange is done.
    static void Send(engine::net::HttpRequestInfo info, std::shared_ptr<Completion> completion);
    // Runs the start hook when set (an exception from it is logged).
    static void RunStartHook();

    // The URL of a GET or DELETE: the settings' base, the path, then the
    // pairs and ("ssid", Session) as a percent-encoded query, joined with
    // "&" when the path already holds a query.
    static std::string QueryUrl(std::string_view uri, const RESTParams& param);
    // The form of a POST: the caller's pairs (a pair with a missing key or
    // value is skipped and logged), then ("ssid", Session).
    static engine::net::QueryParams PostForm(std::string_view uri, const RESTParams& param);
    // "Authorization: Bearer <token>" when a token is set.
    static engine::net::RequestHeaders AuthorizationHeaders();

    std::shared_ptr<RequestState> _state;
};

} // namespace VelkoCore
