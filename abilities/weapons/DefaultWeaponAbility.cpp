/*
 * Carries a unit's basic attack from the permission check through the shot to cooldown and reload,
 * with variants for pellet volleys, paired and charged shots, thrown area projectiles and enemy
 * attacks. CanCast gates the cast. Then either CastAbility or the animation's EventFireProjectile
 * runs the fire routine and starts the cooldown, as two fire-event flags decide, and FinishCasting
 * spends the round. The SetupProjectileData overrides call the base version first and then replace
 * some of its fields, so later assignments win. Routines that wait hold engine::Ref handles and
 * test them on resuming, because the ability or its owner may be gone by then.
 */
#include "abilities/weapons/DefaultWeaponAbility.h"

#include "abilities/weapons/WeaponAttackTalents.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameJoystickSettings.h"
#include "combat/CombatRoutineHost.h"
#include "combat/CombatSettings.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/effects/AreaEffect.h"
#include "combat/particles/VelkoParticle.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "combat/weapons/WeaponUnit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Valdrenn {

namespace {

IWeaponItemRules& ItemRules() { return VelkoCore::Seam<IWeaponItemRules>::Get(); }

// Replaces whatever PostHitFunc was set before. The handler holds a Ref rather than a bare
// pointer, so a hit reported after the projectile is gone does nothing.
void UsePierce(HeroProjectile& projectile, ProjectileData& data)
{
    const engine::Ref<HeroProjectile> self(&projectile);
    data.PostHitFunc = [self](const HitObject& obj) {
        if (HeroProjectile* p = self.get()) p->HandlePierceProjectile(obj);
    };
    data.ProjectilePierceData.PierceEnabled = true;
}

// Swaps the hit handler only and leaves PierceEnabled as it was, so a caller that undoes an
// earlier pierce must clear that flag itself.
void UseDefaultHit(HeroProjectile& projectile, ProjectileData& data)
{
    const engine::Ref<HeroProjectile> self(&projectile);
    data.PostHitFunc = [self](const HitObject& obj) {
        if (HeroProjectile* p = self.get()) p->HandleDefaultProjectile(obj);
    };
}

// The tag is an int of 1 in InfoObject2, which DefaultAttackDualBarettasAbility::Call puts on the
// area damage it deals. A hit without such a tag counts as direct.
bool IsSplash(const HitInfo& hit)
{
    const int* tag = hit.InfoObject2.RuleAs<int>();
    return tag != nullptr && *tag == 1;
}

}  // namespace

// ------------------------------------------------------------ set-up

void DefaultWeaponAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
    RequireAimingAtTarget = true;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
    // The callback captures a bare this, so the subscription kept in _preCast must not outlive the
    // ability.
    _preCast = PreCastAbilityEvent.Subscribe([this] { DefaultAttackPreCast(); });
}

void DefaultWeaponAbility::LateInit(Valdrenn::Unit& unit)
{
    // The item effects and perks are asked at every shot (IWeaponItemRules).
    UnitAbility::LateInit(unit);
}

// Copies the weapon's current use rate into the cooldown before a cast, so a changed rate takes
// effect with the next shot. With WaitForWeaponUseRate off, SpellInfo.Cooldown keeps its own
// value.
void DefaultWeaponAbility::DefaultAttackPreCast()
{
    const Valdrenn::Unit* owner = Owner();
    if (WaitForWeaponUseRate && owner != nullptr) {
        SpellInfo.Cooldown = owner->UnitWeapon().UseRate;
    }
}

// Not a pure query: once the checks here pass, the single-fire permit is used up, whatever the
// base class then answers. Call it only when a cast is really being attempted.
bool DefaultWeaponAbility::CanCast()
{
    Valdrenn::Unit* owner = Owner();
    UnitBehavior* behavior = owner != nullptr ? owner->Behavior() : nullptr;
    if (owner == nullptr) {
        return false;
    }
    // A weapon paced by its use rate fires only with a positive fire rate: a
    // fully slowed (or rate-less) weapon would otherwise get no cooldown and
    // fire every frame.
    if (WaitForWeaponUseRate && !(owner->UnitStats.FireRate > 0)) {
        // Negating the comparison, instead of testing for zero or less, also turns away a NaN
        // rate.
        return false;
    }
    // Three cases: an auto-casting unit must be in the Casting state, a hero without both auto-aim
    // and auto-fire must hold the attack or have a single-fire permit, and other units pass
    // straight through.
    if (owner->AutoCast()) {
        if (behavior == nullptr || behavior->CurrentUnitState() != UnitState::Casting) return false;
    } else if (const auto* hero = dynamic_cast<const HeroBehavior*>(behavior);
               hero != nullptr && !(hero->EnableAutoAim && hero->EnableAutoFire)) {
        // The comparison is strict: with a DefaultAttackDelayTime of 10 and a rotation time of
        // 0.25, shots are refused up to and including 10.25.
        if (hero->IsHoldingDefaultAttack()) {
            // The hero gets its turn time before the first shot.
            if (!(engine::Time::time() > hero->DefaultAttackDelayTime + JoystickSettings().JoystickHeroRotationAttackTime)) {
                return false;
            }
        } else if (!hero->DefaultAttackAllowSingleFire) {
            return false;
        }
    }
    // Cleared here so that one permit cannot let a second shot through.
    if (behavior != nullptr) behavior->DefaultAttackAllowSingleFire = false;
    return UnitAbility::CanCast();
}

