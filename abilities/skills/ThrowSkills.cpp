// The grenade and the zombie throw, with the type tables and registrations
// of their talents.
#include "abilities/skills/ThrowSkills.h"

#include "abilities/perks/ItemPerkKinds.h"
#include "abilities/runes/RuneKinds.h"
#include "app/ObjectPoolManager.h"
#include "combat/CombatRoutineHost.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/effects/AreaEffect.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/units/Unit.h"
#include "combat/weapons/WeaponUnit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponVisual.h"
#include "framework/CoroutineExtensions.h"
#include "framework/Seam.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "platform/media/Feedback.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Physics.h"
#include "platform/system/NumberFormat.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

// Runs two ballistic throws from the cast clip's fire event to the effects at the landing point.
// For both, EventFireProjectile starts the projectile helpers, which call back into
// SetupProjectileData; that installs a hit callback, and the real work happens there once the
// projectile lands. The grenade's callback runs an area blast and then AfterBlast for the targets
// hit, while the zombie throw's callback runs Land, which deals the damage itself and starts one
// RaiseZombie routine per zombie. Callbacks and routines outlive the call that made them, so they
// hold engine::Ref handles and check them again before use. The list of thrown zombies and its
// counter change together, in RaiseZombie and UnitDiedEvent, and they limit further throws.
VALDRENN_RECORD_TABLES(Valdrenn::ThrowGrenateTalentAction, Valdrenn::ThrowZombieTalentAction)

namespace Valdrenn {

namespace {

// Does nothing for a null owner or one that is not a WeaponUnit, because dynamic_cast then gives
// null. Callers can therefore pass an owner that may have gone.
void ShowOwnerWeapon(Unit* owner, bool show)
{
    if (auto* unit = dynamic_cast<WeaponUnit*>(owner)) unit->ShowWeapon(show);
}

// A talent value read as a whole number, 0 for a value that is not finite.
std::int32_t WholeNumber(float value)
{
    // The clamp comes before the cast because converting a float outside the int32 range is
    // undefined behaviour in C++. The cast drops the fraction toward zero, so 3.9 gives 3 and -2.5
    // gives -2. NaN and infinity fail the isfinite test and give 0, not the clamp limit.
    return std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(value, -1.0e6f, 1.0e6f)) : 0;
}

// A raised unit that is not placed goes back to the pool it was taken from
// (idle for the next throw), or is only switched off when it has none.
void ReturnThrownUnit(Unit& unit, const engine::AssetReferenceGameObjectPtr& from)
{
    // `from` must be the same template the unit was taken with, since it is the key that finds the
    // pool. A missing pool manager and a missing pool both end in the plain Release below.
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    const ObjectPoolManager::PoolPtr pool =
        pools != nullptr ? pools->GetAssetReferencePool(AddressableGroupType::Game, from) : nullptr;
    if (pool) {
        pool->Release(&unit);
    } else {
        unit.Release();
    }
}

}  // namespace

// ------------------------------------------------------------ grenade

void ThrowGrenateAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

void ThrowGrenateAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    TryGetRuneAbility(_stunRune);
    TryGetRuneAbility(_areaDamageRune);
    TryGetRuneAbility(_multiGrenadeRune);
}

// Hides the weapon for the throw and returns an empty routine, so the cast has no timed step here.
// FinishCasting and Interrupt each show the weapon again; a new way to end the cast must do so
// too.
engine::Routine ThrowGrenateAbility::CastAbility()
{
    if (auto* unit = dynamic_cast<WeaponUnit*>(Owner())) {
        unit->ShowWeapon(false);
        if (WeaponUnitBehavior* behavior = unit->WeaponUnitBehavior(); behavior != nullptr && behavior->AimIkLerp) {
            behavior->AimIkLerp->SetTargetWeight(0.0f, behavior->AimLerpTimeToMove);
        }
    }
    return engine::Routine();
}

void ThrowGrenateAbility::EventFireProjectile()
{
    Valdrenn::Unit* target = GetActualTarget();
    engine::Component* host = CombatRoutineHost(this);
    if (!_multiGrenadeRune) {
        host->StartCoroutine(AbilityProjectiles::FireProjectile(*this, target, 0, nullptr));
        return;
    }
    // A rune value that comes out as 0 grenades still takes this path: the count passed on is 0,
    // and there is no fallback to the single throw above.
    const std::int32_t count = GrenadeVolleyCount(_multiGrenadeRune->GetValue(_multiGrenadeRune->GrenadeAmount, 0));
    host->StartCoroutine(AbilityProjectiles::FireProjectiles(*this, count, target, nullptr));
}

