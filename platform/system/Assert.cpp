#include "platform/system/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::contracts {

namespace {

#ifdef VALDRENN_ASSERT_ABORTS
constexpr FailureMode kDefaultMode = FailureMode::Abort;
#else
constexpr FailureMode kDefaultMode = FailureMode::LogAndContinue;
#endif

std::atomic<FailureMode> g_mode{kDefaultMode};
std::atomic<LogSink> g_sink{nullptr};

void WriteToStderr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

FailureMode Mode() { return g_mode.load(); }
void SetMode(FailureMode mode) { g_mode.store(mode); }
LogSink SetLogSink(LogSink sink) { return g_sink.exchange(sink); }

void Failed(const char* condition, std::string_view message, const char* file, int line)
{
    std::string text = "Assertion failed: ";
    text += condition;
    text += " (";
    text += file;
    text += ':';
    text += std::to_string(line);
    text += "): ";
    text += message;
    if (g_mode.load() == FailureMode::Abort) {
        WriteToStderr(text);
        std::abort();
    }
    if (LogSink sink = g_sink.load()) {
        sink(text);
    } else {
        WriteToStderr(text);
    }
}

} // namespace engine::contracts
