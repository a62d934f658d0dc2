// GameMovementSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

// Movement, aiming and path-finding.
struct GameMovementSettings {
    // range within which the hero picks enemies to target
    float TargetEnemyMaxDistance = 5.0f;
    // the same range in manual play
    float TargetEnemyMaxDistanceManualPlay = 5.0f;
    // angle within which a weapon unit may fire at its target
    float AttackAngle = 90.0f;
    float AimAtTargetMinDistance = 1.0f;
    // angle within which a unit counts its target as in front
    float AimAtTargetAttackAngle = 90.0f;
    // range of the enemy-direction marker
    float DrawDirectionParticleEnemyRange = 10.0f;
    // seconds between updates of the enemy-direction marker
    float DrawDirectionParticleUpdateRate = 1.0f;
    // seconds of touch-hold before click-to-move follows the finger
    float MoveInputDownWaitTime = 0.15f;
    // delay before a held touch starts moving
    float StartMoveInputDownDelay = 0.2f;
    // path recalculation interval while a touch is held
    float AgentDownRepathRate = 0.25f;
    // path recalculation interval restored when the touch ends
    float ResetAgentDownRepathRate = 0.5f;
    // grid node size used when moving without sliding
    float AstarNodeSize = 2.0f;
    // dead zone of sliding movement along obstacles
    float AstarProjectOnPlaneDeadZone = 0.1f;
    // least movement of sliding movement
    float AstarProjectOnPlaneMinMoveValue = 0.1f;
    // rotation factor while sliding
    float AstarProjectOnPlaneSlidingRotationFactor = 0.1f;
    // factor of the unit radius used for sliding probes
    float AstarProjectOnPlaneCapsuleRadiusMultiplier = 0.5f;
    // time to reach full moving speed (weapon unit animation)
    float MaxTimeInMovingState = 1.0f;
    // rise rate of the moving speed value
    float UpTimeInMovingSpeed = 1.0f;
    // fall rate of the moving speed value
    float DownTimeInMovingSpeed = 1.0f;
    // blend factor of the agent movement speed
    float AgentMovementSpeedLerpFactor = 0.5f;
};
BOOST_DESCRIBE_STRUCT(GameMovementSettings, (), (TargetEnemyMaxDistance, TargetEnemyMaxDistanceManualPlay, AttackAngle, AimAtTargetMinDistance, AimAtTargetAttackAngle, DrawDirectionParticleEnemyRange, DrawDirectionParticleUpdateRate, MoveInputDownWaitTime, StartMoveInputDownDelay, AgentDownRepathRate, ResetAgentDownRepathRate, AstarNodeSize, AstarProjectOnPlaneDeadZone, AstarProjectOnPlaneMinMoveValue, AstarProjectOnPlaneSlidingRotationFactor, AstarProjectOnPlaneCapsuleRadiusMultiplier, MaxTimeInMovingState, UpTimeInMovingSpeed, DownTimeInMovingSpeed, AgentMovementSpeedLerpFactor))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameMovementSettings)
