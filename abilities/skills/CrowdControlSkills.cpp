// The crowd-control skills, their talents and registrations.
#include "abilities/skills/CrowdControlSkills.h"

#include "abilities/itemeffects/ItemEffectKinds.h"
#include "combat/CombatRoutineHost.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/units/AnimancerUnit.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"
#include "combat/weapons/WeaponUnit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponVisual.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"

#include <glm/geometric.hpp>

// Turns four skills into hits and timed effects on enemies. Each Init asks for an enemy target,
// but the shout and the slam reach all enemies TeamManager finds around the owner, and the
// smokescreen all it lists; the flashbang instead affects those its projectile's blast reports.
// Shout and slam damage runs through SkillDamage and SkillHit, while the flashbang describes its
// damage in projectile data. LateInit caches runes and talent values for later casts, so it has to
// run before them. Enemies are kept as Refs and tested at their turn, because earlier hits can
// remove units.
VALDRENN_RECORD_TABLES(Valdrenn::SilenceShoutTalentAction, Valdrenn::ThrowFlashbangTalentAction,
                       Valdrenn::SmokescreenTalentAction, Valdrenn::JumpSlowTalentAction)

namespace Valdrenn {

namespace {

// The owner's damage per second x its skill efficiency x SpellValue.
float SkillDamage(const UnitAbility& ability)
{
    const Unit* owner = ability.Owner();
    if (owner == nullptr) return 0.0f;
    // With 200 damage per second, an efficiency of 1.5 and a SpellValue of 2 the result is 600. A
    // SpellValue of 0 gives 0, and the callers then skip the hit but still apply their effects.
    return owner->UnitStats.DamagePerSecond() * owner->GetSkillEfficiency(false, false) * ability.SpellInfo.SpellValue;
}

// A physical, non-critical hit of the skill on `enemy`.
void SkillHit(UnitAbility& ability, Unit& enemy, float amount, const glm::vec3& point, HeroProjectile* projectile,
              float armorPenetrationPercentage)
{
    HitInfo hit;
    hit.AmountDamage = amount;
    hit.DamageType = DamageType::Physical;
    hit.HitPoint = point;
    hit.Attacker = engine::Ref<Unit>(ability.Owner());
    hit.Target = engine::Ref<Unit>(&enemy);
    hit.CriticalHit = false;
    hit.InfoObject = HitInfoObject(&ability);
    hit.Projectile = engine::Ref<HeroProjectile>(projectile);
    // Expects percent, not a fraction: the shout multiplies its 0 to 1 style talent value by 100
    // before passing it in.
    hit.ArmorPenetrationPercentage = armorPenetrationPercentage;
    enemy.Damage(hit);
}

template <class T>
float RuneValue(const std::shared_ptr<T>& rune, const TalentValueData& record)
{
    // A rune that is absent counts as 0.
    return rune ? rune->GetValue(record, 0) : 0.0f;
}

// Held as references: a hit may kill and release a unit of the list.
std::vector<engine::Ref<Unit>> EnemiesWithin(const Unit* owner, const glm::vec3& position, float range)
{
    std::vector<engine::Ref<Unit>> enemies;
    // With no team manager or no owner the list stays empty, so callers need no separate test for
    // either.
    if (const TeamManager* teams = TeamManager::Instance(); teams != nullptr && owner != nullptr) {
        for (Unit* enemy : teams->GetEnemiesWithinRange(owner, position, range)) enemies.emplace_back(enemy);
    }
    return enemies;
}

}  // namespace

// ------------------------------------------------------------ silencing shout

void SilenceShoutUnitAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

void SilenceShoutUnitAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    // A rune field left null simply switches off its extra effect in DoSilenceShout.
    TryGetRuneAbility(_howlAttackBreakRune);
    TryGetRuneAbility(_howlArmorBreakRune);
}

bool SilenceShoutUnitAbility::CanCastAuto()
{
    const TeamManager* teams = TeamManager::Instance();
    // Tested first so that the range check is not made when there is nobody to shout at.
    if (teams == nullptr || teams->GetEnemies(Owner()).empty()) {
        return false;
    }
    return TargetInSkillRange() && CanCast();
}

