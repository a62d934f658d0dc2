/*
 * Turns an ability into running shots and area effects: fills their data records from the
 * ability's spell values and its owner's stats, takes the objects from the pools and launches
 * them. FireProjectile hands SetupProjectileData and LateSetupProjectileData to
 * HeroProjectile::Initialize, which calls the first before its end-of-frame wait and the second
 * after it. SpawnAreaEffect follows the same pattern for areas. As the routines span frames, they
 * hold Refs to the ability, target and projectile and look them up again after a wait.
 * SetupThrownProjectile rewrites a record for thrown shots, and AreaBlast can do the work of their
 * hit handler.
 */
#include "combat/projectiles/ProjectileAbility.h"

#include "abilities/UnitAbility.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "app/ObjectPoolManager.h"
#include "combat/CombatRoutineHost.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/effects/AreaEffect.h"
#include "combat/particles/BattleParticles.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/units/Unit.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CoroutineExtensions.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoEngine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "ui/audio/MusicManager.h"

namespace Valdrenn {

namespace {

// Gives null both when the ability is gone and when it is no projectile ability, so one test after
// a wait covers both cases.
IProjectileAbility* Resolve(const engine::Ref<UnitAbility>& ability)
{
    return dynamic_cast<IProjectileAbility*>(ability.get());
}

// The ability's own component is the fallback host; the pool manager stands in when Ability()
// gives null.
engine::Component* HostOf(IProjectileAbility& ability)
{
    engine::Component* fallback = ability.Ability();
    if (fallback == nullptr) fallback = ObjectPoolManager::Instance();
    return CombatRoutineHost(fallback);
}

}  // namespace

// Builds a fresh record on each call, since hits change it (damage multiplier, bounce list,
// handlers). Works without an owner: damage stats fall back to 0 and no fire point is set.
std::shared_ptr<ProjectileData> IProjectileAbility::SetupProjectileData(HeroProjectile& projectile)
{
    auto data = std::make_shared<ProjectileData>();
    Unit* owner = AbilityOwner();
    const ProjectileSpellValues spell = SpellValues();
    auto& random = VelkoCore::SeedRandom::Default();
    data->ProjectileSpeed = spell.ProjectileSpeed;
    data->CriticalDamage = owner != nullptr ? owner->UnitStats.CriticalDamage : 0.0f;
    // Drawn per record, so the projectiles of one volley carry separate draws. Initialize passes
    // the id to FireWeaponEvent.
    data->UniqueFireId = random.Next();
    data->ArmorPenetrationPercentage = 0;
    // The owner's perks as the ability cached them (LateInit).
    UnitAbility* ability = Ability();
    if (const auto ignoreArmor = ability != nullptr ? ability->IgnoreArmorPerk() : nullptr) {
        data->ArmorPenetrationPercentage += ignoreArmor->GetValue(ignoreArmor->IgnoreArmor);
    }
    data->ArmorPenetrationFlat = 0;
    data->IsHeal = false;
    data->DamageMultiplier = 1;
    data->UseCollisionDetection = true;
    data->DestroyIfLerpTargetReached = false;
    // Read twice by the projectile: OnTriggerEnter ignores colliders on other layers, and
    // PlayEffect casts its impact ray against the same mask.
    data->CollisionLayerMask = engine::LayerMask::GetMask({"Unit", "Walkable", "Obstacle", "Building"});
    data->FromAbility = engine::Ref<UnitAbility>(ability);
    // Seconds of flight before Update ends the shot with a hit on nothing. It also sets the length
    // of a fallback forward flight: speed 20 gives 20 * 5 = 100 units.
    data->ProjectileLifeSpan = 5;
    data->HandleDefaultProjectileHit = true;
    data->ProjectileDamageAffectsBlind = true;
    data->AutoCalculateProjectileDamage = true;
    data->ApplyRecoil = true;
    data->ProjectileDamageAbilityType = ProjectileDamageType::AbilityWeaponDamage;
    // The low-health perk makes the shot critical without a roll; otherwise
    // (or without the perk) the owner's chance decides.
    bool critical = false;
    const auto lowHealth = ability != nullptr ? ability->LowHealthAlwaysCriticalPerk() : nullptr;
    // The MaxHealth test guards the division. With 50 of 200 health the share is 0.25, so a perk
    // value of 0.3 makes the shot critical.
    if (owner != nullptr && lowHealth != nullptr && owner->UnitStats.MaxHealth > 0) {
        critical = owner->Health()->Value() / owner->UnitStats.MaxHealth <= lowHealth->GetValue(lowHealth->HealthRange);
    }
    if (!critical) {
        const float chance = owner != nullptr ? owner->UnitStats.CriticalChance : 0.0f;
        // Chance and bonus are added before the roll: 0.2 and 0.05 make draws up to 0.25 critical.
        critical = random.NextDouble() <= static_cast<double>(chance + GetCritBonus());
    }
    data->CriticalHit = critical;

    ProjectileMoveData& move = data->ProjectileMoveData;
    move.MoveType = ProjectileMoveType::MoveToTarget;
    // Only the default target: Initialize replaces it when it is given an override target that
    // still exists.
    move.Target = engine::Ref<Unit>(AbilityTarget());
    move.LookAtTarget = true;
    move.TrajectoryIterationLimit = 100;
    move.TrajectoryGravity = engine::Physics::gravity();
    move.TrajectoryDistanceMultiplier = 1;
    // Counts for MoveToPosition and MoveForward launches. SetupTrajectory and
    // InternalSetMoveForward overwrite it with lengths of their own.
    move.MaxDistance = 10;
    glm::vec3 direction = projectile.transform()->forward();
    direction.y = 0;  // not normalised again
    move.Direction = direction;
    data->ProjectileBounceData.UniqueBounceUnits = true;
    if (owner != nullptr) {
        // Initialize puts the projectile on this transform at launch. When it stays empty,
        // SpawnProjectileWorldPosition decides, or else the projectile starts where it stands.
        data->SpawnProjectileTransform = engine::Ref<engine::Transform>(owner->GetFirePointTransform(false));
    }
    // The handler is stored in the record and may be called late, so it holds a Ref that reads
    // null once the projectile is gone, not a bare pointer.
    const engine::Ref<HeroProjectile> self(&projectile);
    data->PostHitFunc = [self](const HitObject& obj) {
        if (HeroProjectile* p = self.get()) p->HandleDefaultProjectile(obj);
    };
    return data;
}

// Runs after the launch's end-of-frame wait. Only index 0 goes on, so a volley of 8 projectiles
// gives one muzzle flash, one shell and one spawn sound.
void IProjectileAbility::LateSetupProjectileData(HeroProjectile& projectile, ProjectileData& data)
{
    (void)data;
    if (projectile.SpawnIndex != 0) {
        return;
    }
    Unit* owner = AbilityOwner();
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    engine::Component* host = HostOf(*this);
    const engine::Ref<Unit> ownerRef(owner);
    if (pools != nullptr && host != nullptr) {
        if (auto muzzle = MuzzleFlashTemplate(); VelkoCore::AddressablesExtensions::IsValidReference(muzzle)) {
            host->StartCoroutine(pools->GetAssetReferenceCoroutine<MuzzleParticle>(
                AddressableGroupType::Game, muzzle, [host, ownerRef](MuzzleParticle* particle) {
                    if (particle != nullptr) host->StartCoroutine(particle->Initialize(ownerRef.get()));
                }));
        }
        if (auto shell = EjectedShellTemplate(); owner != nullptr && VelkoCore::AddressablesExtensions::IsValidReference(shell)) {
            // Counted before the ejector is looked up, so shots fired while it loads are not lost:
            // three such shots make the load callback emit 3 at once and set the count back to 0.
            owner->EjectEmitsLeft += 1;
            if (!owner->EjectParticleObject && !owner->EjectParticleLoading) {
                // Set before the routine starts, because the pool may take frames to deliver and a
                // second shot would otherwise request a second ejector. The callback clears it
                // even when nothing arrived, which lets a later shot try again.
                owner->EjectParticleLoading = true;
                host->StartCoroutine(pools->GetAssetReferenceCoroutine<EjectParticle>(
                    AddressableGroupType::ReleaseOnDestroy, shell, [ownerRef](EjectParticle* particle) {
                        Unit* unit = ownerRef.get();
                        if (unit != nullptr) unit->EjectParticleLoading = false;
                        if (particle == nullptr || unit == nullptr) return;
                        particle->Initialize(unit);
                        unit->EjectParticleObject = engine::Ref<EjectParticle>(particle);
                        if (unit->EjectEmitsLeft > 0) particle->Emit(unit->EjectEmitsLeft);
                        unit->EjectEmitsLeft = 0;
                    }));
            }
            // Shells of every shot of this frame leave in one emission.
            VelkoCore::VelkoEngine::ContainerDispatch(VelkoCore::DispatchContainerType::WaitForEndOfFrame, [ownerRef] {
                Unit* unit = ownerRef.get();
                if (unit == nullptr) return;
                // Several shots in a frame queue several of these calls. The first emits the whole
                // count and zeroes it, the others then find 0. While the ejector is still loading
                // the count stays for the load callback.
                if (EjectParticle* particle = unit->EjectParticleObject.get(); particle != nullptr && unit->EjectEmitsLeft > 0) {
                    particle->Emit(unit->EjectEmitsLeft);
                    unit->EjectEmitsLeft = 0;
                }
            });
        }
    }
    if (MusicManager* music = MusicManager::Instance()) {
        const std::vector<VelkoAudioId> audios = SpawnAudios();
        music->PlayRandomAudio(&audios);
    }
}

// The projectile may be null. The spell value becomes the damage multiplier here, where a shot's
// record starts at 1.
std::shared_ptr<AreaEffectData> IProjectileAbility::SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile)
{
    auto data = std::make_shared<AreaEffectData>();
    const Unit* owner = AbilityOwner();
    const ProjectileSpellValues spell = SpellValues();
    data->CriticalDamage = owner != nullptr ? owner->UnitStats.CriticalDamage : 0.0f;
    data->AreaEffectLifeSpan = spell.SpellDuration;
    data->DamageMultiplier = spell.SpellValue;
    data->AreaEffectSize = spell.AreaEffectSize;
    data->ImpactRadius = spell.ImpactRadius;
    data->Ticks = spell.Ticks;
    data->IsHeal = false;
    data->ArmorPenetrationFlat = 0;
    data->ArmorPenetrationPercentage = 0;
    data->UseCollisionDetection = true;
    data->CollisionLayerMask = engine::LayerMask::GetMask({"Unit", "Walkable", "Obstacle"});
    data->DamageStartDelay = 0;
    data->ParticleWarmUpTime = 0;
    data->TargetHitFlags = TargetHitFlags::Enemy;
    data->FromAbility = engine::Ref<UnitAbility>(Ability());
    // The projectile's position wins. Without one the effect's own Owner is read, so that must be
    // set before this runs; with neither, SpawnLocation keeps its default. AreaBlast passes no
    // projectile and moves the effect itself in its callback.
    if (projectile != nullptr) {
        data->SpawnLocation = projectile->transform()->position();
    } else if (const Unit* effectOwner = effect.Owner.get()) {
        data->SpawnLocation = effectOwner->transform()->position();
    }
    const engine::Ref<AreaEffect> self(&effect);
    data->PostCollisionEnterFunc = [self](const HitObject& obj) {
        if (AreaEffect* e = self.get()) e->HandleDefaultCollisionEnter(obj);
    };
    data->PostCollisionExitFunc = [self](const HitObject& obj) {
        if (AreaEffect* e = self.get()) e->HandleDefaultCollisionExit(obj);
    };
    return data;
}