// ------------------------------------------------------------ the cast

engine::Routine DefaultWeaponAbility::StartCastAbility()
{
    // Reset before the cast begins, so that Interrupt can tell a cast broken off before its shot
    // from one that has already fired.
    HasFiredProjectile = false;
    return UnitAbility::StartCastAbility();
}

engine::Routine DefaultWeaponAbility::CastAbility()
{
    if (StartRequireFireAnimationEvent || FinishRequireFireAnimationEvent) {
        co_return;  // the clip's fire event shoots
    }
    // The ability may be destroyed while the fire routine runs, so members are touched afterwards
    // only if this handle still resolves.
    const engine::Ref<UnitAbility> self(this);
    // Set before the routine starts, so an interrupt in the middle of firing already counts as
    // fired.
    HasFiredProjectile = true;
    engine::Routine fire = CustomFireProjectile();
    co_yield std::move(fire);
    if (self) DefaultAttackCooldown();
}

// Its condition is the exact opposite of the one in CastAbility, so with unchanged flags an attack
// fires through one of the two paths and not through both.
void DefaultWeaponAbility::EventFireProjectile()
{
    if (!StartRequireFireAnimationEvent && !FinishRequireFireAnimationEvent) {
        return;
    }
    HasFiredProjectile = true;
    // This is a plain function and cannot wait, so the shot runs as a coroutine on the host and
    // the cooldown starts at once. In CastAbility the cooldown starts only after the fire routine
    // has ended.
    CombatRoutineHost(this)->StartCoroutine(CustomFireProjectile());
    DefaultAttackCooldown();
}

// The owner is captured before the wait, so the recoil afterwards needs nothing from this ability,
// which may be gone by then.
engine::Routine DefaultWeaponAbility::CustomFireProjectile()
{
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    engine::Routine fire = AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, nullptr);
    co_yield std::move(fire);
    if (Valdrenn::Unit* unit = owner.get()) unit->Recoil(std::nullopt);
}

// A cooldown that is already running is left alone, so a repeated call does not extend it. At time
// 12 with a cooldown of 0.5, CanCastTime becomes 12.5.
void DefaultWeaponAbility::DefaultAttackCooldown()
{
    if (!IsOnCooldown()) {
        CanCastTime = engine::Time::time() + SpellInfo.Cooldown;
    }
    // IsOnCooldown is asked again because the assignment above may just have started a cooldown.
    // The search keeps the ability from being listed twice.
    if (Valdrenn::Unit* owner = Owner(); owner != nullptr && IsOnCooldown()) {
        auto& list = owner->AbilitiesOnCooldown;
        if (std::none_of(list.begin(), list.end(), [this](const auto& ref) { return ref.get() == this; })) {
            list.emplace_back(this);
        }
    }
    UpdateCooldownVisual();
}

// The reload runs as a coroutine of its own and this routine waits until its handle stops running.
// Without an owner it ends at once.
engine::Routine DefaultWeaponAbility::ReloadOwner()
{
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) {
        co_return;
    }
    const engine::Coroutine reload = CombatRoutineHost(this)->StartCoroutine(owner->Reload());
    co_yield engine::WaitWhile([reload] { return reload.running(); });
}

// The round is spent and any reload is waited for before the base class finishes, so a cast that
// empties the clip lasts until the reload is over.
engine::Routine DefaultWeaponAbility::FinishCasting()
{
    Valdrenn::Unit* owner = Owner();
    if (owner != nullptr) {
        Valdrenn::UnitWeapon& weapon = owner->UnitWeapon();
        // A weapon without a clip (size 0) never spends rounds nor reloads.
        if (weapon.MaxClipSize() > 0) {
            // The count stops at zero: 1 becomes 0 and reloads, and a clip already at 0 stays
            // there and reloads as well.
            weapon.Ammo = std::max(weapon.Ammo - 1, 0);
            if (weapon.Ammo <= 0) {
                engine::Routine reload = ReloadOwner();
                co_yield std::move(reload);
            }
        }
    }
    engine::Routine base = UnitAbility::FinishCasting();
    co_yield std::move(base);
}

