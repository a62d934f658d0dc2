/*
 * Checks how VALDRENN_ASSERT reports a failed condition in the Abort and LogAndContinue modes, and
 * that ModeScope nests and restores the mode. In the logging mode the failure text goes to a
 * replaceable sink; the fixture installs one that appends to a shared list, which the tests then
 * read. The fixture empties that list before each of its tests, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/Assert.h"

namespace {

using engine::contracts::FailureMode;
using engine::contracts::ModeScope;

std::vector<std::string>& Logged()
{
    static std::vector<std::string> lines;
    return lines;
}

// Routes LogAndContinue failures into Logged() for the fixture's lifetime.
class AssertLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Logged().clear();
        _previous = engine::contracts::SetLogSink([](std::string_view text) { Logged().emplace_back(text); });
    }
    void TearDown() override { engine::contracts::SetLogSink(_previous); }

private:
    engine::contracts::LogSink _previous = nullptr;
};

int g_messageBuilds = 0;
std::string CountedMessage()
{
    ++g_messageBuilds;
    return "built";
}

} // namespace

TEST(AssertDeathTest, FailedCheckAbortsWithConditionPlaceAndMessage)
{
    // The threadsafe style runs the binary again for the child, which repeats the lines up to
    // EXPECT_DEATH, so the Abort mode is set there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ModeScope abort(FailureMode::Abort);
    const int slots = 3;
    EXPECT_DEATH(VALDRENN_ASSERT(slots < 2, "three slots for two places"),
        "Assertion failed: slots < 2 \\(.*AssertTests\\.cpp:[0-9]+\\): three slots for two places");
}

TEST(AssertTestMain, ChecksAbortInEveryTest)
{
    // No ModeScope here: this reads the ambient mode and fails if an earlier test leaves another
    // one behind.
    EXPECT_EQ(engine::contracts::Mode(), FailureMode::Abort);
}

TEST_F(AssertLogTest, LogAndContinueWritesOneLineAndReturns)
{
    ModeScope log(FailureMode::LogAndContinue);
    bool reached = false;
    const std::string reason = "arithmetic is off by one";
    VALDRENN_ASSERT(1 + 1 == 3, reason);
    reached = true;
    EXPECT_TRUE(reached);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_NE(Logged()[0].find("Assertion failed: 1 + 1 == 3 ("), std::string::npos);
    EXPECT_NE(Logged()[0].find("): arithmetic is off by one"), std::string::npos);
}

TEST_F(AssertLogTest, PassingCheckNeitherLogsNorBuildsItsMessage)
{
    ModeScope log(FailureMode::LogAndContinue);
    g_messageBuilds = 0;
    VALDRENN_ASSERT(true, CountedMessage());
    EXPECT_EQ(g_messageBuilds, 0);
    EXPECT_TRUE(Logged().empty());
    // The message is built on failure only, and once: the counter goes from 0 to 1.
    VALDRENN_ASSERT(false, CountedMessage());
    EXPECT_EQ(g_messageBuilds, 1);
    EXPECT_EQ(Logged().size(), 1u);
}

TEST(AssertModeScope, PutsThePreviousModeBack)
{
    const FailureMode before = engine::contracts::Mode();
    {
        ModeScope log(FailureMode::LogAndContinue);
        EXPECT_EQ(engine::contracts::Mode(), FailureMode::LogAndContinue);
        {
            ModeScope abort(FailureMode::Abort);
            EXPECT_EQ(engine::contracts::Mode(), FailureMode::Abort);
        }
        EXPECT_EQ(engine::contracts::Mode(), FailureMode::LogAndContinue);
    }
    EXPECT_EQ(engine::contracts::Mode(), before);
}
