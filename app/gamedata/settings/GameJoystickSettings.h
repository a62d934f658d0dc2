// GameJoystickSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/AnimationCurve.h"
#include "app/records/VelkoLocalizationId.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace Valdrenn {

// Virtual joystick.
struct GameJoystickSettings {
    // the joystick movement mode is offered
    bool JoystickEnabled = false;
    // a touch zone instead of a fixed joystick
    bool JoystickZoneEnabled = false;
    // screen anchor of the touch zone
    glm::vec2 JoystickZoneAnchorPosition = glm::vec2(400.0f, 40.0f);
    // size of the touch zone
    glm::vec2 JoystickZoneSizeDelta = glm::vec2(650.0f, -280.0f);
    // screen anchor of the joystick
    glm::vec2 JoystickAnchorPosition = glm::vec2(270.0f, 380.0f);
    glm::vec2 JoystickAnchorPositionOffset = glm::vec2(0.0f, 0.0f);
    // joystick radius
    float JoystickRadius = 0.0f;
    // joystick size
    glm::vec2 JoystickSizeDelta = glm::vec2(250.0f, 250.0f);
    // movement dead zone of the joystick
    float JoystickDeadZone = 0.1f;
    // dead zone of skill aiming by joystick
    float JoystickSkillsDeadZone = 0.1f;
    // movement dead zone applied to the hero
    float JoystickMovementDeadZone = 0.1f;
    // least move distance per joystick step
    float JoystickMinMove = 0.5f;
    // largest move distance per joystick step
    float JoystickMaxMove = 5.0f;
    // walk-to-run blend by joystick deflection
    std::shared_ptr<AnimationCurve> JoystickWalkToRunCurve;
    // radius of the obstacle probe in front of the hero
    float JoystickSphereCastRadius = 0.5f;
    // height of that probe
    float JoystickOffsetUp = 0.5f;
    // path recalculation interval while the joystick is held
    float JoystickAgentDownRepathRate = 0.25f;
    // interval restored when it is released
    float JoystickResetAgentDownRepathRate = 0.5f;
    // seconds of the joystick fade-out
    float JoystickFadeDuration = 0.5f;
    // opacity the joystick fades to
    float JoystickFadeAlphaTarget = 0.0f;
    // the touch zone checks what lies under the finger first
    bool JoystickRaycastCheck = false;
    bool JoystickAllowRecenter = false;
    bool JoystickAllowRecenterRaycast = false;
    // the joystick returns to its anchor on release
    bool JoystickResetOnPointerUp = false;
    bool JoystickResetOnPointerUpRaycast = false;
    // the joystick fades on release
    bool JoystickResetOnPointerUpFade = false;
    // fade on release also after a raycast check
    bool JoystickResetOnPointerUpFadeRaycast = false;
    // hero turn speed under joystick control
    float JoystickHeroRotationSpeed = 0.0f;
    // turn time toward the target before firing
    float JoystickHeroRotationTime = 0.0f;
    // turn time after release
    float JoystickHeroRotationReleaseTime = 0.0f;
    // turn time allowed before the default attack may fire
    float JoystickHeroRotationAttackTime = 0.0f;
    float JoystickHeroMaxWalkSpeedFront = 0.0f;
    float JoystickHeroMaxWalkSpeedBack = 0.0f;
    float JoystickHeroMaxWalkSpeedLeft = 0.0f;
    float JoystickHeroMaxWalkSpeedRight = 0.0f;
    // tapping an enemy targets it in joystick mode
    bool JoystickTapTargetingEnabled = false;
    // the same in automatic combat
    bool JoystickTapTargetingEnabledAutoMode = false;
};
BOOST_DESCRIBE_STRUCT(GameJoystickSettings, (), (JoystickEnabled, JoystickZoneEnabled, JoystickZoneAnchorPosition, JoystickZoneSizeDelta, JoystickAnchorPosition, JoystickAnchorPositionOffset, JoystickRadius, JoystickSizeDelta, JoystickDeadZone, JoystickSkillsDeadZone, JoystickMovementDeadZone, JoystickMinMove, JoystickMaxMove, JoystickWalkToRunCurve, JoystickSphereCastRadius, JoystickOffsetUp, JoystickAgentDownRepathRate, JoystickResetAgentDownRepathRate, JoystickFadeDuration, JoystickFadeAlphaTarget, JoystickRaycastCheck, JoystickAllowRecenter, JoystickAllowRecenterRaycast, JoystickResetOnPointerUp, JoystickResetOnPointerUpRaycast, JoystickResetOnPointerUpFade, JoystickResetOnPointerUpFadeRaycast, JoystickHeroRotationSpeed, JoystickHeroRotationTime, JoystickHeroRotationReleaseTime, JoystickHeroRotationAttackTime, JoystickHeroMaxWalkSpeedFront, JoystickHeroMaxWalkSpeedBack, JoystickHeroMaxWalkSpeedLeft, JoystickHeroMaxWalkSpeedRight, JoystickTapTargetingEnabled, JoystickTapTargetingEnabledAutoMode))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameJoystickSettings)
