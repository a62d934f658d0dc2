/*
 * Runs the unit's state machine and its per-frame blending. A request enters SetUnitState, which
 * filters it; ApplyUnitState records the state and carries out its entry steps, some of which
 * request a further state from inside the switch. These nested requests go through the virtual
 * SetUnitState, so a subclass's checks apply to them too, and the state in force afterwards may
 * differ from the one requested. Entry steps set goals for the weight lerps, and Update then
 * advances the weights, the turn towards the target and the walk-to-run ramp.
 */
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponUnitBehaviorHelpers.h"

#include "abilities/UnitAbility.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameJoystickSettings.h"
#include "app/gamedata/settings/GameMovementSettings.h"
#include "combat/CombatRoutineHost.h"
#include "combat/CombatSettings.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/units/InteractableAlly.h"
#include "combat/weapons/WeaponUnit.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/media/Feedback.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

using namespace weapon_behavior;

// ------------------------------------------------------------ state machine

void WeaponUnitBehavior::SetUnitState(UnitState state)
{
    const UnitState current = CurrentUnitState();
    if (state == current || Final(current)) {
        return;
    }
    if (IsStunned && state != UnitState::Death) {
        return;
    }
    ApplyUnitState(state);
}

void WeaponUnitBehavior::PlayIdle()
{
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    if (unit != nullptr) unit->PlayAnimation(unit->IdleClip, false, 1.0f, true, 0, 0.25f);
}