// A cast stopped before its shot gives the owner its global cooldown back. Once HasFiredProjectile
// is set, the global cooldown is left to the base class.
void DefaultWeaponAbility::Interrupt(bool refundCooldown)
{
    UnitAbility::Interrupt(refundCooldown);
    if (!HasFiredProjectile) {
        if (Valdrenn::Unit* owner = Owner()) owner->CurrentGlobalSpellCooldownTime = 0;
    }
}

// ------------------------------------------------------------ projectiles

void DefaultWeaponAbility::ApplyTalentPierce(HeroProjectile& projectile, ProjectileData& data) const
{
    const auto& talent = TalentAction();
    // Pierce is switched on even without a talent action; the damage factor and stop limits then
    // stay as they were in the data.
    UsePierce(projectile, data);
    if (talent) {
        data.ProjectilePierceData.PierceDamageFactor = talent->PierceDamageFactor;
        data.ProjectilePierceData.PierceCanStopAt = talent->PierceCanStopAt;
        data.ProjectilePierceData.PierceStopAmount = talent->PierceStopAmount;
    }
}

// The sources are asked in order and the chain ends at the first that applies: item pierce, perk
// pierce, bounce, talent pierce, plain hit. Later ones are not even queried, so a random number is
// drawn here only when the item pierce did not proc and the perk supplies a chance. Reordering the
// branches changes both the priority and the random sequence.
std::shared_ptr<ProjectileData> DefaultWeaponAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = IProjectileAbility::SetupProjectileData(projectile);
    Valdrenn::Unit* owner = Owner();
    IWeaponItemRules& rules = ItemRules();
    const auto& talent = TalentAction();
    // The on-hit handling: the first source that applies wins.
    if (owner == nullptr) {
        UseDefaultHit(projectile, *data);
    } else if (const auto procced = rules.PierceItemEffectProcced(*owner); procced && *procced) {
        UsePierce(projectile, *data);
        data->ProjectilePierceData.PierceCanStopAt = false;
    } else if (const auto chance = rules.PiercePerkChance(*owner);
               chance && VelkoCore::SeedRandom::Default().NextDouble() <= static_cast<double>(*chance)) {
        // With a chance of 0.25, a draw of 0.2 pierces and a draw of 0.6 moves on to the bounce
        // check.
        UsePierce(projectile, *data);
        data->ProjectilePierceData.PierceCanStopAt = false;
    } else if (const auto bounce = rules.BounceShotProcced(*owner); bounce && bounce->first) {
        ProjectileBounceData& b = data->ProjectileBounceData;
        b.BounceRange = bounce->second.BounceRange;
        const float amount = bounce->second.BounceAmount;
        // Converting an out-of-range float to an integer is undefined in C++, so the amount is
        // checked and clamped first. 2.7 gives 2 bounces, while a negative, infinite or NaN amount
        // gives 0.
        b.MaxBounces = std::isfinite(amount) ? static_cast<std::int32_t>(std::clamp(std::floor(amount), 0.0f, 1.0e6f)) : 0;
        b.BounceDamageReduction = bounce->second.BounceReduction;
        const engine::Ref<HeroProjectile> self(&projectile);
        data->PostHitFunc = [self](const HitObject& obj) {
            if (HeroProjectile* p = self.get()) p->HandleBounceProjectile(obj);
        };
    } else if (talent && talent->PierceThroughTarget) {
        ApplyTalentPierce(projectile, *data);
    } else {
        UseDefaultHit(projectile, *data);
    }
    data->UseCollisionDetection = true;
    data->DamageMultiplier = DamageModifier;
    return data;
}

// ------------------------------------------------------------ shotgun

float DefaultAttackShotgunAbility::PelletAngle(float r1, float r2, std::int32_t count, std::int32_t index)
{
    // Guards the division below when there are no pellets.
    if (count <= 0) {
        return 0;
    }
    // r1 sets where the fan starts and r2 how wide its steps are. With both at 30 and 5 pellets,
    // indexes 0 to 4 give -15, -9, -3, 3 and 9 degrees.
    return -r1 / 2.0f + r2 / static_cast<float>(count) * static_cast<float>(index);
}

// Both values are drawn anew for each pellet, so the fan is uneven. With a spread of 30 and 5
// pellets, the angles lie between -15 (r1 at 30, index 0) and 24 (r1 at 0, r2 at 30, index 4). The
// order of the two draws matters for a repeatable seeded sequence.
float DefaultAttackShotgunAbility::RandomPelletAngle(VelkoCore::SeedRandom& random, std::int32_t angleSpread,
                                                     std::int32_t count, std::int32_t index)
{
    const float spread = static_cast<float>(angleSpread);
    const float r1 = random.Next(0.0f, spread);
    const float r2 = random.Next(0.0f, spread);
    return PelletAngle(r1, r2, count, index);
}

