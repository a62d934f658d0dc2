/*
 * Checks a float attribute that keeps itself within bounds, changes over time at a given rate and
 * reports each change. The Attribute helper supplies a value between 0 and 100 and records every
 * old and new pair the change event brings. Time passes only through the seconds handed to Update,
 * so the results follow from plain arithmetic. Tests of crossed or moving bounds build the value
 * directly from bound functions instead.
 */
#include "combat/units/AttributeValueFloat.h"

#include "platform/engine/Debug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Valdrenn::testing {
namespace {

// An attribute with fixed bounds [0, 100] and a settable regeneration rate.
struct Attribute {
    // The value reads the rate through a function whenever it needs it, so a test can change it at
    // any time after construction.
    float rate = 0;
    // The function captures this, so an Attribute must stay where it was built; a copy would still
    // read the rate of the first object.
    AttributeValueFloat value{nullptr, nullptr, [this] { return rate; }, "Health"};
    std::vector<std::pair<float, float>> changes;
    // Declared after value and changes, because members are built in order and destroyed in
    // reverse: the list exists before the first event and outlives the subscription that writes to
    // it.
    engine::EventSubscription listening = value.ValueChangeEvent().Subscribe(
        [this](float oldValue, float newValue) { changes.emplace_back(oldValue, newValue); });

