/*
 * Carries out HTTP exchanges through libcurl's multi interface, with one worker thread per client.
 * Send wraps a request in a Transfer and either queues it or, while the worker sleeps, starts it
 * on the calling thread. Run then drives the sockets, hands each ended attempt to OnAttemptEnded,
 * and that either schedules a retry or calls Complete. Complete publishes the outcome through
 * HttpRequest::Access::Finish, which wakes waiters and runs the callback. One mutex guards the
 * queue, and it also lends the worker's own state to Send during sleep, so Complete, which takes
 * that mutex, must run without it held.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <cctype>
#include <deque>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine::net {

namespace {
// How long WaitFor looks for the answer before it sleeps.
constexpr std::chrono::microseconds kWaitSpin{200};
// Transfer handles kept for reuse between requests.
constexpr std::size_t kIdleHandles = 16;
} // namespace

std::string_view ToString(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Delete: return "DELETE";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new method is left out.
    return "GET";
}

bool HeaderNameLess::operator()(std::string_view a, std::string_view b) const
{
    // The common prefix decides first and length breaks the tie: "Accept" (6) sorts before
    // "Accept-Encoding" (15), while "Zlib" and "zlib" are neither less than the other and so count
    // as one map key.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters: passing a negative char to std::tolower is undefined behaviour.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

// Like the other two builders, this leaves Headers and Options at their defaults; a caller adjusts
// the returned value before passing it to Send.
HttpRequestInfo HttpRequestInfo::Get(std::string url)
{
    HttpRequestInfo info;
    info.Method = HttpMethod::Get;
    info.Url = std::move(url);
    return info;
}

HttpRequestInfo HttpRequestInfo::Delete(std::string url)
{
    HttpRequestInfo info;
    info.Method = HttpMethod::Delete;
    info.Url = std::move(url);
    return info;
}

HttpRequestInfo HttpRequestInfo::PostForm(std::string url, const QueryParams& form)
{
    HttpRequestInfo info;
    info.Method = HttpMethod::Post;
    info.Url = std::move(url);
    info.Body = EncodeQuery(form);
    info.ContentType = "application/x-www-form-urlencoded";
    return info;
}

HttpResult HttpRequest::Result() const
{
    // IsDone loads _done with acquire, pairing with the release store in Finish, so _result is
    // read only once its final value is visible.
    return IsDone() ? _result : HttpResult::InProgress;
}

std::string HttpRequest::ResponseHeader(std::string_view name) const
{
    // The map's comparator is transparent and ignores case, so the lookup needs no temporary
    // string and any spelling of the name matches.
    const auto it = _responseHeaders.find(name);
    return it == _responseHeaders.end() ? std::string{} : it->second;
}

bool HttpRequest::WaitFor(std::chrono::milliseconds timeout) const
{
    // A loopback answer often lands within tens of microseconds: look for it
    // briefly before sleeping, which saves the waiting thread's wake-up.
    const auto spinUntil = std::chrono::steady_clock::now() + std::min<std::chrono::microseconds>(timeout, kWaitSpin);
    // Spins for the shorter of timeout and 200 microseconds; a zero timeout skips the loop and
    // just tests the flag.
    while (!IsDone() && std::chrono::steady_clock::now() < spinUntil) {
        std::this_thread::yield();
    }
    if (IsDone()) {
        return true;
    }
    std::unique_lock lock(_waitMutex);
    // The full timeout starts again here, after the spin, so a 5 ms call may block for about 5.2
    // ms. The predicate covers spurious wake-ups and an answer that landed before the lock was
    // taken.
    return _waitCv.wait_for(lock, timeout, [this] { return IsDone(); });
}

namespace {

// A function-local static is built on first use, so logging also works from other static
// initialisers, whatever their order.
std::mutex& LoggerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::string_view)>& LoggerSlot()
{
    static std::function<void(std::string_view)> logger;
    return logger;
}

void Log(const std::string& line)
{
    // The lock is held while the logger runs, so lines from several clients' workers do not
    // interleave. The mutex is not recursive: a logger that calls SetLogger would deadlock.
    std::lock_guard lock(LoggerMutex());
    if (LoggerSlot())
        LoggerSlot()(line);
}

void GlobalInit()
{
    // Every client constructor comes through here before it creates its multi handle; call_once
    // makes concurrent constructors wait until the library is initialised.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returns a view into the caller's buffer, valid only as long as that buffer; input made only of
// white space gives an empty view.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

} // namespace

// One request's life on the worker: the easy handle of the current attempt
// and the buffers it writes into.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    // curl reads the POST body straight from this member, so it must stay unchanged while an
    // attempt runs.
    HttpRequestInfo info;
    HttpCompletion onComplete;
    // Null between attempts. While it is attached to the multi handle, `active` holds a reference
    // that keeps this Transfer alive, since curl has raw pointers to it.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    HttpHeaders headers;
    // Filled by curl during an attempt; its first byte is cleared before each one, so an empty
    // text means curl gave no detail.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::chrono::steady_clock::time_point started;

    ~Transfer() { Release(); }

    void Release()
    {
        // The easy handle goes first because it refers to the header list, which curl does not
        // copy. Nulling both pointers makes a second call harmless.
        if (easy)
            curl_easy_cleanup(easy);
        easy = nullptr;
        if (headerList)
            curl_slist_free_all(headerList);
        headerList = nullptr;
    }
};

// Worker-side writes into a request; only the worker calls these.
struct HttpRequest::Access {
    // Publishes the outcome. All plain fields must be written before _done is set, as readers
    // touch them without a lock once IsDone is true. After a failure the body may hold the part
    // that had arrived.
    static void Finish(Transfer& t, HttpResult result, long code, std::string error)
    {
        HttpRequest& r = *t.request;
        r._result = result;
        r._responseCode = code;
        r._body = std::move(t.body);
        r._responseHeaders = std::move(t.headers);
        r._error = std::move(error);
        {
            // Storing the flag under the wait mutex closes the gap in which a waiter has tested
            // IsDone but not yet gone to sleep; without it that waiter could miss the notify.
            std::lock_guard lock(r._waitMutex);
            r._done.store(true, std::memory_order_release);
        }
        r._waitCv.notify_all();
        // Runs after the waiters are released, so WaitFor can return before the callback has
        // finished.
        if (t.onComplete)
            t.onComplete(r);
    }
    static void CountAttempt(HttpRequest& r) { ++r._attempts; }
    // Takes back the count of a start that failed in Send; the worker starts the same transfer
    // again and counts it then.
    static void UncountAttempt(HttpRequest& r) { --r._attempts; }
    static int Attempts(const HttpRequest& r) { return r._attempts; }
    static bool AbortRequested(const HttpRequest& r) { return r._abortRequested.load(std::memory_order_relaxed); }
    // Called by Send before any other thread can see the request, so it needs no lock.
    static void Init(HttpRequest& r, const HttpRequestInfo& info)
    {
        r._url = info.Url;
        r._method = info.Method;
    }
};

namespace {

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    // The data is not null-terminated, hence the explicit length. Returning any other count than
    // the one received would make curl fail the transfer.
    static_cast<Transfer*>(user)->body.append(data, size * count);
    return size * count;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new response (interim 100, or a redirect hop): keep only the last.
        t.headers.clear();
        t.body.clear();
        return size * count;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return size * count;
    const std::string name{Trim(line.substr(0, colon))};
    const std::string value{Trim(line.substr(colon + 1))};
    if (name.empty())
        return size * count;
    // A repeated name keeps its first spelling: "Vary: a" followed by "vary: b" leaves one entry
    // "Vary" holding "a, b".
    auto [it, inserted] = t.headers.try_emplace(name, value);
    if (!inserted)
        it->second += ", " + value;
    return size * count;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which
    // OnAttemptEnded turns into Aborted.
    return HttpRequest::Access::AbortRequested(*static_cast<Transfer*>(user)->request) ? 1 : 0;
}

// Failures where no answer arrived for transport reasons; a retry may help.
// A bad URL, a refused protocol or a redirect loop will fail again.
bool IsConnectionFailure(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_OUT_OF_MEMORY: return false;
    // Timeouts, failed name lookups and refused or reset connections land here, and so does any
    // code not listed above, which makes it eligible for a retry.
    default: return true;
    }
}

std::string DescribeHeaders(const RequestHeaders& headers)
{
    std::string out;
    for (const auto& [name, value] : headers) {
        if (!out.empty())
            out += ", ";
        out += name;
        out += ": ";
        // Both branches are views, so the secret value is not copied into a temporary; the
        // header's name stays visible in the log.
        out += IsSecretHeader(name) ? std::string_view{"***"} : std::string_view{value};
    }
    return out;
}

} // namespace

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::thread worker;

    mutable std::mutex mutex; // guards incoming, stopping, pending, sleeping
    std::vector<std::shared_ptr<Transfer>> incoming;
    bool stopping = false;
    // Raised in Send and lowered at the end of Complete, so a transfer waiting for its retry still
    // counts.
    std::size_t pending = 0;
    // The worker waits on `wake` while no transfer is on the wire (a cheaper
    // wake-up than the multi handle's), in curl_multi_poll otherwise.
    bool sleeping = false;
    std::condition_variable wake;

    // The worker's state. While it sleeps on `wake`, Send may use it too,
    // under `mutex`: the worker cannot go on without that lock.
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> active;
    // Reset handles of finished attempts, reused by the next ones (a
    // handle's buffers and state need not be built again).
    std::vector<CURL*> idle;
    // Keyed by due time, so begin() is the next one due; a multimap because two retries may share
    // a time point.
    std::multimap<std::chrono::steady_clock::time_point, std::shared_ptr<Transfer>> retries;

    ~Impl()
    {
        // Runs after the worker has been joined and the multi handle cleaned up, so nothing else
        // uses these handles.
        for (CURL* easy : idle)
            curl_easy_cleanup(easy);
    }

    void Run();
    // Takes the attempt's handle back into the idle set (or frees it).
    void Recycle(Transfer& t);
    // False when it could not start; on the worker the request is then
    // completed with the error, elsewhere it is left to the worker.
    bool StartAttempt(const std::shared_ptr<Transfer>& t, bool onWorker = true);
    void Complete(const std::shared_ptr<Transfer>& t, HttpResult result, long code, std::string error);
    void OnAttemptEnded(const std::shared_ptr<Transfer>& t, CURLcode code);
};

void HttpClient::Impl::Recycle(Transfer& t)
{
    // At most 16 handles are kept: if 20 transfers end with none idle, the first 16 are stored and
    // Release frees the other 4. The handle must already be out of the multi handle.
    if (t.easy && idle.size() < kIdleHandles) {
        // The reset drops the options of the old request, among them the DELETE verb and the
        // pointers into this Transfer, while keeping caches and live connections. It has to come
        // before Release frees the header list.
        curl_easy_reset(t.easy);
        idle.push_back(t.easy);
        t.easy = nullptr;
    }
    t.Release();
}

bool HttpClient::Impl::StartAttempt(const std::shared_ptr<Transfer>& t, bool onWorker)
{
    // Gives back a handle left by a start that failed in Send. Clearing the buffers below keeps a
    // failed attempt's partial data out of the next one.
    Recycle(*t);
    t->body.clear();
    t->headers.clear();
    t->errorBuffer[0] = '\0';
    HttpRequest::Access::CountAttempt(*t->request);

    CURL* easy = nullptr;
    if (!idle.empty()) {
        easy = idle.back();
        idle.pop_back();
    } else {
        easy = curl_easy_init();
    }
    if (!easy) {
        // Complete locks the mutex that Send holds, but Send calls this method only when `idle`
        // has an entry, so only the worker can get here.
        Complete(t, HttpResult::ConnectionError, 0, "HTTP client could not create a transfer handle");
        return false;
    }
    t->easy = easy;
    const HttpRequestInfo& info = t->info;
    const HttpOptions& o = info.Options;

    curl_easy_setopt(easy, CURLOPT_URL, info.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for timeouts, which is needed in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    // Progress is called only when this option is off; without it Abort would not reach a running
    // transfer.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.Timeout.count()));
    // With MaxRedirects at 0 a 3xx status is not followed and is delivered as a Success with its
    // own headers and body.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, o.MaxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.MaxRedirects));
    // Error statuses are answers like any other: the body is delivered.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 0L);

    switch (info.Method) {
    case HttpMethod::Get: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::Delete: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
    case HttpMethod::Post:
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes. curl does not copy POSTFIELDS, so
        // info.Body must outlive the attempt.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(info.Body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, info.Body.data());
        break;
    }

    curl_slist* list = nullptr;
    for (const auto& [name, value] : info.Headers)
        list = curl_slist_append(list, fmt::format("{}: {}", name, value).c_str());
    // A header line with nothing after the colon tells curl to leave out the header it would add
    // itself: here its default form content type, and below the Expect handshake.
    if (info.Method == HttpMethod::Post)
        list = curl_slist_append(list, info.ContentType.empty() ? "Content-Type:"
                                                                : ("Content-Type: " + info.ContentType).c_str());
    if (!o.UseHttpContinue)
        list = curl_slist_append(list, "Expect:");
    t->headerList = list;
    if (list)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    t->started = std::chrono::steady_clock::now();
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        // Send holds the mutex here, so the transfer must not be completed. It goes back uncounted
        // and still owning its handle, and Send queues it for the worker.
        if (!onWorker) {
            HttpRequest::Access::UncountAttempt(*t->request);
            return false;
        }
        Complete(t, HttpResult::ConnectionError, 0, "HTTP client could not start the transfer");
        return false;
    }
    active.emplace(easy, t);
    return true;
}

void HttpClient::Impl::Complete(const std::shared_ptr<Transfer>& t, HttpResult result, long code, std::string error)
{
    // Takes back the handle but leaves t's body and headers alone, as Finish moves them into the
    // request next.
    Recycle(*t);
    HttpRequest::Access::Finish(*t, result, code, std::move(error));
    // Locked only now, so the callback run by Finish may itself call Send or PendingCount; the
    // latter still includes the request being completed.
    std::lock_guard lock(mutex);
    --pending;
}

void HttpClient::Impl::OnAttemptEnded(const std::shared_ptr<Transfer>& t, CURLcode code)
{
    long status = 0;
    // The status must be read before Recycle resets the handle.
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    const HttpOptions& o = t->info.Options;
    std::string error;
    if (code != CURLE_OK)
        error = t->errorBuffer[0] ? std::string{t->errorBuffer} : std::string{curl_easy_strerror(code)};

    if (o.DebugLog) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                              t->started).count();
        Log(fmt::format("HTTP {} {} [{}] attempt {} -> {} ({} bytes, {} ms)", ToString(t->info.Method),
                        RedactUrl(t->info.Url), DescribeHeaders(t->info.Headers),
                        HttpRequest::Access::Attempts(*t->request), code == CURLE_OK ? fmt::format("{}", status) : error,
                        t->body.size(), ms));
    }

    // Detaching comes before every path below, since each of them recycles the handle, and one
    // still attached must not be reset or reused.
    curl_multi_remove_handle(multi, t->easy);
    active.erase(t->easy);

    if (code == CURLE_OK) {
        Complete(t, HttpResult::Success, status, {});
        return;
    }
    // Checked after success, so an answer that arrived in full wins over a late Abort, and before
    // the retry test, so an aborted request is not tried again.
    if (code == CURLE_ABORTED_BY_CALLBACK || HttpRequest::Access::AbortRequested(*t->request)) {
        Complete(t, HttpResult::Aborted, 0, "Request aborted");
        return;
    }
    // Attempts already includes the one that just failed. With Retries = 1, the first failure
    // gives 1 <= 1 and schedules a retry; the second gives 2 <= 1, which is false, and the request
    // ends as ConnectionError.
    if (IsConnectionFailure(code) && HttpRequest::Access::Attempts(*t->request) <= o.Retries) {
        Recycle(*t);
        retries.emplace(std::chrono::steady_clock::now() + o.RetryDelay, t);
        return;
    }
    Complete(t, HttpResult::ConnectionError, 0, std::move(error));
}

void HttpClient::Impl::Run()
{
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> fresh;
        bool stop = false;
        {
            std::lock_guard lock(mutex);
            // Swapping empties the queue in one short step, so the transfers are then started or
            // completed without the lock, which Complete needs for itself.
            fresh.swap(incoming);
            stop = stopping;
        }
        if (stop) {
            for (auto& t : fresh)
                Complete(t, HttpResult::Aborted, 0, "HTTP client shut down");
            for (auto& [when, t] : retries)
                Complete(t, HttpResult::Aborted, 0, "HTTP client shut down");
            retries.clear();
            // Taken out of the member first, so the loop walks a map that nothing else changes
            // while callbacks run.
            auto running = std::move(active);
            active.clear();
            for (auto& [easy, t] : running) {
                curl_multi_remove_handle(multi, easy);
                Complete(t, HttpResult::Aborted, 0, "HTTP client shut down");
            }
            return;
        }
        for (auto& t : fresh) {
            if (HttpRequest::Access::AbortRequested(*t->request))
                Complete(t, HttpResult::Aborted, 0, "Request aborted");
            else
                StartAttempt(t);
        }

        // Retries that are due, or aborted while waiting.
        const auto now = std::chrono::steady_clock::now();
        // Walks the whole map instead of stopping at the first entry not yet due, because any
        // waiting transfer may have been aborted.
        for (auto it = retries.begin(); it != retries.end();) {
            // A copy, because erase drops the map's own reference while the transfer is still
            // needed.
            auto t = it->second;
            if (HttpRequest::Access::AbortRequested(*t->request)) {
                it = retries.erase(it);
                Complete(t, HttpResult::Aborted, 0, "Request aborted");
            } else if (it->first <= now) {
                it = retries.erase(it);
                StartAttempt(t);
            } else {
                ++it;
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        // Also picks up transfers that Send started, and perhaps finished, on its own thread:
        // their messages stay queued in the multi handle until read here.
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            const auto it = active.find(msg->easy_handle);
            if (it == active.end())
                continue;
            // Holds the transfer alive while OnAttemptEnded erases it from `active`. The result
            // code is passed by value because the message does not outlive the handle's removal.
            auto t = it->second;
            OnAttemptEnded(t, msg->data.result);
        }

        // Sleep until a socket is ready (only while transfers run), the next
        // retry is due, a request arrives (wake-up) or a tick passes (abort
        // checks: short while transfers run).
        int waitMs = active.empty() ? 1000 : 50;
        if (!retries.empty()) {
            const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 retries.begin()->first - std::chrono::steady_clock::now())
                                 .count();
            // The wait never exceeds the tick: a retry due in 2000 ms with nothing running waits
            // 1000 ms and checks again, one due in 30 ms waits 30, and one overdue waits 0.
            waitMs = static_cast<int>(std::clamp<long long>(due, 0, waitMs));
        }
        if (active.empty()) {
            std::unique_lock lock(mutex);
            // From here until the flag is cleared, Send may use the multi handle, `active` and
            // `idle`. Both changes happen under the lock, so Send never sees the flag set while
            // the worker is running.
            sleeping = true;
            wake.wait_for(lock, std::chrono::milliseconds(waitMs),
                [this] { return !incoming.empty() || stopping || !active.empty(); });
            sleeping = false;
            continue;
        }
        {
            std::lock_guard lock(mutex);
            if (!incoming.empty() || stopping)
                continue;
        }
        // A curl_multi_wakeup that arrives between the check above and this call is remembered and
        // makes the poll return at once, so no request has to wait out the tick.
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>())
{
    GlobalInit();
    _impl->multi = curl_multi_init();
    // Started last, because Run uses the multi handle straight away.
    _impl->worker = std::thread([impl = _impl.get()] { impl->Run(); });
}

HttpClient::~HttpClient()
{
    {
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
    }
    // The worker may be asleep on either the condition variable or the poll, so both are woken.
    // The join must precede the cleanup, as Run still detaches transfers. Destroying the client
    // from a completion callback would make the worker join itself.
    _impl->wake.notify_all();
    curl_multi_wakeup(_impl->multi);
    _impl->worker.join();
    curl_multi_cleanup(_impl->multi);
}

HttpClient& HttpClient::Shared()
{
    static HttpClient client;
    return client;
}

std::shared_ptr<HttpRequest> HttpClient::Send(HttpRequestInfo info, HttpCompletion onComplete)
{
    auto t = std::make_shared<Transfer>();
    t->request = std::make_shared<HttpRequest>();
    HttpRequest::Access::Init(*t->request, info);
    t->info = std::move(info);
    t->onComplete = std::move(onComplete);
    // Copied before t is moved into the queue, where the worker may finish the transfer before
    // Send returns.
    auto request = t->request;
    bool sleeping = false;
    {
        std::lock_guard lock(_impl->mutex);
        // Counted under the same lock that hands the transfer over, so Complete cannot lower the
        // count before it was raised.
        ++_impl->pending;
        sleeping = _impl->sleeping && !_impl->stopping;
        // With the worker asleep (nothing on the wire, the multi handle idle)
        // the request goes out from here, with a handle a finished one left:
        // the worker's wake-up then overlaps the server's work instead of
        // coming before it. The worker reads the answer and completes it.
        if (sleeping && !_impl->idle.empty() && _impl->StartAttempt(t, false)) {
            int running = 0;
            // Gets the transfer moving at once, so curl's callbacks may run on the calling thread
            // here; the held mutex keeps the worker out meanwhile.
            curl_multi_perform(_impl->multi, &running);
        } else {
            _impl->incoming.push_back(std::move(t));
        }
    }
    if (sleeping) {
        _impl->wake.notify_one();
    } else {
        curl_multi_wakeup(_impl->multi);
    }
    return request;
}

void HttpClient::SetLogger(std::function<void(std::string_view)> logger)
{
    // Waits for a logger call in progress, so the old logger is no longer running when this
    // returns. The slot is shared by all clients in the process.
    std::lock_guard lock(LoggerMutex());
    LoggerSlot() = std::move(logger);
}

std::size_t HttpClient::PendingCount() const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->pending;
}

} // namespace engine::net