// The id must be drawn before the base cast, because SetupProjectileData copies UniqueFireId into
// the pellets.
engine::Routine DefaultAttackShotgunAbility::CastAbility()
{
    // One fire id for the whole volley.
    UniqueFireId = VelkoCore::SeedRandom::Default().Next(0, INT_MAX);
    engine::Routine cast = DefaultWeaponAbility::CastAbility();
    co_yield std::move(cast);
}

engine::Routine DefaultAttackShotgunAbility::CustomFireProjectile()
{
    const Valdrenn::Unit* owner = Owner();
    const auto body = owner != nullptr ? owner->GetBodyItem(true) : nullptr;
    // A missing body item or a FireCount of zero or less still fires one pellet.
    const std::int32_t count = body != nullptr && body->FireCount > 0 ? body->FireCount : 1;
    // Copied to a local so that the callback captures plain values and does not depend on this
    // ability.
    const std::int32_t spread = AngleSpread;
    engine::Routine fire = AbilityProjectiles::FireProjectiles(*this, count, nullptr, [count, spread](HeroProjectile* p, int index) {
        if (p == nullptr || !p->Owner || !p->ProjectileData) return;  // left as it is
        const glm::vec3 forward = p->transform()->forward();
        const float angle = RandomPelletAngle(VelkoCore::SeedRandom::Default(), spread, count, index);
        glm::vec3 direction = engine::Quaternion::AngleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)) * forward;
        // The turn is around the vertical axis, and dropping the y part keeps the pellets level
        // even if the projectile's forward is tilted.
        direction.y = 0;
        p->ProjectileData->ProjectileMoveData.Direction = direction;
    });
    co_yield std::move(fire);
}

std::shared_ptr<ProjectileData> DefaultAttackShotgunAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = DefaultWeaponAbility::SetupProjectileData(projectile);
    // Only the talent's pierce: item pierce and bounce do not apply to pellets.
    const auto& talent = TalentAction();
    if (talent && talent->PierceThroughTarget) {
        ApplyTalentPierce(projectile, *data);
    } else {
        UseDefaultHit(projectile, *data);
        // The base setup may have enabled pierce for an item or perk. UseDefaultHit replaces only
        // the handler, so the flag has to be cleared separately.
        data->ProjectilePierceData.PierceEnabled = false;
    }
    data->UniqueFireId = UniqueFireId;
    data->UseCollisionDetection = true;
    data->DestroyIfLerpTargetReached = true;
    data->ProjectileMoveData.MoveType = ProjectileMoveType::MoveForward;
    if (const Valdrenn::Unit* owner = Owner()) {
        data->ProjectileMoveData.MaxDistance = owner->UnitStats.AttackRange;
        data->ProjectileMoveData.ExtraTravelDistance = owner->UnitStats.ExtraBulletTravelDistance;
    }
    data->ProjectileDamageWithFireCount = false;
    return data;
}

// ------------------------------------------------------------ dual pistols

void DefaultAttackDualBarettasAbility::LateInit(Valdrenn::Unit& unit)
{
    DefaultWeaponAbility::LateInit(unit);
    // Remembered as the base that the charged damage multiplier is applied to.
    OriginalDamageModifier = DamageModifier;
    // Fetched once. Without a charge effect, the charging, the charged projectile and impact, and
    // the splash are all skipped by the checks in the other methods.
    _chargedDualBarettasEffect = ItemRules().DualBarettasCharge(unit);
    if (_chargedDualBarettasEffect) {
        _postImpact = unit.UnitWeapon().PostImpactEvent.Subscribe([this](HitInfo hit) { Call(hit); });
    }
}

AssetReference DefaultAttackDualBarettasAbility::ProjectileAssetReference() const
{
    if (Charged && _chargedDualBarettasEffect) {
        return _chargedDualBarettasEffect->ChargedProjectile;
    }
    return DefaultWeaponAbility::ProjectileAssetReference();
}

// Recognises a charged shot by the mark in its own CustomMeta and not by Charged, which may
// already have changed when the projectile lands. The returned pointer refers to a member that is
// refilled on each charged call, so it must not be kept beyond the ability's lifetime.
const ImpactAssets* DefaultAttackDualBarettasAbility::GetImpactAssets(const ProjectileData* data)
{
    if (_chargedDualBarettasEffect && data != nullptr && !data->CustomMeta.empty()) {
        ToImpactAssets(_chargedDualBarettasEffect->ChargedImpact, _chargedImpact);
        return &_chargedImpact;
    }
    return DefaultWeaponAbility::GetImpactAssets(data);
}

