/*
 * Turns an envelope's code, message and trace into the text a player sees and the lines the error
 * log gets. GetDisplayMessage falls back from the message to ReasonPhrase and then cuts the result
 * with StripSqlDetail. LogTrace writes the message first and then one line per frame, using
 * FrameText to read values of whatever JSON type the server sent.
 */
#include "framework/RestResponse.h"

#include "framework/RESTHelper.h"
#include "platform/engine/Debug.h"

#include <fmt/format.h>

namespace VelkoCore {

namespace {

// A trace value in its plain text form: text as it is, other values as JSON,
// absent or null as the empty text.
std::string FrameText(const engine::serializer::Json& frame, const char* key)
{
    // A trace entry may be any JSON value, such as a plain string; without keys to look up it
    // yields empty text.
    if (!frame.is_object()) {
        return {};
    }
    const auto it = frame.find(key);
    if (it == frame.end() || it->is_null()) {
        return {};
    }
    // Strings are taken directly because dump would put quotes around them; the number 42 becomes
    // the text 42. The replace handler substitutes invalid UTF-8, where the default would throw in
    // the middle of logging.
    return it->is_string() ? it->get<std::string>() : it->dump(-1, ' ', false, engine::serializer::Json::error_handler_t::replace);
}

} // namespace

std::string StripSqlDetail(std::string_view message)
{
    // The space before the bracket is part of the cut, so "Duplicate entry (SQL: insert)" becomes
    // "Duplicate entry" with no trailing blank. The search is case-sensitive, and text without the
    // marker comes back whole.
    const std::size_t at = message.find(" (SQL");
    return std::string(at == std::string_view::npos ? message : message.substr(0, at));
}

std::string ReasonPhrase(int code)
{
    // The table starts at 300, matching HasError, which holds above 299. Codes such as 200 or 599
    // give empty text, so a display message built from them can be empty too.
    switch (code) {
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found (Previously \"Moved temporarily\")";
    case 303: return "See Other (since HTTP/1.1)";
    case 304: return "Not Modified";
    case 305: return "Use Proxy (since HTTP/1.1)";
    case 306: return "Switch Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return {};
    }
}

std::string RestResponse::GetMessageResponse() const { return ReasonPhrase(Code); }

std::string RestResponse::GetDisplayMessage() const
{
    std::string text = Message.value_or(std::string());
    // A missing and an empty message are treated alike: code 404 with either one shows "Not
    // Found".
    if (text.empty()) {
        text = GetMessageResponse();
    }
    return StripSqlDetail(text);
}

void RestResponse::LogTrace() const
{
    std::string text = "REST: " + Message.value_or(std::string());
    if (!RESTHelper::IsEditor()) {
        text = StripSqlDetail(text);
    }
    engine::Debug::LogError(text);
    // Only an array has frames to list; with any other shape the log ends after the message line.
    if (!Trace || !Trace->is_array()) {
        return;
    }
    for (std::size_t i = 0; i < Trace->size(); ++i) {
        const engine::serializer::Json& frame = (*Trace)[i];
        const std::string line = FrameText(frame, "line");
        engine::Debug::LogError(fmt::format("REST: #{} - {} {}{}", i, FrameText(frame, "function"),
            FrameText(frame, "file"), line.empty() ? std::string() : ":" + line));
    }
}

const std::string& RestResponse::MaintenancePagePrefix()
{
    // The adjacent literals join into one string without line breaks. It is built on the first
    // call and lives until the program ends, so the returned reference stays valid.
    static const std::string prefix = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                                      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
                                      "<!-- msdeploy:";
    return prefix;
}

RestResponse RestResponse::Maintenance()
{
    RestResponse response;
    // A code above 299 makes HasError true, so the envelope counts as a failed call, and the
    // message set next is shown instead of the phrase for 404.
    response.Code = 404;
    response.Message = "Server is under maintenance.";
    return response;
}

} // namespace VelkoCore

// Counterpart of VALDRENN_EXTERN_RECORDS in the header; it stands outside the namespace and
// therefore names the record in full.
VALDRENN_RECORD_TABLES(VelkoCore::RestResponse)