namespace AbilityProjectiles {

// Takes one projectile from the pool and launches it. The callback runs at the end, with null when
// nothing was delivered or the ability went away. Initialize may already have released the
// projectile, so a non-null argument only says that the object exists, not that it is flying.
engine::Routine FireProjectile(IProjectileAbility& ability, Unit* target, int index,
                               std::function<void(HeroProjectile*)> callback)
{
    const engine::Ref<UnitAbility> keep(ability.Ability());
    const engine::Ref<Unit> targetRef(target);
    const engine::AssetReferenceGameObjectPtr reference = ability.ProjectileTemplate();
    // Lives in this routine's frame, which waits at the co_yield while the pool's callback writes
    // to it; that is why capturing it by reference works.
    HeroProjectile* got = nullptr;
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        engine::Routine take = pools->GetAssetReferenceCoroutine<HeroProjectile>(
            AddressableGroupType::Game, reference, [&got](HeroProjectile* p) { got = p; });
        co_yield std::move(take);
    }
    const engine::Ref<HeroProjectile> projectile(got);
    IProjectileAbility* current = Resolve(keep);
    if (got != nullptr && current != nullptr) {
        // Must precede Initialize: LateSetupProjectileData and SetupThrownProjectile read the
        // index during the launch.
        got->SpawnIndex = index;
        // Each data function resolves the ability when it is called, not now, as the second one
        // runs after a frame's wait. A null record from the first makes Initialize release the
        // projectile.
        engine::Routine launch = got->Initialize(
            current->AbilityOwner(),
            [keep](HeroProjectile& p) -> std::shared_ptr<ProjectileData> {
                IProjectileAbility* a = Resolve(keep);
                return a != nullptr ? a->SetupProjectileData(p) : nullptr;
            },
            [keep](HeroProjectile& p, ProjectileData& data) {
                if (IProjectileAbility* a = Resolve(keep)) a->LateSetupProjectileData(p, data);
            },
            targetRef.get());
        co_yield std::move(launch);
    } else if (got != nullptr) {
        // The ability went away while the pool delivered.
        got->ReleaseProjectile();
    }
    if (callback) {
        callback(current != nullptr ? projectile.get() : nullptr);
    }
}

