/*
 * Checks the recording components by moving a ScopedEngine's game clock with Step and reading back
 * their logs, flags and counters. The audio, text and impulse logs are static, so the tests that
 * count their entries clear them first. LogCapture is opened just before the calls that should be
 * refused, which keeps earlier messages out of the check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/media/Audio.h"
#include "platform/media/Cameras.h"
#include "platform/media/Feedback.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Renderers.h"
#include "platform/media/PlayableDirector.h"

using namespace engine;

namespace {

TEST(AudioSource, RecordsPlaysAndFinishesAfterTheClipLength)
{
    ScopedEngine engine;
    AudioSource::ClearLog();
    auto* source = GameObject::Create("Gun")->AddComponent<AudioSource>();
    const auto shot = AudioClip::Make("shot", 0.5f);
    source->clip = Ref<AudioClip>(shot.get());
    source->SetPitch(2.0f);
    source->SetVolume(3.0f); // clamped
    engine.Step(0.1);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    engine.Step(0.2);
    EXPECT_TRUE(source->isPlaying()); // 0.5 s at pitch 2 lasts 0.25 s
    engine.Step(0.1);
    EXPECT_FALSE(source->isPlaying());
    const auto reload = AudioClip::Make("reload", 1.0f);
    source->PlayOneShot(reload.get(), 0.5f);
    source->loop = true;
    // A looping play has no end, so ten seconds into a 0.5 s clip it still reads as playing, and
    // its logged finishTime is infinite.
    source->Play();
    engine.Step(10.0);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    // Three entries in call order: the pitched shot, the one-shot reload and the looping shot.
    ASSERT_EQ(AudioSource::log().size(), 3u);
    const AudioPlay& first = AudioSource::log()[0];
    EXPECT_EQ(first.clipId, "shot");
    EXPECT_EQ(first.source, "Gun");
    EXPECT_FLOAT_EQ(first.volume, 1.0f);
    EXPECT_NEAR(first.finishTime - first.startTime, 0.25, 1e-9);
    EXPECT_TRUE(AudioSource::log()[1].oneShot);
    EXPECT_FLOAT_EQ(AudioSource::log()[1].volume, 0.5f);
    EXPECT_TRUE(std::isinf(AudioSource::log()[2].finishTime));
    LogCapture log;
    // A NaN pitch is refused with an error, so the earlier value of 2 stays.
    source->SetPitch(std::nanf(""));
    EXPECT_FLOAT_EQ(source->pitch(), 2.0f);
    EXPECT_TRUE(log.Contains(LogType::Error, "pitch"));
}

TEST(ParticleSystem, PlaysWithChildrenAndStopsAfterItsDuration)
{
    ScopedEngine engine;
    GameObject* root = GameObject::Create("Explosion");
    auto* parent = root->AddComponent<ParticleSystem>();
    auto* child = GameObject::Create("Sparks", root->transform())->AddComponent<ParticleSystem>();
    parent->duration = 0.5f;
    child->duration = 2.0f;
    // Counts the parent's stopped events, to show that its natural end raises one and the later
    // explicit Stop raises no second.
    int stops = 0;
    auto subscription = parent->stopped().Subscribe([&](ParticleSystem&) { ++stops; });
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    parent->Emit(12);
    // Two steps of 0.3 s pass the parent's 0.5 s but not the child's 2 s, so the parent ends
    // alone.
    engine.Step(0.3);
    EXPECT_TRUE(parent->isPlaying());
    engine.Step(0.3);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(child->isPlaying());
    parent->Stop(); // with children: the child stops; the parent already had
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(parent->emittedCount(), 12);
    EXPECT_EQ(child->playCount(), 1);
    LogCapture log;
    parent->Emit(-1);
    EXPECT_EQ(parent->emittedCount(), 12);
    EXPECT_TRUE(log.Contains(LogType::Error, "Emit"));
}

TEST(CameraBrain, HighestPriorityIsLiveAndChangesBlend)
{
    ScopedEngine engine;
    auto* brain = GameObject::Create("Main Camera")->AddComponent<CameraBrain>();
    brain->defaultBlend = 0.5f;
    auto* follow = GameObject::Create("Follow")->AddComponent<VirtualCamera>();
    auto* boss = GameObject::Create("Boss")->AddComponent<VirtualCamera>();
    boss->SetPriority(5);
    // follow is also the last one set, but 10 against 5 decides here; the activation order matters
    // only for equal priorities.
    follow->SetPriority(10);
    Transform* hero = GameObject::Create("Hero")->transform();
    follow->follow = Ref<Transform>(hero);
    // This first query makes follow live without a blend, as there was no earlier camera to blend
    // from. Without it the switch to boss would have no starting point.
    EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
    EXPECT_EQ(follow->follow.get(), hero);
    boss->SetPriority(20);
    // Whether the switch is first seen during this step or by the query below, it is recorded
    // once, hence the single blend.
    engine.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), boss);
    EXPECT_TRUE(brain->IsBlending());
    ASSERT_EQ(brain->blends().size(), 1u);
    EXPECT_EQ(brain->blends()[0].from.get(), follow);
    // 0.6 s is longer than the 0.5 s blend, so it is over, though its record stays in blends().
    engine.Step(0.6);
    EXPECT_FALSE(brain->IsBlending());
    // An inactive camera cannot be chosen, so follow wins again with 10 although boss still has
    // priority 20.
    boss->gameObject()->SetActive(false);
    EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
}

TEST(Recorders, TextsImpulsesFeedbacksIkAndLinesKeepWhatTheyWereAsked)
{
    ScopedEngine engine;
    FloatingText::ClearLog();
    ImpulseSource::ClearLog();
    // One step brings the frame counter to 1, the frame that the text's record must carry.
    engine.Step();
    FloatingText::Show("Crit", "1,234", {1, 2, 3});
    ASSERT_EQ(FloatingText::log().size(), 1u);
    EXPECT_EQ(FloatingText::log()[0].styleKey, "Crit");
    EXPECT_EQ(FloatingText::log()[0].frame, 1);

    GameObject* unit = GameObject::Create("Brute");
    // The overload that takes a single number sends the impulse downwards: a force of 2 becomes
    // (0, -2, 0).
    unit->AddComponent<ImpulseSource>()->GenerateImpulse(2.0f);
    ASSERT_EQ(ImpulseSource::log().size(), 1u);
    EXPECT_EQ(ImpulseSource::log()[0].velocity, glm::vec3(0, -2, 0));

    auto* feedback = unit->AddComponent<FeedbackPlayer>();
    feedback->duration = 0.3f;
    feedback->PlayFeedbacks();
    feedback->PlayFeedbacks({1, 0, 0}, 2.0f);
    EXPECT_TRUE(feedback->isPlaying());
    // Both plays began at the same game time, and 0.5 s is past the 0.3 s duration.
    engine.Step(0.5);
    EXPECT_FALSE(feedback->isPlaying());
    // A reset has its own counter and keeps the two plays and the last intensity.
    feedback->ResetFeedbacks();
    EXPECT_EQ(feedback->playCount(), 2);
    EXPECT_EQ(feedback->resetCount(), 1);
    EXPECT_FLOAT_EQ(feedback->lastIntensity(), 2.0f);

    auto* ik = unit->AddComponent<IKSolver>();
    GameObject* target = GameObject::Create("Target");
    ik->SetTarget("Aim", target->transform());
    // Weights are clamped to 0..1, so 1.5 is stored as 1.
    ik->SetWeight("Aim", 1.5f);
    EXPECT_FLOAT_EQ(ik->GetWeight("Aim"), 1.0f);
    EXPECT_EQ(ik->Goal("Aim")->target.get(), target->transform());
    Object::Destroy(target);
    // The goal is read after a step, so the check does not rely on Destroy acting at once.
    engine.Step();
    EXPECT_EQ(ik->Goal("Aim")->target.get(), nullptr); // reads as none once gone

    auto* line = unit->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {0, 0, 5});
    EXPECT_EQ(line->GetPosition(1), glm::vec3(0, 0, 5));
    LogCapture log;
    // Index 2 is one past the two points, and the text below has a NaN position. Each refusal logs
    // one error, which gives the count of 2.
    line->SetPosition(2, {0, 0, 0});
    FloatingText::Show("Crit", "nan", {std::nanf(""), 0, 0});
    EXPECT_EQ(FloatingText::log().size(), 1u);
    EXPECT_EQ(log.Count(LogType::Error), 2);
}

} // namespace

namespace {

TEST(PlayableDirector, PlaysForItsLengthOnGameTimeAndKeepsItsBindings)
{
    ScopedEngine engine;
    auto* director = GameObject::Create("Cutscene")->AddComponent<PlayableDirector>();
    director->duration = 0.5;
    director->outputs = {{"Camera", PlayableDirector::BindingType::CameraBrain, {}},
                         {"Hero", PlayableDirector::BindingType::Animator, {}}};
    auto* brain = GameObject::Create("Brain")->AddComponent<CameraBrain>();
    director->SetGenericBinding(0, brain);
    director->SetGenericBinding(7, brain);  // no such track: ignored
    EXPECT_EQ(director->outputs[0].binding.get(), brain);
    EXPECT_FALSE(director->outputs[1].binding);
    engine.Step(0.1);
    director->Play();
    EXPECT_TRUE(director->playing());
    engine.Step(0.25);
    EXPECT_TRUE(director->playing());
    EXPECT_NEAR(director->time(), 0.25, 1e-6);
    // Two steps of 0.25 s just reach the length of 0.5 s. Update stops as soon as the elapsed time
    // is no longer below the duration, so it need not be exceeded.
    engine.Step(0.25);
    EXPECT_FALSE(director->playing()) << "stops at its end";
    EXPECT_NEAR(director->time(), 0.5, 1e-6) << "held at its length";
    director->duration = 0.0;
    // The play is counted even though it ends in the next step, which makes two in all.
    director->Play();
    engine.Step(0.1);
    EXPECT_FALSE(director->playing()) << "an empty timeline ends in the next frame";
    EXPECT_EQ(director->playCount(), 2);
}

}  // namespace