void WeaponUnitBehavior::ApplyUnitState(UnitState state)
{
    if (!KnownState(state)) {
        // Not a state of this machine: logged, and the unit keeps its state.
        ReportUnsupportedState(state, "WeaponUnitBehavior");
        return;
    }
    // Recorded before the entry steps, because they may request another state. Recording
    // afterwards would overwrite the nested state with this one.
    RecordUnitState(state);
    Unit* owner = Owner.get();
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    engine::Transform* own = transform();
    switch (state) {
    case UnitState::None:
    case UnitState::Blocking:
    case UnitState::InternalCanAttack:
    case UnitState::InternalCanUpdate: break;
    case UnitState::Idle:
        PlayIdle();
        // While the attack is held in direct control the aim weights stay up, since the unit may
        // go straight on to Casting below.
        if (!HoldingOutsideClickToMove()) {
            Lerp(AimMixerLerp, 0.0f, AimLerpTimeToMove);
            Lerp(AimIkLerp, 0.0f, AimLerpTimeToMove);
        }
        SetMoveTarget(nullptr);
        // The tap point and the destination are both moved to the unit. With the destination
        // alone, the hero's next update would send him to the old tap point again.
        if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(own->position());
        SetAgentDestination(own->position());
        if (unit != nullptr) WeaponIK::SetTarget(_lookAtIk.get(), unit->AimTargetTransform.get());
        // With the attack held in manual movement Idle is only passed through: the nested request
        // leaves the unit in Casting.
        if (owner != nullptr && HoldingOutsideClickToMove() && !owner->AutoMove()) {
            Lerp(LookatIkLerp, 1.0f, 0.25f);
            SetUnitState(UnitState::Casting);
        }
        break;
    case UnitState::Moving:
        if (owner != nullptr) {
            // When the target has died in manual combat, the tap point is reset so that the unit
            // does not keep walking to it.
            if (!owner->AutoCast() && Target() != nullptr && !Target()->IsAlive()) {
                if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(own->position());
            }
            if (owner->AutoMove()) {
                // Casting, Reload and Interacting may have switched the agent off, so automatic
                // movement enables it again before asking for a path.
                SetAgentEnabled(true);
                AgentSearchPath();
            }
        }
        UpdateMovement();
        break;
    case UnitState::Stunned:
        if (unit != nullptr && unit->StunnedClip) {
            unit->PlayAnimation(unit->StunnedClip, false, 1.0f, true, 0, 0.25f);
            // A random starting point in the clip keeps units stunned together from swaying in
            // step.
            unit->SetAnimationTimeNormalized(static_cast<float>(VelkoCore::SeedRandom::Default().NextDouble()));
        }
        break;
    case UnitState::Casting: {
        const UnitAbility* active = owner != nullptr ? owner->CurrentActiveAbility.get() : nullptr;
        if (IsWeaponAttack(active)) {
            // In direct control with the attack held, no turn is forced here; Update turns the
            // unit gradually instead.
            if (!IsHoldingDefaultAttack() || CurrentManualMoveMode == ManualMoveMode::ClickToMove) {
                CheckAngleBetweenTarget(true);
            }
            Lerp(AimIkLerp, 1.0f, AimLerpTimeToCast);
            Lerp(AimMixerLerp, 1.0f, AimLerpTimeToCast);
            // Leaves before the agent is stopped below, which is what lets the unit strafe while
            // it shoots.
            break;
        }
        if (HoldingOutsideClickToMove()) {
            break;
        }
        bool walk = false;
        if (CurrentManualMoveMode == ManualMoveMode::ClickToMove && owner != nullptr) {
            UnitAbility* queued = owner->QueuedAbility.get();
            const Unit* target = Target();
            // In tap mode a queued ability makes the unit walk only if its living target is both
            // out of reach and out of sight. With AttackRange 10 and AttackSafeDistance 1 the
            // reach is 9: a hidden target 12 away means walking, while one in sight at 12, or any
            // target at 8, means standing.
            walk = queued != nullptr && queued->RequireTarget && !Dead(target) && !InAttackReach(target) &&
                   !queued->CheckLineOfSight();
        }
        if (walk) {
            // This cannot bounce back through UpdateMovement: walking is chosen only in
            // ClickToMove, and strafing, which requests Casting, only outside it.
            SetUnitState(UnitState::Moving);
        } else {
            PlayIdle();
            SetAgentEnabled(false);
            SetAgentMovementSpeed(0);
        }
        // Also runs after the walk branch, so the aim and look-at targets that UpdateMovement has
        // just parked are set on the enemy again.
        if (const Unit* target = Target()) {
            WeaponIK::SetTarget(_lookAtIk.get(), target->UpperChestTransform.get());
            PlaceAimTargetAt(target);
            Lerp(LookatIkLerp, 1.0f, 1.0f);
        } else {
            Lerp(LookatIkLerp, 0.0f, 0.25f);
        }
        break;
    }
    case UnitState::Interacting:
        PlayIdle();
        SetAgentEnabled(false);
        SetAgentMovementSpeed(0);
        SetMoveTarget(nullptr);
        if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(own->position());
        SetAgentDestination(own->position());
        break;
    case UnitState::Reload:
        PlayIdle();
        SetAgentEnabled(false);
        SetAgentMovementSpeed(0);
        break;
    // Never a lasting state: the nested request moves straight on to None.
    case UnitState::Spawning: SetUnitState(UnitState::None); break;
    case UnitState::Victory:
        SetAgentEnabled(false);
        if (unit != nullptr) {
            if (const auto* clip = RandomOf(unit->VictoryDancesClips)) unit->PlayAnimation(*clip, false, 1.0f, true, 0, 0.25f);
        }
        break;
    case UnitState::Death: EnterDeath(); break;
    }
}

// With a death clip the agent stops, the aiming fades out and DelayRelease receives the clip's
// animation state. Without one there is nothing to wait for, so the unit goes back to the pool at
// once if AutoReleaseOnDeath is set.
void WeaponUnitBehavior::EnterDeath()
{
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    if (unit != nullptr && !unit->DeathClips.empty()) {
        std::shared_ptr<engine::AnimancerState> state =
            unit->PlayAnimation(*RandomOf(unit->DeathClips), false, 1.0f, true, 0, 0.25f);
        SetAgentEnabled(false);
        SetAgentCanSearch(false);
        for (auto* lerp : {&AimIkLerp, &AimMixerLerp, &LimbIkLerp, &LookatIkLerp}) Lerp(*lerp, 0.0f, 0.1f);
        if (engine::AnimancerComponent* mixer = unit->Animancer.get()) {
            mixer->Layers(WeaponUnit::AimIdleLayer).StartFade(0.01f, 0.1f);
            mixer->Layers(WeaponUnit::AimMixerLayer).StartFade(0.01f, 0.1f);
        }
        CombatRoutineHost(this)->StartCoroutine(DelayRelease(std::move(state)));
        return;
    }
    const Unit* owner = Owner.get();
    if (owner != nullptr && owner->AutoReleaseOnDeath) {
        ReleaseOwnerToPool();
    }
}