// The index handed to the factory becomes the projectile's SpawnIndex, which selects the one that
// makes the muzzle effects and, for thrown shots, the aim offset. It is passed on to the callback
// too.
engine::Routine FireProjectiles(IProjectileAbility& ability, int num, Unit* target,
                                std::function<void(HeroProjectile*, int)> callback)
{
    const engine::Ref<UnitAbility> keep(ability.Ability());
    const engine::Ref<Unit> targetRef(target);
    engine::Component* host = HostOf(ability);
    engine::Routine all = VelkoCore::CoroutineExtensions::StartMultiCoroutine(host, num, [keep, targetRef, callback](int i) -> engine::Routine {
        IProjectileAbility* a = Resolve(keep);
        // An ability gone by now yields an empty routine, and the callback is not called for this
        // index.
        if (a == nullptr) return engine::Routine();
        return FireProjectile(*a, targetRef.get(), i, [callback, i](HeroProjectile* p) {
            if (callback) callback(p, i);
        });
    });
    co_yield std::move(all);
}

// On failure the callback gets null here; on success it is handed to the effect's Initialize,
// which takes over calling it.
engine::Routine SpawnAreaEffect(IProjectileAbility& ability, HeroProjectile* fromProjectile,
                                std::function<void(AreaEffect*)> callback)
{
    const engine::Ref<UnitAbility> keep(ability.Ability());
    const engine::Ref<HeroProjectile> from(fromProjectile);
    const engine::AssetReferenceGameObjectPtr reference = ability.AreaEffectTemplate();
    AreaEffect* got = nullptr;
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        engine::Routine take = pools->GetAssetReferenceCoroutine<AreaEffect>(
            AddressableGroupType::Game, reference, [&got](AreaEffect* e) { got = e; });
        co_yield std::move(take);
    }
    IProjectileAbility* current = Resolve(keep);
    if (got == nullptr || current == nullptr) {
        // The effect arrived but its ability is gone: it has to go back, as nobody else knows of
        // it.
        if (got != nullptr) got->Release();
        if (callback) callback(nullptr);
        co_return;
    }
    // The source projectile is looked up when the data functions run. If it is gone by then,
    // SetupAreaEffectData takes the owner's position instead.
    engine::Routine initialize = got->Initialize(
        current->AbilityOwner(),
        [keep, from](AreaEffect& e) -> std::shared_ptr<AreaEffectData> {
            IProjectileAbility* a = Resolve(keep);
            return a != nullptr ? a->SetupAreaEffectData(e, from.get()) : nullptr;
        },
        [keep, from](AreaEffect& e, AreaEffectData&) {
            if (IProjectileAbility* a = Resolve(keep)) a->LateSetupAreaEffectData(e, from.get());
        },
        std::move(callback));
    co_yield std::move(initialize);
}