std::shared_ptr<ProjectileData> DefaultAttackDualBarettasAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = DefaultWeaponAbility::SetupProjectileData(projectile);
    // A new id per projectile, so the two shots of a pair do not share one.
    UniqueFireId = VelkoCore::SeedRandom::Default().Next();
    data->UniqueFireId = UniqueFireId;
    if (Charged && _chargedDualBarettasEffect) {
        // Overrides the multiplier set by the base class. An original modifier of 1.2 and a
        // ChargeDamage of 3 give 3.6; uncharged shots get exactly 1.
        data->DamageMultiplier = OriginalDamageModifier * _chargedDualBarettasEffect->ChargeDamage;
        data->CustomMeta.push_back(UniqueFireId);  // the charge mark
    } else {
        data->DamageMultiplier = 1;
    }
    return data;
}

engine::Routine DefaultAttackDualBarettasAbility::FireOne()
{
    // Flipped before the shot, so consecutive shots leave from alternating fire points.
    if (auto* unit = dynamic_cast<WeaponUnit*>(Owner())) unit->AlternateFirePoint = !unit->AlternateFirePoint;
    engine::Routine fire = AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, nullptr);
    co_yield std::move(fire);
}

// Runs an optional charge, the first shot, a short pause and the second shot. The first shot's
// round is spent here, while the second is left to the inherited FinishCasting.
engine::Routine DefaultAttackDualBarettasAbility::CustomFireProjectile()
{
    const engine::Ref<UnitAbility> self(this);
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    // Capturing owner by reference works across the waits because owner lives in the coroutine
    // frame, which lasts as long as the routine does.
    const auto alive = [&owner] { return owner && owner->IsAlive(); };
    auto* weaponUnit = dynamic_cast<WeaponUnit*>(owner.get());
    if (_chargedDualBarettasEffect && weaponUnit != nullptr && weaponUnit->WeaponUnitBehavior() != nullptr &&
        engine::Time::time() >= ChargeCooldown) {
        // Copied because ChargeCooldown is still needed after the wait.
        const DualBarettasChargeValues effect = *_chargedDualBarettasEffect;
        Charged = false;
        ChargeTime = engine::Time::time() + effect.ChargeTime;
        // The charge glow on both guns' fire points.
        for (const bool left : {true, false}) {
            if (engine::Transform* point = weaponUnit->GetFirePointTransform(std::optional<bool>(left))) {
                DefaultVelkoParticle::SpawnFromPool(effect.ChargeEffect.AssetGUID, point->position(),
                                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            }
        }
        // The wait condition uses this local copy, so it reads no member of an ability that may be
        // destroyed meanwhile.
        const float until = ChargeTime;
        co_yield engine::WaitUntil([until, alive] { return engine::Time::time() >= until || !alive(); });
        if (!self) co_return;
        // The wait also ends when the owner dies, so the clock is tested again before the shot
        // counts as charged.
        Charged = engine::Time::time() >= ChargeTime;
        // The cooldown counts from the end of the charge: starting at 20 with a charge of 1 and a
        // cooldown of 5, the next charge is possible from about 26.
        ChargeCooldown = engine::Time::time() + effect.ChargeCooldown;
        // Dying during the charge drops both the charge and its cooldown, and nothing is fired.
        if (!alive()) {
            Charged = false;
            ChargeCooldown = 0;
            co_return;
        }
    }
    if (!self || !alive()) {
        co_return;
    }
    engine::Routine first = FireOne();
    co_yield std::move(first);
    if (!self || !owner) co_return;
    owner->Recoil(std::nullopt);
    Valdrenn::UnitWeapon& weapon = owner->UnitWeapon();
    if (weapon.MaxClipSize() > 0) {
        weapon.Ammo = std::max(weapon.Ammo - 1, 0);
        // An empty clip ends the attack after the reload, without a second shot.
        if (weapon.Ammo <= 0) {
            engine::Routine reload = ReloadOwner();
            co_yield std::move(reload);
            co_return;
        }
    }
    // The pause is a tenth of the use rate, so 0.5 gives 0.05 seconds. A negative rate gives no
    // pause.
    co_yield engine::WaitForSeconds{std::max(weapon.UseRate / 10.0f, 0.0f)};
    if (!self || !alive()) co_return;
    engine::Routine second = FireOne();
    co_yield std::move(second);
    if (!self || !owner) co_return;
    owner->Recoil(std::nullopt);
    Charged = false;
}

// Spreads the damage of a charged hit to enemies around the impact point. Splash hits are turned
// away first, so the damage dealt below cannot set off further splashes.
void DefaultAttackDualBarettasAbility::Call(const HitInfo& hit)
{
    const Valdrenn::Unit* target = hit.Target.get();
    const HeroProjectile* projectile = hit.Projectile.get();
    if (target == nullptr || IsSplash(hit) || projectile == nullptr || !projectile->ProjectileData ||
        !_chargedDualBarettasEffect) {
        return;
    }
    const ProjectileData& data = *projectile->ProjectileData;
    // Only charged shots carry their own fire id in CustomMeta, so a missing match means an
    // ordinary shot.
    if (std::find(data.CustomMeta.begin(), data.CustomMeta.end(), data.UniqueFireId) == data.CustomMeta.end()) {
        return;
    }
    TeamManager* teams = TeamManager::Instance();
    Valdrenn::Unit* attacker = hit.Attacker.get();
    if (teams == nullptr || attacker == nullptr) {
        return;
    }
    // The enemies are collected as handles before damage is dealt, since one Damage call may
    // remove another unit. The direct target is left out because it has already taken the hit
    // itself.
    std::vector<engine::Ref<Valdrenn::Unit>> splashed;
    for (Valdrenn::Unit* enemy : teams->GetEnemiesWithinRange(attacker, hit.HitPoint, _chargedDualBarettasEffect->ChargedDamageRange)) {
        if (enemy != target) splashed.emplace_back(enemy);
    }
    const auto tag = std::make_shared<int>(1);
    for (const auto& ref : splashed) {
        Valdrenn::Unit* enemy = ref.get();
        if (enemy == nullptr) continue;
        HitInfo splash;
        // Scales the damage of the direct hit: 200 with a multiplier of 0.5 gives 100 to each
        // splashed enemy.
        splash.AmountDamage = hit.AmountDamage * _chargedDualBarettasEffect->ChargedDamageAreaMultiplier;
        splash.DamageType = DamageType::Physical;
        splash.CriticalHit = hit.CriticalHit;
        splash.Attacker = engine::Ref<Valdrenn::Unit>(Owner());
        splash.Target = ref;
        splash.InfoObject = HitInfoObject(static_cast<engine::Object*>(this));
        splash.InfoObject2 = HitInfoObject(tag);
        enemy->Damage(splash);
    }
}

// ------------------------------------------------------------ bones

glm::vec3 BonePosition(const Unit& owner, HumanBodyBones bone)
{
    // Bones share three stored positions: head and neck, then chest, upper chest and spine. Hips
    // and unlisted values fall back to the unit's own position.
    switch (bone) {
    case HumanBodyBones::Head:
    case HumanBodyBones::Neck: return owner.LastHeadTransformPosition;
    case HumanBodyBones::Chest:
    case HumanBodyBones::UpperChest:
    case HumanBodyBones::Spine: return owner.LastUpperChestTransformPosition;
    case HumanBodyBones::Hips: break;
    }
    return owner.LastTransformPosition;
}

// Overwrites the start, direction and maximum distance, so it has to run after other setup that
// writes them. Without a target the direction is zero.
void StartAtBone(const Unit& owner, const Unit* target, HumanBodyBones bone, ProjectileData& data)
{
    const glm::vec3 start = BonePosition(owner, bone);
    data.SpawnProjectileWorldPosition = start;
    glm::vec3 direction(0.0f);
    if (target != nullptr) {
        const glm::vec3 to = target->LastUpperChestTransformPosition - start;
        const float length = glm::length(to);
        // A target practically at the start point gives a zero direction instead of a division by
        // almost nothing.
        direction = length < 0.00001f ? glm::vec3(0.0f) : to / length;
    }
    data.ProjectileMoveData.Direction = direction;
    data.SpawnProjectileTransform = nullptr;
    // A life span of 2 and a speed of 15 give a maximum distance of 30.
    data.ProjectileMoveData.MaxDistance = data.ProjectileLifeSpan * data.ProjectileSpeed;
}

// ------------------------------------------------------------ thrown area attack

void DefaultAreaEffectProjectileAttackAbility::Init(Valdrenn::Unit& unit)
{
    DefaultWeaponAbility::Init(unit);
    // Has to follow the base Init, which turns this requirement on.
    RequireAimingAtTarget = false;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
    // Null when the talent action is of another type; the bone and fire-id settings then keep
    // their values, and TalentValue returns 0.
    Talent = std::dynamic_pointer_cast<DefaultAreaEffectProjectileAttackTalentAction>(TalentAction());
    if (Talent) {
        SpawnProjectileAtBone = Talent->SpawnProjectileAtBone;
        UniqueFireIdPerProjectile = Talent->UniqueFireIdPerProjectile;
    }
}

float DefaultAreaEffectProjectileAttackAbility::TalentValue(const TalentValueData& record) const
{
    return Talent ? Talent->GetValue(record, 0) : 0.0f;
}

// Not a coroutine itself: the weapon is hidden and the aim weight lowered as soon as it is called,
// and an empty routine is returned.
engine::Routine DefaultAreaEffectProjectileAttackAbility::CastAbility()
{
    // Fires nothing itself: the clip's fire event throws.
    if (auto* unit = dynamic_cast<WeaponUnit*>(Owner())) {
        unit->ShowWeapon(false);
        if (WeaponUnitBehavior* behavior = unit->WeaponUnitBehavior(); behavior != nullptr && behavior->AimIkLerp) {
            behavior->AimIkLerp->SetTargetWeight(0.0f, behavior->AimLerpTimeToMove);
        }
    }
    return engine::Routine();
}

void DefaultAreaEffectProjectileAttackAbility::EventFireProjectile()
{
    DefaultWeaponAbility::EventFireProjectile();
    CombatRoutineHost(this)->StartCoroutine(AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, nullptr));
}