std::int32_t ThrowGrenateAbility::GrenadeVolleyCount(float amount)
{
    // Examples: 3.7 gives 3, -2 gives 0, and 25 gives 10 with a warning. The flag is kept per
    // ability object, so a bad design value is logged once and not at each throw.
    const std::int32_t count = std::max(WholeNumber(amount), 0);
    if (count <= MaxGrenadesPerVolley) {
        return count;
    }
    if (!_volleyCapLogged) {
        _volleyCapLogged = true;
        engine::Debug::LogWarning(engine::StringFormat(
            "ThrowGrenateAbility: the multi-grenade rune asks for {0} grenades; throwing {1}, the most one throw "
            "may release. Check the rune's GrenadeAmount in the design data.",
            count, MaxGrenadesPerVolley));
    }
    return MaxGrenadesPerVolley;
}

engine::Routine ThrowGrenateAbility::FinishCasting()
{
    // The owner is held by handle because the code after co_yield runs later, when the owner may
    // be gone. That code uses only this local and not the ability's members.
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    engine::Routine base = UnitAbility::FinishCasting();
    co_yield std::move(base);
    ShowOwnerWeapon(owner.get(), true);
}

void ThrowGrenateAbility::Interrupt(bool refundCooldown)
{
    // The base interrupt runs first, then the weapon is shown at once, as an interrupted cast
    // cannot rely on FinishCasting to restore it.
    UnitAbility::Interrupt(refundCooldown);
    ShowOwnerWeapon(Owner(), true);
}

std::shared_ptr<ProjectileData> ThrowGrenateAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = BaseProjectileData(projectile);
    const auto talent = TalentAction();
    // Without a talent the range passed on is 0.
    const float throwRange = talent ? talent->GetValue(talent->ThrowRange, 0) : 0.0f;
    const engine::Ref<UnitAbility> self(this);
    const engine::Ref<HeroProjectile> shot(&projectile);
    const bool withArea = _areaDamageRune != nullptr;
    // The blast runs when the grenade lands, long after this method has returned, so it captures
    // handles and gives up if the ability or the projectile is gone. withArea is copied now, which
    // fixes the choice for this grenade at set-up. The inner callback looks the ability up again
    // for each target.
    HitObjectFunc blast = [self, shot, withArea](const HitObject& obj) {
        auto* grenade = dynamic_cast<ThrowGrenateAbility*>(self.get());
        HeroProjectile* p = shot.get();
        if (grenade == nullptr || p == nullptr) return;
        AbilityProjectiles::AreaBlast(*grenade, obj, *p, DamageType::Physical, withArea, [self](Valdrenn::Unit* target) {
            if (auto* g = dynamic_cast<ThrowGrenateAbility*>(self.get())) g->AfterBlast(target);
        });
    };
    AbilityProjectiles::SetupThrownProjectile(*this, projectile, *data, 1.0f,
                                              data->ProjectileMoveData.TrajectoryDistanceMultiplier, throwRange,
                                              std::move(blast));
    return data;
}

void ThrowGrenateAbility::AfterBlast(Valdrenn::Unit* target)
{
    Valdrenn::Unit* owner = Owner();
    if (target == nullptr) {
        return;
    }
    if (_stunRune) {
        // The multiplier scales the stun in arena fights only: a 2 second stun with a multiplier
        // of 0.5 lasts 1 second there and the full 2 seconds elsewhere.
        const float multiplier = SkillInArena() ? _stunRune->GetValue(_stunRune->ArenaMultiplier, 0) : 1.0f;
        target->AddEffect<StunEffect>(owner, _stunRune->GetValue(_stunRune->StunDuration, 0) * multiplier);
    }
    if (SplintersItemPerkAction) {
        target->AddEffect<BleedEffect>(owner, SplintersItemPerkAction->GetValue(SplintersItemPerkAction->Duration));
    }
}