// Same fan-out as FireProjectiles, but the callback receives no index and is shared by the
// effects.
engine::Routine SpawnAreaEffects(IProjectileAbility& ability, int num, HeroProjectile* fromProjectile,
                                 std::function<void(AreaEffect*)> callback)
{
    const engine::Ref<UnitAbility> keep(ability.Ability());
    const engine::Ref<HeroProjectile> from(fromProjectile);
    engine::Component* host = HostOf(ability);
    engine::Routine all = VelkoCore::CoroutineExtensions::StartMultiCoroutine(host, num, [keep, from, callback](int) -> engine::Routine {
        IProjectileAbility* a = Resolve(keep);
        if (a == nullptr) return engine::Routine();
        return SpawnAreaEffect(*a, from.get(), callback);
    });
    co_yield std::move(all);
}

// Spreads a volley of five over a cross on the world axes. With range 3, index 0 aims at the
// centre, 1 at x -3, 2 at x +3, 3 at z -3 and 4 at z +3. Further indices keep the current offset.
glm::vec3 ThrowAimOffset(int index, float range, const glm::vec3& current)
{
    const float sign = index % 2 != 0 ? -1.0f : 1.0f;
    switch (index) {
    case 0: return glm::vec3(0.0f);
    case 1:
    case 2: return glm::vec3(sign * range, 0.0f, 0.0f);
    case 3:
    case 4: return glm::vec3(0.0f, 0.0f, sign * range);
    default: return current;
    }
}

