/*
 * Turns a REST answer into a typed value and hands it to the request's callback, with the result
 * type known only through its ResultType table. A small unpacked answer may be read on the HTTP
 * worker as it arrives; with worker parsing on, Resolved then delivers that value or has the
 * snapshot parsed on another worker, and otherwise parses on the main thread. ParseAnswer is the
 * full parse with its reports, QuietParse a shorter one that gives up where a report is due.
 * Delivery ends by clearing the shared Wait flag, which turns a second delivery into a no-op.
 */
#include "framework/RESTResult.h"

#include "framework/JsonExtensions.h"
#include "framework/RESTDelete.h"
#include "framework/RESTGet.h"
#include "framework/RESTHelper.h"
#include "framework/RESTPost.h"
#include "framework/RestResponse.h"
#include "framework/WaitForThreadedTask.h"
#include "platform/serializer/Json.h"

#include <mutex>
#include <utility>

namespace VelkoCore::rest_detail {

namespace {

// Reads `json` (parsed into `tree` unless it already holds it) into a new
// value of `type`.
std::shared_ptr<void> ReadRecord(const std::string& json, std::optional<Json>& tree, const ResultType& type)
{
    // EnvelopeOf may have filled the tree already. It is still empty for a JSON array, which skips
    // the envelope test, and is then parsed here.
    if (!tree) {
        tree = JsonExtensions::Parse(json);
    }
    std::shared_ptr<void> value = type.create();
    ReadTree(*tree, value.get(), type.ops());
    return value;
}

void ParseTextOrNumber(const WebRequestData& data, const ResultType& type, ParsedAnswer& answer)
{
    try {
        std::string body = DecodeBody(data);
        if (type.kind == ResultType::Kind::Text) {
            std::shared_ptr<void> value = type.create();
            *static_cast<std::string*>(value.get()) = std::move(body);
            answer.value = std::move(value);
        } else if (const auto number = ParseInt64(body)) {
            std::shared_ptr<void> value = type.create();
            // Text that is no integer, or one the type cannot hold, leaves the value null without
            // an error: "300" parses, but an 8-bit unsigned type refuses it because 300 is above
            // 255.
            if (type.setNumber(value.get(), *number)) {
                answer.value = std::move(value);
            }
        }
    } catch (...) {
        // A text or number result has no failure handler to call; the failure is logged and
        // carried in the answer.
        LogDecodeFailure(ShortTypeName(type.type()), std::current_exception());
        answer.error = "The answer could not be decoded.";
        answer.hasError = true;
    }
}

void ParseRecord(const WebRequestData& data, const ResultType& type, const std::shared_ptr<RequestFailHandler>& handler,
    RESTBase::RequestState* state, ParsedAnswer& answer)
{
    // Tested on the raw body, before any decoding. "Nothing arrived" is not an error, so hasError
    // stays false.
    if (IsNullBody(data.DownloadHandlerText)) {
        LogNullBody(data);
        return;
    }
    try {
        const std::string json = DecodeBody(data);
        LogBody(data, json);
        std::optional<Json> tree; // parsed once for the envelope test and the value
        if (!IsJsonArray(json)) {
            const std::optional<RestResponse> envelope = EnvelopeOf(json, tree);
            if (envelope && envelope->HasError()) {
                ReportEnvelope(*envelope, handler, state);
                answer.error = envelope->Message.value_or(std::string());
                // The message may be absent and the error text then empty, so hasError is what
                // tells a failure, not the text.
                answer.hasError = true;
                envelope->LogTrace();
                return;
            }
        }
        // For RestResponse itself, a body of 42 that gets past the envelope test becomes the
        // Message "42" instead of being read as a record. The cast from void* is exact because
        // isEnvelope is set only when T is RestResponse.
        if (type.isEnvelope && ParseInt64(json)) {
            std::shared_ptr<void> value = type.create();
            static_cast<RestResponse*>(value.get())->Message = json;
            answer.value = std::move(value);
        } else {
            // ReadRecord returns only after a complete read, so a throw leaves the value null and
            // no half-filled record gets out.
            answer.value = ReadRecord(json, tree, type);
        }
    } catch (...) {
        ReportParseFailure(data, ShortTypeName(type.type()), std::current_exception(), handler, state);
    }
    // Keeps the raw text, not the decoded one. The table's function casts to T first, because a
    // derived record's RestResponse part need not start at the address the void* holds.
    if (type.envelope && answer.value) {
        type.envelope(answer.value.get())->ResponseData = data.DownloadHandlerText;
    }
}

// Answers up to this size that read cleanly are parsed on the HTTP worker as
// they arrive (see ReadOnArrival).
constexpr std::size_t kArrivalParseLimit = 4096;

// ParseAnswer for an answer with nothing to report or log: the value (null:
// none), or nothing when the answer needs the full parse (an error envelope,
// text that does not read, a log line to write).
std::optional<std::shared_ptr<void>> QuietParse(const WebRequestData& data, const ResultType& type)
{
    // These answers need a popup or a log line, which only the full parse produces.
    if (data.IsNetworkError || data.IsEditor || data.IsDebugBuild) {
        return std::nullopt;
    }
    if (type.kind != ResultType::Kind::Record) {
        ParsedAnswer answer;
        ParseTextOrNumber(data, type, answer);
        if (answer.hasError) {
            return std::nullopt;
        }
        // A null pointer inside the optional means "read, and there is no value"; nullopt means
        // "not settled, parse again". Callers must keep the two apart.
        return std::move(answer.value);
    }
    if (IsNullBody(data.DownloadHandlerText)) {
        return std::shared_ptr<void>();
    }
    std::shared_ptr<void> value;
    try {
        const std::string json = DecodeBody(data);
        std::optional<Json> tree;
        if (!IsJsonArray(json)) {
            const std::optional<RestResponse> envelope = EnvelopeOf(json, tree);
            if (envelope && envelope->HasError()) {
                return std::nullopt;
            }
        }
        if (type.isEnvelope && ParseInt64(json)) {
            value = type.create();
            static_cast<RestResponse*>(value.get())->Message = json;
        } else {
            value = ReadRecord(json, tree, type);
        }
    } catch (...) {
        return std::nullopt;
    }
    if (type.envelope && value) {
        type.envelope(value.get())->ResponseData = data.DownloadHandlerText;
    }
    return value;
}

// A small answer read on the HTTP worker as it arrives, which spares it the
// hand-over to the thread pool. Written there before the routine that
// delivers it can resume; read on the main thread after that.
struct ArrivalAnswer {
    std::shared_ptr<void> value;
    // Tells a settled answer without a value from one that was not read here; both have a null
    // value.
    bool settled = false;
};

void ReadOnArrival(const engine::net::HttpRequest& request, const ResultType& type, ArrivalAnswer& out)
{
    // A packed body logs while it is unpacked: those take the full parse.
    const engine::net::HttpHeaders& headers = request.ResponseHeaders();
    // The limit is inclusive: a body of 4096 is read here, one of 4097 waits for the full parse.
    if (request.Result() != engine::net::HttpResult::Success || request.Body().size() > kArrivalParseLimit
        || headers.contains("zlib") || headers.contains("zstd") || headers.contains("lz4")) {
        return;
    }
    // An answer that is not packed decodes without its headers: they are
    // left out of the copy the parse reads.
    if (std::optional<std::shared_ptr<void>> value = QuietParse(WebRequestData::From(request, false), type)) {
        out.value = std::move(*value);
        out.settled = true;
    }
}

// The completion of every request, whatever its result type.
class RESTRequestCompletion final : public RESTBase::Completion,
                                    public std::enable_shared_from_this<RESTRequestCompletion> {
public:
    RESTRequestCompletion(std::shared_ptr<RESTBase::RequestState> state, const ResultType& type, AnswerCallback callback,
        std::shared_ptr<RequestFailHandler> handler)
        : _state(std::move(state)), _type(type), _callback(std::move(callback)), _handler(std::move(handler))
    {
    }

    void Resolved(WebRequestData data) override
    {
        // Shared, because the worker's job may still be reading the snapshot after the routine has
        // timed out and moved on.
        auto snapshot = std::make_shared<const WebRequestData>(std::move(data));
        bool started = false;
        Guarded([&] {
            if (UseWorkerParsing()) {
                StartRoutine(WorkerParse(shared_from_this(), snapshot));
                started = true;
            }
        });
        // Reached when worker parsing is off or when starting the routine threw, so the callback
        // still gets its answer.
        if (!started) {
            MainThreadParse(*snapshot);
        }
    }

    engine::net::HttpCompletion OnArrival() override
    {
        // Captures the shared ArrivalAnswer rather than this, so the function can outlive the
        // completion. The type table is held by reference and must outlive both.
        return [arrival = _arrival, &type = _type](const engine::net::HttpRequest& request) {
            ReadOnArrival(request, type, *arrival);
        };
    }

    void Rejected(const std::string& error) override
    {
        if (!_state->Wait) {
            return;
        }
        // Emptying the member first means that a nested or later delivery finds no callback to run
        // again.
        AnswerCallback callback = std::exchange(_callback, {});
        if (callback) {
            Guarded([&] { callback(nullptr); });
        }
        LogRejected(error);
        RunEndHook();
        _state->Wait = false;
    }

private:
    void MainThreadParse(const WebRequestData& data)
    {
        std::shared_ptr<void> value;
        // If the parse throws, value stays null and is delivered as "none"; the wait must end
        // either way.
        Guarded([&] { value = ParseAnswer(data, _type, _handler, _state.get()).value; });
        Deliver(std::move(value));
    }

    void Deliver(std::shared_ptr<void> value)
    {
        if (!_state->Wait) {
            return;
        }
        AnswerCallback callback = std::exchange(_callback, {});
        if (callback) {
            Guarded([&] { callback(std::move(value)); });
        }
        // Wait is cleared last, so whoever polls it sees the request as finished only after the
        // callback and the end hook have run. A throwing callback is caught by Guarded and cannot
        // prevent this.
        RunEndHook();
        _state->Wait = false;
    }

    // The worker's result, handed over under the lock; once the routine has
    // looked (closed), a late result is dropped.
    struct Slot {
        std::mutex mutex;
        std::optional<std::shared_ptr<void>> value;
        bool closed = false;
    };

    // Built outside the routine: the work must not capture routine locals.
    static std::function<void()> MakeWork(std::shared_ptr<Slot> slot, std::shared_ptr<const WebRequestData> data,
        const ResultType& type, std::shared_ptr<RequestFailHandler> handler, std::shared_ptr<RESTBase::RequestState> state)
    {
        return [slot = std::move(slot), data = std::move(data), &type, handler = std::move(handler), state = std::move(state)] {
            // Parses before taking the lock, so the routine never waits for a parse on the slot's
            // mutex. The captured shared state keeps the raw pointer passed here valid.
            std::shared_ptr<void> value = ParseAnswer(*data, type, handler, state.get()).value;
            std::lock_guard lock(slot->mutex);
            if (!slot->closed) {
                slot->value.emplace(std::move(value));
            }
        };
    }

    static engine::Routine WorkerParse(std::shared_ptr<RESTRequestCompletion> self, std::shared_ptr<const WebRequestData> data)
    {
        // Read as it arrived, on a worker, with the same snapshot as here: the
        // value the thread pool would give.
        if (self->_arrival->settled && !data->IsEditor && !data->IsDebugBuild) {
            self->_arrival->settled = false;
            self->Deliver(std::move(self->_arrival->value));
            co_return;
        }
        const std::shared_ptr<Slot> slot = std::make_shared<Slot>();
        std::function<void()> work = MakeWork(slot, data, self->_type, self->_handler, self->_state);
        const engine::TimeSpan timeout = ThreadTimeout();
        WaitForThreadedTask<> wait(std::move(work), timeout);
        co_yield wait;
        std::optional<std::shared_ptr<void>> result;
        {
            // Closing the slot and taking its value under one lock leaves two outcomes: the worker
            // stored its result before this, or it finds the slot closed and drops it.
            std::lock_guard lock(slot->mutex);
            slot->closed = true;
            result = std::move(slot->value);
        }
        // Tests the optional, not the pointer: a worker that parsed an empty body stored a null
        // pointer, which is delivered without a second parse.
        if (result) {
            self->Deliver(std::move(*result));
            co_return;
        }
        // Timed out, failed or cancelled before it ran: parse here instead.
        if (self->_state->Wait) {
            self->MainThreadParse(*data);
        }
    }

    std::shared_ptr<RESTBase::RequestState> _state;
    const ResultType& _type;
    AnswerCallback _callback;
    std::shared_ptr<RequestFailHandler> _handler;
    std::shared_ptr<ArrivalAnswer> _arrival = std::make_shared<ArrivalAnswer>();
};

} // namespace

ParsedAnswer ParseAnswer(const WebRequestData& data, const ResultType& type,
    const std::shared_ptr<RequestFailHandler>& handler, RESTBase::RequestState* state)
{
    ParsedAnswer answer;
    // Comes first, so the body of a failed connection is never decoded.
    if (data.IsNetworkError) {
        ReportConnectionError(data, handler, state);
        answer.error = data.Error;
        answer.hasError = true;
        return answer;
    }
    if (type.kind == ResultType::Kind::Record) {
        ParseRecord(data, type, handler, state, answer);
    } else {
        ParseTextOrNumber(data, type, answer);
    }
    return answer;
}

std::shared_ptr<RESTBase::Completion> MakeCompletion(std::shared_ptr<RESTBase::RequestState> state,
    const ResultType& type, AnswerCallback callback, std::shared_ptr<RequestFailHandler> handler)
{
    return std::make_shared<RESTRequestCompletion>(std::move(state), type, std::move(callback), std::move(handler));
}

} // namespace VelkoCore::rest_detail

