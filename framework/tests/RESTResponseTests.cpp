// The envelope, its display texts and trace log, the failure report's order,
// the body decoder, credential masking and the endpoint settings. No network.

#include "framework/ByteArrayExtensions.h"
#include "framework/DataErrors.h"
#include "framework/RESTHelper.h"
#include "framework/RESTResult.h"
#include "framework/RestResponse.h"
#include "framework/tests/LoggerTestSupport.h"
#include "framework/tests/RESTGameHostFake.h"

#include "devserver/Codec.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

namespace VelkoCore {
namespace {

// Builds a response from a code and an optional message and leaves the other members as
// constructed. The message defaults to nullopt, not "", so tests can tell an absent message from
// an empty one.
RestResponse Envelope(int code, std::optional<std::string> message = std::nullopt)
{
    RestResponse response;
    response.Code = code;
    response.Message = std::move(message);
    return response;
}

TEST(RestResponse, ErrorIsCodeAbove299)
{
    // The rows sit on both sides of the limit: 299 is still no error and 300 is the first one.
    // Codes of 0 and below count as no error too.
    for (const auto& [code, error] : std::vector<std::pair<int, bool>>{{-1, false}, {0, false}, {200, false}, {299, false},
             {300, true}, {500, true}}) {
        EXPECT_EQ(Envelope(code).HasError(), error) << code;
    }
}

TEST(RestResponse, DisplayMessage)
{
    struct Case {
        int code;
        std::optional<std::string> message;
        const char* display;
    };
    // An absent and an empty message both fall back to the status text of the code, and 509 has
    // none, so its display is empty. A message is cut at its first " (SQL", so the 500 row that
    // holds the mark twice yields "Save failed" without a trailing space. The match is
    // case-sensitive, hence "(sql" stays.
    const Case cases[] = {
        {300, std::nullopt, "Multiple Choices"},
        {300, "", "Multiple Choices"},
        {302, "", "Found (Previously \"Moved temporarily\")"},
        {418, "", "I'm a teapot"},
        {509, "", ""},
        {511, "", "Network Authentication Required"},
        {500, "Save failed (SQL: update users set ...) (SQL again", "Save failed"},
        {500, "Kept (sql lower case", "Kept (sql lower case"},
        {404, "Own text", "Own text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Envelope(c.code, c.message).GetDisplayMessage(), c.display) << c.code;
    }
}

TEST(RestResponse, ReadsTheServerEnvelopeWithItsTrace)
{
    // The second frame has only a function, and "extra" matches no member of the envelope. Neither
    // may make the parse fail.
    const auto response = JsonExtensions::DeserializeJson<RestResponse>(
        R"({"code":500,"message":"m","trace":[{"file":"a.php","line":12,"function":"f"},{"function":"g"}],"responseData":"d","extra":1})");
    EXPECT_EQ(response.Code, 500);
    EXPECT_EQ(response.Message, "m");
    EXPECT_EQ(response.ResponseData, "d");
    ASSERT_TRUE(response.Trace.has_value());
    ASSERT_EQ(response.Trace->size(), 2u);
    // Frames stay JSON values rather than a fixed struct, so a key the server left out can still
    // be told from an empty one.
    EXPECT_EQ((*response.Trace)[0]["line"], 12);
    EXPECT_EQ((*response.Trace)[1]["function"], "g");
    EXPECT_FALSE((*response.Trace)[1].contains("file"));
}

TEST(RestResponse, TraceOfAnyShapeKeepsTheEnvelopeAndIsLoggedAsItCame)
{
    struct Case {
        const char* trace;
        std::vector<std::string> frames;
    };
    // A frame is logged as function, space, file, then a colon and the line if there is one.
    // Strings print without quotes and other values as their JSON text, so the file ["a"] shows up
    // with brackets, while a null line drops the colon as well. Elements that are no objects still
    // take a number and leave both names blank. A trace that is no array gives no frame lines.
    const Case cases[] = {
        {R"([{"file":"a.php","line":"x","function":"f"}])", {"REST: #0 - f a.php:x"}},
        {R"([{"file":"a.php","line":12.5}])", {"REST: #0 -  a.php:12.5"}},
        {R"([{"function":7,"file":["a"],"line":null}])", {"REST: #0 - 7 [\"a\"]"}},
        {R"([12.5,"text",null,{"function":"g"}])", {"REST: #0 -  ", "REST: #1 -  ", "REST: #2 -  ", "REST: #3 - g "}},
        {R"({"file":"not an array"})", {}},
        {R"("text")", {}},
        {R"(12.5)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        const std::string body = std::string(R"({"code":401,"message":"Invalid login","trace":)") + c.trace + "}";
        RestResponse response;
        // An oddly shaped trace must not cost the caller the code and message, so the parse may
        // not throw on it. The response is declared before the macro because it is read
        // afterwards.
        ASSERT_NO_THROW(response = JsonExtensions::DeserializeJson<RestResponse>(body));
        EXPECT_EQ(response.Code, 401);
        EXPECT_EQ(response.Message, "Invalid login");
        ASSERT_TRUE(response.Trace.has_value());
        // Compares parsed values, not text, so spacing and key order would not matter.
        EXPECT_EQ(*response.Trace, engine::serializer::Json::parse(c.trace)) << "kept as it came";

        // Created after the parse, so the collected lines come from LogTrace alone.
        engine::LogCapture capture;
        response.LogTrace();
        std::vector<std::string> lines;
        for (const auto& message : capture.messages()) {
            lines.push_back(message.message);
        }
        // The message line comes first and is written even when the trace yields no frames.
        std::vector<std::string> expected{"REST: Invalid login"};
        expected.insert(expected.end(), c.frames.begin(), c.frames.end());
        EXPECT_EQ(lines, expected);
    }
}

TEST(RestResponse, LogTraceWritesMessageAndFrames)
{
    // The raw string needs the "json" delimiter because the message ends in a parenthesis followed
    // by a quote, which would close a plain R"( literal early.
    auto response = JsonExtensions::DeserializeJson<RestResponse>(
        R"json({"code":500,"message":"bad (SQL x)","trace":[{"file":"a.php","line":12,"function":"f"},{"function":"g"},{"file":"b.php","line":7}]})json");
    // The same response is logged in both modes. Only the message line differs: outside the editor
    // it is cut at " (SQL", in the editor it is written whole. The frame lines stay the same.
    for (const bool editor : {false, true}) {
        RESTHelper::SetIsEditor(editor);
        engine::LogCapture capture;
        response.LogTrace();
        std::vector<std::string> lines;
        for (const auto& message : capture.messages()) {
            EXPECT_EQ(message.type, engine::LogType::Error);
            lines.push_back(message.message);
        }
        const std::vector<std::string> expected{
            editor ? "REST: bad (SQL x)" : "REST: bad", "REST: #0 - f a.php:12", "REST: #1 - g ", "REST: #2 -  b.php:7"};
        EXPECT_EQ(lines, expected);
    }
    // The flag is static and the loop leaves it true, so without this reset later tests in the
    // process would run in editor mode.
    RESTHelper::SetIsEditor(false);
}

// ------------------------------------------------------- failure report ---

class FailureReportTest : public ::testing::Test {
protected:
    // Replaces the popups with recorders: each logs its texts and stores its actions, so nothing
    // behind a button runs until a test calls Press. The order of entries in _log is therefore the
    // order in which the report really did things.
    void SetUp() override
    {
        _host.showOkModal = [this](const std::string& title, const std::string& description, const std::string& ok,
                                RESTBase::Action action) {
            _log.push_back("ok-popup:" + title + ":" + description + ":" + ok);
            // Assigns rather than appends, so Press(0) refers to the latest popup and not to one
            // shown before it.
            _buttons = {std::move(action)};
        };
        _host.showYesNoModal = [this](const std::string& title, const std::string& description, const std::string& yes,
                                   const std::string& no, RESTBase::Action yesAction, RESTBase::Action noAction) {
            _log.push_back("yesno-popup:" + title + ":" + description + ":" + yes + ":" + no);
            _buttons = {std::move(yesAction), std::move(noAction)};
        };
        // Logs once when the rule is asked and again when the action it returned is run, which
        // lets tests check both moments. The flag is captured by value because the action can
        // outlive this call.
        _host.executeGlobalResponse = [this](const RestResponse&, bool fromModal) -> RESTBase::Action {
            _log.push_back(fromModal ? "ask-modal" : "ask-now");
            return [this, fromModal] { _log.push_back(fromModal ? "global-modal" : "global-now"); };
        };
    }
    // Runs the stored action of a button, counted from 0 in the order they were passed to the
    // popup. An empty action is skipped, so a button without one can still be pressed. A bad index
    // ends only this method, not the calling test, because ASSERT_LT just returns.
    void Press(std::size_t button)
    {
        ASSERT_LT(button, _buttons.size());
        if (_buttons[button]) {
            _buttons[button]();
        }
    }

    // Declared before _host, so it is destroyed after it: the callbacks held by the host write
    // into _log and _buttons through this.
    std::vector<std::string> _log;
    std::vector<RESTBase::Action> _buttons;
    VelkoCore::testing::FakeRESTGameHost _host;
};

// The global rule is asked and run once before the popup opens, with fromModal false, and asked
// afresh with true once Ok is pressed.
TEST_F(FailureReportTest, WithoutHandlerAsksTheRuleTwice)
{
    RunFailureReport(Envelope(500, "m"), nullptr);
    Press(0);
    EXPECT_EQ(_log, (std::vector<std::string>{"ask-now", "global-now", "ok-popup:Error:m:Ok", "ask-modal", "global-modal"}));
}

TEST_F(FailureReportTest, OkHandler)
{
    // With the flag off, both questions to the global rule disappear and only the popup and the
    // handler's own action remain. With it on, the handler's action runs before the second
    // question.
    for (const bool global : {true, false}) {
        _log.clear();
        auto handler = std::make_shared<RequestFailHandler>([this] { _log.push_back("ok-action"); }, global);
        handler->OkText = "Again";
        RunFailureReport(Envelope(300), handler);
        Press(0);
        const std::vector<std::string> expected = global
            ? std::vector<std::string>{"ask-now", "global-now", "ok-popup:Error:Multiple Choices:Again", "ok-action", "ask-modal", "global-modal"}
            : std::vector<std::string>{"ok-popup:Error:Multiple Choices:Again", "ok-action"};
        EXPECT_EQ(_log, expected) << global;
    }
}

TEST_F(FailureReportTest, YesNoHandler)
{
    // The Ok action can be null here because the YesNo type takes its actions from YesAction and
    // NoAction.
    auto handler = std::make_shared<RequestFailHandler>(nullptr, true);
    handler->Type = RequestFailHandler::FailType::YesNo;
    handler->YesAction = [this] { _log.push_back("yes-action"); };
    RunFailureReport(Envelope(500, "m"), handler);
    Press(0);
    Press(1); // no NoAction: only the global response runs
    // Each button asks the rule again when pressed, so two presses give two "ask-modal" entries,
    // while "ask-now" appears once, ahead of the popup.
    EXPECT_EQ(_log, (std::vector<std::string>{"ask-now", "global-now", "yesno-popup:Error:m:Yes:No", "yes-action",
                        "ask-modal", "global-modal", "ask-modal", "global-modal"}));
}

TEST_F(FailureReportTest, ConnectionErrorReachingTheParserShowsOnlyTheHandlersPopup)
{
    WebRequestData data;
    data.IsNetworkError = true;
    data.Error = "Couldn't connect";
    // Without a handler a connection error opens no popup and does not ask the global rule, but
    // the result still carries the error text for its caller.
    RESTResult<int> without(data, nullptr);
    EXPECT_TRUE(_log.empty());
    EXPECT_TRUE(without.HasError());
    EXPECT_EQ(without.Error(), "Couldn't connect");

    // The handler is made with the global flag on, yet the log shows no question to the rule: a
    // connection error bypasses it and uses the popup alone.
    auto handler = std::make_shared<RequestFailHandler>([this] { _log.push_back("ok-action"); }, true);
    RESTResult<int> with(data, handler);
    // The popup was already opened while the result was being constructed, so its button can be
    // pressed right away.
    Press(0);
    EXPECT_EQ(_log, (std::vector<std::string>{"ok-popup:Error:Couldn't connect:Ok", "ok-action"}));
    EXPECT_FALSE(with.Value().has_value());
}

TEST_F(FailureReportTest, OneReportPerRequestState)
{
    WebRequestData data;
    // The transfer itself counts as successful here; the failure is the code inside the body.
    data.DownloadHandlerText = R"({"code":500,"message":"m"})";
    // Both results share this state, and that is what limits them to one report. It has to outlive
    // both constructor calls.
    RESTBase::RequestState state;
    engine::LogCapture quiet;
    RESTResult<RestResponse> first(data, nullptr, &state);
    RESTResult<RestResponse> second(data, nullptr, &state);
    // Only the popup is held back the second time. The second result still parses the body and
    // reports its own error, as the next checks show.
    EXPECT_EQ(std::count(_log.begin(), _log.end(), "ok-popup:Error:m:Ok"), 1);
    EXPECT_TRUE(second.HasError());
    EXPECT_EQ(second.Error(), "m");
}

// --------------------------------------------------------- body decoder ---

TEST(RESTBodyDecoder, UndoesZlibThenLz4ByExactHeaderValue)
{
    // The zlib decoder is a replaceable static function, so it is set explicitly to keep the
    // outcome independent of earlier tests.
    ByteArrayExtensions::ZLibDecodeFunc = &ByteArrayExtensions::DefaultZLibDecode;
    testing::ScopedRecording log;
    const std::string json = R"({"Id":1,"Name":")" + std::string(200, 'n') + "\"}";
    const std::string lz4 = devserver::Base64Encode(devserver::Lz4Pickle(json));
    // The LZ4 data is already Base64 text when zlib packs it, and the result is encoded once more.
    // Decoding must therefore undo zlib first, with a Base64 step for each layer.
    const std::string both = devserver::Base64Encode(devserver::ZlibCompress(lz4));
    const std::string zlib = devserver::Base64Encode(devserver::ZlibCompress(json));
    struct Case {
        std::string body;
        engine::net::HttpHeaders headers;
        std::string decoded;
    };
    // Header names match in any case, but the value must be exactly "1": with "true" or "yes" the
    // body passes through unchanged.
    const Case cases[] = {
        {zlib, {{"zlib", "1"}}, json},
        {zlib, {{"Zlib", "1"}}, json},
        {lz4, {{"lz4", "1"}}, json},
        {both, {{"zlib", "1"}, {"lz4", "1"}}, json},
        {json, {{"zlib", "true"}, {"lz4", "yes"}}, json},
        {json, {}, json},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RESTBase::DefaultResponseHeader(c.body, &c.headers), c.decoded);
    }
    EXPECT_EQ(RESTBase::DefaultResponseHeader("raw", nullptr), "raw");
    // The two entries come from the first two rows, which share the zlib-only body. The first size
    // is that of the Base64 text as received, not of the compressed bytes.
    EXPECT_EQ(log->Count(Logger::VerboseTypes::Default,
                  fmt::format("] server: {} / decoded: {}", zlib.size(), json.size())),
        2);

    // Once the header announces zlib, a body that does not inflate throws instead of being handed
    // on raw.
    const engine::net::HttpHeaders zlibHeader{{"zlib", "1"}};
    EXPECT_ANY_THROW(RESTBase::DefaultResponseHeader("bm90IHpsaWI=", &zlibHeader));
}

TEST(RESTBodyDecoder, UndoesZstdAnswers)
{
    testing::ScopedRecording log;
    const std::string json = R"({"Id":2,"Name":")" + std::string(300, 'z') + "\"}";
    const std::string zstd = devserver::Base64Encode(devserver::ZstdCompress(json));
    const engine::net::HttpHeaders header{{"zstd", "1"}};
    EXPECT_EQ(RESTBase::DefaultResponseHeader(zstd, &header), json);
    EXPECT_EQ(log->Count(Logger::VerboseTypes::Default, "[ZSTD ("), 1);

