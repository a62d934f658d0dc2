// The design-data curve record: it hands its keys to the engine's one curve
// evaluator (Hermite between keys, clamped outside, constants).

#include "app/records/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn {
namespace {

// Each row of the table pairs a curve with one time and the value expected there, so linear,
// eased, stepped, constant and empty curves all run through one loop.
TEST(AnimationCurveRecord, EvaluatesHermiteBetweenKeysAndClampsOutside)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Keys list time, value, in tangent and out tangent. A slope of 0.01 equals the rise of 1 over
    // 100, so the Hermite form becomes a straight line and t = 25 gives 0.25.
    const AnimationCurve linear{{{0, 0, 0.01f, 0.01f}, {100, 1, 0.01f, 0.01f}}};
    // With both tangents zero only the h01 term adds to the start value of 0: halfway, 3 * 0.25 -
    // 2 * 0.125 = 0.5, times the rise of 10 gives 5.
    const AnimationCurve flat{{{0, 0, 0, 0}, {10, 10, 0, 0}}};
    const AnimationCurve step{{{0, 2, 0, inf}, {10, 8, 0, 0}}};
    const AnimationCurve single{{{5, 3, 1, 1}}};
    const AnimationCurve empty;
    struct Case {
        const char* what;
        // Held by reference, so the curves above must outlive the table.
        const AnimationCurve& curve;
        float t;
        float expected;
    };
    const Case cases[] = {
        {"linear middle", linear, 20, 0.2f},
        {"linear quarter", linear, 25, 0.25f},
        {"before the first key", linear, -5, 0.0f},
        {"after the last key", linear, 500, 1.0f},
        {"flat tangents ease: half way is half", flat, 5, 5.0f},
        {"flat tangents ease: 0.25 in", flat, 2.5f, 1.5625f},  // h01(0.25) = 0.15625
        {"infinite tangent holds the left key", step, 9, 2.0f},
        {"one key is a constant", single, 100, 3.0f},
        {"no key gives 0", empty, 1, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5) << c.what;
    }
}

TEST(AnimationCurveRecord, EvaluatesLikeTheEngineCurve)
{
    // The middle key has different in and out tangents, so swapping the two while copying would
    // change the samples on either side of t = 60.
    const AnimationCurve record{{{1, 10, 0, 0}, {60, 900, 1.5f, 0}, {80, 1000, 0, 0}}};
    engine::AnimationCurve engineCurve;
    for (const Keyframe& key : record.keys) {
        engineCurve.keys.push_back({key.time, key.value, key.inTangent, key.outTangent});
    }
    for (float t : {-5.0f, 1.0f, 2.5f, 30.0f, 59.9f, 60.0f, 70.0f, 80.0f, 200.0f}) {
        // Exact equality is intended: the record must give the very same float as the engine
        // curve, not merely a close one.
        EXPECT_EQ(record.Evaluate(t), engineCurve.Evaluate(t)) << t;
    }
    EXPECT_EQ(record.Evaluate(0.0f), 10.0f);
    EXPECT_EQ(record.Evaluate(500.0f), 1000.0f);
    EXPECT_EQ(AnimationCurve{}.Evaluate(3.0f), 0.0f);
}

}  // namespace
}  // namespace Valdrenn
