/*
 * Checks the engine's rotation, vector, scalar, random, noise and curve functions, and its
 * fixed-step loop, against values worked out by hand. Most tests call stateless functions directly
 * or from a table. Where bad input must be refused, a LogCapture is opened before the call, so
 * that the returned fallback and the logged error can both be checked. The random tests change a
 * generator shared by the process, and the fixed-step test is the one that needs a running engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Engine.h"

using namespace engine;

namespace {

// Compares axis by axis, so a failure names the component. The tolerance is absolute and suits
// vectors of about unit length, where a quarter turn leaves tiny residues instead of exact zeros.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Mathf, EulerRotationsFollowTheLeftHandedYUpConvention)
{
    struct Case {
        glm::vec3 euler;
        glm::vec3 input;
        glm::vec3 expected;
    };
    // The rows with two angles pin the order. For {90, 90, 0}, pitch first sends forward to down
    // and the yaw leaves it there; yaw first would end at right.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},   // yaw right turns +z into +x
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        {{90, 0, 0}, Vector3::forward, Vector3::down},    // pitch 90 looks down
        {{0, 0, 90}, Vector3::right, Vector3::up},        // roll 90 lifts +x to +y
        {{90, 90, 0}, Vector3::forward, Vector3::down},   // z, then x, then y
        {{0, 90, 90}, Vector3::right, Vector3::up},
        {{90, 0, 90}, Vector3::right, Vector3::forward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectVec(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Mathf, LookRotationAndAnglesAgreeWithTheEulerConvention)
{
    ExpectVec(Quaternion::LookRotation(Vector3::right) * Vector3::forward, Vector3::right);
    ExpectVec(Quaternion::EulerAngles(Quaternion::LookRotation(Vector3::right)), {0, 90, 0}, 1e-3f);
    // A half turn about x would also face -z but would flip up to down, so this demands the turn
    // about y.
    ExpectVec(Quaternion::LookRotation({0, 0, -1}) * Vector3::up, Vector3::up);
    // Up parallel to forward still gives a rotation that looks that way.
    ExpectVec(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
    {
        // A zero vector has no direction, so the call falls back to identity and logs an error.
        LogCapture log;
        EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
        EXPECT_TRUE(log.Contains(LogType::Error, "LookRotation"));
    }
    // The sign follows yaw: turning from forward to right about up is positive.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, {1, 0, 1}), 45.0f, 1e-3f);
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::forward), 0.0f);
    const glm::quat from = Quaternion::identity, to = Quaternion::Euler(0, 90, 0);
    // The turns are 90 degrees apart. A limit of 30 stops 30 degrees along, while a limit of 120
    // stops at the target without overshooting.
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30.0f)), 30.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(to, Quaternion::RotateTowards(from, to, 120.0f)), 0.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::Slerp(from, to, 0.5f)), 45.0f, 1e-2f);
}

TEST(Mathf, ScalarHelpersFollowTheEngineEdgeRules)
{
    struct Case {
        float value;
        int expected;
    };
    // Exact halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; other values go to
    // the nearest integer.
    for (const Case& c : {Case{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {1.5f, 2}, {1.4999f, 1}, {-0.6f, -1}}) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.expected) << c.value;
    }
    {
        LogCapture log;
        EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
        EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::infinity()), 0);
        EXPECT_EQ(log.Count(LogType::Error, "RoundToInt"), 2);
    }
    // A finite value too large for int saturates, unlike NaN and infinity, which give 0 with an
    // error.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());

    EXPECT_FLOAT_EQ(Mathf::Repeat(5.5f, 2.0f), 1.5f);
    // A negative input still lands in [0, length): -0.5 is raised by one length of 2 to 1.5.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    // The cycle is twice the length: 5 is 1 past a full cycle of 4, so it reads 1 on the way up,
    // while 3 reads 1 on the way back.
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // A half turn can be read either way; the positive one is expected.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // Equal ends would divide by zero; the result is 0 whatever the value.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 30.0f), 0.0f);
    // 1 + 1e-7f rounds to the float next to 1, so neighbouring floats must count as equal.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}

TEST(Mathf, VectorHelpers)
{
    ExpectVec(Vector3::ClampMagnitude({3, 4, 0}, 1.0f), {0.6f, 0.8f, 0});
    ExpectVec(Vector3::ClampMagnitude({0.3f, 0, 0}, 1.0f), {0.3f, 0, 0});
    ExpectVec(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::up), {1, 0, 3});
    // A zero normal defines no plane, so the vector comes back unchanged.
    ExpectVec(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::zero), {1, 2, 3});
    ExpectVec(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4.0f), {4, 0, 0});
    ExpectVec(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 4.0f), {1, 0, 0});
    // Direction and length are blended separately: halfway between forward and right, with length
    // (1 + 3) / 2 = 2.
    ExpectVec(Vector3::Slerp(Vector3::forward, Vector3::right * 3.0f, 0.5f),
        glm::normalize(glm::vec3(1, 0, 1)) * 2.0f);
    // A vector this short gives zero instead of a direction made of rounding noise.
    ExpectVec(Vector3::Normalize({1e-6f, 0, 0}), Vector3::zero);
    // SmoothDamp closes in without passing the target.
    float x = 0.0f, velocity = 0.0f;
    float previous = x;
    for (int i = 0; i < 200; ++i) {
        // The velocity is updated by the call and must be carried into the next one. 200 steps of
        // 1/60 s cover about 3.3 s, or eleven smoothing times.
        x = Mathf::SmoothDamp(x, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, previous);
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-2f);
}

TEST(Random, SeededDrawsReplayAndKeepTheEndRules)
{
    Random::InitState(1234);
    std::vector<float> first;
    for (int i = 0; i < 8; ++i) {
        first.push_back(Random::value());
    }
    Random::InitState(1234);
    for (float expected : first) {
        EXPECT_EQ(Random::value(), expected);
    }
    std::set<int> ups, downs;
    for (int i = 0; i < 2000; ++i) {
        // The integer upper end is excluded, so 0 is the only possible draw here; equal ends give
        // that end.
        EXPECT_EQ(Random::Range(0, 1), 0);
        EXPECT_EQ(Random::Range(5, 5), 5);
        // With 2000 draws from three values, a missing value is practically impossible, so the set
        // comparisons below check both which values occur and which end is left out.
        ups.insert(Random::Range(2, 5));
        downs.insert(Random::Range(5, 2));
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        // Unlike the integer form, the float range may return its upper end.
        ASSERT_LE(f, 1.0f);
        ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.0f + 1e-6f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
        ASSERT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-5f);
    }
    EXPECT_EQ(ups, (std::set<int>{2, 3, 4}));   // upper end excluded
    EXPECT_EQ(downs, (std::set<int>{3, 4, 5})); // reversed: lower end excluded
    LogCapture log;
    // An infinite end gives no usable span, so the lower end is returned and an error logged.
    EXPECT_EQ(Random::Range(1.0f, std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_TRUE(log.Contains(LogType::Error, "Range"));
}

TEST(Random, InjectedSourceDrivesEveryHelper)
{
    class Fixed : public IRandomSource {
    public:
        // The largest 32-bit value drives each helper to its top result: 1 for value(), the last
        // allowed integer, and the upper end of a float range.
        std::uint32_t NextUInt() override { return 0xFFFFFFFFu; }
    };
    Random::SetSource(std::make_shared<Fixed>());
    EXPECT_EQ(Random::value(), 1.0f);
    EXPECT_EQ(Random::Range(0, 10), 9);
    EXPECT_EQ(Random::Range(2.0f, 4.0f), 4.0f);
    // The source is shared, so the fixed one must not stay in place for later tests.
    Random::SetSource(nullptr);
}

TEST(Mathf, PerlinNoiseIsFixedAndBounded)
{
    // Gradient noise is zero at whole coordinates, which maps to the middle of the 0 to 1 range.
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3.0f, 7.0f), 0.5f);
    const float sample = Mathf::PerlinNoise(1.37f, 2.71f);
    EXPECT_EQ(Mathf::PerlinNoise(1.37f, 2.71f), sample);
    bool varied = false;
    for (int i = 0; i < 500; ++i) {
        const float v = Mathf::PerlinNoise(i * 0.173f, i * 0.311f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // A function that returned 0.5 throughout would pass the bounds, so at least one sample
        // must move clearly away from it.
        varied = varied || std::abs(v - 0.5f) > 0.1f;
    }
    EXPECT_TRUE(varied);
}

TEST(AnimationCurve, HermiteMatchesHandComputedPoints)
{
    struct Case {
        std::vector<Keyframe> keys;
        float time;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Keys are time, value, in tangent, out tangent. At time 0.5, s is 0.25 and tangents scale by
    // dt = 2: 0.140625 * 2 * 2 + 0.15625 * 1 - 0.046875 * 2 * -1 = 0.8125.
    const std::vector<Keyframe> tangents{{0, 0, 0, 2}, {2, 1, -1, 0}};
    const Case cases[] = {
        {AnimationCurve::Linear(0, 0, 4, 8).keys, 1.0f, 2.0f},  // linear keys stay on the line
        {AnimationCurve::Linear(0, 0, 4, 8).keys, 3.0f, 6.0f},
        {{{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.5f, 0.5f},              // flat tangents: smooth step
        {{{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},
        {tangents, 0.5f, 0.8125f},                                // s = 0.25 with dt = 2
        {tangents, 1.0f, 1.25f},                                  // s = 0.5
        {tangents, -3.0f, 0.0f},                                  // clamped before
        {tangents, 9.0f, 1.0f},                                   // clamped after
        {{{5, 7, 1, 1}}, -100.0f, 7.0f},                          // one key: constant
        {{{5, 7, 1, 1}}, 100.0f, 7.0f},
        {{}, 1.0f, 0.0f},
        {{{0, 3, 0, inf}, {1, 9, 0, 0}}, 0.99f, 3.0f},            // infinite tangent: step
        {{{0, 0, 0, 0}, {1, 1, 0, 0}, {3, 5, 2, 0}}, 2.0f, 2.5f}, // the right segment of three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.time << " keys " << c.keys.size());
        EXPECT_NEAR(EvaluateCurve(c.keys, c.time), c.expected, 1e-5f);
    }
    EXPECT_EQ(EvaluateCurve(tangents, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(FixedStep, FixedUpdateRunsOncePerFixedStepOfGameTime)
{
    class Counter : public Component {
    public:
        int fixed = 0;
        float seenDelta = 0.0f;
        void FixedUpdate() override
        {
            ++fixed;
            // Read inside FixedUpdate, this must be the fixed step and not the frame's own delta.
            seenDelta = Time::deltaTime();
        }
    };
    ScopedEngine engine;
    Time::SetFixedDeltaTime(0.02f);
    auto* counter = GameObject::Create("Counter")->AddComponent<Counter>();
    engine.Step(); // Start runs; 1/60 s is less than one step
    // Six frames of 1/60 s make 0.1 s, which holds five steps of 0.02 s.
    engine.StepFrames(5);  // 0.1 s in all
    EXPECT_EQ(counter->fixed, 5);
    EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
    engine.Step(0.1);
    EXPECT_EQ(counter->fixed, 10);
    // 100 s would need 5000 steps; the cap keeps one slow frame from causing ever slower ones.
    engine.Step(100.0); // a long stall runs a bounded number of steps
    EXPECT_EQ(counter->fixed, 10 + kMaxFixedStepsPerFrame);
    LogCapture log;
    // A step of zero would never use up the elapsed time, so it is refused and the old value
    // stays.
    Time::SetFixedDeltaTime(0.0f);
    EXPECT_TRUE(log.Contains(LogType::Error, "fixedDeltaTime"));
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

} // namespace