    Attribute()
    {
        value.SetMaxValue(100);
        // Drops whatever the set-up itself reported, so each test starts from an empty list.
        changes.clear();
        value.SetCanUpdate(true);
    }
};

TEST(AttributeValueFloat, WritingTheSameValueTwiceRaisesOneChange)
{
    Attribute a;
    a.value.SetValue(40);
    a.value.SetValue(40);
    ASSERT_EQ(a.changes.size(), 1u);
    EXPECT_EQ(a.changes[0], std::make_pair(0.0f, 40.0f));
}

TEST(AttributeValueFloat, WritesAreClampedAndTheMinimumWinsWhenBoundsCross)
{
    Attribute a;
    a.value.SetValue(250);
    EXPECT_EQ(a.value.Value(), 100);
    a.value.SetValue(-5);
    EXPECT_EQ(a.value.Value(), 0);

    // With a minimum of 10 above a maximum of 5, a write of 7 is held by both bounds: the maximum
    // would give 5, but the minimum has the last word and gives 10.
    AttributeValueFloat crossed([] { return 10.0f; }, [] { return 5.0f; }, nullptr);
    crossed.SetValue(7);
    EXPECT_EQ(crossed.Value(), 10);
}

TEST(AttributeValueFloat, ALowerMaximumClampsAtOnceWithOneChange)
{
    Attribute a;
    a.value.SetValue(80);
    a.changes.clear();
    // The value is not written here. Lowering the maximum has to pull it down and report that as
    // an ordinary change.
    a.value.SetMaxValue(50);
    EXPECT_EQ(a.value.Value(), 50);
    ASSERT_EQ(a.changes.size(), 1u);
    EXPECT_EQ(a.changes[0], std::make_pair(80.0f, 50.0f));
}

TEST(AttributeValueFloat, TheStartDelayIsCountedDownBeforeRegenerationResumes)
{
    Attribute a;
    a.rate = 4;
    a.value.SetAutoUpdateStartDelay(1.0f);
    a.value.ApplyUpdateStartDelay();
    // Four frames of 0.25 s use up the delay of 1 s exactly. The frame that finishes it adds
    // nothing, so the first gain comes in the fifth: 4 * 0.25 = 1.
    for (int frame = 1; frame <= 4; ++frame) {
        a.value.Update(0.25f);
        EXPECT_EQ(a.value.Value(), 0) << "frame " << frame << " only counts the delay down";
    }
    a.value.Update(0.25f);
    EXPECT_FLOAT_EQ(a.value.Value(), 1.0f) << "the fifth frame regenerates";
}

TEST(AttributeValueFloat, RegenerationStopsAtTheBoundsAndNeedsCanUpdate)
{
    struct Case {
        float start;
        float rate;
        float expected;
        std::size_t changes;
    };
    const Case cases[] = {
        {99.5f, 10, 100, 1},  // stops exactly at the maximum
        {100, 10, 100, 0},    // at the maximum a positive rate does nothing
        {0.5f, -10, 0, 1},    // a negative rate stops exactly at the minimum
        {0, -10, 0, 0},       // at the minimum a negative rate does nothing
        {50, 0, 50, 0},       // a rate of 0 never raises a change
    };
    for (const Case& c : cases) {
        Attribute a;
        a.value.SetValue(c.start);
        a.changes.clear();
        a.rate = c.rate;
        // One whole second makes the step equal to the rate: 99.5 + 10 would be 109.5 and is held
        // at 100.
        a.value.Update(1.0f);
        EXPECT_FLOAT_EQ(a.value.Value(), c.expected) << "start " << c.start << " rate " << c.rate;
        EXPECT_EQ(a.changes.size(), c.changes) << "start " << c.start << " rate " << c.rate;
    }

    Attribute idle;
    idle.rate = 10;
    idle.value.SetCanUpdate(false);
    idle.value.Update(1.0f);
    EXPECT_EQ(idle.value.Value(), 0);
}

TEST(AttributeValueFloat, BadRatesFromDataNeverPoisonTheValueAndLogOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Clamping alone is not enough here: NaN fails every comparison, and an infinite rate would
    // throw the value to 100 or 0. The rate must be rejected before it is used, which leaves 50
    // untouched.
    for (const float rate : {nan, inf, -inf}) {
        engine::LogCapture log;
        Attribute a;
        a.value.SetValue(50);
        a.changes.clear();
        a.rate = rate;
        // Update runs every frame in play, so a bad rate has to be reported once and not on each
        // call.
        for (int frame = 0; frame < 3; ++frame) {
            a.value.Update(0.5f);
        }
        EXPECT_EQ(a.value.Value(), 50) << "rate " << rate;
        EXPECT_TRUE(a.changes.empty());
        EXPECT_EQ(log.Count(engine::LogType::Warning, "regeneration rate of Health"), 1) << "rate " << rate;
    }

    engine::LogCapture log;
    Attribute drain;
    drain.value.SetValue(1);
    // -1000 * 0.5 is -500, far below the minimum. Unlike a rate that is not finite, a negative one
    // is applied, and it leaves a plain log entry and no warning.
    drain.rate = -1000;
    for (int frame = 0; frame < 3; ++frame) {
        drain.value.Update(0.5f);
    }
    EXPECT_EQ(drain.value.Value(), 0) << "a negative rate is clamped at the minimum";
    EXPECT_EQ(log.Count(engine::LogType::Log, "negative"), 1);
}

TEST(AttributeValueFloat, WritesThatAreNotFiniteAreIgnored)
{
    engine::LogCapture log;
    Attribute a;
    a.value.SetValue(30);
    a.value.SetValue(std::numeric_limits<float>::quiet_NaN());
    // Infinity is refused like NaN and not clamped to 100. The two bad writes share one warning.
    a.value.SetValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(a.value.Value(), 30);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "written value"), 1);
}

TEST(AttributeValueFloat, PercentageAndFunctionBounds)
{
    float maximum = 200;
    AttributeValueFloat value(nullptr, [&] { return maximum; }, nullptr);
    value.SetValue(50);
    EXPECT_FLOAT_EQ(value.Percentage(), 0.25f);
    // The bound now lies below the value, but nothing tells the attribute so. Unlike SetMaxValue,
    // a bound function that returns less does not pull the value down by itself.
    maximum = 0;
    EXPECT_EQ(value.Percentage(), 0) << "no division by a zero maximum";
    EXPECT_EQ(value.Value(), 50) << "a bound function is read on use, not on change";
}

}  // namespace
}  // namespace Valdrenn::testing
