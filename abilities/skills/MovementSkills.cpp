// The movement skills, their talents and registrations.
#include "abilities/skills/MovementSkills.h"

#include "combat/CombatRoutineHost.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/Unit.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>

// Moves the owner's transform step by step inside coroutines, once for a roll and once for a
// charge. The roll fixes its direction at the start, then advances each frame until its time is up
// or Interrupt raises a flag that the loop reads. The charge is split in two: the cast start
// stores a direction, and the later fire event pays and launches a routine that copies it. That
// routine moves the owner along a curve, sweeps a sphere ahead and applies damage and effects to
// the units it meets.
VALDRENN_RECORD_TABLES(Valdrenn::DodgeRollTalentAction, Valdrenn::ChargeAttackTalentAction)

namespace Valdrenn {

namespace {

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

}  // namespace

// ------------------------------------------------------------ dodge roll

void DodgeRollAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    WaitForWeaponUseRate = false;
    RequireTarget = false;
    RequireAimingAtTarget = false;
    RequireOutOfCombat = false;
}

void DodgeRollAbility::Interrupt(bool refundCooldown)
{
    _interrupted = true;
    UnitAbility::Interrupt(refundCooldown);
}

std::optional<glm::vec3> DodgeRollAbility::FindGroundPoint() const
{
    // The pointer ray starts at the main camera; the headless client renders
    // nothing and has no camera to cast from.
    return std::nullopt;
}

engine::Routine DodgeRollAbility::StartCastAbility()
{
    const engine::Ref<DodgeRollAbility> self(this);
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) co_return;
    engine::Transform* transform = owner->transform();
    const std::optional<glm::vec3> hit = FindGroundPoint();
    const glm::vec3 point = hit.value_or(glm::vec3(0.0f));
    if (hit && LookAtPoint) {
        glm::vec3 look = glm::vec3(point.x, transform->position().y, point.z) - transform->position();
        if (glm::dot(look, look) > 1e-12f) {
            transform->SetRotation(glm::angleAxis(std::atan2(look.x, look.z), glm::vec3(0.0f, 1.0f, 0.0f)));
        }
    }
    UnitBehavior* behavior = owner->Behavior();
    if (ClearTarget && behavior != nullptr) behavior->SetTarget(nullptr);

    glm::vec3 direction = transform->forward();
    // A zero point stands for "no ground point", and the facing is then kept. Otherwise the height
    // difference is dropped, so the roll stays level, and a point practically under the owner
    // gives a zero direction.
    if (glm::dot(point, point) >= 1e-10f) {
        const glm::vec3 flat(point.x - owner->LastTransformPosition.x, 0.0f, point.z - owner->LastTransformPosition.z);
        const float length = glm::length(flat);
        direction = length > 1e-5f ? flat / length : glm::vec3(0.0f);
    }
    const glm::vec3 end = transform->position() + direction * RollRange;
    float elapsed = 0;
    // Cleared just before the loop, so an interrupt from before this roll cannot cancel it.
    _interrupted = false;
    while (elapsed < RollTime && !_interrupted) {
        if (ClearTarget && behavior != nullptr) behavior->SetTarget(nullptr);
        const float dt = engine::Time::deltaTime();
        elapsed += dt;
        if (Translate) {
            // RollRange is a speed here: the defaults of 5 and 0.3 seconds cover about 1.5 metres.
            transform->Translate(direction * RollRange * dt);
        } else {
            const glm::vec3 current = transform->position();
            // The step is a share of the distance still left, so the motion is not linear. With
            // RollRange 5, RollTime 0.3 and frames of 0.1 seconds, the shares 1/3, 2/3 and 1 bring
            // the owner to about 1.67, 3.89 and 5.
            transform->SetPosition(current + (end - current) * Clamp01(elapsed / RollTime));
        }
        if (elapsed >= RollTime) break;
        co_yield nullptr;
        if (!self) co_return;
    }
    // Runs after an interrupted roll too, so the owner is not left without a target search. Only a
    // completed interpolated roll is set on its end point.
    if (ClearTarget && behavior != nullptr) behavior->FindClosestEnemyInRange(false);
    if (!_interrupted && !Translate) transform->SetPosition(end);
}

// ------------------------------------------------------------ charge

bool ChargeAttackUnitAbility::TargetFarEnough() const
{
    const Valdrenn::Unit* owner = Owner();
    const Valdrenn::Unit* target = Target();
    const auto talent = TalentAction();
    if (owner == nullptr || target == nullptr || !talent) {
        return false;
    }
    const float minimum = talent->GetValue(talent->ChargeMinDistance, 0);
    // A target exactly at the minimum distance passes. A missing owner, target or talent has
    // already failed the test, so the skill is then unavailable.
    return glm::distance(target->LastTransformPosition, owner->LastTransformPosition) >= minimum;
}

bool ChargeAttackUnitAbility::IsAvailable() { return UnitAbility::IsAvailable() && TargetFarEnough(); }

bool ChargeAttackUnitAbility::CanCast() { return UnitAbility::CanCast() && TargetFarEnough(); }

