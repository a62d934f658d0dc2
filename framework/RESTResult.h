// RESTResult<T>: one parse of one REST answer into T, and the completion
// that delivers it to a request's callback.
//
// Parse order: a connection error shows the handler's popup and gives none;
// T = text takes the decoded body; a number type reads it as an integer;
// an empty or "null" body gives none; anything else is tested against the
// error envelope (unless it is a JSON array) and then read as T. A failed
// envelope or an answer that cannot be read runs the failure report
// (RequestFailHandler.h) and gives none.
//
// T is a described record, std::string, a number type or RestResponse (or a
// record derived from it). The value is std::optional<T>: none stands for
// "nothing arrived" and is what a callback gets on every failure.
//
// Threads: a RESTResult is built on a worker (worker parsing) or on the main
// thread; it reads only its snapshot, the JSON settings and the hooks.
#pragma once

#include "framework/JsonExtensions.h"
#include "framework/RESTBase.h"
#include "framework/RequestFailHandler.h"
#include "framework/RestResponse.h"
#include "framework/WaitForThreadedTask.h"
#include "framework/WebRequestData.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace VelkoCore {

namespace rest_detail {

// The body as CustomResponseHeader decodes it. Throws what the decoder throws.
std::string DecodeBody(const WebRequestData& data);
// Empty or exactly "null".
bool IsNullBody(std::string_view raw);
void LogNullBody(const WebRequestData& data);
// Logs the body on CORE in the editor or a debug build, credentials masked.
void LogBody(const WebRequestData& data, std::string_view json);
// At least one character, first "[" and last "]".
bool IsJsonArray(std::string_view json);
// The whole text as a decimal integer (surrounding white space allowed).
std::optional<std::int64_t> ParseInt64(std::string_view text);
// The envelope the answer stands for, or none (empty text). Parses the JSON
// into `tree` (kept for reading the value from the same tree). Throws when
// the text is no JSON or does not read as an envelope.
std::optional<RestResponse> EnvelopeOf(const std::string& json, std::optional<Json>& tree);
// Reads `tree` into *out with the shared JSON settings, nulls included.
void ReadTree(const Json& tree, void* out, const engine::serializer::TypeOps& type);

template <class T>
T ReadAs(const std::string& json, std::optional<Json>& tree)
{
    if (!tree) {
        tree = JsonExtensions::Parse(json);
    }
    T value{};
    ReadTree(*tree, &value, engine::serializer::TypeOf<T>());
    return value;
}
// The failure report of an error envelope, raised at most once per request.
void ReportEnvelope(const RestResponse& envelope, const std::shared_ptr<RequestFailHandler>& handler,
    RESTBase::RequestState* state);
// The connection-error popup, at most once per request.
void ReportConnectionError(const WebRequestData& data, const std::shared_ptr<RequestFailHandler>& handler,
    RESTBase::RequestState* state);
// Logs an answer that could not be read and raises the failure report for it.
void ReportParseFailure(const WebRequestData& data, std::string_view typeName, std::exception_ptr exception,
    const std::shared_ptr<RequestFailHandler>& handler, RESTBase::RequestState* state);
// Logs a body that could not be decoded for a text or number result.
void LogDecodeFailure(std::string_view typeName, std::exception_ptr exception);
// `json` with the values of members named "session" or "token" (any case)
// replaced by "***", for log lines.
std::string MaskCredentials(std::string_view json);
// "ServerTimeData" for VelkoCore::ServerTimeData.
std::string ShortTypeName(const std::type_info& type);

bool UseWorkerParsing();
engine::TimeSpan ThreadTimeout();
// Through CustomStartCoroutineHook, else as a free routine.
void StartRoutine(engine::Routine routine);
// Runs `call`, logging (CORE) anything it throws.
void Guarded(const std::function<void()>& call);
void RunEndHook();
void LogRejected(const std::string& error);

template <class T>
std::optional<T> NumberAs(std::int64_t number)
{
    if constexpr (std::is_same_v<T, bool>) {
        return number != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(number);
    } else {
        if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min())
            || (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
            return std::nullopt;
        }
        return static_cast<T>(number);
    }
}

} // namespace rest_detail

template <class T>
class RESTResult {
public:
    // `state` (may be null) ties the failure report to its request.
    RESTResult(const WebRequestData& data, const std::shared_ptr<RequestFailHandler>& failHandler,
        RESTBase::RequestState* state = nullptr)
    {
        Parse(data, failHandler, state);
    }

