/*
 * Carries a REST request from parameters to an answer or a logged failure. QueryUrl, PostForm and
 * AuthorizationHeaders prepare the request, and Send hands it to the shared HTTP client and starts
 * a free routine that polls it once per frame. That routine ends in exactly one call on the
 * Completion: Resolved with a WebRequestData snapshot, or Rejected with a text. The rest_detail
 * functions then serve the parse of such a snapshot: decode the body, read the envelope, log with
 * credentials masked, report failures. Parses of one request share a RequestState, whose atomic
 * flag limits them to one raised report.
 */
#include "framework/RESTBase.h"

#include "framework/ByteArrayExtensions.h"
#include "framework/JsonExtensions.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "framework/RESTResult.h"
#include "framework/RestResponse.h"
#include "framework/WebRequestData.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"

#include <boost/core/demangle.hpp>
#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <stdexcept>

namespace VelkoCore {

namespace net = engine::net;

namespace {

// A REST exchange that ended without a response, as the engine log shows it.
class RESTRequestException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a POST logs for a pair it skips.
class ApplicationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Length of UTF-8 text in UTF-16 code units (how the decode log counts).
std::size_t Utf16Length(std::string_view text)
{
    // Counts lead bytes only. A lead byte of 0xF0 or above starts a four-byte sequence, which
    // UTF-16 stores as a surrogate pair, so it adds 2: "a", "é" and one emoji give 1 + 1 + 2 = 4.
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80) {
            continue; // continuation byte
        }
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Copies byte for byte with no encoding check; zero bytes stay in the text.
std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool HeaderIsOne(const net::HttpHeaders& headers, std::string_view name)
{
    // Only the exact text "1" counts as set; a missing header, "true" or "01" does not.
    const auto it = headers.find(name);
    return it != headers.end() && it->second == "1";
}

long long ElapsedMs(std::chrono::steady_clock::time_point start)
{
    // The steady clock keeps the figure independent of wall-clock changes. The cast truncates, so
    // 1.9 ms is logged as 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool HeaderNameEquals(std::string_view a, std::string_view b)
{
    // ASCII-style comparison without regard to case; MaskCredentials also uses it for JSON keys.
    // The casts to unsigned char matter because std::tolower is undefined for negative values
    // other than EOF.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// End (index of the closing quote) of the JSON string starting at `open`;
// npos when unterminated.
std::size_t StringEnd(std::string_view text, std::size_t open)
{
    // A backslash skips the character after it, so an escaped quote does not end the string: for
    // "a\"b" with the opening quote at 0, the backslash at 2 skips the quote at 3 and the result
    // is 5.
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i;
        }
    }
    return std::string_view::npos;
}

bool RESTResultDefaultsToWorker() { return true; }

// Polled once per frame by the routine below: the exchange is done and its
// arrival work (run on the HTTP worker right after) has finished.
class ExchangeDone final : public engine::CustomYieldInstruction {
public:
    ExchangeDone(std::shared_ptr<net::HttpRequest> request, std::shared_ptr<const std::atomic<bool>> arrived)
        : _request(std::move(request)), _arrived(std::move(arrived))
    {
    }
    // The acquire load pairs with the release store in Send, so whatever the arrival work wrote is
    // visible to the main thread once this returns false.
    bool keepWaiting() override { return !_request->IsDone() || !_arrived->load(std::memory_order_acquire); }

private:
    std::shared_ptr<net::HttpRequest> _request;
    std::shared_ptr<const std::atomic<bool>> _arrived;
};

// The parameters are taken by value because the coroutine frame must own them across frames. This
// ownership keeps the completion alive even when the request's wait object is already gone.
engine::Routine AwaitExchange(std::shared_ptr<net::HttpRequest> request, std::shared_ptr<RESTBase::Completion> completion,
    std::shared_ptr<const std::atomic<bool>> arrived)
{
    ExchangeDone done(request, std::move(arrived));
    co_yield done;
    if (request->Result() == net::HttpResult::Success) {
        completion->Resolved(WebRequestData::From(*request));
        co_return;
    }
    // The URL is redacted before it enters the text, since the query can hold the session. An
    // empty error text is shown as "aborted".
    completion->Rejected(fmt::format("REST {} {} failed after {} attempt(s): {}", net::ToString(request->Method()),
        net::RedactUrl(request->Url()), request->Attempts(), request->Error().empty() ? "aborted" : request->Error()));
}

} // namespace

// ------------------------------------------------------------- RESTBase ---

RESTBase::RESTBase() : _state(std::make_shared<RequestState>()) {}

RESTBase::~RESTBase() = default;

// The flag is a plain bool, unlike FailureReported, so it must be read and written on the main
// thread.
bool RESTBase::Wait() const { return _state->Wait; }

const RESTBase::ResponseHeaderFn& RESTBase::CustomResponseHeader()
{
    // Initialised once, on first use, and thread-safe by the language's rules for local statics;
    // the returned reference stays valid for callers on worker threads.
    static const ResponseHeaderFn decoder = &RESTBase::DefaultResponseHeader;
    return decoder;
}

std::string RESTBase::DefaultResponseHeader(std::string_view responseData, const net::HttpHeaders* responseHeaders)
{
    std::string body(responseData);
    if (responseHeaders == nullptr) {
        return body;
    }
    // Each stage replaces body with its own output, so the next stage decodes that output and not
    // the received text. The order of the three blocks is therefore part of the format.
    if (HeaderIsOne(*responseHeaders, "zlib")) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<ByteArrayExtensions::Bytes> bytes = ByteArrayExtensions::ZLibDecodeBase64(body);
        if (!bytes) {
            throw InvalidDataError("The zlib answer could not be inflated (corrupt stream or no zlib decoder installed).");
        }
        std::string decoded = AsText(*bytes);
        // Must run before body is replaced, because the first length is that of the packed text.
        Logger::Core().Log(fmt::format("[ZLIB ({}ms)] server: {} / decoded: {}", ElapsedMs(start), Utf16Length(body),
            Utf16Length(decoded)));
        body = std::move(decoded);
    }
    if (HeaderIsOne(*responseHeaders, "zstd")) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<ByteArrayExtensions::Bytes> bytes = ByteArrayExtensions::ZstdDecodeBase64(body);
        if (!bytes) {
            throw InvalidDataError("The zstd answer could not be decoded (corrupt or truncated frame).");
        }
        std::string decoded = AsText(*bytes);
        Logger::Core().Log(fmt::format("[ZSTD ({}ms)] server: {} / decoded: {}", ElapsedMs(start), Utf16Length(body),
            Utf16Length(decoded)));
        body = std::move(decoded);
    }
    if (HeaderIsOne(*responseHeaders, "lz4")) {
        const auto start = std::chrono::steady_clock::now();
        std::string decoded = AsText(ByteArrayExtensions::LZ4DecodeBase64(body));
        Logger::Core().Log(fmt::format("[LZ4 ({}ms)] server: {} / decoded: {}", ElapsedMs(start), Utf16Length(body),
            Utf16Length(decoded)));
        body = std::move(decoded);
    }
    return body;
}

