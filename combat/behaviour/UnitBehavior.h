// UnitBehavior: the decision component beside every unit. It picks the
// enemy the unit targets, joins fights (aggro), tries the unit's abilities
// each frame, moves the unit (through the grid path agent, or step by step
// with wall sliding), and runs the unit's scripted behaviour states. The
// unit on the same object forwards its life cycle to it and calls
// UpdateBehaviour each frame while its state is at most 999. The concrete
// kinds (enemies, allies, weapon units) define the state transitions.
// Main thread only; nothing here throws through the frame loop.
#pragma once

#include "battle/Fwd.h"
#include "combat/Fwd.h"
#include "combat/units/CombatEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "ui/settings/LocalSettingsData.h"  // ManualMoveMode
#include "abilities/Fwd.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AIPath;
class AnimancerState;
class CapsuleCollider;
}  // namespace engine

namespace Valdrenn {

class BehaviorCompletionCondition;

// States up to 999 let the behaviour run; 6 to 999 allow casting.
enum class UnitState : std::int32_t {
    None = 0,
    Idle = 1,
    Moving = 2,
    Blocking = 3,
    Stunned = 4,
    InternalCanAttack = 5,
    Casting = 6,
    InternalCanUpdate = 1000,
    Interacting = 1001,
    Reload = 1002,
    Spawning = 1003,
    Death = 1004,
    Victory = 1005,
};

// The result record all behaviour-state runs of one unit share.
struct BehaviorStateResult {
    // Game time at which the run in progress gives up; none: no limit.
    std::optional<float> EndRemainingTime;
};

class UnitBehavior : public engine::Component {
public:
    UnitBehavior();
    ~UnitBehavior() override;

    // ---- state ----
    UnitState CurrentUnitState() const { return _unitState; }
    // The one way a unit's state changes; the kinds define the transitions.
    // The base only records it.
    virtual void SetUnitState(UnitState state) { _unitState = state; }
    // The respawn's direct reset to None, past any final state of the kind.
    void ResetUnitState() { _unitState = UnitState::None; }
    // Set while a stun holds the unit.
    bool IsStunned = false;

    // ---- settings and working fields ----
    int CanHitMask = 0;
    glm::vec3 MoveInputDirection{0.0f};
    engine::Ref<engine::Transform> CurrentWaveMoveTarget;
    bool EnableAutoAim = true;
    bool EnableAutoFire = true;
    ManualMoveMode CurrentManualMoveMode = ManualMoveMode::ClickToMove;
    // Raised with the new target whenever it changes.
    EngineUnitEvent OnTargetChangedEvent;
    engine::Ref<Unit> Owner;
    // The path agent on the same object, or none.
    engine::Ref<engine::AIPath> Agent;
    // A marker that follows move orders (detached at start-up, destroyed with
    // the behaviour).
    engine::Ref<engine::Transform> TapMovementTransform;
    engine::Coroutine UpdateBehaviorCoroutine;
    bool DidAwake = false;
    float AgentTargetMovementSpeed = 0;
    // This unit's own copies of its design data's behaviour states.
    std::optional<std::vector<std::shared_ptr<BehaviorState>>> BehaviorStates;
    const std::shared_ptr<Valdrenn::BehaviorStateResult>& BehaviorStateResult() const { return _behaviorStateResult; }
    float NextFindClosestEnemyTime = 0;
    BehaviorCompletionCondition* CurrentActiveBehaviorCondition = nullptr;
    // When set, the casting loop casts only abilities of exactly this type
    // (the ability's registered type name).
    std::optional<std::string> AllowedAbilityType;
    bool DefaultAttackAllowSingleFire = false;

    // ---- targets ----
    Unit* Target() const;
    // A different value is stored and raised with OnTargetChangedEvent.
    void SetTarget(Unit* target);
    engine::Transform* MoveTarget() const { return _currentMoveTarget.get(); }
    // While the owner moves automatically the agent heads for the transform
    // (or stays at the behaviour's own position for none).
    void SetMoveTarget(engine::Transform* target);