// The weapon reappears only after the base routine, including any reload, has ended. The owner
// handle is taken beforehand because this ability may be gone by then.
engine::Routine DefaultAreaEffectProjectileAttackAbility::FinishCasting()
{
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    engine::Routine base = DefaultWeaponAbility::FinishCasting();
    co_yield std::move(base);
    if (auto* unit = dynamic_cast<WeaponUnit*>(owner.get())) unit->ShowWeapon(true);
}

std::shared_ptr<ProjectileData> DefaultAreaEffectProjectileAttackAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = DefaultWeaponAbility::SetupProjectileData(projectile);
    const engine::Ref<UnitAbility> self(this);
    const engine::Ref<HeroProjectile> shot(&projectile);
    const DamageType damageType = Talent ? Talent->DamageType : DamageType::Physical;
    // The projectile may land after the ability is gone, so the blast holds handles to both and
    // does nothing if either no longer resolves.
    HitObjectFunc blast = [self, shot, damageType](const HitObject& obj) {
        auto* ability = dynamic_cast<DefaultAreaEffectProjectileAttackAbility*>(self.get());
        HeroProjectile* p = shot.get();
        if (ability != nullptr && p != nullptr) AbilityProjectiles::AreaBlast(*ability, obj, *p, damageType, true, nullptr);
    };
    if (Talent) {
        AbilityProjectiles::SetupThrownProjectile(*this, projectile, *data, TalentValue(Talent->GravityMultiplier),
                                                  TalentValue(Talent->TrajectoryDistanceMultiplier),
                                                  TalentValue(Talent->ThrowRange), std::move(blast));
    } else {
        AbilityProjectiles::SetupThrownProjectile(*this, projectile, *data, 1.0f, 1.0f, 0.0f, std::move(blast));
    }
    return data;
}

