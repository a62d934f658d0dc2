/*
 * Drives the mixer without rendering, mostly by calling Evaluate with hand-picked steps, and
 * checks which events fire, how weights fade and how bad input is refused. The fixture subscribes
 * to the component's clip event and writes each firing as "clip:function:int" into one list, so a
 * single comparison covers both order and count. Time adds up over the Evaluate calls of a test,
 * so an expectation depends on the steps before it. The last test needs no engine and checks a
 * clip on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/animation/Animancer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"

using namespace engine;

namespace {

// Clips as a unit's asset data carries them.
AnimationClipPtr AttackClip()
{
    // The two projectile events share a name, so their int parameters 1 and 2 are what tells them
    // apart in the fired list.
    return std::make_shared<AnimationClip>("Attack", 1.0f, false,
        std::vector<AnimationEvent>{{0.3f, "AnimationFireProjectile", "Bullet", 0.0f, 1},
            {0.5f, "AnimationFireProjectile", "Bullet", 0.0f, 2}, {0.9f, "AnimationEndTime", "", 0.0f, 0}});
}

AnimationClipPtr RunClip()
{
    // One event sits exactly at 0, so it must fire on the first advance and again at each wrap,
    // where it coincides with the loop's end.
    return std::make_shared<AnimationClip>("Run", 1.0f, true,
        std::vector<AnimationEvent>{{0.0f, "Step", "left", 0.0f, 0}, {0.9f, "AnimationClipDrop", "", 0.5f, 0}});
}

class Mixer : public ::testing::Test {
protected:
    Mixer()
    {
        mixer = GameObject::Create("Unit")->AddComponent<AnimancerComponent>();
        subscription = mixer->clipEvent().Subscribe([this](const AnimationEvent& e, AnimancerState& state) {
            fired.push_back(state.clip()->name() + ":" + e.functionName + ":" + std::to_string(e.intParameter));
        });
    }
    // Declared first so that the engine exists before the constructor body makes the unit, and is
    // destroyed last, after the subscription to the unit's component has gone.
    ScopedEngine engine;
    AnimancerComponent* mixer;
    EventSubscription subscription;
    std::vector<std::string> fired;
};

TEST_F(Mixer, ClipEventsFireInOrderOverFrameBoundaries)
{
    auto clip = AttackClip();
    auto state = mixer->Play(clip);
    int ends = 0;
    state->onEnd = [&] { ++ends; };
    mixer->Evaluate(0.25f);
    EXPECT_TRUE(fired.empty());
    mixer->Evaluate(0.1f); // 0.25 -> 0.35 crosses 0.3
    EXPECT_EQ(fired, (std::vector<std::string>{"Attack:AnimationFireProjectile:1"}));
    // 0.35 -> 0.95 crosses 0.5 and 0.9 but not the end at 1.0, so onEnd stays silent until the
    // next step.
    mixer->Evaluate(0.6f); // two events in one frame, in time order
    EXPECT_EQ(fired, (std::vector<std::string>{"Attack:AnimationFireProjectile:1", "Attack:AnimationFireProjectile:2",
                         "Attack:AnimationEndTime:0"}));
    EXPECT_EQ(ends, 0);
    mixer->Evaluate(0.1f);
    EXPECT_EQ(ends, 1);
    // 0.25 + 0.1 + 0.6 + 0.1 = 1.05 s on a clip of 1 s: time runs on past the end and is not
    // clamped to 1.
    EXPECT_NEAR(state->normalizedTime(), 1.05f, 1e-5f);
    mixer->Evaluate(1.0f); // past the end of a clip that does not loop: nothing more
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(ends, 1);
}

TEST_F(Mixer, LoopingClipRepeatsItsEventsIncludingSeveralLoopsInOneFrame)
{
    auto state = mixer->Play(RunClip());
    int ends = 0;
    state->onEnd = [&] { ++ends; };
    mixer->Evaluate(0.8f); // the start event fires at once
    EXPECT_EQ(fired, (std::vector<std::string>{"Run:Step:0"}));
    fired.clear();
    mixer->Evaluate(0.3f); // 0.8 -> 1.1: drop at 0.9, step at 1.0
    EXPECT_EQ(fired, (std::vector<std::string>{"Run:AnimationClipDrop:0", "Run:Step:0"}));
    EXPECT_EQ(ends, 1);
    fired.clear();
    // The step crosses 1.9, 2.0, 2.9 and 3.0, and passing the ends at 2 and 3 takes the count from
    // 1 to 3.
    mixer->Evaluate(2.0f); // 1.1 -> 3.1: two more loops
    EXPECT_EQ(fired, (std::vector<std::string>{"Run:AnimationClipDrop:0", "Run:Step:0", "Run:AnimationClipDrop:0",
                         "Run:Step:0"}));
    EXPECT_EQ(ends, 3);
}

TEST_F(Mixer, CrossFadeWeightsAtTheMidpointAndAfter)
{
    auto run = RunClip(), attack = AttackClip();
    auto runState = mixer->Play(run);
    mixer->Evaluate(0.1f);
    // At fixed speed a 0.2 s fade moves 1 / 0.2 = 5 per second, so 0.1 s shifts both weights by
    // 0.5, one up and one down.
    auto attackState = mixer->Play(attack, 0.2f);
    EXPECT_EQ(mixer->Layers(0).CurrentState(), attackState);
    mixer->Evaluate(0.1f);
    EXPECT_NEAR(runState->weight(), 0.5f, 1e-5f);
    EXPECT_NEAR(attackState->weight(), 0.5f, 1e-5f);
    EXPECT_TRUE(runState->isPlaying());
    mixer->Evaluate(0.1f);
    EXPECT_NEAR(runState->weight(), 0.0f, 1e-6f);
    EXPECT_FALSE(runState->isPlaying()); // faded out: stopped
    EXPECT_NEAR(attackState->weight(), 1.0f, 1e-6f);

    // Fixed duration: a state at 0.5 fades to 0 in exactly the fade time.
    auto back = mixer->Play(run, 0.4f, FadeMode::FixedDuration);
    // Half of the 0.4 s fade: one weight has gone from 0 to 0.5 and the other from 1 to 0.5.
    mixer->Evaluate(0.2f);
    EXPECT_NEAR(back->weight(), 0.5f, 1e-5f);
    EXPECT_NEAR(attackState->weight(), 0.5f, 1e-5f);

    // Layer weight scales what blends; layers play independently.
    AnimancerLayer& upper = mixer->Layers(1);
    upper.mask = "UpperBody";
    upper.SetWeight(0.5f);
    // The same clip gets a separate state on this layer. Its weight 1 times the layer's 0.5 gives
    // 0.5, and layer 0 plays on because Play stops only states of its own layer.
    auto shot = upper.Play(attack);
    EXPECT_NEAR(shot->effectiveWeight(), 0.5f, 1e-6f);
    EXPECT_TRUE(back->isPlaying());
    mixer->Stop();
    EXPECT_FALSE(mixer->IsPlaying(attack));
    EXPECT_FALSE(mixer->IsPlaying(run));
}

TEST_F(Mixer, LinearMixerBlendsTheTwoNearestChildren)
{
    auto idle = std::make_shared<AnimationClip>("Idle", 2.0f, true);
    auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
    auto run = RunClip();
    // The pairs are given out of order on purpose; the children must come back sorted by threshold
    // as idle 0, walk 1, run 2.
    auto state = mixer->Layers(0).CreateLinearMixer({{run, 2.0f}, {idle, 0.0f}, {walk, 1.0f}});
    ASSERT_NE(state, nullptr);
    // 1.5 lies halfway between walk at 1 and run at 2, so each weighs 0.5 and idle nothing. The
    // length is then 0.5 × 1 + 0.5 × 1 = 1 s; idle's 2 s do not count.
    state->SetParameter(1.5f);
    ASSERT_EQ(state->children().size(), 3u);
    EXPECT_EQ(state->children()[0].clip, idle);
    EXPECT_FLOAT_EQ(state->children()[0].weight, 0.0f);
    EXPECT_FLOAT_EQ(state->children()[1].weight, 0.5f);
    EXPECT_FLOAT_EQ(state->children()[2].weight, 0.5f);
    EXPECT_FLOAT_EQ(state->length(), 1.0f);
    // A parameter beyond the last threshold is clamped, which leaves run as the only child with
    // weight.
    state->SetParameter(9.0f);
    EXPECT_FLOAT_EQ(state->children()[2].weight, 1.0f);
    mixer->Layers(0).Play(state, 0.0f);
    mixer->Evaluate(0.95f);
    // Only the child with weight fires (the state names the mixer's first clip).
    EXPECT_EQ(fired, (std::vector<std::string>{"Idle:Step:0", "Idle:AnimationClipDrop:0"}));
}

TEST_F(Mixer, UpdateFollowsGameTimeAndBadInputIsRefused)
{
    auto state = mixer->Play(AttackClip());
    engine.Step(0.2);
    engine.Step(0.2);
    EXPECT_EQ(fired, (std::vector<std::string>{"Attack:AnimationFireProjectile:1"}));
    mixer->SetSpeed(2.0f);
    engine.Step(0.1); // 0.4 -> 0.6
    EXPECT_EQ(fired.size(), 2u);
    // Captures the four errors expected below, one for each refused call: null clip, negative
    // speed, NaN step and NaN weight. The speed must still be 2 afterwards.
    LogCapture log;
    EXPECT_EQ(mixer->Play(nullptr), nullptr);
    mixer->SetSpeed(-1.0f);
    mixer->Evaluate(std::nanf(""));
    state->SetWeight(std::nanf(""));
    EXPECT_EQ(log.Count(LogType::Error), 4);
    EXPECT_FLOAT_EQ(mixer->speed(), 2.0f);
    // An event a hook destroys the unit on does not fire into a gone mixer.
    mixer->clipEvent().AddListener([this](const AnimationEvent&, AnimancerState&) {
        Object::DestroyImmediate(mixer->gameObject());
    });
    auto clip = AttackClip();
    mixer->Play(clip);
    // At speed 2 this covers 2 s and would cross all three events, but the listener destroys the
    // unit on the first, so the one at 0.9 must not arrive.
    mixer->Evaluate(1.0f);
    EXPECT_EQ(std::count_if(fired.begin(), fired.end(), [](const std::string& f) { return f.find("AnimationEndTime") != std::string::npos; }), 0);
    // The component went with its unit, so the pointer must not be used again.
    mixer = nullptr;
}

TEST(AnimationClip, EventsOutsideTheClipAreDroppedWithAWarning)
{
    LogCapture log;
    // The event at 0.7 lies beyond the 0.5 s length and is dropped; the other two come in reverse
    // order and are sorted to A, B.
    AnimationClip clip("Short", 0.5f, false, {{0.7f, "Late", "", 0, 0}, {0.2f, "B", "", 0, 0}, {0.1f, "A", "", 0, 0}});
    ASSERT_EQ(clip.events().size(), 2u);
    EXPECT_EQ(clip.events()[0].functionName, "A");
    EXPECT_TRUE(log.Contains(LogType::Warning, "Late"));
    AnimationClip broken("Broken", std::nanf(""), true);
    EXPECT_EQ(broken.length(), 0.0f);
}

} // namespace