std::shared_ptr<AreaEffectData> ThrowGrenateAbility::SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile)
{
    std::shared_ptr<AreaEffectData> data = BaseAreaEffectData(effect, projectile);
    data->AreaEffectDamageType = AreaEffectDamageType::AbilityDamagePerSecond;
    data->DamageStartDelay = 1;
    data->ParticleWarmUpTime = 0;
    data->ParticleCooldownTime = 0.5f;
    // The cloud's damage, duration, ticks and radius, and its fire damage type, come only from the
    // rune. Without it the base values stay, apart from the timings and damage mode set above.
    if (_areaDamageRune) {
        const GrenadeAreaDamageRune& rune = *_areaDamageRune;
        data->SetDamageCloud(rune.GetValue(rune.Damage, 0), rune.GetValue(rune.Duration, 0), rune.GetValue(rune.Ticks, 0),
            rune.GetValue(rune.Radius, 0));
        data->DamageType = DamageType::Fire;
    }
    return data;
}

// ------------------------------------------------------------ zombie throw

void ThrowZombieAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

void ThrowZombieAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    if (TeamManager* teams = TeamManager::Instance(); teams != nullptr && teams->EnemyTeam()) {
        // The callback captures the raw `this`, so the subscription is kept as a member of the
        // ability. With no team manager or enemy team at this point, deaths are not tracked.
        _enemyDied = teams->EnemyTeam()->UnitDiedEvent.Subscribe([this](Valdrenn::Unit* died) { UnitDiedEvent(died); });
    }
}

void ThrowZombieAbility::UnitDiedEvent(Valdrenn::Unit* unit)
{
    const auto found = std::find_if(_spawnedUnit.begin(), _spawnedUnit.end(),
                                    [unit](const engine::Ref<Valdrenn::Unit>& ref) { return ref.get() == unit; });
    // The event reports other enemy deaths too, and those are ignored. The null test matters
    // because an expired handle also yields null, so a null unit could otherwise match a stale
    // entry and lower the count.
    if (unit == nullptr || found == _spawnedUnit.end()) {
        return;
    }
    _spawnedUnit.erase(found);
    numSpawnedUnits -= 1;
}

bool ThrowZombieAbility::CanCastAuto()
{
    const auto talent = TalentAction();
    // Without a talent the cap is 0, and even an empty list reaches it, so the automatic cast is
    // refused. The size is widened to a signed type so that a negative cap refuses as well instead
    // of turning into a huge unsigned number. With a cap of 3, two living zombies still allow a
    // cast and three do not.
    const std::int32_t cap = talent ? talent->MaxActiveZombies : 0;
    if (static_cast<std::int64_t>(_spawnedUnit.size()) >= cap) {
        return false;
    }
    return CanCast();
}

void ThrowZombieAbility::EventFireProjectile()
{
    CombatRoutineHost(this)->StartCoroutine(AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, nullptr));
}

engine::Routine ThrowZombieAbility::FinishCasting()
{
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    engine::Routine base = UnitAbility::FinishCasting();
    co_yield std::move(base);
    if (auto* unit = dynamic_cast<WeaponUnit*>(owner.get())) {
        unit->ShowWeapon(true);
        if (engine::IKSolver* aiming = unit->SimpleAimingSystem.get()) aiming->SetEnabled(true);
    }
}

std::shared_ptr<ProjectileData> ThrowZombieAbility::SetupProjectileData(HeroProjectile& projectile)
{
    std::shared_ptr<ProjectileData> data = BaseProjectileData(projectile);
    data->ProjectileDamageAffectsBlind = false;
    data->ProjectileDamageAbilityType = ProjectileDamageType::AbilityDamagePerSecond;
    data->ProjectileDamageWithFireCount = false;
    data->ProjectileDamageSpellValue = SpellInfo.SpellValue;
    data->ProjectileMoveData.MoveType = ProjectileMoveType::MoveTrajectory;
    data->ProjectileMoveData.TrajectoryGravity = engine::Physics::gravity();
    // Default hit handling is switched off because Land, called from PostHitFunc below, deals the
    // damage and releases the projectile itself.
    data->HandleDefaultProjectileHit = false;
    if (auto* unit = dynamic_cast<WeaponUnit*>(Owner())) {
        // The projectile starts from the right-hand weapon visual when there is one; otherwise the
        // spawn transform from the base data stays.
        if (WeaponVisual* right = unit->WeaponVisualRight.get()) {
            data->SpawnProjectileTransform = engine::Ref<engine::Transform>(right->transform());
        }
    }
    data->ApplyRecoil = false;
    const engine::Ref<UnitAbility> self(this);
    const engine::Ref<HeroProjectile> shot(&projectile);
    data->PostHitFunc = [self, shot](const HitObject&) {
        auto* thrower = dynamic_cast<ThrowZombieAbility*>(self.get());
        if (HeroProjectile* p = shot.get(); thrower != nullptr && p != nullptr) thrower->Land(*p);
    };
    return data;
}