// The base runs first so that its late setup cannot overwrite the bone start.
void DefaultAreaEffectProjectileAttackAbility::LateSetupProjectileData(HeroProjectile& projectile, ProjectileData& data)
{
    DefaultWeaponAbility::LateSetupProjectileData(projectile, data);
    if (const Valdrenn::Unit* owner = Owner()) StartAtBone(*owner, GetActualTarget(), SpawnProjectileAtBone, data);
}

std::shared_ptr<AreaEffectData> DefaultAreaEffectProjectileAttackAbility::SetupAreaEffectData(AreaEffect& effect,
                                                                                                HeroProjectile* projectile)
{
    std::shared_ptr<AreaEffectData> data = DefaultWeaponAbility::SetupAreaEffectData(effect, projectile);
    // Without a talent the base data is used unchanged, with no damage cloud or status effects.
    if (!Talent) {
        return data;
    }
    data->AreaEffectDamageType = AreaEffectDamageType::AbilityDamagePerSecond;
    data->ParticleWarmUpTime = 0;
    data->ParticleCooldownTime = 0.5f;
    // The start delay below is worked out from Ticks and so must follow this call; 4 ticks give a
    // delay of 0.25.
    data->SetDamageCloud(TalentValue(Talent->AreaDamage), TalentValue(Talent->AreaDuration), TalentValue(Talent->AreaTicks),
        TalentValue(Talent->AreaRadius));
    // No ticks from data: the damage starts at once instead of dividing by zero.
    data->DamageStartDelay = data->Ticks > 0 ? 1.0f / data->Ticks : 0.0f;
    // The callback gets the caster as a handle and the durations by value, so it does not need
    // this ability when it runs. An effect with a duration of zero is not added.
    const engine::Ref<Valdrenn::Unit> caster(Owner());
    const float burn = Talent->BurnEffectDuration;
    const float poison = Talent->PoisonEffectDuration;
    const float bleed = Talent->BleedEffectDuration;
    data->HandleHitFunc = [caster, burn, poison, bleed](Valdrenn::Unit* unit) {
        if (unit == nullptr) return;
        if (burn > 0) unit->AddEffectByType("BurnEffect", caster.get(), burn);
        if (poison > 0) unit->AddEffectByType("PoisonEffect", caster.get(), poison);
        if (bleed > 0) unit->AddEffectByType("BleedEffect", caster.get(), bleed);
    };
    return data;
}

