#include "framework/ConsoleLogger.h"
#include "framework/EngineLogger.h"
#include "framework/Logger.h"
#include "framework/VelkoConsole.h"
#include "framework/tests/LoggerTestSupport.h"
#include "platform/engine/Debug.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

namespace VelkoCore {
namespace {

using Level = Logger::VerboseTypes;
using testing::ScopedRecording;

void WriteAllLevels(const Logger& logger)
{
    logger.LogInfo("info");
    logger.Log("log");
    logger.LogWarning("warning");
    logger.LogError("error");
    logger.LogException(std::runtime_error("exception"));
}

TEST(Logger, VerbosityIsTheLowestLevelWritten)
{
    struct Case {
        Level verbosity;
        std::vector<Level> written;
    };
    const Case cases[] = {
        {Level::Info, {Level::Info, Level::Default, Level::Warning, Level::Error, Level::Exception}},
        {Level::Warning, {Level::Warning, Level::Error, Level::Exception}},
        {Level::Exception, {Level::Exception}},
        {Level::Disabled, {}},
    };
    for (const Case& c : cases) {
        ScopedRecording recording;
        Logger logger("TEST");
        logger.SetVerbosity(c.verbosity);
        WriteAllLevels(logger);
        std::vector<Level> levels;
        for (const auto& line : recording->Lines()) {
            levels.push_back(line.level);
        }
        EXPECT_EQ(levels, c.written) << "verbosity " << static_cast<int>(c.verbosity);
    }
}

TEST(Logger, FiveLoggersWriteWithTheirTagsAtInfo)
{
    ScopedRecording recording;
    Logger::Core().Log("a");
    Logger::Sql().Log("b");
    Logger::Network().Log("c");
    Logger::Login().Log("d");
    Logger::Game().LogInfo("e");
    std::vector<std::string> tags;
    for (const auto& line : recording->Lines()) {
        tags.push_back(line.tag);
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"CORE", "SQL", "NETWORK", "LOGIN", "GAME"}));
    EXPECT_EQ(Logger::Core().Verbosity(), Level::Info);
}

TEST(Logger, NullExceptionWritesNothing)
{
    ScopedRecording recording;
    Logger::Core().LogException(std::exception_ptr());
    EXPECT_TRUE(recording->Lines().empty());
}

TEST(Logger, TargetWithoutHandlersWritesNothingAndNeverThrows)
{
    auto previous = Logger::LogTarget();
    Logger::SetLogTarget(std::make_shared<LogTarget>());
    EXPECT_NO_THROW(WriteAllLevels(Logger::Core()));
    Logger::SetLogTarget(nullptr);
    EXPECT_NO_THROW(WriteAllLevels(Logger::Core()));
    Logger::SetLogTarget(previous);
}

TEST(LogRedaction, SecretsNeverReachALine)
{
    ScopedRecording recording;
    LogRedaction::AddSecret("session-4242-abcdef");
    Logger::Network().Log("GET v2/user/dataV2?ssid=session-4242-abcdef&x=1");
    Logger::Network().LogError("header Authorization: Bearer eyJhbGciOi.payload.sig failed");
    Logger::Network().LogException(std::runtime_error("post failed for session-4242-abcdef"));
    LogRedaction::ClearSecrets();

    for (const auto& line : recording->Lines()) {
        EXPECT_EQ(line.text.find("session-4242-abcdef"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("eyJhbGciOi"), std::string::npos) << line.text;
    }
    const auto lines = recording->Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "GET v2/user/dataV2?ssid=***&x=1");
    EXPECT_EQ(lines[1].text, "header Authorization: Bearer *** failed");
    // The exception keeps its type name.
    EXPECT_EQ(lines[2].text, "RUNTIME_ERROR: post failed for ***");
}

TEST(LogRedaction, MarkersAreFoundInAnyCaseAndAtTheEdges)
{
    const struct {
        const char* line;
        const char* scrubbed;
    } cases[] = {
        {"BEARER abc", "BEARER ***"},
        {"bearer abc;SSID=s1", "bearer ***;SSID=***"},
        {"x?SsId=s1&sSiD=s2", "x?SsId=***&sSiD=***"},
        {"Bearer ", "Bearer "},            // nothing after the marker
        {"Bearer", "Bearer"},              // the marker cut short
        {"ssid=***", "ssid=***"},          // masked already
        {"bbearer q", "bbearer ***"},      // found past a false start
        {"\xc3\x89ssid=\xc3\xa9 t", "\xc3\x89ssid=*** t"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogRedaction::Scrub(c.line), c.scrubbed) << c.line;
    }
}

TEST(LogRedaction, ShortValuesAreNotSecrets)
{
    LogRedaction::AddSecret("ab");
    EXPECT_EQ(LogRedaction::Scrub("abc"), "abc");
    LogRedaction::ClearSecrets();
}

TEST(ExceptionTypeName, ShortUpperCasedName)
{
    EXPECT_EQ(ExceptionTypeName(std::runtime_error("x")), "RUNTIME_ERROR");
    EXPECT_EQ(ExceptionTypeName(std::out_of_range("x")), "OUT_OF_RANGE");
}

// Console output: every piece with the colour in force when it was written.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        VelkoConsole::SetOutput(nullptr, false);
        VelkoConsole::SetForegroundColor(ConsoleColor::Gray);
        VelkoConsole::OnWriteLog = [this](std::string_view piece) {
            pieces.push_back({std::string(piece), VelkoConsole::ForegroundColor()});
        };
    }
    ~ConsoleCapture()
    {
        VelkoConsole::OnWriteLog = nullptr;
        VelkoConsole::SetOutput(stdout, false);
    }
    std::string Text() const
    {
        std::string all;
        for (const auto& piece : pieces) {
            all += piece.first;
        }
        return all;
    }
    std::vector<std::pair<std::string, ConsoleColor>> pieces;
};