void ThrowZombieAbility::Land(HeroProjectile& projectile)
{
    const glm::vec3 impact = projectile.transform()->position();
    const glm::vec3 direction = projectile.transform()->forward();
    Valdrenn::Unit* owner = Owner();
    const float radius = SpellInfo.ImpactRadius;
    // The enemies are copied into handles before any damage is dealt, since a hit can kill a unit
    // and change the team while the loop runs. Each handle is checked again at its turn.
    std::vector<engine::Ref<Valdrenn::Unit>> enemies;
    if (TeamManager* teams = TeamManager::Instance(); teams != nullptr && owner != nullptr) {
        for (Valdrenn::Unit* enemy : teams->GetEnemiesWithinRange(owner, impact, radius)) enemies.emplace_back(enemy);
    }
    const engine::Ref<HeroProjectile> self(&projectile);
    for (const auto& ref : enemies) {
        Valdrenn::Unit* enemy = ref.get();
        if (enemy == nullptr || owner == nullptr) continue;
        // For example, 100 damage per second, an efficiency of 1.2 and a spell value of 2 give 240
        // to each enemy in the radius. The negated test below also skips a NaN result, which
        // `damage <= 0` would let through.
        const float damage = owner->UnitStats.DamagePerSecond() * owner->GetSkillEfficiency(false, false) * SpellInfo.SpellValue;
        if (!(damage > 0)) continue;
        HitInfo hit;
        hit.AmountDamage = damage;
        hit.DamageType = DamageType::Physical;
        hit.HitPoint = impact;
        hit.Attacker = engine::Ref<Valdrenn::Unit>(owner);
        hit.Target = ref;
        hit.InfoObject = HitInfoObject(static_cast<engine::Object*>(this));
        hit.Projectile = self;
        enemy->Damage(hit);
    }
    const auto talent = TalentAction();
    const std::int32_t count = talent ? talent->GetValueInt(talent->ZombieAmount, 0) : 0;
    // The cap is applied here as well as in CanCastAuto, so one throw raises only what still fits.
    // With a cap of 5, 3 alive and 4 wanted, free is 2 and two zombies rise. They still get
    // `count` (4) for the fan, so they take its first two places and the spacing does not change.
    const std::int32_t free = (talent ? talent->MaxActiveZombies : 0) - numSpawnedUnits;
    if (free > 0 && count > 0) {
        const std::int32_t raised = std::min(free, count);
        const engine::Ref<UnitAbility> thrower(this);
        engine::Component* host = CombatRoutineHost(this);
        host->StartCoroutine(VelkoCore::CoroutineExtensions::StartMultiCoroutine(
            host, raised, [thrower, impact, direction, count](int i) -> engine::Routine {
                auto* ability = dynamic_cast<ThrowZombieAbility*>(thrower.get());
                return ability != nullptr ? ability->RaiseZombie(impact, direction, i, count) : engine::Routine();
            }));
    }
    // The handle is read again because the damage above may already have led to the projectile's
    // release.
    if (HeroProjectile* p = self.get()) p->ReleaseProjectile();
}

glm::vec3 ThrowZombieAbility::ZombiePosition(const glm::vec3& impact, const glm::vec3& direction, std::int32_t index,
                                             std::int32_t count, float angleSpread, float spawnDistance)
{
    if (count <= 1) {
        return impact;
    }
    // The fan starts at half the spread to one side and advances by spread / count. A spread of 90
    // with 3 zombies gives -45, -15 and 15 degrees. The turn is about the world's up axis, so any
    // downward slope of the flight direction stays in the offset. A single zombie rises on the
    // impact point itself.
    const float angle = -angleSpread / 2.0f + angleSpread / static_cast<float>(count) * static_cast<float>(index);
    const glm::vec3 turned = engine::Quaternion::AngleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)) * direction;
    return impact + spawnDistance * turned;
}

