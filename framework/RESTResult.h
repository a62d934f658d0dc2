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
#include "framework/WebRequestData.h"

#include <cstdint>
#include <functional>
#include <exception>
#include <limits>
#include <memory>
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

// What the parse and the delivery need of a result type: one small table
// per type, so that the parse, the worker hand-over and the delivery are
// compiled once (RESTResult.cpp) instead of once per result type and unit.
struct ResultType {
    enum class Kind : std::uint8_t { Text, Number, Record };
    Kind kind = Kind::Record;
    // RestResponse itself: a bare integer answer becomes its Message.
    bool isEnvelope = false;
    const std::type_info& (*type)() = nullptr;
    // A value-initialised result.
    std::shared_ptr<void> (*create)() = nullptr;
    // Record: its description.
    const engine::serializer::TypeOps& (*ops)() = nullptr;
    // Number: stores the integer; false when it does not fit.
    bool (*setNumber)(void* value, std::int64_t number) = nullptr;
    // Records derived from RestResponse: their envelope part, which keeps
    // the raw answer.
    RestResponse* (*envelope)(void* value) = nullptr;
};

template <class T>
bool SetNumber(void* value, std::int64_t number)
{
    T& out = *static_cast<T*>(value);
    if constexpr (std::is_same_v<T, bool>) {
        out = number != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(number);
    } else {
        if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min())
            || (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
            return false;
        }
        out = static_cast<T>(number);
    }
    return true;
}

template <class T>
constexpr ResultType MakeResultType()
{
    ResultType type;
    type.type = []() -> const std::type_info& { return typeid(T); };
    type.create = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    if constexpr (std::is_same_v<T, std::string>) {
        type.kind = ResultType::Kind::Text;
    } else if constexpr (std::is_arithmetic_v<T>) {
        type.kind = ResultType::Kind::Number;
        type.setNumber = &SetNumber<T>;
    } else {
        type.ops = &engine::serializer::TypeOf<T>;
        type.isEnvelope = std::is_same_v<T, RestResponse>;
        if constexpr (std::is_base_of_v<RestResponse, T>) {
            type.envelope = [](void* value) -> RestResponse* { return static_cast<T*>(value); };
        }
    }
    return type;
}

template <class T>
inline constexpr ResultType ResultTypeFor = MakeResultType<T>();

// One parse of one answer: the value (null: none) and the error.
struct ParsedAnswer {
    std::shared_ptr<void> value;
    std::string error;
    bool hasError = false;
};

// The parse of RESTResult (see the top of this file) for any result type.
ParsedAnswer ParseAnswer(const WebRequestData& data, const ResultType& type,
    const std::shared_ptr<RequestFailHandler>& handler, RESTBase::RequestState* state);

// A request's callback over the untyped value (null: none).
using AnswerCallback = std::function<void(std::shared_ptr<void>)>;

// Delivers one request's answer: parses it (on a worker or on the main
// thread), calls the callback once, then the end hook, then ends the wait.
std::shared_ptr<RESTBase::Completion> MakeCompletion(std::shared_ptr<RESTBase::RequestState> state,
    const ResultType& type, AnswerCallback callback, std::shared_ptr<RequestFailHandler> handler);

// The typed callback as an untyped one; empty stays empty.
template <class T>
AnswerCallback Deliverer(std::function<void(std::optional<T>)> callback)
{
    if (!callback) {
        return {};
    }
    return [callback = std::move(callback)](std::shared_ptr<void> value) {
        if (value) {
            callback(std::optional<T>(std::move(*static_cast<T*>(value.get()))));
        } else {
            callback(std::nullopt);
        }
    };
}

} // namespace rest_detail

template <class T>
class RESTResult {
public:
    // `state` (may be null) ties the failure report to its request.
    RESTResult(const WebRequestData& data, const std::shared_ptr<RequestFailHandler>& failHandler,
        RESTBase::RequestState* state = nullptr)
    {
        rest_detail::ParsedAnswer answer = rest_detail::ParseAnswer(data, rest_detail::ResultTypeFor<T>, failHandler, state);
        if (answer.value) {
            _value = std::move(*static_cast<T*>(answer.value.get()));
        }
        _error = std::move(answer.error);
        _hasError = answer.hasError;
    }

    // None when nothing was parsed.
    const std::optional<T>& Value() const { return _value; }
    std::optional<T> TakeValue() && { return std::move(_value); }
    const std::string& Error() const { return _error; }
    bool HasError() const { return _hasError; }

private:
    std::optional<T> _value;
    std::string _error;
    bool _hasError = false;
};

} // namespace VelkoCore