void SilenceShoutUnitAbility::EventFireProjectile()
{
    UnitAbility::EventFireProjectile();
    // Consumed at this event for both kinds of owner, even when the shout itself waits for
    // FinishCasting or finds no one in range.
    Consume();
    // This test and the one in FinishCasting are opposites: an owner without AutoMove shouts at
    // the event, one with it at the end of the cast. Change them together, or a cast could shout
    // twice or not at all.
    if (const Valdrenn::Unit* owner = Owner(); owner != nullptr && !owner->AutoMove()) {
        DoSilenceShout();
    }
}

engine::Routine SilenceShoutUnitAbility::FinishCasting()
{
    const engine::Ref<SilenceShoutUnitAbility> self(this);
    co_yield UnitAbility::FinishCasting();
    // The base's finish may take several frames, and Owner may only be asked if the component is
    // still there.
    if (!self) co_return;
    if (const Valdrenn::Unit* owner = Owner(); owner != nullptr && owner->AutoMove()) {
        DoSilenceShout();
    }
}

void SilenceShoutUnitAbility::DoSilenceShout()
{
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    // The list is taken once, before any hit, so its size stays the same for the lone-enemy bonus
    // even if units die during the loop.
    const std::vector<engine::Ref<Valdrenn::Unit>> enemies =
        EnemiesWithin(owner, owner->LastTransformPosition, SpellInfo.Range);
    if (enemies.empty()) {
        return;
    }
    const auto ironLungsList = owner->GetCachedItemEffects<IronLungsItemEffect>();
    // Only the first matching item effect counts; further ones do not stack.
    const std::shared_ptr<IronLungsItemEffect> ironLungs = ironLungsList.empty() ? nullptr : ironLungsList.front();
    for (const engine::Ref<Valdrenn::Unit>& ref : enemies) {
        Valdrenn::Unit* enemy = ref.get();
        if (enemy == nullptr) continue;
        float amount = SkillDamage(*this);
        float armorPenetration = 0;
        // The bonus of a shout at a lone enemy.
        if (ironLungs && enemies.size() == 1) {
            // For a lone enemy, IncreasedDamage 0.5 turns 100 into 150, and IgnoreArmorPercentage
            // 0.2 reaches the hit as 20 percent. With two enemies in range neither applies.
            amount *= 1.0f + ironLungs->GetValue(ironLungs->IncreasedDamage);
            armorPenetration = ironLungs->GetValue(ironLungs->IgnoreArmorPercentage);
        }
        // A shout with no spell value deals no hit, but the silence and rune effects below still
        // land.
        if (SpellInfo.SpellValue > 0) {
            SkillHit(*this, *enemy, amount, enemy->transform()->position(), nullptr, armorPenetration * 100.0f);
        }
        enemy->AddEffect<SilenceEffect>(owner, SpellInfo.SpellDuration);
        if (_howlAttackBreakRune) {
            enemy->AddEffect<AttackBreakEffect>(owner, RuneValue(_howlAttackBreakRune, _howlAttackBreakRune->Duration));
        }
        if (_howlArmorBreakRune) {
            enemy->AddEffect<ArmorBreakEffect>(owner, RuneValue(_howlArmorBreakRune, _howlArmorBreakRune->Duration));
        }
    }
}

// ------------------------------------------------------------ flashbang

void ThrowFlashbangAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

void ThrowFlashbangAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    if (const auto talent = TalentAction()) {
        // Copied once, so BlindDuration works with the factors as they stood here. Without a
        // talent the fields keep their earlier values.
        PlayerSpellDurationFactor = talent->GetValue(talent->PlayerSpellDurationFactor, 0);
        BossSpellDurationFactor = talent->GetValue(talent->BossSpellDurationFactor, 0);
    }
    TryGetRuneAbility(_flashbangSlowRune);
}

engine::Routine ThrowFlashbangAbility::CastAbility()
{
    // The weapon is hidden for the throw and the aiming weight faded to 0. FinishCasting and
    // Interrupt both have to show the weapon again, since a cast can end either way. An owner that
    // is no WeaponUnit skips all of this.
    if (auto* weaponUnit = dynamic_cast<WeaponUnit*>(Owner())) {
        weaponUnit->ShowWeapon(false);
        if (auto* behavior = dynamic_cast<WeaponUnitBehavior*>(weaponUnit->Behavior()); behavior != nullptr && behavior->AimIkLerp) {
            behavior->AimIkLerp->SetTargetWeight(0, behavior->AimLerpTimeToMove);
        }
    }
    // There is no co_yield here, so this is an ordinary function: its work is done when it is
    // called, and the empty routine leaves nothing to step through.
    return engine::Routine();
}