// ------------------------------------------------------------ enemy attacks

void DefaultBlobberMinionAttackAbility::Init(Valdrenn::Unit& unit)
{
    DefaultWeaponAbility::Init(unit);
    // The base Init demands aiming, so this must come after it.
    RequireAimingAtTarget = false;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

std::shared_ptr<ProjectileData> DefaultBlobberMinionAttackAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = DefaultWeaponAbility::SetupProjectileData(projectile);
    data->ProjectileMoveData.MoveType = ProjectileMoveType::DirectHit;
    return data;
}

// Talent values replace the hit-test settings only when the talent action has the matching type;
// otherwise the fields keep what they held.
void DefaultZombieMeleeAttackAbility::Init(Valdrenn::Unit& unit)
{
    DefaultWeaponAbility::Init(unit);
    RequireAimingAtTarget = false;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
    if (const auto talent = std::dynamic_pointer_cast<DefaultZombieMeleeAttackTalentAction>(TalentAction())) {
        DirectHitCollisionTest = talent->DirectHitCollisionTest;
        DirectHitDistanceCheckRange = talent->DirectHitDistanceCheckRange;
        DirectHitFacingTargetDotAmount = talent->DirectHitFacingTargetDotAmount;
    }
}

// Without the collision test the attack is a plain direct hit. With it, an evaluator decides
// whether a given unit can be struck.
std::shared_ptr<ProjectileData> DefaultZombieMeleeAttackAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = DefaultWeaponAbility::SetupProjectileData(projectile);
    ProjectileMoveData& move = data->ProjectileMoveData;
    if (!DirectHitCollisionTest) {
        move.MoveType = ProjectileMoveType::DirectHit;
        return data;
    }
    move.MoveType = ProjectileMoveType::DirectHitCollisionTest;
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    const float range = DirectHitDistanceCheckRange;
    const float dot = DirectHitFacingTargetDotAmount;
    // Accepts a unit only if it is within range and the attacker faces it closely enough. A unit
    // at exactly the range still passes, while a missing attacker, unit or behaviour counts as a
    // miss.
    move.CollisionEvaluator = [owner, range, dot](Valdrenn::Unit* unit) {
        const Valdrenn::Unit* self = owner.get();
        if (unit == nullptr || self == nullptr) return false;
        if (glm::distance(self->LastTransformPosition, unit->LastTransformPosition) > range) return false;
        const UnitBehavior* behavior = self->Behavior();
        return behavior != nullptr && behavior->IsFacingTarget(unit, dot);
    };
    return data;
}

// As in the other enemy attacks, the aiming requirement is lifted after the base Init has set it.
void DefaultZombieRangedAttackAbility::Init(Valdrenn::Unit& unit)
{
    DefaultWeaponAbility::Init(unit);
    RequireAimingAtTarget = false;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
    if (const auto talent = std::dynamic_pointer_cast<DefaultZombieRangedAttackTalentAction>(TalentAction())) {
        SpawnProjectileAtBone = talent->SpawnProjectileAtBone;
        UniqueFireIdPerProjectile = talent->UniqueFireIdPerProjectile;
    }
}

// Sets straight flight here; where the shot starts and which way it goes is settled in
// LateSetupProjectileData.
std::shared_ptr<ProjectileData> DefaultZombieRangedAttackAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = DefaultWeaponAbility::SetupProjectileData(projectile);
    data->ProjectileMoveData.MoveType = ProjectileMoveType::MoveForward;
    return data;
}

// The direction is taken from the target's stored chest position at this moment, after the base's
// late setup, so that the bone start has the last word.
void DefaultZombieRangedAttackAbility::LateSetupProjectileData(HeroProjectile& projectile, ProjectileData& data)
{
    DefaultWeaponAbility::LateSetupProjectileData(projectile, data);
    if (const Valdrenn::Unit* owner = Owner()) StartAtBone(*owner, GetActualTarget(), SpawnProjectileAtBone, data);
}

}  // namespace Valdrenn
