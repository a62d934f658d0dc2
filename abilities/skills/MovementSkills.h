// The skills that move their owner quickly over the ground: the dodge roll
// of the player's hero (towards the ground point under the pointer, else
// along its facing) and the charge (a rush at the target that hits every
// unit it sweeps through once). Both move the owner's scene object frame
// by frame. Main thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "app/records/AnimationCurve.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "combat/units/HitInfo.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class DodgeRollTalentAction;
class ChargeAttackTalentAction;

class DodgeRollAbility : public UnitAbilityT<DodgeRollTalentAction> {
public:
    static constexpr const char* TypeName = "DodgeRollAbility";
    // Roll distance when interpolating; roll speed (m/s) when translating.
    float RollRange = 5;
    float RollTime = 0.3f;
    bool Translate = true;
    bool LookAtPoint = true;
    // Drop the behaviour's target during the roll, pick the closest enemy after.
    bool ClearTarget = true;

    void Init(Valdrenn::Unit& unit) override;
    // Cast by the player only; only the unit's own refusals hold it back.
    bool CanCastAuto() override { return false; }
    bool CanCast() override { return true; }
    // Ends a running roll at once (it is not snapped to its end point).
    void Interrupt(bool refundCooldown) override;
    // The walkable ground point under the pointer; none without a main
    // camera (the headless client has none) or a hit.
    std::optional<glm::vec3> FindGroundPoint() const;

protected:
    // The roll itself, before the cast time.
    engine::Routine StartCastAbility() override;

private:
    bool _interrupted = false;
};

class ChargeAttackUnitAbility : public UnitAbilityT<ChargeAttackTalentAction> {
public:
    static constexpr const char* TypeName = "ChargeAttackUnitAbility";
    // Both need a target at least ChargeMinDistance away, then the base test.
    bool IsAvailable() override;
    bool CanCast() override;
    // Pays the cost and starts the charge on the game manager (it outlives
    // the cast).
    void EventFireProjectile() override;
    // The charge: along the direction fixed at the cast start, by the
    // curve's share of ChargeRange over ChargeTime; every unit the sphere
    // cast meets is hit once; an obstacle (or, with StopAtHittingTarget,
    // the first unit) ends it.
    engine::Routine DoCharge();
    const glm::vec3& Direction() const { return _dir; }

protected:
    engine::Routine StartCastAbility() override;

private:
    bool TargetFarEnough() const;
    engine::Ref<Valdrenn::Unit> _unit;
    glm::vec3 _dir{0.0f};
};

// ---- talents ----

class DodgeRollTalentAction : public AbilityTalentAction<DodgeRollAbility> {};
BOOST_DESCRIBE_STRUCT(DodgeRollTalentAction, (BaseAbilityTalentAction), ())

class ChargeAttackTalentAction : public AbilityTalentAction<ChargeAttackUnitAbility> {
public:
    TalentValueData ChargeRange;
    TalentValueData ChargeTime;
    TalentValueData ChargeMinDistance;
    // Progress 0..1 to the share of the charge length covered.
    AnimationCurve ChargeCurve;
    float ChargeSphereRadius = 0;
    float ChargeSphereCastDistance = 0;
    bool KeepFollowTarget = false;
    bool StopAtHittingTarget = false;
    // Status-effect kind by its registered name, and its duration.
    std::vector<VelkoCore::VelkoPair<std::string, TalentValueData>> AddEffects;
    Valdrenn::DamageType DamageType = Valdrenn::DamageType::Physical;
    // The base's ten entries, then "{ChargeRange}", "{ChargeTime}",
    // "{ChargeMinDistance}" and one "{<effect kind>}" per added effect, all
    // with their next-point preview.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(ChargeAttackTalentAction, (BaseAbilityTalentAction),
                      (ChargeRange, ChargeTime, ChargeMinDistance, ChargeCurve, ChargeSphereRadius,
                       ChargeSphereCastDistance, KeepFollowTarget, StopAtHittingTarget, AddEffects, DamageType))

}  // namespace Valdrenn

// Type tables built once, in MovementSkills.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DodgeRollTalentAction, Valdrenn::ChargeAttackTalentAction)
