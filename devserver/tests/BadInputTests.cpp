// The dev server against hostile or broken requests on loopback: malformed
// HTTP, bytes that are not UTF-8, non-finite numbers, huge bodies. Every
// request gets an answer, and the request log stays bounded.
#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/Params.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <cmath>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace devserver {
namespace {

using namespace std::chrono_literals;
using engine::net::HttpClient;
using engine::net::HttpRequestInfo;
using nlohmann::ordered_json;

// What came back on a raw connection.
struct Exchange {
    int Status = 0;       // from the status line; 0 when none came
    std::string Body;     // after the header block
    bool Closed = false;  // the server closed the connection after answering
};

// Sends `bytes` as they are on a new connection and reads until the server
// closes it (or 10 s pass without a byte, which leaves Closed false).
Exchange SendRaw(std::uint16_t port, std::string_view bytes)
{
    // Every early return leaves Status at 0, so a connection that cannot be made fails the
    // caller's status check instead of passing unnoticed.
    Exchange result;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return result;
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return result;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so `sent` marks where the next call resumes.
        // MSG_NOSIGNAL matters because writing to a connection the server has already closed would
        // otherwise raise SIGPIPE and end the whole test process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the server may answer and close before reading it all
        sent += static_cast<std::size_t>(n);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero from recv is an orderly close by the peer. A negative result (the timeout, or a
        // reset) also ends the loop but leaves Closed false, and the text read so far is still
        // evaluated.
        if (n == 0) {
            result.Closed = true;
            break;
        }
        if (n < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    // In "HTTP/1.1 404 Not Found" the version fills positions 0 to 7, a space follows, and the
    // code sits at 9 to 11. Twelve characters are therefore the least that hold a full code.
    if (text.starts_with("HTTP/1.") && text.size() >= 12)
        result.Status = std::atoi(text.substr(9, 3).c_str());
    // The first blank line ends the headers, and the 4 skips its "\r\n\r\n". The rest is kept
    // exactly as sent, with no transfer decoding.
    if (const auto end = text.find("\r\n\r\n"); end != std::string::npos)
        result.Body = text.substr(end + 4);
    return result;
}

// The `false` turns off parse exceptions: bad text gives a discarded value, so a broken answer
// becomes a failed expectation and not an exception.
bool IsJson(const std::string& text)
{
    // The parser refuses text that is not UTF-8.
    return !ordered_json::parse(text, nullptr, false).is_discarded();
}

class BadInputTest : public testing::DevServerFixture {
protected:
    std::shared_ptr<engine::net::HttpRequest> Send(HttpRequestInfo info)
    {
        // One call must mean one request at the server, since the request log test counts entries
        // exactly.
        info.Options.Retries = 0;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer from " << request->Url();
        return request;
    }

    HttpClient client;
};

TEST_F(BadInputTest, MalformedHttpIsAnsweredWithItsStatusThenClosed)
{
    // 20000 bytes in a single field, meant to push the header block past what the server accepts.
    // The row that uses it expects 431 and not the general 400.
    const std::string longField = "X-Long: " + std::string(20000, 'a') + "\r\n";
    // These requests must be refused while the HTTP itself is read, before routing. The bad
    // content length row shows it: a POST to v2/game/time that is well formed gets 405, yet here
    // it must get 400. The last row announces 999999999999 bytes and sends three, so the 413 has
    // to come from the announced length, without waiting for the body.
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"not HTTP", "HELLO THERE\r\n\r\n", 400},
        {"bad version", "GET / HTTP/x.y\r\nHost: a\r\n\r\n", 400},
        {"field without colon", "GET / HTTP/1.1\r\nHost: a\r\nNoColonHere\r\n\r\n", 400},
        {"bad content length", "POST /v2/game/time HTTP/1.1\r\nHost: a\r\nContent-Length: abc\r\n\r\n", 400},
        {"two content lengths", "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
        {"bad chunk", "POST /x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"header block too large", "GET / HTTP/1.1\r\nHost: a\r\n" + longField + "\r\n", 431},
        {"body too large", "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 999999999999\r\n\r\nabc", 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange answer = SendRaw(Server().Port(), c.bytes);
        EXPECT_EQ(answer.Status, c.status) << answer.Body;
        // None of these requests asks for `Connection: close`, so the close is the server's own
        // decision. After a malformed request it could not tell where the next one starts.
        EXPECT_TRUE(answer.Closed) << "the server closes after refusing";
        // A refusal at this level still carries the JSON envelope, and its code repeats the HTTP
        // status.
        const ordered_json body = ordered_json::parse(answer.Body, nullptr, false);
        EXPECT_EQ(body.value("code", 0), c.status) << answer.Body;
    }
    // The server carries on.
    EXPECT_EQ(SendRaw(Server().Port(), "GET /v2/game/time HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n").Status, 200);
}

TEST_F(BadInputTest, TextThatIsNotUtf8IsAnsweredAsValidJson)
{
    // Puts the decoded parameter straight into a JSON value, so the bad bytes reach the point
    // where the answer is serialized.
    Server().Route("GET", "test/echo", [](const Request& r) {
        return Response::Json({{"value", r.Param("v").value_or("")}});
    }, {Access::Public});
    // Here the bad bytes travel in the exception's message. The return type is spelled out because
    // a lambda that only throws would be deduced as returning void.
    Server().Route("GET", "test/throw", [](const Request& r) -> Response {
        throw std::runtime_error("no such thing: " + r.Param("v").value_or(""));
    }, {Access::Public});
    // The targets are plain ASCII on the wire, and the bad bytes appear only once the escapes are
    // decoded. FF and FE never occur in UTF-8, C3 28 is a lead byte without its continuation, 80
    // is a continuation without a lead, and ED A0 80 would encode the surrogate U+D800.
    struct Case {
        const char* method;
        const char* target;
        int status;
    } cases[] = {
        {"GET", "/%FF", 404},
        {"GET", "/%C3%28/x%80", 404},
        {"GET", "/v2/game/patchV2?type=%FF", 404},
        {"POST", "/v2/game/time/%FF", 404},
        {"POST", "/v2/game/time", 405},
        {"GET", "/test/echo?v=%FE%FF", 200},
        {"GET", "/test/throw?v=%ED%A0%80", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // `Connection: close` lets SendRaw finish as soon as the answer is complete. On a
        // connection kept open it would sit in recv until its timeout.
        const Exchange answer = SendRaw(Server().Port(), std::string(c.method) + " " + c.target +
                                                             " HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(answer.Status, c.status) << answer.Body;
        EXPECT_TRUE(IsJson(answer.Body)) << answer.Body;
    }
    const Exchange notFound = SendRaw(Server().Port(), "GET /%FF HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(ordered_json::parse(notFound.Body)["message"], "Not Found: GET \xEF\xBF\xBD")
        << "a byte that is not UTF-8 becomes U+FFFD";
}

TEST_F(BadInputTest, NonFiniteClearTimeIsRefusedWithoutSqlInTheAnswer)
{
    // A valid session and token, so that the 400 below is about the clear time and not a refused
    // login.
    const SessionTicket ticket = SignIn(7);
    // Text forms that common number parsers accept as NaN or infinity, then 1e999, which is too
    // large for a double, an empty text, and a number with a trailing letter.
    for (const char* clearTime : {"nan", "NaN", "inf", "-inf", "infinity", "1e999", "", "12.5x"}) {
        SCOPED_TRACE(clearTime);
        // The clear time travels as a JSON string, because JSON has no number form for NaN or
        // infinity. The progression stays the same in each round, so only the clear time varies.
        const std::string cparam = ordered_json{{"progression", "3"}, {"clear_time", clearTime}}.dump();
        auto info = HttpRequestInfo::PostForm(UrlOf("v2/user/squad/update_progression"),
                                              {{"cparam", cparam}, {"ssid", ticket.Session}});
        info.Headers.emplace_back("Authorization", "Bearer " + ticket.Token);
        const auto r = Send(std::move(info));
        EXPECT_EQ(r->ResponseCode(), 400) << r->Body();
        EXPECT_EQ(r->Body().find("squad_progression"), std::string::npos) << r->Body();
    }
    EXPECT_TRUE(Server().Db().Query("SELECT * FROM squad_progression").empty()) << "nothing was stored";

    // A failing statement anywhere: the answer says so without the statement.
    Server().Route("GET", "test/broken", [this](const Request&) {
        // The table does not exist, so Query throws and the return below it is not reached. The
        // exception leaves the handler and the server has to turn it into the 500.
        Server().Db().Query("SELECT secret_column FROM no_such_table WHERE id = ?1", {std::int64_t{1}});
        return Response::Json(nullptr);
    }, {Access::Public});
    const auto broken = Send(HttpRequestInfo::Get(UrlOf("test/broken")));
    EXPECT_EQ(broken->ResponseCode(), 500);
    for (const char* sql : {"SELECT", "secret_column", "no_such_table"})
        EXPECT_EQ(broken->Body().find(sql), std::string::npos) << broken->Body();
}

TEST_F(BadInputTest, RequestLogKeepsBoundedSummariesAndCountsOnlyRoutedPaths)
{
    // Written by the handler through a reference. Send returns once the answer is in, so the value
    // is set before it is read below.
    std::size_t seenBySize = 0;
    Server().Route("POST", "test/big", [&seenBySize](const Request& r) {
        seenBySize = r.Body.size();
        return Response::Json(r.Form.size());
    }, {Access::Public});
    const std::string blob(1 << 20, 'x');
    // Two fields of 1048576 bytes make 2097152 bytes of values, and the field names and separators
    // come on top, hence the strict "greater than" below.
    const auto r = Send(HttpRequestInfo::PostForm(UrlOf("test/big?q=" + std::string(5000, 'q')), {{"blob", blob}, {"more", blob}}));
    ASSERT_EQ(r->ResponseCode(), 200) << r->Body();
    EXPECT_GT(seenBySize, 2u * blob.size()) << "the handler sees the whole body";

    for (int i = 0; i < 50; ++i)
        Send(HttpRequestInfo::Get(UrlOf("nowhere/" + std::to_string(i))));

    const std::vector<Request> log = Server().Requests();
    // One big request plus 50 to unknown paths: the log records requests that no route serves,
    // though RequestCount ignores them.
    ASSERT_EQ(log.size(), 51u);
    const Request& big = log.front();
    EXPECT_EQ(big.Path, "test/big");
    // Adds up the text of every recorded part, because the limit holds for the request as a whole.
    // Cutting only the body would still let the 5000-byte query or the form fields through.
    std::size_t kept = big.Method.size() + big.Path.size() + big.Target.size() + big.Body.size();
    for (const auto* pairs : {&big.Query, &big.Form})
        for (const auto& [k, v] : *pairs)
            kept += k.size() + v.size();
    for (const auto& [k, v] : big.Headers)
        kept += k.size() + v.size();
    EXPECT_LE(kept, kRecordedRequestBytes);
    // Shortening takes the end of the target and keeps its start, so an entry can still be
    // recognized.
    EXPECT_EQ(big.Target.substr(0, 12), "/test/big?q=");

    EXPECT_EQ(Server().RequestCount("test/big"), 1);
    EXPECT_EQ(Server().RequestCount("nowhere/3"), 0) << "paths no route serves are not counted";
}

TEST(RouteParams, IntegersAndFiniteNumbers)
{
    // The whole text must be a number that fits: 9223372036854775807 is the largest 64-bit value,
    // and one more gives nullopt instead of wrapping or clamping. A leading space or plus sign is
    // refused too, which strtoll would accept.
    struct IntCase {
        const char* text;
        std::optional<std::int64_t> value;
    } ints[] = {{"0", 0}, {"-12", -12}, {"9223372036854775807", INT64_MAX}, {"9223372036854775808", std::nullopt},
                {"", std::nullopt}, {"1x", std::nullopt}, {" 1", std::nullopt}, {"+1", std::nullopt}};
    for (const IntCase& c : ints)
        EXPECT_EQ(routes::ParseInt(c.text), c.value) << c.text;

    // The accepted values have exact binary forms, so plain equality needs no tolerance.
    struct DoubleCase {
        const char* text;
        std::optional<double> value;
    } doubles[] = {{"12.5", 12.5}, {"-0.25", -0.25}, {"1e3", 1000.0}, {"nan", std::nullopt},
                   {"inf", std::nullopt}, {"1e999", std::nullopt}, {"", std::nullopt}, {"2.5s", std::nullopt}};
    for (const DoubleCase& c : doubles)
        EXPECT_EQ(routes::ParseFiniteDouble(c.text), c.value) << c.text;
}

} // namespace
} // namespace devserver