    // None when nothing was parsed.
    const std::optional<T>& Value() const { return _value; }
    std::optional<T> TakeValue() && { return std::move(_value); }
    const std::string& Error() const { return _error; }
    bool HasError() const { return _hasError; }

private:
    void Parse(const WebRequestData& data, const std::shared_ptr<RequestFailHandler>& handler, RESTBase::RequestState* state)
    {
        if (data.IsNetworkError) {
            rest_detail::ReportConnectionError(data, handler, state);
            _error = data.Error;
            _hasError = true;
            return;
        }
        if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {
            try {
                std::string body = rest_detail::DecodeBody(data);
                if constexpr (std::is_same_v<T, std::string>) {
                    _value = std::move(body);
                } else if (const auto number = rest_detail::ParseInt64(body)) {
                    _value = rest_detail::NumberAs<T>(*number);
                }
            } catch (...) {
                rest_detail::LogDecodeFailure(rest_detail::ShortTypeName(typeid(T)), std::current_exception());
                _error = "The answer could not be decoded.";
                _hasError = true;
            }
        } else {
            if (rest_detail::IsNullBody(data.DownloadHandlerText)) {
                rest_detail::LogNullBody(data);
                return;
            }
            try {
                const std::string json = rest_detail::DecodeBody(data);
                rest_detail::LogBody(data, json);
                std::optional<Json> tree; // parsed once for the envelope test and the value
                if (!rest_detail::IsJsonArray(json)) {
                    const std::optional<RestResponse> envelope = rest_detail::EnvelopeOf(json, tree);
                    if (envelope && envelope->HasError()) {
                        rest_detail::ReportEnvelope(*envelope, handler, state);
                        _error = envelope->Message.value_or(std::string());
                        _hasError = true;
                        envelope->LogTrace();
                        return;
                    }
                }
                if constexpr (std::is_same_v<T, RestResponse>) {
                    if (rest_detail::ParseInt64(json)) {
                        RestResponse response;
                        response.Message = json;
                        _value = std::move(response);
                    } else {
                        _value = rest_detail::ReadAs<T>(json, tree);
                    }
                } else {
                    _value = rest_detail::ReadAs<T>(json, tree);
                }
            } catch (...) {
                rest_detail::ReportParseFailure(data, rest_detail::ShortTypeName(typeid(T)), std::current_exception(), handler, state);
            }
            if constexpr (std::is_base_of_v<RestResponse, T>) {
                if (_value) {
                    _value->ResponseData = data.DownloadHandlerText;
                }
            }
        }
    }

    std::optional<T> _value;
    std::string _error;
    bool _hasError = false;
};

// Delivers one request's answer: parses it (on a worker or on the main
// thread), calls the callback once, then the end hook, then ends the wait.
template <class T>
class RESTRequestCompletion final : public RESTBase::Completion,
                                    public std::enable_shared_from_this<RESTRequestCompletion<T>> {
public:
    using Callback = std::function<void(std::optional<T>)>;

    RESTRequestCompletion(std::shared_ptr<RESTBase::RequestState> state, Callback callback,
        std::shared_ptr<RequestFailHandler> handler)
        : _state(std::move(state)), _callback(std::move(callback)), _handler(std::move(handler))
    {
    }

    void Resolved(WebRequestData data) override
    {
        auto snapshot = std::make_shared<const WebRequestData>(std::move(data));
        bool started = false;
        rest_detail::Guarded([&] {
            if (rest_detail::UseWorkerParsing()) {
                rest_detail::StartRoutine(WorkerParse(this->shared_from_this(), snapshot));
                started = true;
            }
        });
        if (!started) {
            MainThreadParse(*snapshot);
        }
    }

    void Rejected(const std::string& error) override
    {
        if (!_state->Wait) {
            return;
        }
        Callback callback = std::exchange(_callback, {});
        if (callback) {
            rest_detail::Guarded([&] { callback(std::nullopt); });
        }
        rest_detail::LogRejected(error);
        rest_detail::RunEndHook();
        _state->Wait = false;
    }

private:
    void MainThreadParse(const WebRequestData& data)
    {
        std::optional<T> value;
        rest_detail::Guarded([&] { value = RESTResult<T>(data, _handler, _state.get()).TakeValue(); });
        Deliver(std::move(value));
    }

    void Deliver(std::optional<T> value)
    {
        if (!_state->Wait) {
            return;
        }
        Callback callback = std::exchange(_callback, {});
        if (callback) {
            rest_detail::Guarded([&] { callback(std::move(value)); });
        }
        rest_detail::RunEndHook();
        _state->Wait = false;
    }

    // The worker's result, handed over under the lock; once the routine has
    // looked (closed), a late result is dropped.
    struct Slot {
        std::mutex mutex;
        std::optional<std::optional<T>> value;
        bool closed = false;
    };

    // Built outside the routine: the work must not capture routine locals.
    static std::function<void()> MakeWork(std::shared_ptr<Slot> slot, std::shared_ptr<const WebRequestData> data,
        std::shared_ptr<RequestFailHandler> handler, std::shared_ptr<RESTBase::RequestState> state)
    {
        return [slot = std::move(slot), data = std::move(data), handler = std::move(handler), state = std::move(state)] {
            std::optional<T> value = RESTResult<T>(*data, handler, state.get()).TakeValue();
            std::lock_guard lock(slot->mutex);
            if (!slot->closed) {
                slot->value.emplace(std::move(value));
            }
        };
    }

    static engine::Routine WorkerParse(std::shared_ptr<RESTRequestCompletion> self, std::shared_ptr<const WebRequestData> data)
    {
        const std::shared_ptr<Slot> slot = std::make_shared<Slot>();
        std::function<void()> work = MakeWork(slot, data, self->_handler, self->_state);
        const engine::TimeSpan timeout = rest_detail::ThreadTimeout();
        WaitForThreadedTask<> wait(std::move(work), timeout);
        co_yield wait;
        std::optional<std::optional<T>> result;
        {
            std::lock_guard lock(slot->mutex);
            slot->closed = true;
            result = std::move(slot->value);
        }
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
    Callback _callback;
    std::shared_ptr<RequestFailHandler> _handler;
};

} // namespace VelkoCore
