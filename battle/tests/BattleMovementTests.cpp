// Movement input by touches: tap-to-move on the ground and on the hero,
// input disabled by a cut-scene, the joystick direction for each camera
// rotation, its dead zones and shortest move, the held-input routines and
// touches that are outside input (off the screen, releases without a press,
// presses over controls).
#include "battle/tests/BattleHudFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/JoystickZone.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/navigation/AIPath.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// Hands out the live record, not a copy: values a test writes after Start() act on the running
// battle without a reload.
std::shared_ptr<GameManagerData::GameGroup> Game() { return GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>(); }

class BattleMovement : public BattleHudTest {
protected:
    glm::vec3 HeroAt() { return TheHero().transform()->position(); }
    glm::vec3 Destination() { return TheHero().Behavior()->AgentDestination(); }
    // The joystick's centre on the screen (the zone lets presses through
    // until the button fade-in enables it).
    glm::vec2 ZoneCentre() { return eui::UITest::CenterOf(*Screen().Joystick); }
};

TEST_F(BattleMovement, ATapMovesTheHeroByPathAndATapOnTheHeroMovesToTheGroundUnderIt)
{
    Start();
    ASSERT_FALSE(GameMenu::UseJoystick());
    const glm::vec3 from = HeroAt();
    // Three units right of and two above the hero, which stands at the screen's centre, so the
    // touch lands on the ground beside it and not on its body.
    const glm::vec3 target = from + glm::vec3(3, 0, 2);
    Tap(target);
    EXPECT_NEAR(Destination().x, target.x, 0.05f);
    EXPECT_NEAR(Destination().z, target.z, 0.05f);
    EXPECT_NEAR(Destination().y, 0.0f, 0.05f) << "the ground's top";
    EXPECT_EQ(TheHero().Behavior()->CurrentUnitState(), UnitState::Moving);
    EXPECT_FALSE(Screen().HeldInputRunning()) << "the release stopped the held input";

    // The hero has been sent walking by now, so its position is read afresh; the camera stays
    // where it was, and ScreenOf() still gives the right pixel.
    Tap(HeroAt());
    EXPECT_NEAR(Destination().y, 0.0f, 0.05f) << "a tap on the hero picks the ground under it, not its body";

    Screen().InputDisabled = true;
    // Compared exactly, because a blocked tap must not write the destination at all.
    const glm::vec3 before = Destination();
    Tap(from + glm::vec3(-4, 0, 1));
    EXPECT_EQ(Destination(), before) << "a cut-scene blocks ground taps";
}

TEST_F(BattleMovement, AHeldTouchRepeatsMovesAndEveryReleaseStopsIt)
{
    Start();
    auto game = Game();
    game->StartMoveInputDownDelay = 0.2f;
    game->MoveInputDownWaitTime = 0.1f;
    // The two repath rates differ, 0.1 while held and 0.7 after the release, so the checks below
    // can tell which of them was applied last.
    game->AgentDownRepathRate = 0.1f;
    game->ResetAgentDownRepathRate = 0.7f;
    const glm::vec3 first = HeroAt() + glm::vec3(2, 0, 2);
    eui::EventSystem::PointerDown(ScreenOf(first));
    world.Step();
    EXPECT_TRUE(Screen().HeldInputRunning());
    world.Step(8);  // past the start delay
    EXPECT_FLOAT_EQ(TheHero().Behavior()->AgentRepathRate(), 0.1f);
    // Measured from where the hero is now, after it has had some frames to walk, and on its other
    // side, so the x check can't pass with the first destination.
    const glm::vec3 second = HeroAt() + glm::vec3(-3, 0, 1);
    eui::EventSystem::PointerMove(ScreenOf(second));
    world.Step(4);
    EXPECT_NEAR(Destination().x, second.x, 0.1f) << "the held touch follows the finger";
    eui::EventSystem::PointerUp(ScreenOf(second));
    world.Step();
    EXPECT_FALSE(Screen().HeldInputRunning());
    EXPECT_FLOAT_EQ(TheHero().Behavior()->AgentRepathRate(), 0.7f);

    // Outside input: a release without a press, two presses in a row, a
    // touch off the screen; none leaves the held input running.
    eui::EventSystem::PointerUp({500, 500});
    world.Step();
    EXPECT_FALSE(Screen().HeldInputRunning());
    eui::EventSystem::PointerDown(ScreenOf(first));
    // A second press with no release between must not leave anything running that the single
    // release below doesn't stop.
    eui::EventSystem::PointerDown(ScreenOf(first));
    world.Step();
    // Released at a point off the screen and far from the press; the hold must end all the same.
    eui::EventSystem::PointerUp({-300, 5000});
    world.Step();
    EXPECT_FALSE(Screen().HeldInputRunning());
    const glm::vec3 before = Destination();
    TapScreen({-50, -50});
    // NaN fails both "less than" and "greater than", so a bounds check that looks for values
    // outside the range would let it through; it has to count as off the screen.
    TapScreen({std::numeric_limits<float>::quiet_NaN(), 10});
    EXPECT_EQ(Destination(), before) << "a touch off the screen moves nothing";
}

