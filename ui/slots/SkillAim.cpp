/*
 * Turns a joystick drag on a skill button into a ground offset and a limited hero turn, and
 * decides whether letting go counts as a click. A drag runs through Press, repeated Move calls and
 * Release, while Aim stores a direction from a ground offset. Release defers its click to the next
 * frame, and an OnClick that comes first suppresses it through the shared flags.
 */
#include "ui/slots/SkillAim.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/VelkoEngine.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Valdrenn {

SkillAimSettings SkillAimSettings::FromDesignData()
{
    SkillAimSettings settings;
    if (const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>()) {
        settings.MaxMove = game->JoystickMaxMove;
        settings.DeadZone = game->JoystickSkillsDeadZone;
        settings.MinMove = game->JoystickMinMove;
    }
    return settings;
}

std::optional<glm::vec2> SkillAim::GroundOffset(glm::vec2 value, glm::vec2 firstValue, MapCameraDirection camera,
    const SkillAimSettings& settings)
{
    const glm::vec2 offset = settings.MaxMove * (value - firstValue);
    const float length = glm::length(offset);
    // Measured after scaling: with the defaults a drag of 0.02 gives 0.1 and aims nothing. The
    // negated test also rejects a NaN length.
    if (!(length > settings.DeadZone)) return std::nullopt;
    const float X = offset.x;
    const float Y = offset.y;
    glm::vec2 ground;
    // The cases only rotate, so the length is kept: (1, 0) becomes (0, 1) for Right and (0, -1)
    // for Left.
    switch (camera) {
    case MapCameraDirection::Down: ground = {-X, -Y}; break;
    case MapCameraDirection::Left: ground = {Y, -X}; break;
    case MapCameraDirection::Right: ground = {-Y, X}; break;
    default: ground = {X, Y}; break;
    }
    if (length < settings.MinMove) {
        const float groundLength = glm::length(ground);
        ground = groundLength > 0.0f ? ground / groundLength * settings.MinMove : glm::vec2(0.0f);
    }
    return ground;
}

glm::quat SkillAim::TurnToward(const glm::quat& current, glm::vec3 direction, float maxRadians)
{
    const glm::vec3 forward = current * glm::vec3(0.0f, 0.0f, 1.0f);
    const float from = std::atan2(forward.x, forward.z);
    // atan2(0, 0) is 0 and would turn the hero toward +z, so a direction with no horizontal part
    // keeps the current heading.
    if (direction.x == 0.0f && direction.z == 0.0f) {
        return glm::angleAxis(from, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    const float to = std::atan2(direction.x, direction.z);
    constexpr float pi = 3.14159265358979f;
    // Wraps to the shorter way round: from 170 to -170 degrees is -340, which becomes +20.
    float delta = std::remainder(to - from, 2.0f * pi);
    // std::clamp needs a low bound no higher than the high one, so a negative limit counts as no
    // turn.
    const float step = std::max(0.0f, maxRadians);
    delta = std::clamp(delta, -step, step);
    return glm::angleAxis(from + delta, glm::vec3(0.0f, 1.0f, 0.0f));
}

SkillJoystickInput::SkillJoystickInput() : _self(std::make_shared<SkillJoystickInput*>(this)) {}

void SkillJoystickInput::Press()
{
    LastTargetDirection.reset();
    JoystickScaledValue.reset();
    JoystickOverDeadZone = false;
    CancelCast = false;
    StopHandleJoystickInput = false;
    BlockNextClick = false;
}

std::optional<glm::vec2> SkillJoystickInput::Move(glm::vec2 value, MapCameraDirection camera,
    const SkillAimSettings& settings)
{
    if (StopHandleJoystickInput) return std::nullopt;
    if (!JoystickScaledValue) JoystickScaledValue = value;
    const std::optional<glm::vec2> ground = SkillAim::GroundOffset(value, *JoystickScaledValue, camera, settings);
    if (ground) JoystickOverDeadZone = true;
    return ground;
}

void SkillJoystickInput::Aim(glm::vec3 heroPosition, glm::vec2 groundOffset)
{
    const glm::vec3 target{heroPosition.x + groundOffset.x, heroPosition.y, heroPosition.z + groundOffset.y};
    LastTargetDirection = glm::vec3(target.x - heroPosition.x, heroPosition.y, target.z - heroPosition.z);
}

void SkillJoystickInput::Release(Click raiseClick)
{
    StopHandleJoystickInput = true;
    // The deferred call holds only a weak handle, so it does nothing once this input is destroyed;
    // a captured this would dangle.
    std::weak_ptr<SkillJoystickInput*> self = _self;
    VelkoCore::VelkoEngine::ContainerDispatch(VelkoCore::DispatchContainerType::WaitForNewFrame,
        [self, raiseClick = std::move(raiseClick)] {
            const std::shared_ptr<SkillJoystickInput*> alive = self.lock();
            if (!alive) return;
            SkillJoystickInput& input = **alive;
            input.JoystickOverDeadZone = false;
            if (!input.BlockNextClick && raiseClick) raiseClick();
        });
}

void SkillJoystickInput::OnClick()
{
    BlockNextClick = true;
    // Still set after a release in the same frame, because the deferred call has not cleared it
    // yet.
    CancelCast = JoystickOverDeadZone;
}

}  // namespace Valdrenn
