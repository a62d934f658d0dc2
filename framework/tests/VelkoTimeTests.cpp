/*
 * Checks server time built from a device clock plus an offset, with a correction that hides jumps
 * of the device clock while the engine plays. CalculateTimeDifference sets the offset, the first
 * CurrentServerTime after it takes the reference drift, and later readings compare the drift with
 * that reference. A large jump starts a fetch through a hook, which a fake answers when the test
 * decides. The last group uses the one shared VelkoTime clock to judge cache deadlines, so it
 * restores that clock after each test.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/TimeCacheHelper.h"
#include "framework/VelkoTime.h"
#include "framework/tests/DateTimeTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Time.h"
#include "platform/system/DeviceClock.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

namespace
{

// Exact to the tick (TimeSpan::FromSeconds rounds to milliseconds).
TimeSpan Seconds(double s)
{
    // For example, 0.0625 s is 62.5 ms, which rounding to whole milliseconds would change; the
    // jump tests compare exact spans.
    return TimeSpan(static_cast<std::int64_t>(std::llround(s * TimeSpan::TicksPerSecond)));
}

// Stands in for the engine manager's server-time fetch: records each start
// and keeps its callbacks so that the test decides how the fetch ends.
class FakeServerTimeFetch
{
public:
    FakeServerTimeFetch()
    {
        // The hook captures this, so the object must stay in place while the hook is set, and the
        // destructor clears it before the pointer dangles.
        VelkoTime::SetFetchServerTimeHook([this](std::function<void(DateTime)> onResult, std::function<void()> onFailed) {
            ++starts;
            this->onResult = std::move(onResult);
            this->onFailed = std::move(onFailed);
        });
    }
    ~FakeServerTimeFetch() { VelkoTime::SetFetchServerTimeHook({}); }

    int starts = 0;
    // Empty until a fetch has started; tests that call it first make sure that one did.
    std::function<void(DateTime)> onResult;
    std::function<void()> onFailed;
};

// A clock under test on a running engine whose frames and device clock the
// test moves.
class VelkoTimeTest : public ::testing::Test
{
protected:
    // The device clock is read a little after the frame clock was sampled,
    // so the first measured drift is this lag. Jumps in these tests keep the
    // correction a whole number of milliseconds, which the reading adds exactly.
    static constexpr double kReadLag = 0.125;

    VelkoTimeTest()
    {
        // These frames bring unscaledTime above zero before the first synchronisation. A
        // synchronisation at time zero leaves the correction off, as a test further down shows.
        engine.Step(0.5);
        Frame(0.5);
    }
    // The time scale is global, so a value set by one test must not carry over to the next.
    ~VelkoTimeTest() override { engine::Time::SetTimeScale(1.0f); }

    // One frame `seconds` after the last; the device clock moves as much.
    void Frame(double seconds)
    {
        device->Advance(Seconds(seconds));
        engine.Step(seconds);
    }

    // Synchronises with a server `ahead` of the device, then lets the first
    // reading take the reference drift.
    void SignIn(TimeSpan ahead = TimeSpan::FromHours(1))
    {
        clock.CalculateTimeDifference(device->UtcNow() + ahead);
        // The device moves without a frame, so the reading below finds a drift of 0 - 0.125 =
        // -0.125 s and keeps it as the reference.
        device->Advance(Seconds(kReadLag));
        clock.CurrentServerTime();
    }

    // Member order matters: the scope installs this clock before the engine and the clock under
    // test are built, and on destruction the clock under test goes first, while the hook and the
    // device still exist.
    std::shared_ptr<engine::ManualDeviceClock> device =
        std::make_shared<engine::ManualDeviceClock>(Utc(2024, 3, 10, 8));
    engine::DeviceClock::Scope deviceScope{device};
    engine::ScopedEngine engine;
    FakeServerTimeFetch fetch;
    VelkoTimeInternalEngine clock;
};

} // namespace

TEST_F(VelkoTimeTest, BeforeSignInServerTimeIsDeviceTime)
{
    // Without a synchronisation there is no reference, so even jumps of 5 hours forward or 30 back
    // pass straight into the reading and start no fetch.
    for (TimeSpan move : {Seconds(0), TimeSpan::FromHours(5), TimeSpan::FromHours(-30)})
    {
        device->Advance(move);
        Frame(0.5);
        EXPECT_EQ(clock.CurrentServerTime(), device->UtcNow());
        EXPECT_EQ(clock.CurrentServerTime().Kind(), DateTimeKind::Utc);
    }
    EXPECT_EQ(fetch.starts, 0);

    // The plain clock ignores the synchronisation too: an offset of one hour leaves its reading at
    // device time.
    VelkoTimeInternal plain;
    EXPECT_EQ(plain.CurrentServerTime(), device->UtcNow());
    plain.CalculateTimeDifference(device->UtcNow() + TimeSpan::FromHours(1));
    EXPECT_EQ(plain.CurrentServerTime(), device->UtcNow());
}

TEST_F(VelkoTimeTest, SynchronisationTakesTheServerOffset)
{
    const DateTime server = device->UtcNow() + TimeSpan::FromHours(1);
    clock.CalculateTimeDifference(server);

    EXPECT_EQ(clock.TimeDifference(), TimeSpan::FromHours(1));
    EXPECT_EQ(clock.LastUserLocalTime(), device->UtcNow());
    EXPECT_EQ(clock.LastSyncedGameTime(), engine::Time::unscaledTime());
    // The drift values stay at zero because no reading has been made since the synchronisation.
    EXPECT_EQ(clock.InitLocalClockTotalDiff(), 0.0f);
    EXPECT_EQ(clock.LocalClockTotalDiff(), 0.0f);
    EXPECT_EQ(clock.LastClockDiff(), 0.0f);

    const DateTime read = clock.CurrentServerTime();
    EXPECT_EQ(read, server);
    EXPECT_EQ(read.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(fetch.starts, 0);
}

TEST_F(VelkoTimeTest, FetchedTimeTicksAreTakenWhateverTheKind)
{
    // Kind is Local, but the offset is taken from the raw ticks: three minutes, with no time zone
    // conversion, and the reading is still marked Utc.
    const DateTime local(device->UtcNow().Ticks() + TimeSpan::FromMinutes(3).Ticks(), DateTimeKind::Local);
    clock.CalculateTimeDifference(local);
    EXPECT_EQ(clock.TimeDifference(), TimeSpan::FromMinutes(3));
    EXPECT_EQ(clock.CurrentServerTime().Ticks(), local.Ticks());
    EXPECT_EQ(clock.CurrentServerTime().Kind(), DateTimeKind::Utc);
}

TEST_F(VelkoTimeTest, DeviceClockMovedAnHourForwardStaysContinuousAndFetchesOnce)
{
    SignIn();
    DateTime last = clock.CurrentServerTime();

    // The first reading after the jump absorbs it, so that reading and the later ones each advance
    // by 0.5 s.
    device->Advance(TimeSpan::FromHours(1));
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame(0.5);
        const DateTime now = clock.CurrentServerTime();
        EXPECT_EQ(now - last, Seconds(0.5)) << "frame " << frame;
        last = now;
    }
    // The fake never answers, yet no second fetch starts, because the jump has become part of the
    // reference.
    EXPECT_EQ(fetch.starts, 1);
    // Drift is game time minus device time, so the forward hour adds -3600 to the reference of
    // -0.125, giving -3600.125.
    EXPECT_FLOAT_EQ(clock.InitLocalClockTotalDiff(), -static_cast<float>(kReadLag) - 3600.0f);
}

TEST_F(VelkoTimeTest, DeviceClockMovedBackIsCompensatedToo)
{
    SignIn();
    const DateTime before = clock.CurrentServerTime();
    device->Advance(TimeSpan::FromDays(-2));
    Frame(0.5);
    EXPECT_EQ(clock.CurrentServerTime() - before, Seconds(0.5));
    EXPECT_EQ(fetch.starts, 1);
}

TEST_F(VelkoTimeTest, JumpCompensationAndFetchThresholds)
{
    struct Case
    {
        const char* name;
        double jump;
        float timeScale;
        bool compensated;
        bool fetched;
    };
    // Compensation starts between 0.0625 and 0.125 s. The fetch limit grows with the time scale:
    // above 2.375 and up to 2.5 s at scale 1, above 4 and up to 5 s at scale 2, and no more than 1
    // s at scale 0. Jumps back count by their size.
    const std::vector<Case> cases = {
        {"below 0.1 s", 0.0625, 1.0f, false, false},
        {"small jump back", -0.0625, 1.0f, false, false},
        {"just compensated", 0.125, 1.0f, true, false},
        {"1 s at scale 1", 1.0, 1.0f, true, false},
        {"1 s at scale 0", 1.0, 0.0f, true, true},
        {"1 s back at scale 0", -1.0, 0.0f, true, true},
        {"below 2.5 s at scale 1", 2.375, 1.0f, true, false},
        {"2.5 s at scale 1", 2.5, 1.0f, true, true},
        {"4 s at scale 2", 4.0, 2.0f, true, false},
        {"5 s at scale 2", 5.0, 2.0f, true, true},
        {"3 s back at scale 1", -3.0, 1.0f, true, true},
    };
    for (const auto& c : cases)
    {
        // Synchronising again gives every case a new reference, whatever correction the previous
        // one left behind.
        SignIn();
        engine::Time::SetTimeScale(c.timeScale);
        Frame(0.5);
        // The fake counts starts over the whole test, so each case looks at the difference.
        const int startsBefore = fetch.starts;
        const DateTime before = clock.CurrentServerTime();

        device->Advance(Seconds(c.jump));
        Frame(0.5);
        const TimeSpan step = clock.CurrentServerTime() - before;

        // An uncompensated jump shows in the reading: 0.0625 gives a step of 0.5625 s and -0.0625
        // gives 0.4375 s. At scale 0 the step is still 0.5 s, since the clock follows unscaled
        // time.
        EXPECT_EQ(step, c.compensated ? Seconds(0.5) : Seconds(0.5 + c.jump)) << c.name;
        EXPECT_EQ(fetch.starts - startsBefore, c.fetched ? 1 : 0) << c.name;

        // The jump is taken as the new reference: the next frame sees none.
        Frame(0.5);
        EXPECT_EQ(clock.CurrentServerTime() - before, step + Seconds(0.5)) << c.name;
        EXPECT_EQ(fetch.starts - startsBefore, c.fetched ? 1 : 0) << c.name;
    }
}

TEST_F(VelkoTimeTest, FetchedServerTimeResynchronises)
{
    SignIn();
    device->Advance(TimeSpan::FromHours(1));
    Frame(0.5);
    // The fetch is started by a reading, not by the jump itself, so this call is needed although
    // its value is unused.
    clock.CurrentServerTime();
    ASSERT_EQ(fetch.starts, 1);
    ASSERT_TRUE(fetch.onResult);

    // Moves engine time on, so that the check of LastSyncedGameTime can tell the new
    // synchronisation from the one in SignIn.
    Frame(0.5);
    const DateTime server = Utc(2030, 6, 1, 12);
    fetch.onResult(server);
    EXPECT_EQ(clock.TimeDifference(), server - device->UtcNow());
    EXPECT_EQ(clock.LastSyncedGameTime(), engine::Time::unscaledTime());
    // The answer replaces the correction: the new offset already includes the jump, and keeping
    // both would count it twice.
    EXPECT_EQ(clock.InitLocalClockTotalDiff(), 0.0f);
    EXPECT_EQ(clock.CurrentServerTime(), server);
}

TEST_F(VelkoTimeTest, FailedFetchLogsAndKeepsTheCorrection)
{
    SignIn();
    device->Advance(TimeSpan::FromHours(1));
    Frame(0.5);
    const DateTime compensated = clock.CurrentServerTime();
    ASSERT_TRUE(fetch.onFailed);

    engine::LogCapture log;
    fetch.onFailed();
    EXPECT_EQ(log.Count(engine::LogType::Log, "Failed to fetch server time"), 1);

    Frame(0.5);
    // The hour stays hidden after the failure; the reading goes on from the compensated value.
    EXPECT_EQ(clock.CurrentServerTime() - compensated, Seconds(0.5));
    EXPECT_EQ(fetch.starts, 1);

    // No retry of its own: the next large jump fetches again.
    device->Advance(Seconds(10));
    Frame(0.5);
    clock.CurrentServerTime();
    EXPECT_EQ(fetch.starts, 2);
}

TEST_F(VelkoTimeTest, AnswerArrivingAfterTheClockIsGoneIsIgnored)
{
    // Held by pointer so that the test can destroy it while the fake still holds its callbacks.
    // The next lines repeat SignIn by hand, because SignIn works on the fixture's clock.
    auto doomed = std::make_unique<VelkoTimeInternalEngine>();
    doomed->CalculateTimeDifference(device->UtcNow());
    device->Advance(Seconds(kReadLag));
    doomed->CurrentServerTime();
    device->Advance(TimeSpan::FromHours(1));
    Frame(0.5);
    doomed->CurrentServerTime();
    ASSERT_EQ(fetch.starts, 1);

    doomed.reset();
    fetch.onResult(Utc(2030, 1, 1)); // must not touch the destroyed clock
}

TEST_F(VelkoTimeTest, NoHookCompensatesWithoutFetching)
{
    // Removes the hook that the fixture set; with it in place, the same jump would start a fetch.
    VelkoTime::SetFetchServerTimeHook({});
    SignIn();
    const DateTime before = clock.CurrentServerTime();
    device->Advance(TimeSpan::FromHours(1));
    Frame(0.5);
    EXPECT_EQ(clock.CurrentServerTime() - before, Seconds(0.5));
}

TEST(VelkoTimeEngine, SynchronisationBeforeTheFirstFrameLeavesCorrectionOff)
{
    auto device = std::make_shared<engine::ManualDeviceClock>(Utc(2024, 3, 10, 8));
    engine::DeviceClock::Scope deviceScope(device);
    engine::ScopedEngine engine;
    FakeServerTimeFetch fetch;
    VelkoTimeInternalEngine clock;

    clock.CalculateTimeDifference(device->UtcNow() + TimeSpan::FromHours(1));
    // A zero here means that the correction is off, and the frames that follow do not turn it on.
    EXPECT_EQ(clock.LastSyncedGameTime(), 0.0f);
    engine.Step(0.5);
    engine.Step(0.5);

    device->Advance(TimeSpan::FromHours(2));
    // The two-hour jump passes into the reading in full: device time plus the one-hour offset.
    EXPECT_EQ(clock.CurrentServerTime(), device->UtcNow() + TimeSpan::FromHours(1));
    EXPECT_EQ(fetch.starts, 0);

    // The next synchronisation, made after a frame, switches it on.
    clock.CalculateTimeDifference(device->UtcNow() + TimeSpan::FromHours(1));
    EXPECT_GT(clock.LastSyncedGameTime(), 0.0f);
    EXPECT_EQ(clock.LastSyncedGameTime(), engine::Time::unscaledTime());
    device->Advance(Seconds(0.125));
    // This reading takes the reference drift. Without it, the jump below would itself become the
    // reference instead of being measured against one.
    const DateTime before = clock.CurrentServerTime();
    device->Advance(TimeSpan::FromHours(2));
    // No frame has passed, so the corrected reading stands still although the device moved two
    // hours.
    EXPECT_EQ(clock.CurrentServerTime(), before);
    EXPECT_EQ(fetch.starts, 1);
}

TEST(VelkoTimeEngine, NoCorrectionWhileTheEngineIsNotPlaying)
{
    auto device = std::make_shared<engine::ManualDeviceClock>(Utc(2024, 3, 10, 8));
    engine::DeviceClock::Scope deviceScope(device);
    FakeServerTimeFetch fetch;
    VelkoTimeInternalEngine clock;
    clock.CalculateTimeDifference(device->UtcNow());
    // A nonzero value rules out the other reason for having no correction, leaving the stopped
    // engine as the cause.
    clock.SetLastSyncedGameTime(10.0f);
    clock.SetLastUserLocalTime(device->UtcNow());

    device->Advance(TimeSpan::FromHours(3));
    EXPECT_EQ(clock.CurrentServerTime(), device->UtcNow());
    EXPECT_EQ(fetch.starts, 0);
}

// ---------------------------------------------------------------- the static clock and caches

// Uses the one VelkoTime clock with the engine stopped, so that its reading
// is exactly device time plus the offset.
class ServerClockTest : public ::testing::Test
{
protected:
    void SetUp() override { VelkoTime::CalculateTimeDifference(device->UtcNow() + kAhead); }
    // Leaves the shared clock as before any sign-in: no offset, correction off.
    void TearDown() override
    {
        // Synchronising with the device's own time sets the offset to zero.
        VelkoTime::CalculateTimeDifference(device->UtcNow());
        // The setter belongs to the engine clock and not to the static interface, hence the cast;
        // zero switches the correction off whatever the engine time was.
        if (auto* clock = dynamic_cast<VelkoTimeInternalEngine*>(&VelkoTime::instance()))
            clock->SetLastSyncedGameTime(0.0f);
    }

    DateTime ServerNow() const { return device->UtcNow() + kAhead; }

    static inline const TimeSpan kAhead = TimeSpan::FromMinutes(90);
    std::shared_ptr<engine::ManualDeviceClock> device =
        std::make_shared<engine::ManualDeviceClock>(Utc(2024, 3, 10, 8));
    engine::DeviceClock::Scope deviceScope{device};
};

TEST_F(ServerClockTest, VelkoTimeForwardsToOneEngineClock)
{
    EXPECT_NE(dynamic_cast<VelkoTimeInternalEngine*>(&VelkoTime::instance()), nullptr);
    EXPECT_EQ(&VelkoTime::instance(), &VelkoTime::instance());
    EXPECT_EQ(VelkoTime::CurrentServerTime(), ServerNow());
    EXPECT_EQ(VelkoTime::CurrentServerTime().Kind(), DateTimeKind::Utc);
}

TEST_F(ServerClockTest, NewCacheHoldsNothing)
{
    TimeCacheHelper<std::string> cache;
    EXPECT_FALSE(cache.IsCached());
    EXPECT_FALSE(cache.IsCaching());
    EXPECT_EQ(cache.CacheTime(), DateTime::MinValue());
    EXPECT_FALSE(cache.IsValid());
}

TEST_F(ServerClockTest, CacheIsValidUpToItsDeadlineInServerTime)
{
    TimeCacheHelper<std::string> cache;
    cache.Cache(std::string("board"), 30);
    EXPECT_EQ(cache.Object(), "board");
    EXPECT_TRUE(cache.IsCached());
    // The deadline is in server time, 90 minutes ahead of the device, plus the 30 seconds.
    EXPECT_EQ(cache.CacheTime(), ServerNow() + Seconds(30));
    EXPECT_TRUE(cache.IsValid());

    device->Advance(Seconds(30));
    EXPECT_TRUE(cache.IsValid()) << "a deadline equal to now is still valid";
    // One tick past the deadline is enough to end validity.
    device->Advance(TimeSpan(1));
    EXPECT_FALSE(cache.IsValid());
    // Expiry does not drop the value; it stays cached until it is replaced or invalidated.
    EXPECT_TRUE(cache.IsCached());
}

TEST_F(ServerClockTest, InvalidateDropsTheValueAtOnce)
{
    TimeCacheHelper<std::string> cache;
    cache.Cache(std::string("board"), 30);
    cache.SetIsCaching(true);
    device->Advance(Seconds(5));

    cache.Invalidate();
    // The deadline is now the current time, which would still count as valid, so this result has
    // to come from the dropped value.
    EXPECT_FALSE(cache.IsValid());
    EXPECT_FALSE(cache.IsCached());
    EXPECT_FALSE(cache.IsCaching());
    EXPECT_EQ(cache.Object(), "");
    EXPECT_EQ(cache.CacheTime(), ServerNow());
}

TEST_F(ServerClockTest, UntypedCacheChecksTheValueType)
{
    TimeCacheHelper<std::string> cache;
    // The same object through its untyped base, so what is stored here is read back through the
    // typed cache.
    TimeCacheHelper<>& untyped = cache;

    untyped.Cache(std::any(std::string("first")), 10);
    EXPECT_EQ(cache.Object(), "first");
    const DateTime deadline = cache.CacheTime();

    device->Advance(Seconds(3));
    // An int cannot become a string. The throw must come before anything is changed, so the old
    // value and deadline survive although 3 seconds have passed and 60 were asked for.
    EXPECT_THROW(untyped.Cache(std::any(42), 60), std::bad_any_cast);
    EXPECT_EQ(cache.Object(), "first");
    EXPECT_EQ(cache.CacheTime(), deadline);
    EXPECT_TRUE(cache.IsCached());

    untyped.Cache(std::any(), 10); // null is a value like any other
    EXPECT_EQ(cache.Object(), "");
    EXPECT_TRUE(cache.IsValid());
    // Counted from the present time, so the deadline lies 3 seconds after the old one.
    EXPECT_EQ(cache.CacheTime(), ServerNow() + Seconds(10));
}