void RESTBase::RunStartHook()
{
    // An exception from the hook is caught and logged inside Guarded, so it does not reach the
    // code that starts the request.
    rest_detail::Guarded([] {
        if (CustomStartRequestHook) {
            CustomStartRequestHook();
        }
    });
}

std::string RESTBase::QueryUrl(std::string_view uri, const RESTParams& param)
{
    const RESTSettings& settings = RESTHelper::Settings();
    net::QueryParams query;
    // One extra slot for the session pair, which goes after the caller's pairs and is left out
    // when the settings supply none.
    query.reserve(param.size() + 1);
    for (const RESTParam& pair : param) {
        query.emplace_back(pair.first.value_or(std::string()), pair.second.value_or(std::string()));
    }
    if (const auto session = settings.PostData()) {
        query.push_back(*session);
    }
    return net::AppendQuery(settings.UrlFor(uri), query);
}

net::QueryParams RESTBase::PostForm(std::string_view uri, const RESTParams& param)
{
    net::QueryParams form;
    form.reserve(param.size() + 1);
    for (const RESTParam& pair : param) {
        if (!pair.first || !pair.second) {
            // Logs and carries on, so one incomplete pair does not stop the form. The text names
            // the path and the key but not the value.
            engine::Debug::LogException(ApplicationException(
                fmt::format("RESTPost key/value null (uri={}, key={})", uri, pair.first.value_or(std::string()))));
            continue;
        }
        form.emplace_back(*pair.first, *pair.second);
    }
    if (const auto session = RESTHelper::Settings().PostData()) {
        form.push_back(*session);
    }
    return form;
}

