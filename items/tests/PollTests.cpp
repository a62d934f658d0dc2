// The liveness poll against the dev server: only the exact answer "1"
// passes; every other road shows the lost-connection popup once and reports
// false once.

#include "items/GameHelper.h"
#include "playerdata/tests/PlayerDataFixture.h"

#include "devserver/routes/GameRoutes.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "ui/menus/ModalPopupMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Runs the poll routine against a dev server whose answer each test sets, then reads two results:
// the values handed to the callback and the requests waiting in the popup queue. RunPoll drives
// the routine to its end and collects the callback values, and LostConnectionShownOnce inspects
// the queue afterwards. The queue is static and so shared between tests, which is why it is
// emptied before and after each one. A test that polls several times must also empty it between
// polls, or the check for exactly one popup fails.
class LivenessPoll : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        // No popup screen is loaded: requests wait in the popup queue, where
        // the tests read them.
        ModalPopupMenu::ClearQueue();
    }
    void TearDown() override
    {
        ModalPopupMenu::ClearQueue();
        PlayerDataFixture::TearDown();
    }

    // Runs one poll to its end; the results it reported.
    std::vector<bool> RunPoll(bool withCallback = true)
    {
        std::vector<bool> results;
        bool ended = false;
        // The callback and the flag go in as parameters because a coroutine copies its parameters
        // into its own frame, while captures would stay behind in the lambda object.
        auto routine = [](std::function<void(bool)> cb, bool* done) -> engine::Routine {
            // Control comes back here only once the poll has finished, so the flag set next marks
            // the end of the whole poll and not of its first step.
            co_yield GameHelper::Poll(std::move(cb));
            *done = true;
        };
        std::function<void(bool)> cb;
        // Without this assignment cb stays an empty std::function, which is how a poll without a
        // callback is made. Values are appended rather than overwritten, so a second report would
        // show up as a second element.
        if (withCallback) cb = [&results](bool ok) { results.push_back(ok); };
        engine::Routines::StartFree(routine(cb, &ended));
        EXPECT_TRUE(StepUntil([&] { return ended; })) << "the poll never ended";
        return results;
    }

    // Exactly one popup request, the lost-connection one.
    static bool LostConnectionShownOnce()
    {
        const auto& queue = ModalPopupMenu::PopupQueueDatas();
        // The size test comes first and guards front(), which must not be called on an empty
        // queue.
        return queue.size() == 1 && queue.front().Title == std::optional<std::string>("Error") &&
               queue.front().Description ==
                   std::optional<std::string>("Lost connection to the game server. Please check your connection.") &&
               queue.front().OkText == std::optional<std::string>("Ok");
    }
};

TEST_F(LivenessPoll, TheAnswerOnePassesWithoutAPopup)
{
    EXPECT_EQ(RunPoll(), std::vector<bool>{true});
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty());
    ASSERT_EQ(Server().RequestCount("api/v1/game/poll"), 1);
    const devserver::Request request = Server().Requests().back();
    const std::optional<std::string> rnd = request.Param("rnd");
    ASSERT_TRUE(rnd.has_value());
    EXPECT_FALSE(rnd->empty());
    // An empty text would pass this search too, hence the separate check before it. Finding no
    // other character also rules out a sign and a decimal point.
    EXPECT_EQ(rnd->find_first_not_of("0123456789"), std::string::npos) << "local ticks as a decimal number";
    // At 100 nanoseconds a tick this bound lies in the year 1997. A Unix time in seconds or
    // milliseconds is far smaller and would fail.
    EXPECT_GT(std::stoll(*rnd), 630000000000000000LL) << "ticks since the year 1";
}

TEST_F(LivenessPoll, EveryOtherRoadShowsThePopupOnceAndReportsFalseOnce)
{
    struct Case {
        const char* what;
        std::function<void(devserver::DevServer&)> arrange;
    };
    const Case cases[] = {
        {"another text", [](devserver::DevServer& s) { devserver::routes::SetPollAnswer(s, "0"); }},
        {"an empty answer", [](devserver::DevServer& s) { devserver::routes::SetPollAnswer(s, ""); }},
        {"\"1\" with more around it", [](devserver::DevServer& s) { devserver::routes::SetPollAnswer(s, " 1\n"); }},
        {"an error envelope",
         [](devserver::DevServer& s) { s.InjectFault("api/v1/game/poll", devserver::Fault::Envelope(500, "down")); }},
        {"the maintenance page",
         [](devserver::DevServer& s) { s.InjectFault("api/v1/game/poll", devserver::Fault::MaintenancePage()); }},
        {"a dropped connection",
         [](devserver::DevServer& s) { s.InjectFault("api/v1/game/poll", devserver::Fault::Drop()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the log lines of an earlier case out of the count
        // below.
        engine::LogCapture log;  // the failed transfer of the dropped connection is logged
        c.arrange(Server());
        EXPECT_EQ(RunPoll(), std::vector<bool>{false});
        EXPECT_TRUE(LostConnectionShownOnce());
        // Both sides are truth values, so this checks two things: the dropped connection logs the
        // exception, and no other case does. The name is wrapped in std::string to compare its
        // text and not its address.
        EXPECT_EQ(log.Count(engine::LogType::Exception, "Empty reply") > 0, std::string(c.what) == "a dropped connection");
        ModalPopupMenu::ClearQueue();
        // Some cases inject a fault and others set an answer, so both are taken back here;
        // otherwise one case would decide the result of the next.
        Server().ClearFaults();
        devserver::routes::SetPollAnswer(Server(), std::nullopt);
    }
}

TEST_F(LivenessPoll, WithoutACallbackAFailureStillShowsThePopup)
{
    devserver::routes::SetPollAnswer(Server(), "no");
    // The list is empty simply because no callback was there to fill it; the popup check below is
    // what shows that the failure was noticed.
    EXPECT_TRUE(RunPoll(false).empty());
    EXPECT_TRUE(LostConnectionShownOnce());
}

}  // namespace
}  // namespace Valdrenn::testing