    // A frame cut short, bytes that are no frame, and text that is no Base64.
    const std::string frame = devserver::ZstdCompress(json);
    // All three must throw out of the decoder itself.
    for (const std::string& bad : {devserver::Base64Encode(frame.substr(0, frame.size() / 2)),
             devserver::Base64Encode("not a zstd frame"), std::string("%%%")}) {
        EXPECT_ANY_THROW(RESTBase::DefaultResponseHeader(bad, &header)) << bad;
    }
}

TEST(ZstdCodec, RoundTripsAndBoundsWhatItInflates)
{
    const std::string text(100000, 'q');
    const ByteArrayExtensions::Bytes packed = ByteArrayExtensions::ZstdEncode(ByteArrayExtensions::AsBytes(text), 3);
    // 100000 equal characters have to shrink below 10000 bytes.
    EXPECT_LT(packed.size(), text.size() / 10);
    const auto unpacked = ByteArrayExtensions::ZstdDecode(packed);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(std::string(unpacked->begin(), unpacked->end()), text);
    // No input at all is not a frame and gives no result, whereas a frame packed from nothing
    // gives a result that is present but empty.
    EXPECT_FALSE(ByteArrayExtensions::ZstdDecode({}));
    const ByteArrayExtensions::Bytes empty = ByteArrayExtensions::ZstdEncode({}, 3);
    ASSERT_TRUE(ByteArrayExtensions::ZstdDecode(empty));
    EXPECT_TRUE(ByteArrayExtensions::ZstdDecode(empty)->empty());

    // The limit is static, so the old value is kept and put back below. EXPECT_THROW does not end
    // the test when it fails, so the restore is still reached. With a limit of 1000 the
    // 100000-byte frame is refused.
    const std::size_t limit = ByteArrayExtensions::MaxInflatedLength();
    ByteArrayExtensions::SetMaxInflatedLength(1000);
    EXPECT_THROW(ByteArrayExtensions::ZstdDecode(packed), InvalidDataError) << "a small frame stating much";
    ByteArrayExtensions::SetMaxInflatedLength(limit);
}

TEST(RESTBodyDecoder, UndecodableBodyGivesNoneWithoutThrowing)
{
    ByteArrayExtensions::ZLibDecodeFunc = &ByteArrayExtensions::DefaultZLibDecode;
    testing::ScopedRecording log;
    WebRequestData data;
    // The percent sign is not in the Base64 alphabet, so decoding fails before there is any LZ4
    // data to unpack.
    data.DownloadHandlerText = "%%% not base64";
    data.ResponseHeaders = {{"lz4", "1"}};
    // The decoder throws on such a body, but RESTResult turns that into a missing value and an
    // error log entry. Text, number and envelope results are each tried, hence at least three
    // entries below.
    EXPECT_FALSE(RESTResult<std::string>(data, nullptr).Value().has_value());
    EXPECT_FALSE(RESTResult<int>(data, nullptr).Value().has_value());
    EXPECT_FALSE(RESTResult<RestResponse>(data, nullptr).Value().has_value());
    EXPECT_GE(log->Count(Logger::VerboseTypes::Error, "RestResult error"), 3);
}

// -------------------------------------------------------------- masking ---

TEST(RESTCredentialMask, MasksSessionAndTokenValues)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Only the value is replaced; key case, spacing and the surrounding JSON stay as they were. An
    // escaped quote does not end a value, a number becomes *** without quotes, and null is left
    // alone. The words are matched as keys, so "session" as a value stays. An unterminated string
    // is masked to its end and gets a closing quote.
    const Case cases[] = {
        {R"({"session":"abc","x":1})", R"({"session":"***","x":1})"},
        {R"({"user":{"Token" : "a\"b","id":2}})", R"({"user":{"Token" : "***","id":2}})"},
        {R"({"token":12345,"session":null})", R"({"token":***,"session":null})"},
        {R"({"name":"session","value":"token"})", R"({"name":"session","value":"token"})"},
        {R"([{"session":"s1"},{"session":"s2"}])", R"([{"session":"***"},{"session":"***"}])"},
        {R"({"session":"unterminated)", R"({"session":"***")"},
        {"plain text", "plain text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rest_detail::MaskCredentials(c.in), c.out) << c.in;
    }
}

