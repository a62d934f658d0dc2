/*
 * Turns plain values into the answers, faults and log text that the rest of the server passes
 * around, and reads parameters and headers back out of a request. The Response builders fill in a
 * value and send nothing; Envelope goes through Json, so error answers get the same handling of
 * bad bytes as ordinary ones. The Fault builders likewise only describe a failure, which takes
 * effect once it is given to DevServer::InjectFault. Nothing here keeps state between calls except
 * the maintenance page, which is built once.
 */
#include "devserver/ServerText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace devserver {

// The size test comes first because std::equal is given no end for b and would read past a shorter
// one. The casts matter too: std::tolower is undefined for a negative char, which bytes from 0x80
// up can be.
bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A copy of the request for the log, cut to kRecordedRequestBytes of text in
// all: the request line and its pairs first, then the form, the headers and
// the body with what is left.
Request Summarise(const Request& request)
{
    std::size_t budget = kRecordedRequestBytes;
    // Every text draws on the one budget, so the order of the calls below decides what survives.
    // With 4096 bytes to spend, a 4000-byte target after "GET" and an 8-byte path leaves 85 for
    // all that follows.
    auto take = [&budget](std::string_view text) {
        const std::size_t n = std::min(text.size(), budget);
        budget -= n;
        return std::string(text.substr(0, n));
    };
    auto takePairs = [&](const auto& from, auto& to) {
        for (const auto& [key, value] : from) {
            if (budget == 0)
                return;
            // The key is taken in its own statement because the order in which call arguments are
            // evaluated is unspecified; otherwise the value could use up the budget before its
            // key.
            std::string k = take(key);
            to.emplace_back(std::move(k), take(value));
        }
    };
    Request r;
    r.Method = take(request.Method);
    r.Path = take(request.Path);
    r.Target = take(request.Target);
    takePairs(request.Query, r.Query);
    takePairs(request.Form, r.Form);
    takePairs(request.Headers, r.Headers);
    r.Body = take(request.Body);
    r.UserId = request.UserId;
    return r;
}

// Text for a log line: bytes outside printable ASCII become \xNN, so that
// a request cannot forge or garble lines.
std::string Printable(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so a request that spells out \x0a cannot pass for a
        // real newline, which is what prints as \x0a.
        if (byte < 0x20 || byte >= 0x7F || c == '\\')
            out += fmt::format("\\x{:02x}", byte);
        else
            out.push_back(c);
    }
    return out;
}

std::optional<std::string> Request::Param(std::string_view key) const
{
    // The first match wins, and the query is searched to its end before the form, so a form field
    // cannot override a query parameter of the same name.
    for (const auto& [k, v] : Query)
        if (k == key)
            return v;
    for (const auto& [k, v] : Form)
        if (k == key)
            return v;
    return std::nullopt;
}

std::optional<std::string> Request::Header(std::string_view name) const
{
    for (const auto& [k, v] : Headers)
        if (EqualsIgnoreCase(k, name))
            return v;
    return std::nullopt;
}

Response Response::Json(const nlohmann::ordered_json& value, int status)
{
    Response r;
    r.Status = status;
    // Texts echoed from a request may hold bytes that are not UTF-8: they
    // become U+FFFD, so every answer is valid JSON.
    r.Body = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return r;
}

Response Response::Text(std::string body, int status, std::string contentType)
{
    Response r;
    r.Status = status;
    r.Body = std::move(body);
    r.ContentType = std::move(contentType);
    return r;
}

Response Response::Envelope(int code, std::string message, int status, const nlohmann::ordered_json& trace)
{
    nlohmann::ordered_json body;
    body["code"] = code;
    body["message"] = std::move(message);
    if (!trace.is_null())
        body["trace"] = trace;
    // Code 503 is sent as HTTP 503, while an application code such as 1001 travels in the body of
    // an HTTP 200.
    if (status == 0)
        status = (code >= 300 && code <= 599) ? code : 200;
    return Json(body, status);
}

Response Response::Redirect(std::string location, int status)
{
    Response r;
    r.Status = status;
    r.ContentType = "text/plain; charset=utf-8";
    r.Headers.emplace_back("Location", std::move(location));
    return r;
}

Fault Fault::Envelope(int code, std::string message, int httpStatus, nlohmann::ordered_json trace)
{
    // Times keeps its default of -1, here and in the builders below, so a fault hits every request
    // until Only sets a count.
    Fault f;
    f.Trace = std::move(trace);
    f.Type = Kind::ErrorEnvelope;
    f.Code = code;
    f.Message = std::move(message);
    f.HttpStatus = httpStatus;
    return f;
}

Fault Fault::MaintenancePage()
{
    Fault f;
    f.Type = Kind::Maintenance;
    return f;
}

Fault Fault::Delay(std::chrono::milliseconds delay)
{
    Fault f;
    f.Type = Kind::Delay;
    f.DelayFor = delay;
    return f;
}

Fault Fault::Drop()
{
    Fault f;
    f.Type = Kind::DropConnection;
    return f;
}

Fault Fault::Malformed()
{
    Fault f;
    f.Type = Kind::MalformedBody;
    return f;
}

const std::string& DevServer::MaintenancePage()
{
    static const std::string page =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
        "<!-- msdeploy: app_offline -->"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Maintenance</title></head>"
        "<body><p>Server is under maintenance.</p></body></html>";
    return page;
}

std::string FormatIsoUtc(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    using Ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // Floor rounds towards the past, so a time before 1970 still falls in the right day and its
    // fraction never turns negative.
    const Ticks ticks = floor<Ticks>(time.time_since_epoch());
    const auto day = floor<days>(time);
    const year_month_day ymd{day};
    const Ticks inDay = ticks - duration_cast<Ticks>(day.time_since_epoch());
    const hh_mm_ss hms{floor<seconds>(inDay)};
    // What is left after whole seconds, 0 to 9,999,999 ticks, which fits the seven digits. At 1.5
    // seconds past midnight inDay is 15,000,000, the clock part is 00:00:01 and the fraction
    // 5000000.
    const auto fraction = (inDay - duration_cast<Ticks>(hms.to_duration())).count();
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hms.hours().count(),
                       hms.minutes().count(), hms.seconds().count(), fraction);
}

} // namespace devserver
