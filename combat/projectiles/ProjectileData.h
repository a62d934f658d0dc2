// ProjectileData: the parameters of one fired projectile (damage, movement,
// what it may hit, the after-hit decision) with its move, bounce and pierce
// parts, created together and never replaced. The firing ability builds a
// fresh record per projectile; the projectile owns it for its flight and
// changes the flight and hit-by-hit fields (target, legs, multiplier,
// bounce and pierce counts, the after-hit callback). Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "combat/units/CombatEvents.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Ref.h"
#include "abilities/Fwd.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {
class Transform;
}

namespace Valdrenn {

// What a projectile or an area effect touched: a unit, another transform
// (scenery), or nothing. Both parts read none once their object is gone.
struct HitObject {
    engine::Ref<Valdrenn::Unit> Unit;
    engine::Ref<engine::Transform> Transform;

    static HitObject Nothing() { return {}; }
    static HitObject OfUnit(Valdrenn::Unit* unit);
    static HitObject OfTransform(engine::Transform* transform) { return {{}, engine::Ref<engine::Transform>(transform)}; }
    bool IsUnit() const { return Unit.get() != nullptr; }
    bool IsNothing() const { return !IsUnit() && Transform.get() == nullptr; }
};

using HitObjectFunc = std::function<void(const HitObject&)>;

enum class ProjectileMoveType : std::int32_t {
    MoveToTarget = 0,
    MoveToPosition = 1,
    MoveForward = 2,
    MoveTrajectory = 3,
    DirectHit = 4,
    DirectHitCollisionTest = 5,
};

enum class ProjectileDamageType : std::int32_t { AbilityWeaponDamage = 0, AbilityDamagePerSecond = 1 };

struct ProjectileMoveData {
    ProjectileMoveType MoveType = ProjectileMoveType::MoveToTarget;
    // Homed on by MoveToTarget and struck by the direct hits.
    engine::Ref<Valdrenn::Unit> Target;
    glm::vec3 TargetPosition{0.0f};
    glm::vec3 Direction{0.0f};
    float MaxDistance = 0;
    float ExtraTravelDistance = 0;
    bool LookAtTarget = false;
    bool TakeRotationOfProjectile = false;
    // Decides whether DirectHitCollisionTest strikes Target; none strikes nothing.
    std::function<bool(Valdrenn::Unit*)> CollisionEvaluator;
    glm::vec3 TrajectoryGravity{0.0f};
    glm::vec3 TrajectoryAimOffset{0.0f};
    float TrajectoryAimOffsetRange = 0;
    float TrajectoryDistanceMultiplier = 0;
    // Index of the path point applied last.
    std::int32_t TrajectoryLerpIndex = 0;
    // Set by abilities; the flight does not read it.
    std::int32_t TrajectoryIterationLimit = 0;
    std::vector<glm::vec3> TrajectoryPath;
    float TrajectoryThrowRange = 0;
};

struct ProjectileBounceData {
    float BounceRange = 2;
    float BounceDamageReduction = 0.5f;
    std::int32_t MaxBounces = 5;
    // Never bounce to a unit already hit (the trigger ignores them too).
    bool UniqueBounceUnits = true;
    std::vector<engine::Ref<Valdrenn::Unit>> BounceUnits;
    // Raised with the record when a bounce handler runs after a bounce.
    EngineProjectileDataEvent BounceEvent;
    std::int32_t CurrentBounces = 0;
};

struct ProjectilePierceData {
    float PierceDamageFactor = 1;
    bool PierceCanStopAt = false;
    std::int32_t PierceStopAmount = 0;
    std::int32_t CurrentPierces = 0;
    bool PierceEnabled = false;
};

struct ProjectileData {
    float DamageAmount = 0;
    Valdrenn::DamageType DamageType = Valdrenn::DamageType::Physical;
    float ProjectileSpeed = 0;
    float ProjectileLifeSpan = 0;
    bool CriticalHit = false;
    float CriticalDamage = 0;
    bool IsHeal = false;
    HitObjectFunc PreHitFunc;
    // Decides the projectile's fate after every hit.
    HitObjectFunc PostHitFunc;
    float DamageMultiplier = 0;
    float ArmorPenetrationFlat = 0;
    float ArmorPenetrationPercentage = 0;
    std::int32_t UniqueFireId = 0;
    bool ApplyRecoil = false;
    bool UseCollisionDetection = false;
    bool DestroyIfLerpTargetReached = false;
    int CollisionLayerMask = 0;
    Valdrenn::ProjectileMoveData ProjectileMoveData;
    Valdrenn::ProjectileBounceData ProjectileBounceData;
    Valdrenn::ProjectilePierceData ProjectilePierceData;
    engine::Ref<UnitAbility> FromAbility;
    bool HandleDefaultProjectileHit = false;
    engine::Ref<engine::Transform> SpawnProjectileTransform;
    std::optional<glm::vec3> SpawnProjectileWorldPosition;
    bool ProjectileDamageWithFireCount = false;
    float ProjectileDamageSpellValue = 0;
    bool ProjectileDamageAffectsBlind = false;
    bool AutoCalculateProjectileDamage = false;
    ProjectileDamageType ProjectileDamageAbilityType = ProjectileDamageType::AbilityWeaponDamage;
    // Markers a firing ability attaches to its shot and reads back on impact.
    std::vector<std::int32_t> CustomMeta;

    ProjectileData() = default;
    // One record per projectile: never shared, never copied.
    ProjectileData(const ProjectileData&) = delete;
    ProjectileData& operator=(const ProjectileData&) = delete;
};

}  // namespace Valdrenn