// ------------------------------------------------------------- settings ---

TEST(RESTSettings, UrlForms)
{
    struct Case {
        std::string name;
        bool subdomain;
        const char* path;
        const char* url;
    };
    // An empty name adds nothing, even in subdomain mode. Otherwise "eu" becomes the first path
    // segment or the host prefix, and a leading slash in the path never doubles the separator.
    const Case cases[] = {
        {"", false, "v2/x", "https://host.test/v2/x"},
        {"", false, "/v2/x", "https://host.test/v2/x"},
        {"", true, "v2/x", "https://host.test/v2/x"},
        {"eu", false, "v2/x", "https://host.test/eu/v2/x"},
        {"eu", false, "/v2/x", "https://host.test/eu/v2/x"},
        {"eu", true, "v2/x", "https://eu.host.test/v2/x"},
        {"eu", true, "/v2/x?a=1", "https://eu.host.test/v2/x?a=1"},
    };
    RESTSettings settings;
    // Supplies only the host; the scheme and slashes are added by UrlFor.
    settings.BaseUrl = [] { return std::string("host.test"); };
    for (const Case& c : cases) {
        settings.ServerConfigName = c.name;
        settings.ServerConfigSubdomain = c.subdomain;
        EXPECT_EQ(settings.UrlFor(c.path), c.url) << c.name << c.subdomain << c.path;
    }
    EXPECT_EQ(RESTSettings().GetUrl(), std::string("https://") + RESTSettings::DefaultBaseUrl);
}

TEST(RESTSettings, SessionMakesPostDataAndIsKeptOutOfLogs)
{
    RESTSettings settings;
    EXPECT_FALSE(settings.PostData().has_value());
    settings.SetSession("session-secret-1");
    settings.SetToken("token-secret-1");
    // The token is set as well but does not appear here: the post data depends on the session
    // alone.
    EXPECT_EQ(settings.PostData(), (std::pair<std::string, std::string>("ssid", "session-secret-1")));
    // The setters also register their values with the static log redaction, which then replaces
    // them anywhere in a text.
    EXPECT_EQ(LogRedaction::Scrub("s=session-secret-1 t=token-secret-1"), "s=*** t=***");
    // Setting an empty value removes the post data and also withdraws the old value from
    // redaction, so nothing registered here affects later tests.
    settings.SetSession("");
    settings.SetToken("");
    EXPECT_FALSE(settings.PostData().has_value());
    EXPECT_EQ(LogRedaction::Scrub("session-secret-1"), "session-secret-1");
}

} // namespace
} // namespace VelkoCore
