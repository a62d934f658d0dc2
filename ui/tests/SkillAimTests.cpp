#include "ui/tests/WidgetFixture.h"

#include "ui/slots/SkillAim.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Valdrenn {
namespace {

using testing::WidgetFixture;
using C = MapCameraDirection;

constexpr SkillAimSettings kSettings{5.0f, 0.1f, 0.5f};

TEST(SkillAim, JoystickInputsToGroundDirections)
{
    struct Case {
        glm::vec2 value;
        glm::vec2 first;
        C camera;
        std::optional<glm::vec2> ground;
    };
    const Case cases[] = {
        {{0.2f, 0.1f}, {0.0f, 0.0f}, C::Up, glm::vec2{1.0f, 0.5f}},
        {{0.2f, 0.1f}, {0.0f, 0.0f}, C::Down, glm::vec2{-1.0f, -0.5f}},
        {{0.2f, 0.1f}, {0.0f, 0.0f}, C::Left, glm::vec2{0.5f, -1.0f}},
        {{0.2f, 0.1f}, {0.0f, 0.0f}, C::Right, glm::vec2{-0.5f, 1.0f}},
        // Against the drag's first value, not the centre.
        {{0.5f, 0.5f}, {0.3f, 0.5f}, C::Up, glm::vec2{1.0f, 0.0f}},
        // Within the dead zone (length 0.1 is not beyond it).
        {{0.02f, 0.0f}, {0.0f, 0.0f}, C::Up, std::nullopt},
        {{0.0f, 0.0f}, {0.0f, 0.0f}, C::Right, std::nullopt},
        // Beyond the dead zone but short: stretched to the shortest offset.
        {{0.0f, 0.04f}, {0.0f, 0.0f}, C::Up, glm::vec2{0.0f, 0.5f}},
        {{0.0f, 0.04f}, {0.0f, 0.0f}, C::Left, glm::vec2{0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        const auto ground = SkillAim::GroundOffset(c.value, c.first, c.camera, kSettings);
        ASSERT_EQ(ground.has_value(), c.ground.has_value()) << c.value.x << "," << c.value.y;
        if (!ground) continue;
        EXPECT_NEAR(ground->x, c.ground->x, 1e-5f);
        EXPECT_NEAR(ground->y, c.ground->y, 1e-5f);
    }
}

TEST(SkillAim, TheHeroTurnsByAtMostItsSpeed)
{
    const glm::quat facingZ(1.0f, 0.0f, 0.0f, 0.0f);
    constexpr float quarter = 1.5707963f;
    struct Case {
        glm::vec3 direction;
        float maxRadians;
        float expectedYaw;
    };
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, 10.0f, quarter},       // reaches +x at once
        {{1.0f, 0.0f, 0.0f}, 0.5f, 0.5f},           // limited
        {{-1.0f, 0.0f, 0.0f}, 0.5f, -0.5f},         // the short way round
        {{0.0f, 3.0f, 1.0f}, 1.0f, 0.0f},           // height plays no part
        {{1.0f, 0.0f, 0.0f}, 0.0f, 0.0f},           // no speed, no turn
    };
    for (const Case& c : cases) {
        const glm::quat turned = SkillAim::TurnToward(facingZ, c.direction, c.maxRadians);
        const glm::vec3 forward = turned * glm::vec3(0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(std::atan2(forward.x, forward.z), c.expectedYaw, 1e-4f);
        EXPECT_NEAR(forward.y, 0.0f, 1e-6f) << "only about the vertical axis";
    }
}

class SkillJoystickInputTest : public WidgetFixture {};

TEST_F(SkillJoystickInputTest, ATapClicksOnceAndAnAimedReleaseClicksNextFrame)
{
    SkillJoystickInput input;
    int clicks = 0;
    bool cancelled = true;
    auto click = [&] {
        input.OnClick();  // the button's own listener runs first
        ++clicks;
        cancelled = input.CancelCast;
    };

    // A tap: the button's click, then the release's deferred click is blocked.
    input.Press();
    click();
    input.Release(click);
    engine.Step();
    engine.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(cancelled);

    // An aimed drag: the release clicks on the next frame with the dead-zone
    // flag already cleared.
    input.Press();
    EXPECT_FALSE(input.Move({0.5f, 0.5f}, C::Up, kSettings)) << "the first value is the origin";
    const auto ground = input.Move({0.7f, 0.5f}, C::Up, kSettings);
    ASSERT_TRUE(ground);
    input.Aim({2.0f, 0.0f, 3.0f}, *ground);
    EXPECT_TRUE(input.JoystickOverDeadZone);
    ASSERT_TRUE(input.LastTargetDirection);
    EXPECT_NEAR(input.LastTargetDirection->x, 1.0f, 1e-5f);
    input.Release(click);
    EXPECT_EQ(clicks, 1) << "not in the same frame";
    EXPECT_FALSE(input.Move({0.9f, 0.5f}, C::Up, kSettings)) << "moves after the release are ignored";
    engine.Step();
    engine.Step();
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(input.JoystickOverDeadZone);

    // A click while the drag is still beyond the dead zone cancels the cast.
    input.Press();
    input.Move({0.0f, 0.0f}, C::Up, kSettings);
    input.Move({0.0f, 0.3f}, C::Up, kSettings);
    click();
    EXPECT_TRUE(cancelled);

    // A drag that never leaves the dead zone aims nothing.
    input.Press();
    input.Move({0.0f, 0.0f}, C::Up, kSettings);
    EXPECT_FALSE(input.Move({0.01f, 0.0f}, C::Up, kSettings));
    EXPECT_FALSE(input.LastTargetDirection);
    EXPECT_FALSE(input.JoystickOverDeadZone);
}

TEST_F(SkillJoystickInputTest, AReleaseOfAGoneInputRaisesNothing)
{
    int clicks = 0;
    {
        SkillJoystickInput input;
        input.Press();
        input.Release([&] { ++clicks; });
    }
    engine.Step();
    engine.Step();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace Valdrenn