    // ---- the path agent (every call tolerates a missing agent) ----
    bool AgentEnabled() const;
    void SetAgentEnabled(bool enabled);
    virtual glm::vec3 AgentVelocity() const;
    glm::vec3 AgentDestination() const;
    void SetAgentDestination(const glm::vec3& destination);
    bool AgentCanSearch() const;
    void SetAgentCanSearch(bool canSearch);
    bool AgentHasPath() const;
    float AgentMovementSpeed() const;
    void SetAgentMovementSpeed(float speed);
    float AgentRepathRate() const;
    // Asks the agent for a path now (not while it does not search on its
    // own: it then follows a path handed to it).
    void AgentSearchPath();

    // ---- hooks the unit calls ----
    virtual void OnInstantiated();
    virtual void StartWave(WaveTypes waveType);
    virtual void WaveCompleted(WaveTypes waveType);
    // One frame of decisions: aggro scan, casting, cooldown events.
    virtual void UpdateBehaviour();
    virtual void Respawn();
    virtual void UpdateAutoCast(bool autoCast) { (void)autoCast; }
    virtual void UpdateAutoMove(bool autoMove) { (void)autoMove; }
    virtual bool CanAggro() const;
    virtual void InteractionBehavior() {}
    // The unit died (before its state becomes Death): the script stops.
    virtual void OnDeath();
    // The path agent (off at death).
    virtual void SetPathAgentEnabled(bool enabled) { SetAgentEnabled(enabled); }
    // The stat refresh's movement speed for the path agent; a weapon
    // behaviour holding the default attack in joystick mode keeps its own.
    virtual void ApplyMovementSpeed(float movementSpeed) { SetAgentMovementSpeed(movementSpeed); }

    // ---- decisions ----
    // Makes `attacker` the target (unless one is set and not forced), and
    // with `aggroAllies` hands it to the unit's allies.
    void Aggro(Unit* attacker, bool aggroAllies, bool forced);
    void UpdateCastAbility();
    // Target search among enemies in attack range, at most every 0.2 s
    // unless forced.
    void FindClosestEnemyInRange(bool forced);
    bool IsTargetInAttackAngle(const Unit* target, float extraAimAtTargetAttackAngle) const;
    // The owner when it is a weapon unit (it aims from its fire point); none otherwise.
    virtual const WeaponUnit* AimingWeaponUnit() const;
    bool IsFacingTarget(const Unit* target, float dotAmount) const;
    bool CanSeeTarget(const Unit* unit) const;
    void SetCastOrIdleOrMove(bool forceIdle);

    // ---- movement orders (UnitBehaviorMovement.cpp) ----
    // A move order: a path order, or with `directMovement` in joystick mode
    // one step with wall sliding.
    void Move(const glm::vec3& position, bool directMovement, bool forceSearchPath);
    void StopMovement();
    // The hero behaviour's default-attack hold; other kinds never hold.
    virtual bool IsHoldingDefaultAttack() const { return false; }
    virtual float DefaultAttackReleaseTime() const { return 0; }

    // ---- routines ----
    // Common death clean-up: ignore raycasts, then release the unit to its
    // pool after the death animation (or the longest wait).
    engine::Routine DelayRelease(std::shared_ptr<engine::AnimancerState> deathAnimState);
    engine::Routine UpdateBehaviorState();

    void Awake() override;
    void OnDestroy() override;

protected:
    // Records a state without any transition (the kinds' "recorded only").
    void RecordUnitState(UnitState state) { _unitState = state; }
    // Logs a state the kind does not support; the value stays recorded and
    // nothing else happens (the frame goes on).
    void ReportUnsupportedState(UnitState state, const char* kind);
    // Releases the owner to its template's pool now (nothing without one).
    void ReleaseOwnerToPool();

private:
    struct StepRecord;
    void JoystickStep(const glm::vec3& position);
    void TryMoveWithSlide(StepRecord& step, float pointY, float stepLength);
    void TestNearestSlide(StepRecord& step, float pointY, float stepLength);
    void DropQueuedDefaultAttack();

    UnitState _unitState = UnitState::None;
    engine::Ref<Unit> _target;
    engine::Ref<engine::Transform> _currentMoveTarget;
    engine::Ref<engine::CapsuleCollider> _capsuleCollider;
    std::shared_ptr<Valdrenn::BehaviorStateResult> _behaviorStateResult;
};

// Type name of an ability's exact kind, without its namespaces.
std::string AbilityTypeName(const UnitAbility& ability);

}  // namespace Valdrenn