void WeaponUnitBehavior::UpdateMovement()
{
    Unit* owner = Owner.get();
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    if (owner == nullptr) {
        return;
    }
    // Strafing needs manual, direct control together with a held attack or a weapon attack that is
    // active or queued. Everything else walks normally.
    const bool strafing = !owner->AutoMove() && CurrentManualMoveMode != ManualMoveMode::ClickToMove &&
                          (IsHoldingDefaultAttack() || ActiveOrQueuedWeaponAttack(*owner));
    const float speed = owner->UnitStats.MovementSpeed;
    if (strafing) {
        // The clips are picked by fixed position, 0 for standing and 4 for forward, so the list
        // must hold exactly five. With another count the clip and the speed are left as they are.
        if (unit != nullptr && unit->AimMoveClips.size() == 5) {
            const glm::vec3 m = MoveInputDirection;
            const float clipSpeed = speed * unit->MoveClipSpeedFactor;
            const auto play = [&](std::size_t index, float cap) {
                unit->AnimancerUnit::PlayAnimation(unit->AimMoveClips[index], false, clipSpeed, true, unit->MoveMask, 0, 0.25f);
                // The walk speed is capped per direction: a speed of 5 with a cap of 3 gives 3, a
                // speed of 2 stays 2. A negative cap is raised to 0 because std::clamp needs its
                // lower bound not to exceed the upper.
                SetAgentMovementSpeed(std::clamp(speed, 0.0f, std::max(cap, 0.0f)));
            };
            if (glm::dot(m, m) < 1e-10f) {
                unit->AnimancerUnit::PlayAnimation(unit->AimMoveClips[0], false, clipSpeed, true, unit->MoveMask, 0, 0.25f);
                SetAgentMovementSpeed(0);
            } else {
                const GameJoystickSettings& joystick = JoystickSettings();
                const float forward = glm::dot(transform()->forward(), m);
                // 0.7 is slightly below the cosine of 45 degrees, so the sectors overlap on the
                // diagonals. A unit-length input at exactly 45 degrees gives about 0.707 on both
                // axes and passes both tests.
                if (forward >= 0.7f) {
                    play(4, joystick.JoystickHeroMaxWalkSpeedFront);
                } else if (forward <= -0.7f) {
                    play(1, joystick.JoystickHeroMaxWalkSpeedBack);
                }
                // The side test runs after the forward test: when both hold, the side wins.
                const float side = glm::dot(transform()->right(), m);
                if (side >= 0.7f) {
                    play(3, joystick.JoystickHeroMaxWalkSpeedLeft);
                } else if (side <= -0.7f) {
                    play(2, joystick.JoystickHeroMaxWalkSpeedRight);
                }
            }
        }
        Lerp(LookatIkLerp, 1.0f, 0.25f);
        // Does nothing when the unit is already casting; coming from Moving, it replaces that
        // state at once.
        SetUnitState(UnitState::Casting);
        return;
    }
    if (unit != nullptr) {
        if (engine::AnimancerComponent* mixer = unit->Animancer.get()) {
            mixer->Layers(WeaponUnit::AimIdleLayer).SetWeight(unit->EnabledLayer1Weight);
        }
        ParkAimTarget();
        WeaponIK::SetTarget(_lookAtIk.get(), unit->AimTargetTransform.get());
    }
    Lerp(AimMixerLerp, 0.0f, AimLerpTimeToMove);
    Lerp(AimIkLerp, 0.0f, AimLerpTimeToMove);
    // A turn still running would rotate the unit against its walking direction. Clearing the
    // handle as well makes IsRotating report false.
    if (IsRotating()) {
        engine::Routines::Stop(_rotateCoroutine);
        _rotateCoroutine = {};
    }
    SetAgentMovementSpeed(speed);
    if (unit != nullptr) unit->PlayAnimation(unit->MoveClip, false, speed * unit->MoveClipSpeedFactor, true, 0, 0.25f);
}