void ThrowFlashbangAbility::EventFireProjectile()
{
    UnitAbility::EventFireProjectile();
    // Started on the shared host instead of this component, so the throw is not tied to the
    // component's own coroutines.
    CombatRoutineHost(this)->StartCoroutine(AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, nullptr));
}

void ThrowFlashbangAbility::ShowOwnerWeapon()
{
    if (auto* weaponUnit = dynamic_cast<WeaponUnit*>(Owner())) weaponUnit->ShowWeapon(true);
}

engine::Routine ThrowFlashbangAbility::FinishCasting()
{
    const engine::Ref<ThrowFlashbangAbility> self(this);
    co_yield UnitAbility::FinishCasting();
    // The weapon returns only after the base has finished, so the hand stays empty until the cast
    // is over.
    if (self) ShowOwnerWeapon();
}

void ThrowFlashbangAbility::Interrupt(bool refundCooldown)
{
    UnitAbility::Interrupt(refundCooldown);
    ShowOwnerWeapon();
}

std::shared_ptr<ProjectileData> ThrowFlashbangAbility::SetupProjectileData(HeroProjectile& projectile)
{
    // The base fills in the data first; the assignments below then override it for a thrown arc.
    std::shared_ptr<ProjectileData> data = IProjectileAbility::SetupProjectileData(projectile);
    data->ProjectileDamageAffectsBlind = false;
    data->ProjectileDamageAbilityType = ProjectileDamageType::AbilityDamagePerSecond;
    data->ProjectileDamageWithFireCount = false;
    data->ProjectileDamageSpellValue = SpellInfo.SpellValue;
    ProjectileMoveData& move = data->ProjectileMoveData;
    move.MoveType = ProjectileMoveType::MoveTrajectory;
    move.TrajectoryGravity = engine::Physics::gravity();
    move.TakeRotationOfProjectile = true;
    if (const auto talent = TalentAction()) move.TrajectoryThrowRange = talent->GetValue(talent->ThrowRange, 0);
    // Turned off because PostHitFunc below handles the impact itself, through AreaBlast.
    data->HandleDefaultProjectileHit = false;
    if (auto* weaponUnit = dynamic_cast<WeaponUnit*>(Owner())) {
        // The flash leaves from the right-hand weapon; without one, the spawn point set by the
        // base stays in place.
        if (WeaponVisual* right = weaponUnit->WeaponVisualRight.get()) {
            data->SpawnProjectileTransform = engine::Ref<engine::Transform>(right->transform());
        }
    }
    data->ApplyRecoil = false;
    // The closure is stored with the projectile, which may still be in flight when the ability is
    // gone, so both are held as Refs.
    const engine::Ref<ThrowFlashbangAbility> self(this);
    const engine::Ref<HeroProjectile> thrown(&projectile);
    data->PostHitFunc = [self, thrown](const HitObject& obj) {
        if (HeroProjectile* p = thrown.get()) {
            if (ThrowFlashbangAbility* ability = self.get()) {
                ability->PostHitFunc(obj, *p);
            } else {
                // With the ability gone nobody else would deal with the impact, so the projectile
                // is released here without a blast.
                p->ReleaseProjectile();
            }
        }
    };
    return data;
}

float ThrowFlashbangAbility::BlindDuration(const Valdrenn::Unit& enemy) const
{
    // Starting from a SpellDuration of 4, a player with a factor of 0.5 is blinded for 2 seconds
    // and a boss with 0.25 for 1; other kinds, or a unit without data, get the full 4.
    float duration = SpellInfo.SpellDuration;
    const auto& data = enemy.UnitData();
    const Valdrenn::UnitType type = data ? data->UnitType : Valdrenn::UnitType::None;
    // Exact kinds: an elite boss flag combination is neither.
    if (type == Valdrenn::UnitType::Player) duration *= PlayerSpellDurationFactor;
    if (type == Valdrenn::UnitType::Boss) duration *= BossSpellDurationFactor;
    return duration;
}

void ThrowFlashbangAbility::PostHitFunc(const HitObject& obj, HeroProjectile& projectile)
{
    const engine::Ref<ThrowFlashbangAbility> self(this);
    AbilityProjectiles::AreaBlast(*this, obj, projectile, DamageType::Physical, false, [self](Valdrenn::Unit* enemy) {
        // Looked up again for each enemy, as the ability may have gone since the impact.
        ThrowFlashbangAbility* ability = self.get();
        if (ability == nullptr || enemy == nullptr) return;
        Valdrenn::Unit* owner = ability->Owner();
        enemy->AddEffect<BlindEffect>(owner, ability->BlindDuration(*enemy));
        if (ability->_flashbangSlowRune) {
            enemy->AddEffect<MovementSlowEffect>(owner, RuneValue(ability->_flashbangSlowRune, ability->_flashbangSlowRune->Duration));
        }
    });
}

