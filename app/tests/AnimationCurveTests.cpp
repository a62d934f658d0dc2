#include <gtest/gtest.h>

#include "app/AnimationCurve.h"

namespace Valdrenn {
namespace {

// The design-data record evaluates through the engine's one curve rule.
TEST(AnimationCurveRecord, EvaluatesLikeTheEngineCurve)
{
    const AnimationCurve record{{{1, 10, 0, 0}, {60, 900, 1.5f, 0}, {80, 1000, 0, 0}}};
    engine::AnimationCurve engineCurve;
    for (const Keyframe& key : record.keys) {
        engineCurve.keys.push_back({key.time, key.value, key.inTangent, key.outTangent});
    }
    for (float t : {-5.0f, 1.0f, 2.5f, 30.0f, 59.9f, 60.0f, 70.0f, 80.0f, 200.0f}) {
        EXPECT_EQ(record.Evaluate(t), engineCurve.Evaluate(t)) << t;
    }
    EXPECT_EQ(record.Evaluate(0.0f), 10.0f);
    EXPECT_EQ(record.Evaluate(500.0f), 1000.0f);
    EXPECT_EQ(AnimationCurve{}.Evaluate(3.0f), 0.0f);
}

} // namespace
} // namespace Valdrenn
