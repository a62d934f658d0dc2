// WeaponUnitBehavior: the behaviour of gun-carrying units. On top of the
// general behaviour (targets, aggro, path agent, casting loop) it decides
// when to shoot and when to walk, in automatic combat and in the player's
// manual combat (joystick or tap-to-move, with hold-to-fire), turns the unit
// towards its target, plays the aiming and strafing clips and blends the
// inverse-kinematics weights (aim, aim mixer, left-hand limb, look-at).
//
// HeroBehavior adds what heroes do: wave targets, conversations with allies,
// the direction marker; EnemyPistolBehavior is always automatic and strikes
// back at whoever hurts it. Weights and states are computed and recorded
// although nothing is drawn. A state outside the machine is logged and
// ignored (nothing throws through the frame loop). Main thread only.
#pragma once

#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/AnimancerUnit.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/media/Feedback.h"
#include "battle/Fwd.h"
#include "combat/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Valdrenn {

class WeaponUnitBehavior : public UnitBehavior {
public:
    WeaponUnitBehavior();
    ~WeaponUnitBehavior() override;

    // ---- set by the battle HUD ----
    bool IsHoldingDefaultAttack() const override { return _isHoldingDefaultAttack; }
    void SetIsHoldingDefaultAttack(bool value) { _isHoldingDefaultAttack = value; }
    float DefaultAttackReleaseTime() const override { return _defaultAttackReleaseTime; }
    void SetDefaultAttackReleaseTime(float value) { _defaultAttackReleaseTime = value; }
    float DefaultAttackDelayTime = 0;
    // The battle screen's default-attack button (a VelkoSkillSlot).
    engine::Ref<engine::Component> DefaultAttackSkillSlot;

    // Blend times into the moving pose and into the shooting pose.
    float AimLerpTimeToMove = 0.1f;
    float AimLerpTimeToCast = 0.01f;
    std::unique_ptr<AnimancerWeightLerpHelper> AimIkLerp;
    std::unique_ptr<AnimancerWeightLerpHelper> AimMixerLerp;
    std::unique_ptr<AnimancerWeightLerpHelper> LimbIkLerp;
    std::unique_ptr<AnimancerWeightLerpHelper> LookatIkLerp;
    // How long the unit has been walking; drives the walk-to-run ramp.
    float CurrentTimeInMovingState = 0;

    // The owner when it is a weapon unit, else none.
    Valdrenn::WeaponUnit* WeaponUnit() const;
    engine::IKSolver* AimIk() const { return _aimIk.get(); }
    engine::IKSolver* LookAtIk() const { return _lookAtIk.get(); }
    engine::IKSolver* LimbIk() const { return _limbIk.get(); }
    // The turn routine runs.
    bool IsRotating() const { return _rotateCoroutine && _rotateCoroutine.running(); }

    // Creates each missing weight lerp on its solver or the aim mixer.
    void CreateIKHelpers();
    // Points the look-at solver at the unit's head (nothing without one).
    void LookAt(const Unit* unit);
    void Attack();
    // Starts a smooth turn when the target is outside the attack angle;
    // `forced` restarts a running one.
    void CheckAngleBetweenTarget(bool forced);
    engine::Routine SmoothRotateTowardsTarget(float duration);
    void UpdateCombatBehaviorAuto();
    void UpdateCombatBehaviorManual();
    void UpdateMovement();

    void OnInstantiated() override;
    void StartWave(WaveTypes waveType) override;
    void WaveCompleted(WaveTypes waveType) override;
    void SetUnitState(UnitState state) override;
    // The stat refresh's speed; a unit strafing under the held attack in
    // joystick mode keeps its own capped speed.
    void ApplyMovementSpeed(float movementSpeed) override;
    const Valdrenn::WeaponUnit* AimingWeaponUnit() const override { return WeaponUnit(); }

    void Awake() override;
    // The weight lerps and the walk-to-run ramp (nothing without the aim
    // solver or the aim mixer).
    void Update() override;

protected:
    // The target is within attack reach: AttackRange minus AttackSafeDistance.
    bool InAttackReach(const Unit* target) const;
    // The machine's own steps after the kinds' checks.
    void ApplyUnitState(UnitState state);
    bool HoldingOutsideClickToMove() const;
    void ParkAimTarget();
    void PlaceAimTargetAt(const Unit* target);

private:
    void OnTargetChanged(Unit* target);
    void EnterDeath();
    void PlayIdle();

    // The owner as a weapon unit, found once (the owner never changes).
    mutable engine::Ref<Valdrenn::WeaponUnit> _weaponUnit;
    mutable bool _weaponUnitLooked = false;
    bool _isHoldingDefaultAttack = false;
    float _defaultAttackReleaseTime = 0;
    engine::Ref<engine::IKSolver> _lookAtIk;
    engine::Ref<engine::IKSolver> _aimIk;
    engine::Ref<engine::IKSolver> _limbIk;
    engine::Coroutine _rotateCoroutine;
    engine::EventSubscription _targetChanged;
};

class HeroBehavior : public WeaponUnitBehavior {
public:
    void UpdateCombatBehavior();
    void UpdateConversationBehavior();
    engine::Routine UpdateMovementDirection(std::int64_t waveSerial, WaveTypes waveType);

    void StartWave(WaveTypes waveType) override;
    void UpdateBehaviour() override;
    void UpdateAutoCast(bool autoCast) override;
    void UpdateAutoMove(bool autoMove) override;
    bool CanAggro() const override { return false; }
    void SetUnitState(UnitState state) override;
    void Awake() override;

    InteractableAlly* CurrentInteractableAlly() const;

private:
    engine::Ref<InteractableAlly> _interactableAlly;
    engine::EventSubscription _heroTargetChanged;
    engine::Coroutine _movementDirection;
};

class EnemyPistolBehavior : public WeaponUnitBehavior {
public:
    void Awake() override;
    void UpdateBehaviour() override;
    void StartWave(WaveTypes waveType) override;

private:
    engine::EventSubscription _damageReaction;
};

}  // namespace Valdrenn
