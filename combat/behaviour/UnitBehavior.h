// UnitBehavior: the decision component beside every unit (targeting,
// movement, when to cast). Only the calls the unit's life cycle makes exist
// so far, as the behaviour's virtual hooks; the kinds fill them with the
// behaviour code. Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Valdrenn {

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

class UnitBehavior : public engine::Component {
public:
    UnitState CurrentUnitState() const { return _unitState; }
    // The one way a unit's state changes.
    virtual void SetUnitState(UnitState state) { _unitState = state; }

    // One frame of decisions (run by the unit while its state allows).
    virtual void UpdateBehaviour() {}
    virtual void OnInstantiated() {}
    virtual void Respawn() {}
    // The unit died (before its state becomes Death).
    virtual void OnDeath() {}
    virtual void UpdateAutoCast(bool autoCast) { (void)autoCast; }
    virtual void UpdateAutoMove(bool autoMove) { (void)autoMove; }
    virtual void StartWave(std::int32_t waveType) { (void)waveType; }
    virtual void WaveCompleted(std::int32_t waveType) { (void)waveType; }
    // The path agent's velocity; zero without an agent.
    virtual glm::vec3 AgentVelocity() const { return glm::vec3(0.0f); }
    // Set while a stun holds the unit.
    bool IsStunned = false;
    // The path agent and the local-avoidance agent (off at death); the
    // movement code fills them in.
    virtual void SetPathAgentEnabled(bool enabled) { (void)enabled; }
    virtual void SetLocalAvoidanceEnabled(bool enabled) { (void)enabled; }
    // The stat refresh's movement speed for the path agent; a weapon
    // behaviour holding the default attack in joystick mode keeps its own.
    virtual void ApplyMovementSpeed(float movementSpeed) { (void)movementSpeed; }

    // ---- targeting the abilities read (the behaviour code fills them in) ----
    // The current target; none until one is set.
    Unit* Target() const { return _target.get(); }
    void SetTarget(Unit* target) { _target = engine::Ref<Unit>(target); }
    // Nothing blocks the line from the owner to `unit`; always true until
    // the behaviour code casts its sight test.
    bool CanSeeTarget(const Unit* unit) const
    {
        (void)unit;
        return true;
    }

private:
    UnitState _unitState = UnitState::None;
    engine::Ref<Unit> _target;
};

}  // namespace Valdrenn
