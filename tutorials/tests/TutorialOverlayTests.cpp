// The step overlay: the cut-out's size, the bubble and arrow placed on each
// side, the bubble kept on screen, the listener per control kind, timed
// steps on game time, the arrow's bounce on unscaled time, and the clean-up
// when a step is stopped or its target goes away.
#include "app/tests/GameManagerFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Feedback.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {
namespace {

namespace ui = engine::ui;
using ::testing::ElementsAre;

// A tutorial that shows its steps in order, one per target, and records
// each step's end.
class StepsTutorial final : public MenuTutorial {
public:
    // The script walks these pairs in order and looks each id up in TutorialData, so an id here
    // needs a matching entry there. A target that is null when its turn comes is skipped and
    // leaves no entry in done.
    std::vector<std::pair<engine::Ref<engine::GameObject>, std::string>> steps;
    // An id goes in after ShowCoroutine has handed control back, whatever ended the step: a use of
    // the control, its time, a destroyed target or a missing id. An entry here therefore means the
    // script moved on, not that the player tapped.
    std::shared_ptr<std::vector<std::string>> done = std::make_shared<std::vector<std::string>>();

    engine::Routine StartTutorial() override
    {
        // The base opening runs to its end before the first step, so nothing is shown in the frame
        // StartTutorial is called. This is why Start has to step frames before a test can look at
        // the overlay.
        co_yield MenuTutorial::StartTutorial();
        for (const auto& [target, id] : steps) {
            if (!target) continue;
            co_yield TutorialOverlay::ShowCoroutine(target.get(), id);
            done->push_back(id);
        }
    }
};

class TutorialOverlayTest : public testing::GameManagerFixture {
protected:
    // Builds the scene in the order the tests rely on: the game manager with one frame to settle,
    // then the tutorial manager, then the overlay on the same host object. The hook on screens
    // passes the manager's hide request to the real overlay; the stop tests depend on it to see
    // the overlay go inactive.
    void SetUp() override
    {
        GameManagerFixture::SetUp();
        CreateManager();
        engine.Step();
        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        screens.onHideStep = [this] { overlay->HideStep(); };
        // A screen: a 1920 x 1080 canvas centred at (960, 540).
        screen = engine::GameObject::Create("Screen");
        // With this centre and size the canvas covers world (0, 0) to (1920, 1080), so expected
        // positions can be read as plain screen coordinates.
        screen->transform()->SetPosition({960.0f, 540.0f, 0.0f});
        screen->AddComponent<ui::RectTransform>()->sizeDelta = {1920.0f, 1080.0f};
        screen->AddComponent<ui::Canvas>();
    }

    // The position is measured from the canvas's centre: {-300, 0} ends up at world (660, 540).
    // The object gets a rectangle but no control, so the caller adds the kind of control it wants
    // to test.
    engine::GameObject& Control(const char* name, glm::vec2 position, glm::vec2 size)
    {
        engine::GameObject* object = engine::GameObject::Create(name, screen->transform());
        object->AddComponent<ui::RectTransform>()->sizeDelta = size;
        object->transform()->SetLocalPosition({position.x, position.y, 0.0f});
        return *object;
    }
    ui::Button& ButtonControl(const char* name, glm::vec2 position = {0, 0}, glm::vec2 size = {100, 40})
    {
        return *Control(name, position, size).AddComponent<ui::Button>();
    }

    // Starts a tutorial with one step per (target, data) and steps until
    // the first step is shown.
    std::shared_ptr<StepsTutorial> Start(std::vector<std::pair<engine::GameObject*, TutorialHelperData>> steps)
    {
        // Ids come from the index, Step0, Step1 and so on, and the same id goes into both the
        // script's list and TutorialData, which lets ShowCoroutine find the step's settings.
        auto tutorial = std::make_shared<StepsTutorial>();
        int index = 0;
        for (auto& [target, data] : steps) {
            const std::string id = "Step" + std::to_string(index++);
            tutorial->steps.emplace_back(engine::Ref<engine::GameObject>(target), id);
            tutorial->TutorialData.emplace_back(id, data);
        }
        tutorials->StartTutorial(tutorial);
        StepUntilShown();
        return tutorial;
    }
    // Stops at the first shown step, when the tutorial is over, or after 120 frames. It does not
    // fail by itself if nothing was shown, so tests check ActiveTarget afterwards.
    void StepUntilShown()
    {
        for (int i = 0; i < 120 && overlay->ActiveTarget() == nullptr && tutorials->CurrentTutorial(); ++i) {
            engine.Step();
        }
    }
    // The frame limit turns a tutorial that hangs into a failed test instead of an endless loop. A
    // failing ASSERT here leaves this helper but not the test that called it, so the lines after
    // the call still run.
    void RunToEnd()
    {
        for (int i = 0; i < 2000 && tutorials->CurrentTutorial(); ++i) engine.Step();
        ASSERT_EQ(tutorials->CurrentTutorial(), nullptr);
    }
    static glm::vec3 Position(const engine::Ref<ui::RectTransform>& rect) { return rect->transform()->position(); }

