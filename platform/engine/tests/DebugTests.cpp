/*
 * Follows log messages from the Debug calls to what listens: LogCapture, main-thread subscribers,
 * threaded listeners and the console. A main-thread subscriber gets a message from another thread
 * only at the next engine step, while a threaded listener gets it once and is not called again by
 * that step. IsLogHeard() tells whether a message logged now would reach any of them, so every
 * sink, the console included, has to be off before it can answer no.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/Debug.h"
#include "platform/engine/LogAudience.h"
#include "platform/engine/TestKit.h"

using namespace engine;

TEST(DebugTest, CaptureRecordsEveryLevel)
{
    LogCapture log;
    Debug::Log("plain");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    Debug::LogException(std::runtime_error("thrown"));
    Debug::LogFormat("{} + {}", 1, 2);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[3].type, LogType::Exception);
    EXPECT_EQ(messages[3].message, "std::runtime_error: thrown");
    EXPECT_EQ(messages[4].message, "1 + 2");
    // LogError and LogException both count as errors.
    EXPECT_EQ(log.errorCount(), 2);
    EXPECT_TRUE(log.Contains(LogType::Warning, "care"));
    log.Clear();
    EXPECT_TRUE(log.messages().empty());
}

TEST(DebugTest, MainThreadListenersGetOtherThreadsMessagesAtTheNextFrame)
{
    ScopedEngine engine;
    LogCapture quiet;
    std::vector<std::string> seen;
    EventSubscription sub = Debug::logMessageReceived().Subscribe(
        [&](const std::string& message, const std::string&, LogType) { seen.push_back(message); });
    std::vector<std::string> threaded;
    std::mutex threadedMutex;
    EventToken token = Debug::AddThreadedListener([&](const std::string& message, const std::string&, LogType type) {
        // Calls can come from the worker thread as well, so the vector is guarded. The checks
        // below read it after join().
        std::lock_guard lock(threadedMutex);
        threaded.push_back(message + ":" + LogTypeName(type));
    });

    Debug::Log("main");
    std::thread([] { Debug::LogError("worker"); }).join();
    // The worker has already ended, yet its message is still waiting for the next Step().
    EXPECT_EQ(seen, (std::vector<std::string>{"main"}));
    engine.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"main", "worker"}));
    EXPECT_EQ(threaded, (std::vector<std::string>{"main:Log", "worker:Error"}));
    EXPECT_TRUE(Debug::RemoveThreadedListener(token));
    Debug::Log("after");
    EXPECT_EQ(threaded.size(), 2u);
}

// Each sink alone makes a message heard, and a message to a lone main-thread
// listener still arrives; with none, nothing hears it. From another thread a
// message always counts as heard: it waits for the main-thread listeners.
TEST(DebugTest, AMessageIsHeardByAnySinkAlone)
{
    ScopedEngine engine;
    const bool console = Debug::consoleEnabled();
    // The console is itself a sink, so it is turned off for the baseline; its former setting goes
    // back at the end.
    Debug::SetConsoleEnabled(false);
    EXPECT_FALSE(IsLogHeard());
    bool otherThread = false;
    std::thread([&] { otherThread = IsLogHeard(); }).join();
    EXPECT_TRUE(otherThread);

    struct Sink {
        const char* name;
        // The detach closure owns whatever keeps the sink attached. The capture row holds its
        // LogCapture in a shared_ptr because a std::function needs a copyable target.
        std::function<std::function<void()>()> attach; // gives its detach
    };
    const std::vector<Sink> sinks = {
        {"console", [] { Debug::SetConsoleEnabled(true); return [] { Debug::SetConsoleEnabled(false); }; }},
        {"capture", [] { auto capture = std::make_shared<LogCapture>(); return [capture]() mutable { capture.reset(); }; }},
        {"threaded listener",
            [] {
                EventToken token = Debug::AddThreadedListener([](const std::string&, const std::string&, LogType) {});
                return [token] { Debug::RemoveThreadedListener(token); };
            }},
    };
    for (const Sink& sink : sinks) {
        std::function<void()> detach = sink.attach();
        EXPECT_TRUE(IsLogHeard()) << sink.name;
        detach();
        EXPECT_FALSE(IsLogHeard()) << "after " << sink.name;
    }

    std::vector<std::string> seen;
    {
        // The end of this block ends the subscription, so the message logged after it reaches no
        // one.
        EventSubscription sub = Debug::logMessageReceived().Subscribe(
            [&](const std::string& message, const std::string&, LogType) { seen.push_back(message); });
        EXPECT_TRUE(IsLogHeard());
        Debug::Log("to the listener");
    }
    EXPECT_FALSE(IsLogHeard());
    Debug::Log("to nobody");
    EXPECT_EQ(seen, (std::vector<std::string>{"to the listener"}));
    Debug::SetConsoleEnabled(console);
}
