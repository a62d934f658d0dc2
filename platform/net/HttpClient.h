// HTTP client: transfers run on one worker thread; each request is a shared
// object that the main thread polls once per frame (IsDone) or that a
// non-engine caller waits on (WaitFor) or gets a completion callback from.
#pragma once
#include "platform/net/Url.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace engine::net {

enum class HttpMethod { Get, Post, Delete };

std::string_view ToString(HttpMethod method);

// Orders header names without regard to ASCII case, so that
// headers.find("zlib") finds "Zlib" too.
struct HeaderNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Response headers of the last response of an exchange (after redirects).
// A name sent more than once holds its values joined by ", ".
using HttpHeaders = std::map<std::string, std::string, HeaderNameLess>;

// Request headers, sent in this order.
using RequestHeaders = std::vector<std::pair<std::string, std::string>>;

// Outcome of a request, as the engine's web request reports it.
enum class HttpResult {
    InProgress,      // not finished yet
    Success,         // a response arrived; any status, 4xx and 5xx included
    ConnectionError, // no response: refused, reset, timed out, too many redirects, ...
    Aborted,         // Abort() was called or the client shut down first
};

struct HttpOptions {
    // Whole-exchange limit per attempt; zero means none.
    std::chrono::milliseconds Timeout{5000};
    // Further attempts after a connection failure (no response at all).
    int Retries = 1;
    // Wait before each further attempt; runs on the worker's timer, never
    // blocks a thread.
    std::chrono::milliseconds RetryDelay{2000};
    int MaxRedirects = 32;
    // Allow the "Expect: 100-continue" handshake for large bodies.
    bool UseHttpContinue = true;
    // Log one line per attempt through HttpClient::SetLogger, with credential
    // query values and secret headers masked.
    bool DebugLog = false;
};

struct HttpRequestInfo {
    HttpMethod Method = HttpMethod::Get;
    std::string Url;
    RequestHeaders Headers;
    std::string Body;        // POST only
    std::string ContentType; // POST only; empty sends none of our own
    HttpOptions Options;

    static HttpRequestInfo Get(std::string url);
    static HttpRequestInfo Delete(std::string url);
    // A form post: body = EncodeQuery(form), content type
    // "application/x-www-form-urlencoded".
    static HttpRequestInfo PostForm(std::string url, const QueryParams& form);
};

// One exchange. Written only by the client's worker until IsDone() reads
// true; from then on every reader on any thread sees the final values.
// Reading anything but IsDone/Result before that is a contract break.
class HttpRequest {
public:
    bool IsDone() const { return _done.load(std::memory_order_acquire); }
    HttpResult Result() const;
    bool IsNetworkError() const { return IsDone() && _result != HttpResult::Success; }
    // HTTP status of the last response; 0 when none arrived.
    long ResponseCode() const { return _responseCode; }
    const std::string& Body() const { return _body; }
    const HttpHeaders& ResponseHeaders() const { return _responseHeaders; }
    // Response header value, or empty when absent.
    std::string ResponseHeader(std::string_view name) const;
    // The transport's error text of the last attempt; empty on success.
    const std::string& Error() const { return _error; }
    // Attempts made (1 + retries used).
    int Attempts() const { return _attempts; }
    // The URL as sent; it may hold a session id, so log RedactUrl(Url()).
    const std::string& Url() const { return _url; }
    HttpMethod Method() const { return _method; }

    // Blocks the calling thread until done or until timeout; returns IsDone().
    // For tools and tests; the main thread polls IsDone instead.
    bool WaitFor(std::chrono::milliseconds timeout) const;

    // Ends the exchange soon with HttpResult::Aborted unless it is already
    // done. Any thread.
    void Abort() { _abortRequested.store(true, std::memory_order_relaxed); }

    // The client's worker-side writer; not for callers.
    struct Access;

private:

    std::atomic<bool> _done{false};
    std::atomic<bool> _abortRequested{false};
    HttpResult _result = HttpResult::InProgress;
    long _responseCode = 0;
    std::string _body;
    HttpHeaders _responseHeaders;
    std::string _error;
    int _attempts = 0;
    std::string _url;
    HttpMethod _method = HttpMethod::Get;
    mutable std::mutex _waitMutex;
    mutable std::condition_variable _waitCv;
};

// Runs on the client's worker thread once the request is done. It must be
// quick and must not touch engine objects; hand work to the main thread.
using HttpCompletion = std::function<void(const HttpRequest&)>;

class HttpClient {
public:
    // Starts the worker thread.
    HttpClient();
    // Aborts what is still running (those requests end as Aborted, their
    // callbacks run) and joins the worker.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client, created on first use.
    static HttpClient& Shared();

    // Queues the exchange and returns at once. Any thread.
    std::shared_ptr<HttpRequest> Send(HttpRequestInfo info, HttpCompletion onComplete = {});

    // Receives the debug lines of requests sent with Options.DebugLog; none by
    // default (the lines are dropped). Called on the worker thread. Set it
    // before sending.
    static void SetLogger(std::function<void(std::string_view)> logger);

    // Number of exchanges queued, running or waiting for a retry.
    std::size_t PendingCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine::net