engine::Routine ChargeAttackUnitAbility::StartCastAbility()
{
    Valdrenn::Unit* owner = Owner();
    _unit = engine::Ref<Valdrenn::Unit>(GetActualTarget());
    if (owner != nullptr) {
        _dir = owner->transform()->forward();
        if (const Valdrenn::Unit* target = _unit.get()) {
            const glm::vec3 offset = target->transform()->position() - owner->transform()->position();
            // The offset is normalised in all three axes, so a target on higher ground gives a
            // rising charge. A near-zero offset gives a zero direction instead of a division by
            // almost nothing; without a target the owner's facing is used.
            const float length = glm::length(offset);
            _dir = length > 1e-5f ? offset / length : glm::vec3(0.0f);
        }
    }
    return UnitAbility::StartCastAbility();
}

void ChargeAttackUnitAbility::EventFireProjectile()
{
    UnitAbility::EventFireProjectile();
    Consume();
    CombatRoutineHost(this)->StartCoroutine(DoCharge());
}

engine::Routine ChargeAttackUnitAbility::DoCharge()
{
    // Runs on the game manager: the component or its owner may go away.
    const engine::Ref<ChargeAttackUnitAbility> self(this);
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    const auto talent = TalentAction();
    if (!owner || !talent) co_return;
    // Copied at the start, so a later cast that changes `_dir` does not bend a charge already
    // under way.
    const glm::vec3 dir = _dir;
    const glm::vec3 chargeVector = dir * talent->GetValue(talent->ChargeRange, 0);
    const glm::vec3 start = owner->transform()->position();
    const float chargeTime = talent->GetValue(talent->ChargeTime, 0);
    const int mask = engine::LayerMask::GetMask({"Obstacle", "Unit"});
    std::vector<engine::Ref<Valdrenn::Unit>> unitsHit;
    std::array<engine::RaycastHit, 8> hits{};
    float elapsed = 0;
    // A ChargeTime of zero or less never enters the loop, which keeps the division below valid.
    while (elapsed < chargeTime) {
        const float progress = talent->ChargeCurve.Evaluate(elapsed / chargeTime);
        // Clamping holds the owner between the start and the full range even if the curve
        // overshoots. With ChargeRange 8 and a curve value of 0.25, the owner stands 2 metres from
        // the start.
        const glm::vec3 position = start + chargeVector * Clamp01(progress);
        owner->transform()->SetPosition(position);
        elapsed += engine::Time::deltaTime();

        bool stop = false;
        // A zero direction (the target stood on the owner) sweeps nothing.
        const int count = glm::dot(dir, dir) > 0.0f
                              ? engine::Physics::SphereCastNonAlloc(position, talent->ChargeSphereRadius, dir, hits,
                                                                    talent->ChargeSphereCastDistance, mask)
                              : 0;
        for (int i = 0; i < count && !stop; ++i) {
            engine::Collider* collider = hits[static_cast<std::size_t>(i)].collider;
            Valdrenn::Unit* unit = collider != nullptr ? collider->GetComponentInParent<Valdrenn::Unit>() : nullptr;
            if (unit == nullptr) {
                stop = true;  // an obstacle
                break;
            }
            // The sweep can meet the owner and, over several frames, the same unit again; both are
            // passed over without ending the charge.
            if (unit == owner.get() ||
                std::any_of(unitsHit.begin(), unitsHit.end(), [unit](const auto& ref) { return ref.get() == unit; })) {
                continue;
            }
            // If the ability is gone the damage becomes 0, so the hit below is skipped and its use
            // of `self` is always valid. The effects are still applied and the unit still counts
            // as hit.
            const float damage = owner->UnitStats.DamagePerSecond() * owner->GetSkillEfficiency(false, false) *
                                 (self ? self->SpellInfo.SpellValue : 0.0f);
            if (damage > 0) {
                HitInfo hit;
                hit.AmountDamage = damage;
                hit.DamageType = talent->DamageType;
                hit.HitPoint = unit->transform()->position();
                hit.Attacker = owner;
                hit.Target = engine::Ref<Valdrenn::Unit>(unit);
                hit.InfoObject = HitInfoObject(self.get());
                unit->Damage(hit);
            }
            for (const auto& effect : talent->AddEffects) {
                unit->AddEffectByType(effect.Key, owner.get(), talent->GetValue(effect.Value, 0));
            }
            unitsHit.emplace_back(unit);
            if (talent->StopAtHittingTarget) stop = true;
        }
        if (stop) co_return;
        co_yield nullptr;
        // Only the owner is needed to go on; the charge continues if the ability has gone during
        // the wait.
        if (!owner) co_return;
    }
}

std::string ChargeAttackTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    const std::string base = BaseAbilityTalentAction::HandleRuntimeDescription(text, levelOffset);
    DescriptionValues values = {{"{ChargeRange}", ChargeRange}, {"{ChargeTime}", ChargeTime},
                                {"{ChargeMinDistance}", ChargeMinDistance}};
    // An effect's key doubles as its placeholder in the text: the key "X" fills "{X}" with that
    // effect's duration.
    for (const auto& effect : AddEffects) values.emplace_back("{" + effect.Key + "}", effect.Value);
    return ProcessDescriptions(base, levelOffset, values);
}

// Registrations of the talents declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(DodgeRollTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(DodgeRollTalentAction, BaseAbilityTalentAction);
VALDRENN_REGISTER_TYPE(ChargeAttackTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(ChargeAttackTalentAction, BaseAbilityTalentAction);

}  // namespace Valdrenn