net::RequestHeaders RESTBase::AuthorizationHeaders()
{
    net::RequestHeaders headers;
    const std::string& token = RESTHelper::Settings().Token();
    if (!token.empty()) {
        headers.emplace_back("Authorization", "Bearer " + token);
    }
    return headers;
}

void RESTBase::Send(net::HttpRequestInfo info, std::shared_ptr<Completion> completion)
{
    // These assignments overwrite whatever the caller put in the same options. This timeout
    // belongs to the transport and is separate from ThreadTimeout, which limits a worker parse.
    info.Options.Timeout = std::chrono::seconds(5);
    info.Options.Retries = 1;
    info.Options.RetryDelay = std::chrono::milliseconds(2000);
    info.Options.MaxRedirects = 32;
    info.Options.UseHttpContinue = true;
    info.Options.DebugLog = RESTHelper::IsEditor();
    net::HttpCompletion onArrival = completion->OnArrival();
    // Starts as true when there is no arrival work, so the routine waits for the exchange alone.
    // It has to be computed before onArrival is moved into the lambda below, which would leave it
    // unspecified.
    auto arrived = std::make_shared<std::atomic<bool>>(!onArrival);
    net::HttpCompletion onComplete;
    if (onArrival) {
        onComplete = [onArrival = std::move(onArrival), arrived](const net::HttpRequest& request) {
            try {
                onArrival(request);
            } catch (...) {
                // Nothing may escape the HTTP worker; the main thread reads the answer as usual.
            }
            // Stored even after an exception; otherwise ExchangeDone would keep waiting and
            // neither Resolved nor Rejected would be called.
            arrived->store(true, std::memory_order_release);
        };
    }
    std::shared_ptr<net::HttpRequest> request = net::HttpClient::Shared().Send(std::move(info), std::move(onComplete));
    engine::Routines::StartFree(AwaitExchange(std::move(request), std::move(completion), std::move(arrived)));
}

// ------------------------------------------------------- WebRequestData ---

WebRequestData WebRequestData::From(const net::HttpRequest& request, bool withHeaders)
{
    WebRequestData data;
    data.IsNetworkError = request.IsNetworkError();
    data.IsEditor = RESTHelper::IsEditor();
    data.IsDebugBuild = RESTHelper::IsDebugBuild();
    data.Error = request.Error();
    data.DownloadHandlerText = request.Body();
    // Without headers the map stays as constructed, and DecodeBody then finds no packing flags in
    // it.
    if (withHeaders) {
        data.ResponseHeaders = request.ResponseHeaders();
    }
    data.ResponseCode = request.ResponseCode();
    return data;
}

// ------------------------------------------------------------- parsing ---