// ------------------------------------------------------------ smokescreen

void SmokescreenAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

bool SmokescreenAbility::CanCastAuto() { return CanCast() && TargetIsMoving(); }

bool SmokescreenAbility::TargetIsMoving() const
{
    const Valdrenn::Unit* target = Target();
    if (target == nullptr) {
        return false;
    }
    const UnitBehavior* behavior = target->Behavior();
    // A target without a behaviour counts as standing still.
    const glm::vec3 velocity = behavior != nullptr ? behavior->AgentVelocity() : glm::vec3(0.0f);
    // Strictly greater: a target moving at exactly the threshold does not trigger an automatic
    // cast.
    return glm::length(velocity) > MoveVelocityMagnitude;
}

engine::Routine SmokescreenAbility::CastAbility()
{
    Valdrenn::Unit* owner = Owner();
    const TeamManager* teams = TeamManager::Instance();
    if (owner == nullptr || teams == nullptr) {
        return engine::Routine();
    }
    // Collected into Refs before any effect is added, so the loop does not depend on the manager's
    // own list, and a unit gone by its turn is skipped. Neither range nor the chosen target
    // narrows the selection.
    std::vector<engine::Ref<Valdrenn::Unit>> enemies;
    for (Valdrenn::Unit* enemy : teams->GetEnemies(owner)) enemies.emplace_back(enemy);
    for (const engine::Ref<Valdrenn::Unit>& ref : enemies) {
        if (Valdrenn::Unit* enemy = ref.get()) enemy->AddEffect<MovementSlowEffect>(owner, SpellInfo.SpellDuration);
    }
    return engine::Routine();
}

// ------------------------------------------------------------ jump slam

void JumpSlowAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

void JumpSlowAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    if (const auto talent = TalentAction()) SlowDuration = talent->GetValue(talent->SlowDuration, 0);
}

engine::Routine JumpSlowAbility::StartCastAbility()
{
    if (const Valdrenn::Unit* owner = Owner()) {
        if (UnitBehavior* behavior = owner->Behavior()) behavior->SetAgentEnabled(false);
    }
    return engine::Routine();
}

engine::Routine JumpSlowAbility::CastAbility()
{
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) {
        return engine::Routine();
    }
    // The temporary list lives until the loop ends, as a range-for extends its lifetime. The area
    // is ImpactRadius around the owner, where the shout uses Range.
    for (const engine::Ref<Valdrenn::Unit>& ref : EnemiesWithin(owner, owner->LastTransformPosition, SpellInfo.ImpactRadius)) {
        Valdrenn::Unit* enemy = ref.get();
        if (enemy == nullptr) continue;
        // Worked out anew for each enemy, so a change to the owner's stats during the loop affects
        // the units still to come.
        if (const float damage = SkillDamage(*this); damage > 0) {
            SkillHit(*this, *enemy, damage, enemy->transform()->position(), nullptr, 0);
        }
        // Slow and armour break share one duration and are applied even when the damage is 0.
        enemy->AddEffect<MovementSlowEffect>(owner, SlowDuration);
        enemy->AddEffect<ArmorBreakEffect>(owner, SlowDuration);
    }
    // Done after the loop, so the state is cleared even if the slam reached no one.
    if (UnitBehavior* behavior = owner->Behavior()) behavior->SetUnitState(UnitState::None);
    return engine::Routine();
}

// Registrations of the talents declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(SilenceShoutTalentAction, TalentAction);
// Every talent in this list appears twice, once per base; one added later needs the same pair to
// match.
VALDRENN_REGISTER_TYPE(SilenceShoutTalentAction, BaseAbilityTalentAction);
VALDRENN_REGISTER_TYPE(ThrowFlashbangTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(ThrowFlashbangTalentAction, BaseAbilityTalentAction);
VALDRENN_REGISTER_TYPE(SmokescreenTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(SmokescreenTalentAction, BaseAbilityTalentAction);
VALDRENN_REGISTER_TYPE(JumpSlowTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(JumpSlowTalentAction, BaseAbilityTalentAction);

}  // namespace Valdrenn