// The vectors are taken by value because the routine is suspended while the pool delivers the
// unit, and references to the caller's locals would dangle by then.
engine::Routine ThrowZombieAbility::RaiseZombie(glm::vec3 impact, glm::vec3 direction, std::int32_t index, std::int32_t count)
{
    const engine::Ref<UnitAbility> self(this);
    const auto talent = TalentAction();
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (!talent || pools == nullptr) {
        co_return;
    }
    // These talent values are read before the wait, so the code after it does not depend on the
    // ability still existing.
    const float spread = talent->AngleSpread;
    const float distance = talent->SpawnDistance;
    const std::int32_t points = talent->TalentSpent();
    Valdrenn::Unit* got = nullptr;
    const engine::AssetReferenceGameObjectPtr zombieTemplate = SkillTemplate(talent->ZombieToSpawn);
    engine::Routine take = pools->GetAssetReferenceCoroutine<Valdrenn::Unit>(
        AddressableGroupType::Game, zombieTemplate, [&got](Valdrenn::Unit* unit) { got = unit; });
    co_yield std::move(take);
    const engine::Ref<Valdrenn::Unit> zombie(got);
    IThrownUnitWaves& waves = VelkoCore::Seam<IThrownUnitWaves>::Get();
    if (!zombie) {
        co_return;
    }
    if (!waves.WaveRunning()) {
        // No wave to adopt it.
        ReturnThrownUnit(*zombie, zombieTemplate);
        co_return;
    }
    // The ability may have gone during the wait. Without it nobody would count the zombie, so the
    // unit is handed back instead of spawned.
    auto* thrower = dynamic_cast<ThrowZombieAbility*>(self.get());
    if (thrower == nullptr) {
        ReturnThrownUnit(*zombie, zombieTemplate);
        co_return;
    }
    glm::vec3 position = ZombiePosition(impact, direction, index, count, spread, distance);
    // The fan point can lie inside a wall or below the ground, so it moves to the nearest grid
    // node's position. With no active grid or no node found, the raw point is used.
    if (const engine::AstarPath* grid = engine::AstarPath::active()) {
        if (const engine::NNInfo nearest = grid->GetNearest(position); nearest.node != nullptr) position = nearest.position;
    }
    // Adoption comes first because it is what initialises the unit; the talent points and flags
    // below are then set on a unit that is ready, and are not overwritten by its set-up.
    waves.AdoptAndSpawn(*zombie, position);
    for (const auto& ref : zombie->Abilities) {
        if (UnitAbility* ability = ref.get(); ability != nullptr && ability->TalentAction()) {
            ability->TalentAction()->SetTalentSpent(points);
        }
    }
    // The default attack is handled apart from the list: it gets the thrower's points and then
    // reloads its data, so that its values match those points.
    if (UnitAbility* attack = zombie->DefaultAbility.get(); attack != nullptr && attack->TalentAction()) {
        const std::shared_ptr<BaseAbilityTalentAction> attackTalent = attack->TalentAction();
        attackTalent->SetTalentSpent(points);
        attack->LoadAbilityData(attackTalent, points);
    }
    zombie->CanDropLoot = false;
    zombie->CanDropExp = false;
    zombie->CanCastSkills = true;
    // The zombie is recorded only once it has spawned, and list and counter change together.
    // CanCastAuto reads the list and Land reads the counter, so they must stay equal.
    thrower->_spawnedUnit.push_back(zombie);
    thrower->numSpawnedUnits += 1;
}

// Registrations of the talents declared in the header, made once at start-up.
#define VALDRENN_REGISTER_SKILL_TALENT(Class)               \
    VALDRENN_REGISTER_TYPE(Class, TalentAction);            \
    VALDRENN_REGISTER_TYPE(Class, BaseAbilityTalentAction);
// Each talent is registered under both of its bases. A talent added to the header needs a line
// here and an entry in the record tables at the top.
VALDRENN_REGISTER_SKILL_TALENT(ThrowGrenateTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(ThrowZombieTalentAction)
#undef VALDRENN_REGISTER_SKILL_TALENT

}  // namespace Valdrenn