TEST(VelkoConsole, WriteColorLine)
{
    using P = std::vector<std::pair<std::string, ConsoleColor>>;
    struct Case {
        const char* line;
        P pieces;
    };
    const Case cases[] = {
        {"<Red>a<Green>b</Green>c</Red>",
            P{{"a", ConsoleColor::Red}, {"b", ConsoleColor::Green}, {"c", ConsoleColor::Red}, {"\n", ConsoleColor::Gray}}},
        // A closing colour that is not the top, or with an empty stack, is dropped.
        {"<Red>a</Green>b</Red></Blue>c",
            P{{"a", ConsoleColor::Red}, {"b", ConsoleColor::Red}, {"c", ConsoleColor::Gray}, {"\n", ConsoleColor::Gray}}},
        // Numbers, tags and unknown closings are written literally.
        {"<12> - <CORE> x</nope>",
            P{{"<12>", ConsoleColor::Gray}, {" - ", ConsoleColor::Gray}, {"<CORE>", ConsoleColor::Gray},
                {" x", ConsoleColor::Gray}, {"</nope>", ConsoleColor::Gray}, {"\n", ConsoleColor::Gray}}},
        {"plain line", P{{"plain line", ConsoleColor::Gray}, {"\n", ConsoleColor::Gray}}},
        // Colour names match without regard to case; the colour is restored.
        {"<yellow>w", P{{"w", ConsoleColor::Gray}, {"\n", ConsoleColor::Gray}}},
    };
    for (const Case& c : cases) {
        ConsoleCapture capture;
        VelkoConsole::WriteColorLine(c.line, {});
        EXPECT_EQ(capture.pieces, c.pieces) << c.line;
        EXPECT_EQ(VelkoConsole::ForegroundColor(), ConsoleColor::Gray) << c.line;
    }
}

TEST(VelkoConsole, FindCommand)
{
    int prev = 0;
    std::optional<std::string> command;
    EXPECT_EQ(VelkoConsole::FindCommand("ab<Red>cd", 0, prev, command), 7);
    EXPECT_EQ(prev, 2);
    EXPECT_EQ(command, "Red");
    EXPECT_EQ(VelkoConsole::FindCommand("ab<Red", 0, prev, command), -1);
    EXPECT_EQ(prev, -1);
    EXPECT_FALSE(command.has_value());
}

TEST(ConsoleLogger, FormatTimeIsTwelveHourWithHundredths)
{
    EXPECT_EQ(ConsoleLogger::FormatTime(engine::DateTime(2024, 5, 1, 13, 5, 9, 330)), "01:05:09.33");
    EXPECT_EQ(ConsoleLogger::FormatTime(engine::DateTime(2024, 5, 1, 0, 0, 0, 0)), "12:00:00.00");
    EXPECT_EQ(ConsoleLogger::FormatTime(engine::DateTime(2024, 5, 1, 23, 59, 59, 999)), "11:59:59.99");
}

TEST(ConsoleLogger, LinesCarryColourTimeTagLevelAndMessage)
{
    auto console = std::make_shared<ConsoleLogger>();
    auto previous = Logger::LogTarget();
    Logger::SetLogTarget(console);
    Logger::Core().Log("Started");
    Logger::Game().LogWarning("Careful");
    Logger::Sql().LogException(std::invalid_argument("bad id"));
    Logger::SetLogTarget(previous);

    ConsoleCapture capture;
    console->Flush();
    EXPECT_EQ(console->QueuedCount(), 0u);

    const std::string text = capture.Text();
    const std::regex expected(
        "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d - <CORE> Started\n"
        "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d - <GAME> \\(WARNING\\) Careful\n"
        "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d - <SQL> \\(EXCEPTION\\) INVALID_ARGUMENT bad id \n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;

    // Each line is written in its level's colour.
    for (const auto& piece : capture.pieces) {
        if (piece.first.find("Started") != std::string::npos) {
            EXPECT_EQ(piece.second, ConsoleColor::Gray);
        }
        if (piece.first.find("Careful") != std::string::npos) {
            EXPECT_EQ(piece.second, ConsoleColor::Yellow);
        }
        if (piece.first.find("bad id") != std::string::npos) {
            EXPECT_EQ(piece.second, ConsoleColor::Red);
        }
    }
}

TEST(EngineLogger, ForwardsTheBareMessageAtItsLevel)
{
    engine::LogCapture capture;
    auto previous = Logger::LogTarget();
    Logger::SetLogTarget(std::make_shared<EngineLogger>());
    Logger::Core().Log("plain");
    Logger::Core().LogInfo("info");
    Logger::Network().LogWarning("warn");
    Logger::Login().LogError("err");
    Logger::Game().LogException(std::runtime_error("boom"));
    Logger::SetLogTarget(previous);

    const auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0].message, "plain");
    EXPECT_EQ(messages[0].type, engine::LogType::Log);
    EXPECT_EQ(messages[1].message, "info");
    EXPECT_EQ(messages[1].type, engine::LogType::Log);
    EXPECT_EQ(messages[2].type, engine::LogType::Warning);
    EXPECT_EQ(messages[3].message, "err");
    EXPECT_EQ(messages[3].type, engine::LogType::Error);
    EXPECT_EQ(messages[4].type, engine::LogType::Exception);
    EXPECT_NE(messages[4].message.find("boom"), std::string::npos);
}

} // namespace
} // namespace VelkoCore