// Changes a record in place. To count for the damage it must be applied inside the first data
// function, because Initialize calculates the damage right after that one returns. SpawnIndex has
// to be set as well.
void SetupThrownProjectile(IProjectileAbility& ability, HeroProjectile& projectile, ProjectileData& data,
                           float gravityFactor, float distanceMultiplier, float throwRange, HitObjectFunc blast)
{
    data.ProjectileDamageAffectsBlind = false;
    data.ProjectileDamageAbilityType = ProjectileDamageType::AbilityDamagePerSecond;
    data.ProjectileDamageWithFireCount = false;
    data.ProjectileDamageSpellValue = ability.SpellValues().SpellValue;
    ProjectileMoveData& move = data.ProjectileMoveData;
    move.MoveType = ProjectileMoveType::MoveTrajectory;
    move.TrajectoryGravity = engine::Physics::gravity() * gravityFactor;
    move.TrajectoryDistanceMultiplier = distanceMultiplier;
    move.TrajectoryAimOffsetRange = 3;
    move.TakeRotationOfProjectile = true;
    // A range above 0 lets the throw fly its arc without a target; otherwise Initialize turns a
    // targetless throw into forward flight.
    move.TrajectoryThrowRange = throwRange;
    // Reads the offset range set just above, so the order of these lines matters.
    move.TrajectoryAimOffset = ThrowAimOffset(projectile.SpawnIndex, move.TrajectoryAimOffsetRange, move.TrajectoryAimOffset);
    // The direct hit deals no damage of its own; that is left to the blast. The blast also
    // replaces the handler that releases the projectile, so it must release it, as AreaBlast does.
    data.HandleDefaultProjectileHit = false;
    data.ApplyRecoil = false;
    data.PostHitFunc = std::move(blast);
}

// Deals the same damage to each enemy in the impact radius, whatever its distance from the centre,
// then releases the projectile.
void AreaBlast(IProjectileAbility& ability, const HitObject& obj, HeroProjectile& projectile, DamageType damageType,
               bool spawnAreaEffect, const std::function<void(Unit*)>& extras)
{
    Unit* owner = ability.AbilityOwner();
    const glm::vec3 position = projectile.transform()->position();
    const ProjectileSpellValues spell = ability.SpellValues();
    // Collected as Refs before any damage is dealt, because a hit or an extra may remove units;
    // those that are gone are skipped in the loop.
    std::vector<engine::Ref<Unit>> enemies;
    if (TeamManager* teams = TeamManager::Instance(); teams != nullptr && owner != nullptr) {
        for (Unit* enemy : teams->GetEnemiesWithinRange(owner, position, spell.ImpactRadius)) enemies.emplace_back(enemy);
    }
    if (spawnAreaEffect) {
        // Taken by value now, as the effect arrives later, when the projectile has been released
        // and moved away.
        const glm::vec3 impact = obj.Unit.get() != nullptr ? obj.Unit->LastTransformPosition : position;
        HostOf(ability)->StartCoroutine(SpawnAreaEffect(ability, nullptr, [impact](AreaEffect* effect) {
            if (effect != nullptr) effect->transform()->SetPosition(impact + effect->PositionOffset);
        }));
    }
    const engine::Ref<UnitAbility> from(ability.Ability());
    const engine::Ref<HeroProjectile> self(&projectile);
    for (const engine::Ref<Unit>& ref : enemies) {
        Unit* enemy = ref.get();
        if (enemy == nullptr) continue;
        // With 100 damage per second, an efficiency of 0.8 and a spell value of 1.5 each enemy
        // takes 120. Without an owner it is 0.
        const float damage = owner != nullptr ? owner->UnitStats.DamagePerSecond() * owner->GetSkillEfficiency(false, false) * spell.SpellValue : 0.0f;
        if (damage > 0) {
            HitInfo hit;
            hit.AmountDamage = damage;
            hit.DamageType = damageType;
            hit.HitPoint = position;
            hit.Attacker = engine::Ref<Unit>(owner);
            hit.Target = engine::Ref<Unit>(enemy);
            hit.CriticalHit = false;
            hit.InfoObject = HitInfoObject(from.get());
            hit.Projectile = self;
            enemy->Damage(hit);
        }
        // Runs for each remaining enemy, even when the damage was 0 and no hit was sent.
        if (extras) extras(enemy);
    }
    // Comes last because the hits refer to the projectile, and through the Ref because a handler
    // may have destroyed it.
    if (HeroProjectile* p = self.get()) p->ReleaseProjectile();
}

}  // namespace AbilityProjectiles

}  // namespace Valdrenn
