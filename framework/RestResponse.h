// RestResponse: the game server's answer envelope. A body that reads as one
// with Code above 299 is a failed call; callers that want the raw outcome of
// a call (saves, posts answering a version number) use it as result type.
//
// JSON: {"code": int, "message": text, "trace": [{"file", "line",
// "function"}, ...], "responseData": text}; absent members keep their
// defaults; "trace" is kept as raw JSON whatever its shape. Records that add members to the envelope derive from it and
// list it as their described base.
//
// Threads: a value; any thread may use its own copy.
#pragma once

#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VelkoCore {

struct RestResponse {
    std::int32_t Code = 0;
    std::optional<std::string> Message;
    // The server's stack trace as it came: normally an array with one map per
    // frame (optional keys "file", "line", "function", any JSON values), but
    // any shape is kept, so an odd trace never stops the envelope from
    // reading.
    std::optional<engine::serializer::Json> Trace;
    // After a request has parsed a RestResponse result: the whole body as
    // received.
    std::optional<std::string> ResponseData;
    // Set when the envelope stands for a local failure (an answer that could
    // not be read); never part of the JSON.
    std::exception_ptr Exception;

    bool HasError() const { return Code > 299; }

    // The text a popup shows: Message, or the reason phrase when it is
    // empty, cut before the first " (SQL" so that server SQL never reaches
    // the player.
    std::string GetDisplayMessage() const;
    // The standard reason phrase of Code; empty for codes not listed.
    std::string GetMessageResponse() const;
    // Writes "REST: " + Message (SQL detail cut outside the editor) and one
    // line per trace frame to the engine's error log.
    void LogTrace() const;

    // The start of the page a server under maintenance answers with.
    static const std::string& MaintenancePagePrefix();
    // The envelope such a page stands for: code 404, "Server is under
    // maintenance.".
    static RestResponse Maintenance();
};

BOOST_DESCRIBE_STRUCT(RestResponse, (), (Code, Message, Trace, ResponseData))

inline void DescribeMarks(engine::serializer::Marks<RestResponse>& m)
{
    m["Code"].JsonProperty("code");
    m["Message"].JsonProperty("message");
    m["Trace"].JsonProperty("trace");
    m["ResponseData"].JsonProperty("responseData");
}

// The reason phrase of an HTTP status code as RestResponse shows it; empty
// for codes not listed.
std::string ReasonPhrase(int code);

// Cuts `message` before the first " (SQL".
std::string StripSqlDetail(std::string_view message);

} // namespace VelkoCore

VALDRENN_EXTERN_RECORDS(VelkoCore::RestResponse)