    engine::LogCapture logs;
    testing::RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    engine::GameObject* screen = nullptr;
};

// Follows two steps from start to completion. The expected screen calls trace the states: block
// while the tutorial opens, unblock when the step is shown, block again once it ends, and a last
// unblock on completion.
TEST_F(TutorialOverlayTest, ThePressedButtonEndsTheStepAndTheNextStepFollows)
{
    ui::Button& first = ButtonControl("First", {-300, 0});
    ui::Button& second = ButtonControl("Second", {300, 0});
    int ownClicks = 0;
    // The button's own listener is added before the tutorial starts, so the test can tell it apart
    // from the one the step adds: one listener is left once the step has removed its own.
    first.onClick.AddListener([&] { ++ownClicks; });
    const auto tutorial = Start({{first.gameObject(), {}}, {second.gameObject(), {}}});

    ASSERT_EQ(overlay->ActiveTarget(), first.gameObject());
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    EXPECT_EQ(overlay->transform()->parent(), screen->transform()) << "attached under the target's canvas";
    EXPECT_THAT(screens.calls, ElementsAre("block", "unblock")) << "touches let through while shown";
    engine.StepFrames(30);
    EXPECT_THAT(*tutorial->done, ::testing::IsEmpty()) << "waits for the player";

    first.Press();
    EXPECT_EQ(ownClicks, 1) << "the button does its own work";
    // The press itself does not move the script on; the waiting step notices it in the next frame,
    // so done is checked after one Step.
    engine.Step();
    EXPECT_THAT(*tutorial->done, ElementsAre("Step0"));
    EXPECT_EQ(first.onClick.listenerCount(), 1u) << "the step's listener is gone";
    EXPECT_THAT(screens.calls, ElementsAre("block", "unblock", "block"));
    // This works because ActiveTarget is null again after a step ends. If it still named the first
    // button, the loop would return at once and the check on the second button would fail.
    StepUntilShown();
    ASSERT_EQ(overlay->ActiveTarget(), second.gameObject());
    second.Press();
    RunToEnd();
    EXPECT_THAT(*tutorial->done, ElementsAre("Step0", "Step1"));
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
    EXPECT_EQ(overlay->transform()->parent(), nullptr) << "detached";
    EXPECT_EQ(screens.calls.back(), "unblock") << "completion hides the blocker";
}

// The side of the square is the larger of width and height times SizeScale: 200 x 50 at 1.2 gives
// 240, and 30 x 90 at 2 gives 180. A negative, infinite or NaN scale gives 0 rather than a broken
// rectangle.
TEST_F(TutorialOverlayTest, TheCutOutIsASquareOverTheTargetsLargerSide)
{
    struct Case {
        const char* name;
        glm::vec2 size;
        bool hints;
        float sizeScale;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"wide", {200, 50}, false, 1.2f, 240.0f},
        {"tall", {30, 90}, false, 2.0f, 180.0f},
        {"no size: the layout hints' largest", {0, 0}, true, 1.0f, 70.0f},
        {"no size and no hints", {0, 0}, false, 1.2f, 0.0f},
        {"negative scale", {100, 100}, false, -3.0f, 0.0f},
        {"infinite scale", {100, 100}, false, inf, 0.0f},
        {"scale not a number", {100, 100}, false, std::nanf(""), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& target = Control("Target", {0, 0}, c.size);
        target.AddComponent<ui::Button>();
        if (c.hints) {
            // The hints are used because the rectangle's own size is zero. The largest of them
            // counts, whichever axis or kind it belongs to: of 20, 50 and 70 the flexible height
            // wins, and at scale 1 the cut-out is 70 x 70.
            auto* hints = target.AddComponent<ui::LayoutElement>();
            hints->minWidth = 20;
            hints->preferredWidth = 50;
            hints->flexibleHeight = 70;
        }
        TutorialHelperData data;
        data.SizeScale = c.sizeScale;
        Start({{&target, data}});
        ASSERT_EQ(overlay->ActiveTarget(), &target);
        EXPECT_FLOAT_EQ(overlay->UnmaskTransform->sizeDelta.x, c.expected);
        EXPECT_FLOAT_EQ(overlay->UnmaskTransform->sizeDelta.y, c.expected);
        // The extra border size is added after scaling, so the border keeps that margin even
        // around a cut-out of size 0.
        EXPECT_EQ(overlay->BorderRoot->sizeDelta, glm::vec2(c.expected) + overlay->BorderExtraSize);
        const glm::vec3 hole = Position(overlay->UnmaskTransform);
        EXPECT_NEAR(hole.x, 960.0f, 0.01f) << "over the target";
        EXPECT_NEAR(hole.y, 540.0f, 0.01f);
        EXPECT_EQ(Position(overlay->BorderRoot), hole);
        // The arrow's path is worked out from the cut-out, so a NaN or infinite scale that slipped
        // through would show up in these positions too.
        for (const glm::vec3& p : {Position(overlay->TutorialArrowRectTransform), overlay->ArrowStart(),
                                   overlay->ArrowEnd()}) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
        target.GetComponent<ui::Button>()->Press();
        RunToEnd();
        // The target goes at once, after its tutorial has ended, so the next case starts with a
        // single object called Target on the canvas.
        engine::Object::DestroyImmediate(&target);
    }
}

// The picture is the opposite of the side: an arrow above the cut-out uses the down picture, so
// that it points back at the target. The direction is a unit vector from the cut-out's centre
// towards the arrow and the bubble.
TEST_F(TutorialOverlayTest, TheArrowAndTheBubbleGoBesideTheCutOutOnTheirSide)
{
    struct Case {
        TutorialAnchorPosition side;
        const std::shared_ptr<engine::Sprite>& picture;
        glm::vec2 direction;
    };
    const Case cases[] = {
        {TutorialAnchorPosition::Top, overlay->TutorialArrowDown, {0, 1}},
        {TutorialAnchorPosition::Bottom, overlay->TutorialArrowUp, {0, -1}},
        {TutorialAnchorPosition::Left, overlay->TutorialArrowRight, {-1, 0}},
        {TutorialAnchorPosition::Right, overlay->TutorialArrowLeft, {1, 0}},
    };
    // One button serves the four sides. That works because each case presses it and runs its
    // tutorial to the end before the next one starts.
    ui::Button& target = ButtonControl("Target", {0, 0}, {100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        TutorialHelperData data;
        data.SizeScale = 1.0f;  // a 100 x 100 cut-out
        data.TutorialText = "Tap here";
        data.TutorialTextAnchorPosition = c.side;
        data.TutorialArrowAnchorPosition = c.side;
        data.TutorialTextSpacing = 20;
        data.TutorialArrowSpacingNew = 10;
        Start({{target.gameObject(), data}});
        ASSERT_EQ(overlay->ActiveTarget(), target.gameObject());
        EXPECT_EQ(overlay->TutorialArrowImage->sprite(), c.picture.get()) << "the arrow points at the cut-out";
        const glm::vec2 hole = glm::vec2(Position(overlay->UnmaskTransform));
        // The arrow (80 x 80) starts 50 + 10 + 40 away from the centre.
        const glm::vec2 arrow = glm::vec2(overlay->ArrowStart());
        // For Top, with the cut-out at (960, 540), the arrow starts at (960, 640). Multiplying by
        // the direction leaves the other axis at the cut-out's centre.
        EXPECT_NEAR(arrow.x, hole.x + c.direction.x * 100.0f, 0.01f);
        EXPECT_NEAR(arrow.y, hole.y + c.direction.y * 100.0f, 0.01f);
        // It bounces to 100 x 0.6 + 80 x 0.4 from the centre.
        const glm::vec2 end = glm::vec2(overlay->ArrowEnd());
        // From 100 to 92 the arrow travels 8 units towards the cut-out. For Top that is from (960,
        // 640) to (960, 632).
        EXPECT_NEAR(glm::length(end - hole), 92.0f, 0.01f);
        // The bubble (600 x 200) sits 20 beyond the cut-out's edge.
        const glm::vec2 bubble = glm::vec2(Position(overlay->TextBubbleRectTransform));
        // Half the cut-out, the spacing and half the bubble along that axis: 170 for top and
        // bottom, 370 for left and right. On the right the bubble ends at 960 + 370 + 300 = 1630,
        // inside the 1920 wide canvas, so keeping it on screen does not disturb these numbers.
        const float reach = c.direction.y != 0 ? 50.0f + 20.0f + 100.0f : 50.0f + 20.0f + 300.0f;
        // The dot product measures distance along the side's direction alone; a shift across it
        // would not be noticed here.
        EXPECT_NEAR(glm::dot(bubble - hole, c.direction), reach, 0.01f);
        EXPECT_EQ(overlay->TutorialArrowRectTransform->transform()->GetSiblingIndex(),
                  overlay->transform()->childCount() - 1)
            << "the arrow is drawn last";
        target.Press();
        RunToEnd();
    }
}

// The anchored position counts from the canvas's top-left corner with y going down into negative
// numbers, so world (500, 500) becomes (500, 500 - 1080) = (500, -580). The element's centre is
// then kept half its size away from the edges: a 200 wide element at x 20 moves to 100, and at x
// 1900 to 1820.
TEST_F(TutorialOverlayTest, KeepOnScreenClampsIntoTheTargetsCanvas)
{
    struct Case {
        const char* name;
        glm::vec2 world;
        glm::vec2 size;
        glm::vec2 anchored;
    };
    // In the last case both limits cannot hold, and the right and bottom edges win. The centre
    // goes to x 920, so the element spans -80 to 1920, and to world y 600, so it spans 0 to 1200.
    // The overhang is on the left and at the top.
    const Case cases[] = {
        {"inside stays", {500, 500}, {200, 100}, {500, -580}},
        {"past the left edge", {20, 500}, {200, 100}, {100, -580}},
        {"past the right and top edges", {1900, 1070}, {200, 100}, {1820, -50}},
        {"below the bottom", {900, -40}, {200, 100}, {900, -1030}},
        {"wider and taller than the canvas", {100, 100}, {2000, 1200}, {1920 - 1000, 600 - 1080}},
    };
    ui::Button& target = ButtonControl("Target");
    // The element has no parent here. The canvas to clamp into is found through the target, the
    // first argument of KeepOnScreen.
    engine::GameObject* element = engine::GameObject::Create("Element");
    auto* rect = element->AddComponent<ui::RectTransform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect->sizeDelta = c.size;
        element->transform()->SetPosition({c.world.x, c.world.y, 0.0f});
        TutorialOverlay::KeepOnScreen(target.gameObject(), rect);
        EXPECT_EQ(rect->anchoredPosition, c.anchored);
        const glm::vec3 world = element->transform()->position();
        EXPECT_NEAR(world.x, c.anchored.x, 0.01f) << "the canvas's top-left corner is (0, 1080)";
        EXPECT_NEAR(world.y, 1080.0f + c.anchored.y, 0.01f);
    }
    // Without a canvas, or without either part, nothing moves.
    engine::GameObject* loose = engine::GameObject::Create("Loose");
    // Far outside the canvas on purpose: if one of the first two calls did clamp, the position
    // would change visibly. The third has no rectangle to move and just has to return.
    element->transform()->SetPosition({-5000, 0, 0});
    TutorialOverlay::KeepOnScreen(loose, rect);
    TutorialOverlay::KeepOnScreen(nullptr, rect);
    TutorialOverlay::KeepOnScreen(target.gameObject(), nullptr);
    EXPECT_EQ(element->transform()->position(), glm::vec3(-5000, 0, 0));
}

TEST_F(TutorialOverlayTest, EachControlKindIsListenedToByItsOwnEvent)
{
    // The add function puts the control on the target, and use does what a player would do with
    // it. The plain picture has no use function because there is nothing to wait for; its flag
    // keeps the null function from being called.
    struct Case {
        const char* name;
        std::function<void(engine::GameObject&)> add;
        std::function<void(engine::GameObject&)> use;
        bool endsAtOnce;
    };
    const std::vector<Case> cases = {
        {"button", [](engine::GameObject& o) { o.AddComponent<ui::Button>(); },
         [](engine::GameObject& o) { o.GetComponent<ui::Button>()->Press(); }, false},
        {"toggle", [](engine::GameObject& o) { o.AddComponent<ui::Toggle>(); },
         [](engine::GameObject& o) { o.GetComponent<ui::Toggle>()->Press(); }, false},
        {"drop-down", [](engine::GameObject& o) { o.AddComponent<ui::Dropdown>()->options = {{"a"}, {"b"}}; },
         [](engine::GameObject& o) { o.GetComponent<ui::Dropdown>()->SetValue(1); }, false},
        {"input field", [](engine::GameObject& o) { o.AddComponent<ui::InputField>(); },
         [](engine::GameObject& o) { o.GetComponent<ui::InputField>()->SetText("x"); }, false},
        {"slider", [](engine::GameObject& o) { o.AddComponent<ui::Slider>(); },
         [](engine::GameObject& o) { o.GetComponent<ui::Slider>()->SetValue(0.5f); }, false},
        {"skill slot", [](engine::GameObject& o) { o.AddComponent<VelkoSkillSlot>(); },
         [](engine::GameObject& o) {
             // The slot's event carries the slot itself as its argument, so the test raises it the
             // same way.
             auto* slot = o.GetComponent<VelkoSkillSlot>();
             slot->OnClick().Invoke(slot);
         },
         false},
        {"a button beats a toggle on the same object",
         [](engine::GameObject& o) {
             // The toggle is added first, so being first on the object does not make it the
             // control that is listened to.
             o.AddComponent<ui::Toggle>();
             o.AddComponent<ui::Button>();
         },
         [](engine::GameObject& o) { o.GetComponent<ui::Button>()->Press(); }, false},
        {"a plain picture counts as used at once", [](engine::GameObject& o) { o.AddComponent<ui::Image>(); },
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& target = Control("Target", {0, 0}, {100, 40});
        c.add(target);
        const auto tutorial = Start({{&target, {}}});
        // No check of ActiveTarget in this branch: a step that counts as used at once may already
        // be over when Start returns.
        if (c.endsAtOnce) {
            engine.Step();
            EXPECT_THAT(*tutorial->done, ElementsAre("Step0"));
        } else {
            ASSERT_EQ(overlay->ActiveTarget(), &target);
            // Idle frames must not count as use, so the flag is still false after ten of them. It
            // turns true inside the call that uses the control, before a frame has run, and the
            // script follows one frame later.
            engine.StepFrames(10);
            EXPECT_FALSE(overlay->HasInteracted());
            c.use(target);
            EXPECT_TRUE(overlay->HasInteracted());
            engine.Step();
            EXPECT_THAT(*tutorial->done, ElementsAre("Step0"));
        }
        RunToEnd();
        engine::Object::DestroyImmediate(&target);
    }
}

// At time scale 0.5 three frames of one second add 1.5 s of game time, short of the 2 s asked for;
// two more bring it to 2.5 s. On real time the step would already have ended within those first
// three frames.
TEST_F(TutorialOverlayTest, ATimedStepWaitsItsSecondsOfGameTime)
{
    ui::Button& target = ButtonControl("Target");
    TutorialHelperData data;
    data.ShowType = TutorialShowType::WaitForSeconds;
    data.WaitForSeconds = 2.0f;
    engine::Time::SetTimeScale(0.5f);
    const auto tutorial = Start({{target.gameObject(), data}});
    const double shown = engine::Time::timeAsDouble();
    target.Press();  // a press does not end a timed step
    // One frame is what a step waiting for a press would need to end, so the empty list shows that
    // the press was ignored.
    engine.Step();
    EXPECT_THAT(*tutorial->done, ::testing::IsEmpty());
    engine.StepFrames(3, 1.0);  // 1.5 s of game time
    EXPECT_THAT(*tutorial->done, ::testing::IsEmpty());
    engine.StepFrames(2, 1.0);
    EXPECT_THAT(*tutorial->done, ElementsAre("Step0"));
    EXPECT_GE(engine::Time::timeAsDouble() - shown, 2.0);
    engine::Time::SetTimeScale(1.0f);

    // Seconds that are negative or not a number end the step a frame later.
    for (float seconds : {-5.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        // Infinity is among the values too: it ends the step quickly like the others instead of
        // holding the tutorial for good.
        data.WaitForSeconds = seconds;
        const auto next = Start({{target.gameObject(), data}});
        engine.StepFrames(2);
        EXPECT_THAT(*next->done, ElementsAre("Step0")) << seconds;
        RunToEnd();
    }
}

// TutorialArrowTime is the time for one way, so 0.5 gives a round trip per second. With the time
// scale at 0 game time stands still, and movement can then come from unscaled time alone.
TEST_F(TutorialOverlayTest, TheArrowBouncesOnUnscaledTimeAndBadTimesNeverSpin)
{
    ui::Button& target = ButtonControl("Target");
    TutorialHelperData data;
    data.TutorialArrowTime = 0.5f;
    Start({{target.gameObject(), data}});
    ASSERT_TRUE(overlay->ArrowLoopRunning());
    engine::Time::SetTimeScale(0.0f);
    const glm::vec3 start = overlay->ArrowStart();
    const glm::vec3 end = overlay->ArrowEnd();
    // The two ends must be clearly apart, or the bands of 5 percent around them used below would
    // say nothing.
    ASSERT_GT(glm::length(start - end), 1.0f);
    auto at = [&] { return Position(overlay->TutorialArrowRectTransform); };
    // Two seconds of frames with game time stopped: two round trips, each
    // reaching both ends, always on the line between them.
    const float travel = glm::length(start - end);
    int atStart = 0;
    int atEnd = 0;
    bool nearStart = false;
    bool nearEnd = false;
    for (int frame = 0; frame < 120; ++frame) {
        engine.Step();
        const glm::vec3 p = at();
        // The distances to the two ends add up to the full travel exactly when the point lies
        // between them on the line; overshooting or drifting sideways makes the sum larger.
        EXPECT_NEAR(glm::length(p - start) + glm::length(p - end), travel, 0.01f);
        const bool s = glm::length(p - start) < travel * 0.05f;
        const bool e = glm::length(p - end) < travel * 0.05f;
        // Counts entries into the band around an end, not frames spent there: a frame adds one
        // when the arrow is near now and was not in the frame before. An arrow resting at one end
        // would count once.
        atStart += s && !nearStart;
        atEnd += e && !nearEnd;
        nearStart = s;
        nearEnd = e;
    }
    EXPECT_GE(atStart, 2);
    EXPECT_GE(atEnd, 2);
    engine::Time::SetTimeScale(1.0f);
    target.Press();
    engine.Step();
    EXPECT_FALSE(overlay->ArrowLoopRunning()) << "stopped with the step";
    RunToEnd();

    // With a zero, negative or NaN time the loop must still give up control between moves. If it
    // did not, StepFrames would never return, so getting past it is part of the check.
    for (float seconds : {0.0f, -1.0f, std::nanf("")}) {
        data.TutorialArrowTime = seconds;
        Start({{target.gameObject(), data}});
        engine.StepFrames(5);
        EXPECT_TRUE(overlay->ArrowLoopRunning()) << seconds;
        const glm::vec3 p = at();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << seconds;
        target.Press();
        RunToEnd();
    }
}

// The user name contains markup on purpose. VisibleText gives what the player reads, so finding
// the tags in it shows that they were displayed as characters and not applied as formatting. Both
// [Name] places are filled in, and a text that is unset or empty hides the bubble but not the
// arrow.
TEST_F(TutorialOverlayTest, TheBubbleShowsOnlyWithATextAndTheNameShowsAsTyped)
{
    manager->SetUserName("<b>Mira</b>");
    ui::Button& target = ButtonControl("Target");
    struct Case {
        std::optional<std::string> text;
        bool bubble;
        std::string shown;
    };
    const Case cases[] = {
        {std::nullopt, false, ""},
        {std::string(), false, ""},
        {std::string("Hello [Name], tap [Name]!"), true, ""},
    };
    for (const Case& c : cases) {
        TutorialHelperData data;
        data.TutorialText = c.text;
        Start({{target.gameObject(), data}});
        EXPECT_EQ(overlay->TextBubbleRectTransform->gameObject()->activeSelf(), c.bubble);
        EXPECT_TRUE(overlay->TutorialArrowRectTransform->gameObject()->activeSelf()) << "the arrow shows anyway";
        if (c.bubble) {
            const std::string& text = overlay->TutorialText->text();
            EXPECT_EQ(ui::RichText::VisibleText(text), "Hello <b>Mira</b>, tap <b>Mira</b>!");
        }
        target.Press();
        RunToEnd();
    }
}

// No frame is stepped between the stop and the checks, so the listener, the arrow loop, the
// feedback and the overlay must be cleaned up within StopActiveTutorial itself, not by a later
// update.
TEST_F(TutorialOverlayTest, AStopMidStepLeavesTheControlAsItWas)
{
    ui::Button& target = ButtonControl("Target");
    Start({{target.gameObject(), {}}});
    ASSERT_EQ(overlay->ActiveTarget(), target.gameObject());
    EXPECT_EQ(overlay->Feedbacks->playCount(), 1);
    EXPECT_TRUE(overlay->ArrowLoopRunning());
    EXPECT_EQ(target.onClick.listenerCount(), 1u);

    tutorials->StopActiveTutorial();
    EXPECT_EQ(target.onClick.listenerCount(), 0u);
    EXPECT_FALSE(overlay->ArrowLoopRunning());
    EXPECT_EQ(overlay->ActiveTarget(), nullptr);
    EXPECT_FALSE(overlay->Feedbacks->isPlaying());
    EXPECT_GE(overlay->ArrowFeedbacks->stopCount(), 1);
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
    // The listener is added after the stop to show that the button still works: Press reports
    // success and the new listener runs once.
    int clicks = 0;
    target.onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(target.Press());
    EXPECT_EQ(clicks, 1);
}

TEST_F(TutorialOverlayTest, ATargetDestroyedWhileItsStepWaitsEndsTheStep)
{
    ui::Button& doomed = ButtonControl("Doomed");
    ui::Button& next = ButtonControl("Next", {300, 0});
    const auto tutorial = Start({{doomed.gameObject(), {}}, {next.gameObject(), {}}});
    ASSERT_EQ(overlay->ActiveTarget(), doomed.gameObject());
    // Two frames leave room for the object to go and for the waiting step to notice. The step then
    // ends as if finished, so the script reaches its second target without a press on the first.
    engine::Object::Destroy(doomed.gameObject());
    engine.StepFrames(2);
    EXPECT_THAT(*tutorial->done, ElementsAre("Step0"));
    EXPECT_EQ(logs.Count(engine::LogType::Warning, "the step's target was destroyed"), 1);
    StepUntilShown();
    // The overlay hangs under the canvas, not under the target, so destroying the target does not
    // take the overlay with it.
    EXPECT_EQ(overlay->ActiveTarget(), next.gameObject()) << "the overlay still works";
}

TEST_F(TutorialOverlayTest, AMissingStepIdStopsTheTutorialAndNoTutorialShowsNothing)
{
    UserRecord();  // a player whose completed list could be written
    ui::Button& target = ButtonControl("Target");
    // Built by hand because Start would add data for each step. Here the script names an id that
    // TutorialData lacks, and the lookup fails when the step is to be shown.
    auto tutorial = std::make_shared<StepsTutorial>();
    tutorial->steps.emplace_back(engine::Ref<engine::GameObject>(target.gameObject()), "Missing");
    tutorials->StartTutorial(tutorial);
    engine.StepFrames(10);
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr) << "stopped as if cancelled";
    EXPECT_EQ(logs.Count(engine::LogType::Error, "[StepsTutorial] Tutorial data not found with id Missing"), 1);
    EXPECT_EQ(overlay->ActiveTarget(), nullptr);
    EXPECT_THAT(*tutorial->done, ElementsAre("Missing")) << "the script ends within the stopping step";
    // An unset list and an empty one both pass; a single completed entry fails.
    EXPECT_FALSE(UserRecord().CompletedTutorials && !UserRecord().CompletedTutorials->empty())
        << "cancelled, never completed";
    EXPECT_THAT(screens.calls, ElementsAre("block", "hide step")) << "no completion hid the blocker";

    // The routine is started outside the manager, after the tutorial has been stopped. It must
    // finish within the StartFree call, since no frame is stepped before the check.
    engine::Coroutine free = engine::Routines::StartFree(TutorialOverlay::ShowCoroutine(target.gameObject(), "Any"));
    EXPECT_FALSE(free.running()) << "no tutorial: ends at once";
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Valdrenn