namespace rest_detail {

std::string MaskCredentials(std::string_view json)
{
    // Copies the text and replaces the values of "session" and "token" keys, in any letter case,
    // without parsing, so it also works on malformed JSON. {"token":"abc","id":7} becomes
    // {"token":"***","id":7}.
    std::string out;
    out.reserve(json.size());
    std::size_t i = 0;
    while (i < json.size()) {
        if (json[i] != '"') {
            out += json[i++];
            continue;
        }
        const std::size_t close = StringEnd(json, i);
        if (close == std::string_view::npos) {
            out.append(json.substr(i));
            break;
        }
        const std::string_view name = json.substr(i + 1, close - i - 1);
        out.append(json.substr(i, close - i + 1));
        i = close + 1;
        if (!HeaderNameEquals(name, "session") && !HeaderNameEquals(name, "token")) {
            continue;
        }
        // Looks ahead with j while i stays put, so if no colon follows, the main loop still copies
        // the skipped white space. In {"type":"token","id":7} a comma follows "token", so nothing
        // is masked.
        std::size_t j = i;
        while (j < json.size() && IsSpace(json[j])) {
            ++j;
        }
        if (j >= json.size() || json[j] != ':') {
            continue; // a value, not a key
        }
        ++j;
        while (j < json.size() && IsSpace(json[j])) {
            ++j;
        }
        out.append(json.substr(i, j - i));
        i = j;
        if (i >= json.size()) {
            break;
        }
        if (json[i] == '"') {
            const std::size_t end = StringEnd(json, i);
            out += "\"***\"";
            // An unterminated value is masked and the rest of the input dropped with it, since its
            // end is unknown.
            i = end == std::string_view::npos ? json.size() : end + 1;
        } else if (json[i] != '{' && json[i] != '[') {
            // A number, true or false runs up to the next comma, closing bracket or white space
            // and turns into a bare ***. null is kept, so the log still shows that no value was
            // there. Objects and arrays skip this branch and are scanned by the main loop.
            std::size_t end = i;
            while (end < json.size() && json[end] != ',' && json[end] != '}' && json[end] != ']' && !IsSpace(json[end])) {
                ++end;
            }
            const std::string_view scalar = json.substr(i, end - i);
            out += scalar == "null" ? "null" : "***";
            i = end;
        }
    }
    return out;
}

std::string DecodeBody(const WebRequestData& data)
{
    const RESTBase::ResponseHeaderFn& decoder = RESTBase::CustomResponseHeader();
    if (!decoder) {
        return data.DownloadHandlerText;
    }
    // The header map is passed even when empty, in which case the default decoder returns the body
    // unchanged.
    return decoder(data.DownloadHandlerText, &data.ResponseHeaders);
}

// Exact comparison without trimming: "null" followed by a line break is not a null body.
bool IsNullBody(std::string_view raw) { return raw.empty() || raw == "null"; }

void LogNullBody(const WebRequestData& data)
{
    if (data.IsEditor || data.IsDebugBuild) {
        Logger::Core().Log(data.DownloadHandlerText);
    }
}

void LogBody(const WebRequestData& data, std::string_view json)
{
    if (data.IsEditor || data.IsDebugBuild) {
        Logger::Core().Log(MaskCredentials(json));
    }
}

// Looks at the first and last characters only; the content is not checked and outer white space
// makes it false.
bool IsJsonArray(std::string_view json) { return !json.empty() && json.front() == '[' && json.back() == ']'; }

std::optional<std::int64_t> ParseInt64(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    // std::from_chars does not accept a plus sign, so one is removed here. "+-5" is refused
    // explicitly, as the remaining "-5" would otherwise parse.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed and fit: " +42 " gives 42, while "42.5" stops at the point
    // and 9223372036854775808 is out of range, so both give none.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

void ReadTree(const Json& tree, void* out, const engine::serializer::TypeOps& type)
{
    // out is untyped and must point to a live object of exactly the type that the table describes.
    const engine::serializer::JsonOptions options = JsonExtensions::Settings(true);
    engine::serializer::ReadContext context(options);
    engine::serializer::ReadValue(tree, out, type, context);
}

std::optional<RestResponse> EnvelopeOf(const std::string& json, std::optional<Json>& tree)
{
    // tree is both input and output: a tree already parsed is reused, and one parsed here is left
    // for the caller. The early returns leave it untouched. Exceptions from parsing or reading
    // pass to the caller.
    if (json.empty()) {
        return std::nullopt;
    }
    if (json.starts_with(RestResponse::MaintenancePagePrefix())) {
        return RestResponse::Maintenance();
    }
    // A bare integer is an answer without an envelope, so one is built around it: the body 17
    // gives ResponseData "17". The text is kept as received, not rewritten from the number.
    if (ParseInt64(json)) {
        RestResponse response;
        response.ResponseData = json;
        return response;
    }
    if (!tree) {
        tree = JsonExtensions::Parse(json);
    }
    RestResponse envelope;
    ReadTree(*tree, &envelope, engine::serializer::TypeOf<RestResponse>());
    return envelope;
}

namespace {
// True for the first parse of a request that raises a report.
bool ClaimReport(RESTBase::RequestState* state)
{
    // The exchange sets the flag and returns its old value in one atomic step, so of two parses
    // racing on different threads only one sees false and reports. With no state there is nothing
    // to share, and each call may report.
    return state == nullptr || !state->FailureReported.exchange(true, std::memory_order_acq_rel);
}
} // namespace

void ReportEnvelope(const RestResponse& envelope, const std::shared_ptr<RequestFailHandler>& handler,
    RESTBase::RequestState* state)
{
    if (ClaimReport(state)) {
        RunFailureReport(envelope, handler);
    }
}

void ReportConnectionError(const WebRequestData& data, const std::shared_ptr<RequestFailHandler>& handler,
    RESTBase::RequestState* state)
{
    // The handler is tested first so that a call without one does not use up the request's single
    // report.
    if (handler && ClaimReport(state)) {
        ShowConnectionErrorPopup(data.Error, handler);
    }
}

void ReportParseFailure(const WebRequestData& data, std::string_view typeName, std::exception_ptr exception,
    const std::shared_ptr<RequestFailHandler>& handler, RESTBase::RequestState* state)
{
    const std::string& raw = data.DownloadHandlerText;
    // The log lines are written on each call; only the report at the end is limited to one per
    // request.
    Logger::Core().LogWarning("Text length: " + std::to_string(Utf16Length(raw)));
    Logger::Core().LogWarning("Text: " + MaskCredentials(raw));
    Logger::Core().LogError(fmt::format("RestResult error ({})", typeName));
    Logger::Core().LogException(exception);
    RestResponse envelope;
    try {
        // Rethrowing is the way to reach the message behind an exception_ptr. The pointer must not
        // be null, as rethrowing a null one is undefined.
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        envelope.Message = e.what();
    } catch (...) {
        envelope.Message = "unknown exception";
    }
    envelope.Exception = exception;
    if (ClaimReport(state)) {
        RunFailureReport(envelope, handler);
    }
}

void LogDecodeFailure(std::string_view typeName, std::exception_ptr exception)
{
    // Only logs: it neither raises a report nor claims the request's flag.
    Logger::Core().LogError(fmt::format("RestResult error ({}): the answer could not be decoded", typeName));
    Logger::Core().LogException(exception);
}

std::string ShortTypeName(const std::type_info& type)
{
    std::string name = boost::core::demangle(type.name());
    const std::size_t angle = name.find('<');
    // The search for "::" starts at the first "<", so qualifiers inside template arguments are
    // ignored: A::Box<B::Item> becomes Box<B::Item>. Without a "<" the whole name is searched, and
    // a name with no qualifier is returned as it is.
    const std::size_t colon = name.rfind("::", angle);
    if (colon != std::string::npos) {
        name.erase(0, colon + 2);
    }
    return name;
}

bool UseWorkerParsing()
{
    const auto& hook = RESTBase::CustomUseThreadsForRequestsHook;
    return hook ? hook() : RESTResultDefaultsToWorker();
}

engine::TimeSpan ThreadTimeout()
{
    const auto& hook = RESTBase::CustomThreadTimeoutHook;
    if (hook) {
        try {
            return hook();
        } catch (...) {
            // A hook that throws is logged and then treated like an unset one, so the caller still
            // gets a usable limit.
            Logger::Core().LogException(std::current_exception());
        }
    }
    return engine::TimeSpan::FromSeconds(RESTBase::DefaultThreadTimeoutSeconds);
}

void StartRoutine(engine::Routine routine)
{
    if (RESTBase::CustomStartCoroutineHook) {
        RESTBase::CustomStartCoroutineHook(std::move(routine));
    } else {
        engine::Routines::StartFree(std::move(routine));
    }
}

void Guarded(const std::function<void()>& call)
{
    // Stops every exception, including types not derived from std::exception, so a failing
    // callback cannot skip the steps its caller runs next.
    try {
        call();
    } catch (...) {
        Logger::Core().LogException(std::current_exception());
    }
}

void RunEndHook()
{
    Guarded([] {
        if (RESTBase::CustomEndRequestHook) {
            RESTBase::CustomEndRequestHook();
        }
    });
}

void LogRejected(const std::string& error)
{
    // The text is scrubbed before it is wrapped, because the engine log prints the exception's
    // message.
    engine::Debug::LogException(RESTRequestException(LogRedaction::Scrub(error)));
}

} // namespace rest_detail

} // namespace VelkoCore