// ------------------------------------------------------------ frame update

void WeaponUnitBehavior::Update()
{
    const Valdrenn::WeaponUnit* unit = WeaponUnit();
    if (!_aimIk || unit == nullptr || !unit->AimMixer) {
        return;
    }
    // Runs before the state is looked at, so weights keep fading in each state, including the
    // fade-out started by EnterDeath.
    for (auto* lerp : {&AimIkLerp, &AimMixerLerp, &LimbIkLerp, &LookatIkLerp}) {
        if (*lerp) (*lerp)->UpdateWeights();
    }
    const GameMovementSettings& movement = MovementSettings();
    const float dt = engine::Time::deltaTime();
    // The ramp time sinks instead of dropping to zero, so a short stop resumes partway up. With a
    // down rate of 2 and a frame of 0.1 s, 0.5 becomes 0.3.
    const auto fall = [&] {
        CurrentTimeInMovingState = std::max(0.0f, CurrentTimeInMovingState - movement.DownTimeInMovingSpeed * dt);
    };
    switch (CurrentUnitState()) {
    case UnitState::Casting: {
        fall();
        const Unit* target = Target();
        const Unit* owner = Owner.get();
        if (target != nullptr && owner != nullptr && ActiveOrQueuedWeaponAttack(*owner) &&
            (!IsFacingTarget(target, 0.95f) || !IsTargetInAttackAngle(target, 0))) {
            engine::Transform* own = transform();
            const glm::vec3 to = target->LastTransformPosition - owner->LastTransformPosition;
            // A target at the same spot gives no direction, and normalizing a zero vector would
            // give NaN.
            if (glm::dot(to, to) > 1e-12f) {
                const glm::vec3 current = own->forward();
                // The step is in radians: a rotation speed of 10 in a frame of 0.02 s turns at
                // most 0.2, about 11.5 degrees.
                const glm::vec3 forward = engine::Vector3::RotateTowards(current, glm::normalize(to),
                                                                         JoystickSettings().JoystickHeroRotationSpeed * dt, 0.0f);
                // No turn this frame (a turn speed of 0, or already there): the transform is left alone.
                if (glm::dot(forward, forward) > 1e-12f && glm::dot(forward - current, forward - current) > 1e-12f) {
                    // Only the yaw is used, so the unit stays upright when its target stands
                    // higher or lower.
                    own->SetRotation(YawOnly(engine::Quaternion::LookRotation(forward)));
                }
            }
        }
        break;
    }
    case UnitState::Moving:
        // Past the maximum the time stops growing and maxSpeed is no longer written here.
        if (CurrentTimeInMovingState < movement.MaxTimeInMovingState) {
            CurrentTimeInMovingState += movement.UpTimeInMovingSpeed * dt;
            if (engine::AIPath* agent = Agent.get()) {
                const auto& curve = JoystickSettings().JoystickWalkToRunCurve;
                const float c = std::clamp(curve ? curve->Evaluate(CurrentTimeInMovingState) : 1.0f, 0.0f, 1.0f);
                const float s = AgentTargetMovementSpeed;
                const float l = movement.AgentMovementSpeedLerpFactor;
                // Blends from the share l of the target speed up to all of it. With s 5 and l 0.4,
                // a curve value of 0 gives 2, 0.5 gives 3.5 and 1 gives 5. A missing curve counts
                // as 1, which is full speed at once.
                agent->maxSpeed = s * l + (s - s * l) * c;
            }
        }
        break;
    default: fall(); break;
    }
}

}  // namespace Valdrenn