TEST_F(BattleMovement, APressOverAControlNeverMovesTheHero)
{
    Start();
    const glm::vec3 before = Destination();
    ASSERT_TRUE(eui::UITest::Press("PerspectiveButton"));
    world.Step();
    EXPECT_EQ(Destination(), before);
    EXPECT_FALSE(Screen().HeldInputRunning());
}

TEST_F(BattleMovement, TheJoystickDirectionFollowsTheCameraRotation)
{
    // The joystick is switched on before the stage loads, by the config flags as well as the
    // player's move mode.
    Start(true);
    ASSERT_TRUE(GameMenu::UseJoystick());
    auto game = Game();
    game->JoystickMaxMove = 5.0f;
    game->JoystickDeadZone = 0.1f;
    game->JoystickMovementDeadZone = 0.1f;
    game->JoystickMinMove = 0.5f;
    struct Case {
        Map::CameraDirection rotation;
        glm::vec2 expected;  // world (x, z) direction of pushing the stick up
    };
    const Case cases[] = {
        {Map::CameraDirection::Up, {0, 1}},
        {Map::CameraDirection::Down, {0, -1}},
        {Map::CameraDirection::Left, {1, 0}},
        {Map::CameraDirection::Right, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rotation));
        // Just the map's setting changes between cases; the camera object keeps its rotation, so
        // the direction has to come from this value.
        world.Levels().CurrentMap->CameraRotation = c.rotation;
        const glm::vec2 at = ZoneCentre();
        eui::EventSystem::PointerDown(at);
        world.Step();
        eui::EventSystem::PointerMove(at + glm::vec2(0, 40));
        eui::EventSystem::PointerMove(at + glm::vec2(0, 400));  // clamped to the stick's radius
        world.Step(2);
        EXPECT_TRUE(Screen().HeldInputRunning());
        // An optional, so three answers can be told apart: moved, held without moving, and no
        // value.
        EXPECT_EQ(Screen().DidMoveWithJoystick, std::optional<bool>(true));
        // Measured from the hero's recorded position, since the hero may have walked on and the
        // distance from its present one would come out shorter.
        const glm::vec3 offset = Destination() - TheHero().LastTransformPosition;
        const glm::vec2 flat(offset.x, offset.z);
        // Stops the test before normalize, which would turn a zero offset into NaN.
        ASSERT_GT(glm::length(flat), 0.1f);
        const glm::vec2 dir = glm::normalize(flat);
        EXPECT_NEAR(dir.x, c.expected.x, 0.05f);
        EXPECT_NEAR(dir.y, c.expected.y, 0.05f);
        EXPECT_LE(glm::length(flat), 5.0f + 0.01f) << "at most JoystickMaxMove";
        eui::EventSystem::PointerUp(at + glm::vec2(0, 400));
        world.Step();
        EXPECT_FALSE(Screen().HeldInputRunning());
        EXPECT_FALSE(Screen().JoystickMoving);
    }
}

