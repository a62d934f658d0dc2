// IProjectileAbility: what the projectile and area-effect helpers read of
// the ability that fires (its owner and target, the spell's numbers, its
// templates and sounds) and the four set-up operations a kind overrides,
// calling the base first. The ability base (UnitAbility) implements it, so
// every ability can fire; AbilityProjectiles takes projectiles and area effects from
// their pools and launches them with these set-ups, and holds the two
// shared patterns: the thrown projectile and the blast at its impact.
// Routines hold the ability weakly: one whose component is gone stops.
// Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "combat/projectiles/ImpactAssets.h"
#include "combat/projectiles/ProjectileData.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/assets/AssetReference.h"
#include "app/records/VelkoAudioId.h"

#include <functional>
#include <memory>
#include <vector>

namespace Valdrenn {

struct AreaEffectData;

// The spell numbers the set-ups read.
struct ProjectileSpellValues {
    float ProjectileSpeed = 0;
    float SpellDuration = 0;
    float SpellValue = 0;
    float AreaEffectSize = 0;
    float ImpactRadius = 0;
    float Ticks = 0;
};

class IProjectileAbility : public IProjectileImpactSource {
public:
    // The ability component itself (FromAbility and the hits' InfoObject).
    virtual UnitAbility* Ability() = 0;
    virtual Unit* AbilityOwner() const = 0;
    // The behaviour's target for this cast; may be none.
    virtual Unit* AbilityTarget() const = 0;
    virtual ProjectileSpellValues SpellValues() const = 0;
    virtual engine::AssetReferenceGameObjectPtr ProjectileTemplate() const = 0;
    virtual engine::AssetReferenceGameObjectPtr AreaEffectTemplate() const = 0;
    virtual engine::AssetReferenceGameObjectPtr MuzzleFlashTemplate() const { return nullptr; }
    // The shell template of the owner's default ability's spawn assets.
    virtual engine::AssetReferenceGameObjectPtr EjectedShellTemplate() const { return nullptr; }
    // The firing sounds of this ability's spawn assets.
    virtual std::vector<VelkoAudioId> SpawnAudios() const { return {}; }
    // Added to the owner's critical chance.
    virtual float GetCritBonus() const { return 0; }

    // The base projectile record (speed, critical roll, a fresh fire id,
    // collision on the unit and scenery layers, homing on the target from
    // the owner's fire point, released after its first hit).
    virtual std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile);
    // For the first projectile of a volley only: muzzle flash, ejected
    // shell (emitted with the frame's other shells at its end) and firing
    // sound.
    virtual void LateSetupProjectileData(HeroProjectile& projectile, ProjectileData& data);
    // The base area record (life span, multiplier, size and ticks from the
    // spell; enemies only; the default entry and exit handlers), at the
    // projectile's position when one is given, else at the owner's.
    virtual std::shared_ptr<AreaEffectData> SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile);
    virtual void LateSetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile)
    {
        (void)effect, (void)projectile;
    }

    const ImpactAssets* GetImpactAssets(const ProjectileData* data) override
    {
        (void)data;
        return nullptr;
    }
};

namespace AbilityProjectiles {

// One projectile from the ability's template pool (Game group), launched
// with the ability's set-ups at `target`, run to the end of its launch; the
// callback gets it (none when the pool gave nothing).
engine::Routine FireProjectile(IProjectileAbility& ability, Unit* target, int index,
                               std::function<void(HeroProjectile*)> callback);
// `num` of them side by side; the callback gets each with its index.
engine::Routine FireProjectiles(IProjectileAbility& ability, int num, Unit* target,
                                std::function<void(HeroProjectile*, int)> callback);
// One area effect from the ability's template pool; the effect calls the
// callback when ready (none when the pool gave nothing).
engine::Routine SpawnAreaEffect(IProjectileAbility& ability, HeroProjectile* fromProjectile,
                                std::function<void(AreaEffect*)> callback);
engine::Routine SpawnAreaEffects(IProjectileAbility& ability, int num, HeroProjectile* fromProjectile,
                                 std::function<void(AreaEffect*)> callback);

// The thrown-projectile set-up, applied after the base or weapon record:
// damage per second by the spell value, a ballistic flight with the gravity
// scaled by `gravityFactor`, a cross of aim offsets by spawn index, no
// default hit, no recoil, and `blast` as the after-hit handler.
void SetupThrownProjectile(IProjectileAbility& ability, HeroProjectile& projectile, ProjectileData& data,
                           float gravityFactor, float distanceMultiplier, float throwRange, HitObjectFunc blast);
// The aim offset of a thrown volley's projectile `index` with spread `range`
// (indexes above 4 keep `current`).
glm::vec3 ThrowAimOffset(int index, float range, const glm::vec3& current);

// The blast at a thrown projectile's impact: the owner's enemies within the
// spell's impact radius (listed first) each take the owner's damage per
// second x skill efficiency x spell value when above 0, then `extras`; with
// `spawnAreaEffect` an area effect is placed at the impact point; the
// projectile is released last.
void AreaBlast(IProjectileAbility& ability, const HitObject& obj, HeroProjectile& projectile, DamageType damageType,
               bool spawnAreaEffect, const std::function<void(Unit*)>& extras);

}  // namespace AbilityProjectiles

}  // namespace Valdrenn
