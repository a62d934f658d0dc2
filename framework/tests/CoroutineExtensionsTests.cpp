/*
 * Drives the tween, text and batch routines frame by frame in a scoped test engine and checks what
 * the targets show on the way and at the end. The fixture starts a routine on a host component,
 * steps frames of fixed length and asks whether the routine still runs. Checks made before any
 * frame is stepped cover what a routine does inside the start call itself. Several tests also pin
 * down when a continuation runs and what happens with missing, destroyed or unsuitable targets.
 */
#include "framework/CoroutineExtensions.h"
#include "framework/LerpValueHelper.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"

namespace VelkoCore {
namespace {

using engine::Routine;
namespace ui = engine::ui;

// Has no behaviour of its own; it gives the tests a component on which to start routines.
class Host : public engine::Component {};

// Frames of 0.1 s; a tween of 0.5 s ends in about five frames.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() : host(engine::GameObject::Create("Host")->AddComponent<Host>()) {}
    // Keeps the latest handle only, so Running() says nothing about a routine started earlier or
    // directly on the host.
    void Run(Routine routine) { handle = host->StartCoroutine(std::move(routine)); }
    void Frames(int n) { engine.StepFrames(n, 0.1); }
    bool Running() const { return handle.running(); }
    template <class T>
    T* Make(const char* name)
    {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }

    // Must stay declared before `host`: members are initialised in declaration order, and the host
    // object is created in the constructor's initialiser list.
    engine::ScopedEngine engine;
    Host* host;
    engine::Coroutine handle;
};

TEST_F(TweenTest, FadeShowsTheStartValueFirstAndEndsOnTheTargetThenTheContinuation)
{
    auto* image = Make<ui::Image>("Image");
    bool thenRan = false;
    Run(CoroutineExtensions::Fade(image, 1.0f, 0.0f, 0.5f, [&]() -> Routine {
        thenRan = true;
        return Routine();
    }));
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
    Frames(2);
    // Two frames are 0.2 s of 0.5 s, so the alpha is 1 - 0.2 / 0.5 = 0.6.
    EXPECT_NEAR(image->color().a, 0.6f, 1e-4f);
    EXPECT_FALSE(thenRan);
    Frames(5);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    EXPECT_TRUE(thenRan);
    EXPECT_FALSE(Running());
    EXPECT_FLOAT_EQ(image->color().r, 1.0f) << "only the alpha changes";
}

TEST_F(TweenTest, AFadeOfZeroDurationSetsTheTargetAndRunsTheContinuationAtOnce)
{
    auto* group = Make<ui::CanvasGroup>("Group");
    bool thenRan = false;
    // This overload takes no start value: 0.25 is the target and 0.0 the duration.
    Run(CoroutineExtensions::Fade(group, 0.25f, 0.0f, [&]() -> Routine {
        thenRan = true;
        return Routine();
    }));
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    EXPECT_TRUE(thenRan);
}

TEST_F(TweenTest, FadeInBlocksInputUntilAfterItsContinuation)
{
    auto* group = Make<ui::CanvasGroup>("Group");
    // Starts as the opposite of the expected value, so the check below also fails if the
    // continuation never runs.
    bool interactableInThen = true;
    Run(CoroutineExtensions::FadeIn(group, 0.3f, [&]() -> Routine {
        interactableInThen = group->interactable;
        return Routine();
    }));
    EXPECT_FALSE(group->interactable);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FALSE(interactableInThen);
    EXPECT_TRUE(group->interactable);
}

TEST_F(TweenTest, ScaleEndsWithoutItsContinuationWhenItsObjectIsDestroyed)
{
    auto* image = Make<ui::Image>("Image");
    bool thenRan = false;
    Run(CoroutineExtensions::Scale(image, glm::vec3(2.0f), 0.5f, [&]() -> Routine {
        thenRan = true;
        return Routine();
    }));
    Frames(2);
    EXPECT_GT(image->transform()->localScale().x, 1.0f);
    // Destroyed 0.2 s into a 0.5 s tween; the six frames after it would have been enough to finish
    // and run the continuation.
    engine::Object::Destroy(image->gameObject());
    Frames(6);
    EXPECT_FALSE(thenRan);
    EXPECT_FALSE(Running());

    bool missingThen = false;
    // The cast gives the null pointer a type for overload resolution. No frame is stepped before
    // the check, so the continuation must run within the start call.
    Run(CoroutineExtensions::Scale(static_cast<engine::Transform*>(nullptr), glm::vec3(2.0f), 0.5f, [&]() -> Routine {
        missingThen = true;
        return Routine();
    }));
    EXPECT_TRUE(missingThen) << "a missing transform still runs the continuation";
}

TEST_F(TweenTest, PositionMovesOnUnscaledTimeWhileColourWaitsForGameTime)
{
    // With a scale of zero game time stands still, which separates tweens on unscaled time from
    // those on game time.
    engine::Time::SetTimeScale(0.0f);
    auto* moving = Make<ui::RectTransform>("Moving");
    auto* image = Make<ui::Image>("Tinted");
    Run(CoroutineExtensions::LerpPosition(moving, 0.5f, glm::vec3(0.0f), glm::vec3(10.0f, 0.0f, 0.0f)));
    // Started on the host directly because `handle` already holds the movement, and both are
    // checked separately.
    engine::Coroutine colour = host->StartCoroutine(
        CoroutineExtensions::LerpColor(image, 0.5f, ui::Color{1, 1, 1, 1}, ui::Color{0, 0, 0, 1}));
    Frames(3);
    EXPECT_GT(moving->transform()->position().x, 0.0f);
    EXPECT_FLOAT_EQ(image->color().r, 1.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(moving->transform()->position().x, 10.0f);
    EXPECT_FALSE(Running());
    EXPECT_TRUE(colour.running());
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, PingPongReturnsToTheStart)
{
    auto* image = Make<ui::Image>("Tinted");
    // The duration covers one leg: after 0.3 s the colour is near its far end, and the six later
    // frames leave 0.6 s for the 0.3 s return.
    Run(CoroutineExtensions::LerpColor(image, 0.3f, ui::Color{1, 1, 1, 1}, ui::Color{0, 0, 0, 1}, true));
    Frames(3);
    EXPECT_LT(image->color().r, 0.5f);
    Frames(6);
    EXPECT_EQ(image->color(), (ui::Color{1, 1, 1, 1}));
    EXPECT_FALSE(Running());
}

TEST_F(TweenTest, RotateEulerEvaluatesTheCurveAtTheRemainingFraction)
{
    auto* target = Make<ui::RectTransform>("Turning")->transform();
    std::vector<float> asked;
    Run(CoroutineExtensions::RotateEuler(target, glm::vec3(0, 0, 90), false, 0.4f, [&](float r) {
        asked.push_back(r);
        return r;
    }));
    Frames(6);
    // Has to stop the test when it fails, because front() on an empty vector is undefined.
    ASSERT_FALSE(asked.empty());
    EXPECT_FLOAT_EQ(asked.front(), 1.0f);
    for (std::size_t i = 1; i < asked.size(); ++i) {
        EXPECT_LT(asked[i], asked[i - 1]);
    }
    EXPECT_NEAR(target->localEulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(TweenTest, CountingTextsStartFromTheLastFinishedCount)
{
    auto* text = Make<ui::MeshText>("Counter");
    Run(CoroutineExtensions::TextLerpValue(text, 0.5f, 100, "x"));
    Frames(3);
    // Drops the "x" prefix, since stoi throws on text that does not start with a number.
    const int midway = std::stoi(text->text().substr(1));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 100);
    Frames(6);
    EXPECT_EQ(text->text(), "x100") << "prefix, number, nothing after";

    // The first count left 100 behind as the last value, so this one runs from 100 down to 50 and
    // not up from zero.
    Run(CoroutineExtensions::TextLerpValue(text, 0.5f, 50));
    Frames(2);
    EXPECT_GE(std::stoi(text->text()), 50);
    EXPECT_LE(std::stoi(text->text()), 100) << "counts down from the previous target";
    Frames(6);
    EXPECT_EQ(text->text(), "50");

    Run(CoroutineExtensions::TextLerpValue(text, 0.5f, 2.5f, 2, " s"));
    EXPECT_EQ(text->text(), "2.50 s") << "another kind of value: set at once";
    EXPECT_FALSE(Running());
    // any_cast throws when the stored type differs, so this also proves that the earlier int was
    // replaced by a float.
    EXPECT_FLOAT_EQ(std::any_cast<float>(text->GetComponent<LerpValueHelper>()->LastValue), 2.5f);
}

TEST_F(TweenTest, VectorCountUsesTheCallersText)
{
    auto* text = Make<ui::Text>("Pair");
    Run(CoroutineExtensions::TextLerpValue(text, 0.2f, glm::vec2(4, 8),
        [](glm::vec2 v) { return fmt::format("{:.0f}/{:.0f}", v.x, v.y); }, "!"));
    Frames(5);
    EXPECT_EQ(text->text(), "4/8!");
}

TEST_F(TweenTest, TextsEndAtOnceOnNonTextTargets)
{
    auto* image = Make<ui::Image>("NotText");
    Run(CoroutineExtensions::TextScrollValue(image, "abc", 0.1f));
    EXPECT_FALSE(Running());
    // The target is turned down before a helper component is added to it.
    EXPECT_EQ(image->GetComponent<LerpValueHelper>(), nullptr);
}

TEST_F(TweenTest, TextScrollTypesOneCharacterPerWait)
{
    auto* text = Make<ui::Text>("Typing");
    text->SetText("old");
    // The "é" takes two bytes in UTF-8, so the steps below show that whole characters are typed,
    // not bytes. The wait of 0.05 s is shorter than a frame, yet one frame adds one character.
    Run(CoroutineExtensions::TextScrollValue(text, "héy", 0.05f));
    EXPECT_EQ(text->text(), "h");
    Frames(1);
    EXPECT_EQ(text->text(), "hé");
    Frames(3);
    EXPECT_EQ(text->text(), "héy");
    EXPECT_FALSE(Running());
}

TEST_F(TweenTest, ASecondProgressFillReplacesTheFirstFromTheFillShown)
{
    auto* bar = Make<ui::Image>("Bar");
    bar->SetFillAmount(0.0f);
    // Not passed to Run(): the call starts its own routine and leaves the handle in the helper
    // component on the bar.
    CoroutineExtensions::ProgressBarLerpValue(bar, 0.5f, 1.0f);
    Frames(3);
    const float shown = bar->fillAmount();
    EXPECT_GT(shown, 0.0f);
    // Copied before the second call so that the first routine can still be checked once the helper
    // refers to the new one.
    engine::Coroutine first = bar->GetComponent<LerpValueHelper>()->LastCoroutine;
    CoroutineExtensions::ProgressBarLerpValue(bar, 0.5f, 0.0f);
    EXPECT_FALSE(first.running());
    Frames(1);
    // The new fill starts from the amount shown; had the first routine gone on, the bar would have
    // risen above it.
    EXPECT_LE(bar->fillAmount(), shown);
    Frames(6);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
}

TEST_F(TweenTest, ScaleTextChangesTheTextAtThePeak)
{
    auto* text = Make<ui::MeshText>("Pop");
    text->SetText("1");
    // Growing and shrinking take 0.2 s each. After one frame the text is still growing with its
    // old content; after four the peak has passed and the new content shows.
    Run(CoroutineExtensions::ScaleText(text, "2", glm::vec3(1.5f), glm::vec3(1.0f), 0.2f, 0.2f));
    Frames(1);
    EXPECT_EQ(text->text(), "1");
    Frames(3);
    EXPECT_EQ(text->text(), "2");
    Frames(4);
    EXPECT_FALSE(Running());
    EXPECT_FLOAT_EQ(text->transform()->localScale().x, 1.0f);

    Run(CoroutineExtensions::ScaleText(nullptr, "x", glm::vec3(2.0f), glm::vec3(1.0f), 0.2f, 0.2f));
    EXPECT_FALSE(Running());
}

TEST(CoroutineExtensionsAlpha, RichTextColourCodesFadeWithTheLabel)
{
    engine::ScopedEngine engine;
    auto* text = engine::GameObject::Create("Rich")->AddComponent<ui::Text>();
    // The second tag has no alpha digits and must come back unchanged, while both copies of the
    // first colour code must be rewritten.
    text->SetText("<color=#FF0000FF>red</color> <color=#00FF00>green</color> <color=#FF0000FF>again</color>");
    CoroutineExtensions::InternalSetAlpha(text, 0.5f);
    EXPECT_EQ(text->text(), "<color=#FF00007F>red</color> <color=#00FF00>green</color> <color=#FF00007F>again</color>");
    EXPECT_FLOAT_EQ(text->color().a, 0.5f);

    struct Case {
        float alpha;
        const char* hex;
    };
    // Alpha is clamped to 0..1 and the fraction cut off: 0.5 * 255 = 127.5 gives 127, which is 7F
    // and not 80.
    for (const Case c : {Case{1.2f, "FF"}, Case{-1.0f, "00"}, Case{0.5f, "7F"}, Case{1.0f, "FF"}}) {
        EXPECT_EQ(CoroutineExtensions::GetHexAlpha(c.alpha), c.hex) << c.alpha;
    }
}

TEST(CoroutineExtensionsRunners, BatchesRunOneAfterAnother)
{
    engine::ScopedEngine engine;
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    int running = 0;
    int peak = 0;
    std::vector<int> startFrames;
    auto make = [&](int index) -> Routine {
        if (index == 7) {
            return Routine(); // skipped
        }
        // The state comes in as reference parameters, not captures: this lambda is a temporary
        // that is gone when the routine resumes after its yield, and captures would die with it.
        // The parameters refer to locals of the test, which outlive the routine.
        return [](int& running, int& peak, std::vector<int>& starts) -> Routine {
            ++running;
            peak = std::max(peak, running);
            starts.push_back(engine::Time::frameCount());
            co_yield nullptr;
            --running;
        }(running, peak, startFrames);
    };
    engine::Coroutine all = host->StartCoroutine(CoroutineExtensions::StartMultiCoroutineConcurrent(host, 250, 100, make));
    engine.StepFrames(5);
    EXPECT_FALSE(all.running());
    // The peak comes from the second batch, the only full one; a higher value would mean that
    // batches overlap.
    EXPECT_EQ(peak, 100);
    // The batches hold 100, 100 and 50 indexes. Index 7 gives an empty routine, so the first batch
    // starts 99 and the total is 249.
    ASSERT_EQ(startFrames.size(), 249u);
    EXPECT_EQ(std::count(startFrames.begin(), startFrames.end(), startFrames.front()), 99);
    EXPECT_EQ(std::count(startFrames.begin(), startFrames.end(), startFrames.back()), 50);

    bool called = false;
    // Any non-zero start value will do, so that the zero checked below must come from the
    // callback.
    std::size_t handles = 99;
    engine::Coroutine none = host->StartCoroutine(CoroutineExtensions::StartCoroutineAll(host, {},
        [&](const std::vector<engine::Coroutine>& list) {
            called = true;
            handles = list.size();
        }));
    EXPECT_FALSE(none) << "an empty set ends at once";
    EXPECT_TRUE(called);
    EXPECT_EQ(handles, 0u);
}

} // namespace
} // namespace VelkoCore
