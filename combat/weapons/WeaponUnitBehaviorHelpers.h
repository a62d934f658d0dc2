// What the units of WeaponUnitBehavior share: small helpers of its rules.
#pragma once

#include "abilities/UnitAbility.h"
#include "combat/units/Unit.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Mathf.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

namespace Valdrenn::weapon_behavior {

inline constexpr float kRadToDeg = 57.29578f;

// A null unit counts as dead, so callers can test a target without a separate null check.
inline bool Dead(const Unit* unit) { return unit == nullptr || !unit->IsAlive(); }
inline bool Final(UnitState state) { return state == UnitState::Death || state == UnitState::Victory; }

// The switch has no default: a number cast to UnitState that matches no enumerator falls out of it
// and returns false. A new state must be listed here, or ApplyUnitState refuses it.
inline bool KnownState(UnitState state)
{
    switch (state) {
    case UnitState::None:
    case UnitState::Idle:
    case UnitState::Moving:
    case UnitState::Blocking:
    case UnitState::Stunned:
    case UnitState::InternalCanAttack:
    case UnitState::Casting:
    case UnitState::InternalCanUpdate:
    case UnitState::Interacting:
    case UnitState::Reload:
    case UnitState::Spawning:
    case UnitState::Death:
    case UnitState::Victory: return true;
    }
    return false;
}

// The rotation about the vertical axis only (unchanged when it looks straight up or down).
inline glm::quat YawOnly(const glm::quat& rotation)
{
    glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    forward.y = 0;
    // The limit is on the squared length, so it means a horizontal part shorter than about
    // 0.000001. Normalizing a zero vector would give NaN.
    if (glm::dot(forward, forward) < 1e-12f) {
        return rotation;
    }
    return engine::Quaternion::LookRotation(glm::normalize(forward));
}

// Returns null for an empty list. The pointer refers into the caller's vector, so it is good only
// until that vector changes.
template <class T>
const T* RandomOf(const std::vector<T>& list)
{
    if (list.empty()) return nullptr;
    return &list[static_cast<std::size_t>(VelkoCore::SeedRandom::Default().Next(0, static_cast<int>(list.size())))];
}

inline bool IsWeaponAttack(const UnitAbility* ability) { return ability != nullptr && ability->IsDefaultWeaponAbility(); }

inline bool ActiveOrQueuedWeaponAttack(const Unit& owner)
{
    return IsWeaponAttack(owner.CurrentActiveAbility.get()) || IsWeaponAttack(owner.QueuedAbility.get());
}

// A lerp that has not been created is skipped, so state code can set weights before
// CreateIKHelpers has run.
inline void Lerp(const std::unique_ptr<AnimancerWeightLerpHelper>& lerp, float target, float duration)
{
    if (lerp) lerp->SetTargetWeight(target, duration);
}

}  // namespace Valdrenn::weapon_behavior