TEST_F(BattleMovement, DeadZonesStopTheHeroAndATinyPushStillMovesTheShortestMove)
{
    Start(true);
    auto game = Game();
    game->JoystickMaxMove = 5.0f;
    // The dead zones are compared with the push times JoystickMaxMove, not with the bare push.
    // Three pixels of 100 give 0.03 * 5 = 0.15, below 0.2; 11 give 0.55, below 0.6; 14 give 0.7,
    // which moves but is raised to 1.5; 60 give 3.0, used as it is.
    game->JoystickDeadZone = 0.2f;
    game->JoystickMovementDeadZone = 0.6f;
    game->JoystickMinMove = 1.5f;
    // Fixes a full push at 100 pixels, so the pixel counts in the cases read as hundredths.
    Screen().MoveJoystick->handleRange = 100.0f;
    const glm::vec2 at = ZoneCentre();
    struct Case {
        float pixels;  // push to the right, of the stick's 100
        bool moves;
        float length;  // the move's length when it moves
    };
    const Case cases[] = {
        {3, false, 0},     // 0.15 scaled: inside the first dead zone
        {11, false, 0},    // 0.55: inside the movement dead zone
        {14, true, 1.5f},  // 0.7: stretched to the shortest move
        {60, true, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        world.Levels().CurrentMap->CameraRotation = Map::CameraDirection::Up;
        // Ends the walk of the case before, so it doesn't carry on into this one.
        TheHero().Behavior()->StopMovement();
        eui::EventSystem::PointerDown(at);
        world.Step();
        // The drag starts past the drag threshold, then comes back.
        eui::EventSystem::PointerMove(at + glm::vec2(20, 0));
        eui::EventSystem::PointerMove(at + glm::vec2(c.pixels, 0));
        world.Step(2);
        if (c.moves) {
            EXPECT_EQ(Screen().DidMoveWithJoystick, std::optional<bool>(true));
            const glm::vec3 offset = Destination() - TheHero().LastTransformPosition;
            EXPECT_NEAR(glm::length(glm::vec2(offset.x, offset.z)), c.length, 0.1f);
        } else {
            // False and not empty: the stick was held and handled, but gave no move.
            EXPECT_EQ(Screen().DidMoveWithJoystick, std::optional<bool>(false)) << "held inside a dead zone";
        }
        eui::EventSystem::PointerUp(at + glm::vec2(c.pixels, 0));
        world.Step();
        EXPECT_FALSE(Screen().HeldInputRunning());
    }
}

TEST_F(BattleMovement, ATappedSkillBeingCastKeepsTheJoystickFromMovingTheHero)
{
    Start(true);
    // Set by hand in place of a tapped skill's cast, so the block is tested without any ability.
    Screen().PlayerCastBlockMovement = true;
    const glm::vec3 before = Destination();
    const glm::vec2 at = ZoneCentre();
    eui::EventSystem::PointerDown(at);
    world.Step();
    eui::EventSystem::PointerMove(at + glm::vec2(0, 80));
    world.Step(3);
    EXPECT_EQ(Destination(), before);
    eui::EventSystem::PointerUp(at + glm::vec2(0, 80));
    world.Step();
}

TEST_F(BattleMovement, BrokenDesignValuesReadAsZeroWithOneLogLine)
{
    Start();
    auto game = Game();
    // One value of each kind: negative, infinite and NaN. Each counts towards the 3 in the
    // message, but they share one line.
    game->JoystickDeadZone = -1.0f;
    game->JoystickMinMove = std::numeric_limits<float>::infinity();
    game->StartMoveInputDownDelay = std::numeric_limits<float>::quiet_NaN();
    // Such a line may have been logged already, so the check is on the difference.
    const int before = world.Log().Count(engine::LogType::Warning, "read as 0");
    Screen().GameDataUpdate();
    EXPECT_EQ(world.Log().Count(engine::LogType::Warning, "read as 0"), before + 1) << "one line per reload";
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Warning, "3 joystick or tap value(s)"));
    // The held tap still starts (a NaN delay reads as none) and stops.
    const glm::vec3 target = HeroAt() + glm::vec3(1, 0, 3);
    eui::EventSystem::PointerDown(ScreenOf(target));
    world.Step(3);
    EXPECT_NEAR(Destination().x, target.x, 0.1f);
    eui::EventSystem::PointerUp(ScreenOf(target));
    world.Step();
    EXPECT_FALSE(Screen().HeldInputRunning());
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

TEST_F(BattleMovement, TheZoneRecentresTheJoystickAndFadesItOnRelease)
{
    auto game = Game();
    game->JoystickResetOnPointerUpFade = true;
    game->JoystickAllowRecenter = true;
    game->JoystickFadeDuration = 0.2f;
    game->JoystickFadeAlphaTarget = 0.25f;
    game->JoystickAnchorPositionOffset = {10, 0};
    Start(true);
    JoystickZone& zone = *Screen().MoveJoystickZone;
    EXPECT_TRUE(zone.IsEnabled) << "the start wait's fade-in of the buttons enables it";
    // Takes the zone out at once, with no frame stepped; the fade-in is given 30 frames before the
    // zone is used.
    Screen().FadeOut();
    EXPECT_FALSE(zone.IsEnabled) << "until the buttons fade in again";
    Screen().FadeIn();
    world.Step(30);
    ASSERT_TRUE(zone.IsEnabled);
    ASSERT_TRUE(Screen().GameButtonsCanvasGroup->interactable);

    // Off the zone's centre, so re-centring really moves the stick; with the offset of 10 it must
    // land at press.x + 10 and press.y.
    const glm::vec2 press = eui::UITest::CenterOf(*Screen().JoystickZone) + glm::vec2(200, 100);
    eui::EventSystem::PointerDown(press);
    world.Step();
    const glm::vec3 at = Screen().Joystick->transform()->position();
    EXPECT_NEAR(at.x, press.x + 10, 0.01f) << "re-centred under the finger plus the offset";
    EXPECT_NEAR(at.y, press.y, 0.01f);
    EXPECT_FLOAT_EQ(zone.JoystickCanvasGroup()->alpha(), 1.0f);
    EXPECT_TRUE(Screen().JoystickMoving);
    eui::EventSystem::PointerMove(press + glm::vec2(0, 90));
    world.Step(2);
    EXPECT_TRUE(Screen().HeldInputRunning());
    eui::EventSystem::PointerUp(press + glm::vec2(0, 90));
    world.Step();
    EXPECT_FALSE(Screen().HeldInputRunning());
    // Long enough for the 0.2 second fade: the alpha goes from 1 while pressed to the idle 0.25,
    // not to 0.
    world.Step(10);
    EXPECT_NEAR(zone.JoystickCanvasGroup()->alpha(), 0.25f, 0.01f) << "faded to its idle alpha";

    // Leaves no idle alpha behind: within the call the stick goes to 0, the zone is switched off
    // and the button group stops catching touches.
    Screen().FadeOut();
    EXPECT_FALSE(zone.IsEnabled);
    EXPECT_FLOAT_EQ(zone.JoystickCanvasGroup()->alpha(), 0.0f);
    EXPECT_FALSE(Screen().GameButtonsCanvasGroup->blocksRaycasts);
}

}  // namespace
}  // namespace Valdrenn::testing