namespace VelkoCore {

RESTGetAny::RESTGetAny(std::string_view uri, const RESTParams& param, const rest_detail::ResultType& type,
    rest_detail::AnswerCallback onCallback, std::shared_ptr<RequestFailHandler> failHandler)
{
    // The hook runs before the URL and headers are built, so settings it changes still apply to
    // this request.
    RunStartHook();
    engine::net::HttpRequestInfo info = engine::net::HttpRequestInfo::Get(QueryUrl(uri, param));
    info.Headers = AuthorizationHeaders();
    Send(std::move(info), rest_detail::MakeCompletion(_state, type, std::move(onCallback), std::move(failHandler)));
}

RESTPostAny::RESTPostAny(std::string_view uri, const RESTParams& param, const rest_detail::ResultType& type,
    rest_detail::AnswerCallback onCallback, std::shared_ptr<RequestFailHandler> failHandler)
{
    // The form is built before the start hook, the URL and headers after it: a hook that changes
    // the settings affects only the latter two.
    engine::net::QueryParams form = PostForm(uri, param);
    RunStartHook();
    engine::net::HttpRequestInfo info = engine::net::HttpRequestInfo::PostForm(RESTHelper::Settings().UrlFor(uri), form);
    info.Headers = AuthorizationHeaders();
    Send(std::move(info), rest_detail::MakeCompletion(_state, type, std::move(onCallback), std::move(failHandler)));
}

RESTDeleteAny::RESTDeleteAny(std::string_view uri, const RESTParams& param, const rest_detail::ResultType& type,
    rest_detail::AnswerCallback onCallback, std::shared_ptr<RequestFailHandler> failHandler)
{
    // Parameters travel in the query as for GET, but no authorization headers are set here.
    RunStartHook();
    Send(engine::net::HttpRequestInfo::Delete(QueryUrl(uri, param)),
        rest_detail::MakeCompletion(_state, type, std::move(onCallback), std::move(failHandler)));
}

} // namespace VelkoCore
