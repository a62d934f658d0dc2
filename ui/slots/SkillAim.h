// The aiming of the in-battle skill buttons: what a drag that starts on a
// skill button means in the world, and the flags that tell a tap from an
// aimed release.
//  - SkillAim: the drag offset turned into a ground offset by the map's
//    camera direction, with the dead zone and the shortest aim offset of the
//    design data, and the hero's limited turn toward the aimed direction.
//  - SkillJoystickInput: one drag at a time: press (reset), moves (origin
//    kept from the first move, over the dead zone once beyond it), release
//    (input stopped, the click raised on the next frame unless the button's
//    own click came first), and the click (which blocks the deferred one and
//    tells a cast to cancel while the drag is still beyond the dead zone).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Valdrenn {

// How the current map's camera looks at the ground.
enum class MapCameraDirection : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

struct SkillAimSettings {
    // Scale of the drag (the game group's JoystickMaxMove).
    float MaxMove = 5.0f;
    // Drags no longer than this aim nothing (JoystickSkillsDeadZone).
    float DeadZone = 0.1f;
    // The shortest aim offset (JoystickMinMove).
    float MinMove = 0.5f;
    // The design data's values; the defaults without a running game.
    static SkillAimSettings FromDesignData();
};

struct SkillAim {
    // The ground offset (x, z) of a joystick value against the drag's first
    // value: none while the drag stays within the dead zone; shorter than
    // MinMove it is stretched to MinMove in the dragged direction.
    static std::optional<glm::vec2> GroundOffset(glm::vec2 value, glm::vec2 firstValue, MapCameraDirection camera,
        const SkillAimSettings& settings);
    // The rotation about the vertical axis that turns `current` toward the
    // horizontal part of `direction` by at most maxRadians; tilt is dropped.
    static glm::quat TurnToward(const glm::quat& current, glm::vec3 direction, float maxRadians);
};

class SkillJoystickInput {
public:
    using Click = std::function<void()>;

    std::optional<glm::vec3> LastTargetDirection;
    std::optional<glm::vec2> JoystickScaledValue;
    bool JoystickOverDeadZone = false;
    bool CancelCast = false;
    bool StopHandleJoystickInput = false;
    bool BlockNextClick = false;

    SkillJoystickInput();
    SkillJoystickInput(const SkillJoystickInput&) = delete;
    SkillJoystickInput& operator=(const SkillJoystickInput&) = delete;

    // A press: every flag of the previous drag cleared.
    void Press();
    // A move: none while input is stopped; otherwise the ground offset (none
    // within the dead zone). The first value of a drag becomes its origin.
    std::optional<glm::vec2> Move(glm::vec2 value, MapCameraDirection camera, const SkillAimSettings& settings);
    // Stores the aimed direction from the hero's position and the offset.
    void Aim(glm::vec3 heroPosition, glm::vec2 groundOffset);
    // A release: input stops; on the next frame the dead-zone flag clears
    // and `raiseClick` runs unless the button's click came first. Nothing
    // runs once this input is gone.
    void Release(Click raiseClick);
    // The button's own click (listened to ahead of the screens' listeners).
    void OnClick();
    // Ends the drag from outside: no click follows.
    void Stop() { StopHandleJoystickInput = true; }

private:
    std::shared_ptr<SkillJoystickInput*> _self;
};

}  // namespace Valdrenn
