// AreaEffect: a pooled zone with trigger volumes (from its template) that,
// for its life span, hits every suitable unit inside it at a fixed rhythm:
// damage or healing through hit records, with an impact visual and sound
// per hit. Abilities take it from its pool, build its AreaEffectData and run
// Initialize. A unit is hit first DamageStartDelay after it entered, then
// every life span / ticks seconds while it stays, is alive and the effect
// is live; leaving (or dying) stops its rhythm. At the end of the life span
// the effect returns to its pool (after its particles faded). Main thread
// only.
#pragma once

#include "app/IVelkoPool.h"
#include "combat/Fwd.h"
#include "combat/projectiles/ProjectileData.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "app/records/VelkoAudioId.h"
#include "abilities/Fwd.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Collider;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace Valdrenn {

// Who an area effect may hit.
enum class TargetHitFlags : std::int32_t { None = 0, Self = 1, Enemy = 2, Ally = 4, All = 7 };
constexpr TargetHitFlags operator|(TargetHitFlags a, TargetHitFlags b)
{
    return static_cast<TargetHitFlags>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasFlag(TargetHitFlags value, TargetHitFlags flag)
{
    return (static_cast<std::int32_t>(value) & static_cast<std::int32_t>(flag)) != 0;
}

// How an area effect's amount is derived.
enum class AreaEffectDamageType : std::int32_t { Fixed = 0, AbilityWeaponDamage = 1, AbilityDamagePerSecond = 2, Percentage = 3 };

// One unit inside an area effect with its running hit routine and the
// listener that drops it when it dies.
struct AreaEffectUnitCollision {
    engine::Ref<Valdrenn::Unit> Unit;
    engine::Coroutine Routine;
    engine::EventSubscription DeathListener;
};

// The parameters of one use of an area effect, created per use.
struct AreaEffectData {
    // Total over the whole life span, before ticks and multiplier.
    float DamageAmount = 0;
    Valdrenn::DamageType DamageType = Valdrenn::DamageType::Physical;
    float ProjectileSpeed = 0;
    float AreaEffectLifeSpan = 0;
    bool CriticalHit = false;
    float CriticalDamage = 0;
    bool IsHeal = false;
    HitObjectFunc PostCollisionEnterFunc;
    HitObjectFunc PostCollisionExitFunc;
    std::function<void(Unit*)> HandleHitFunc;
    float DamageMultiplier = 0;
    float ArmorPenetrationFlat = 0;
    float ArmorPenetrationPercentage = 0;
    bool UseCollisionDetection = false;
    int CollisionLayerMask = 0;
    engine::Ref<UnitAbility> FromAbility;
    glm::vec3 SpawnLocation{0.0f};
    // Hits over the life span; fewer than 1 counts as 1.
    float Ticks = 0;
    float DamageStartDelay = 0;
    float ParticleWarmUpTime = 0;
    float ParticleCooldownTime = 0;
    Valdrenn::TargetHitFlags TargetHitFlags = Valdrenn::TargetHitFlags::None;
    Valdrenn::AreaEffectDamageType AreaEffectDamageType = Valdrenn::AreaEffectDamageType::Fixed;
    float AreaEffectSize = 0;
    float ImpactRadius = 0;
    bool HideVisualizeText = false;
    // The units inside with their running hit routines.
    std::vector<AreaEffectUnitCollision> UnitCollisions;

    // Ticks as used for the rhythm and the amounts (at least 1).
    float EffectiveTicks() const { return Ticks >= 1.0f ? Ticks : 1.0f; }
    // A cloud that deals `damage` (also its multiplier) over `lifeSpan` in
    // `ticks` hits, with `radius` as both its impact radius and its size.
    void SetDamageCloud(float damage, float lifeSpan, float ticks, float radius)
    {
        DamageAmount = DamageMultiplier = damage;
        AreaEffectLifeSpan = lifeSpan;
        Ticks = ticks;
        ImpactRadius = AreaEffectSize = radius;
    }
    AreaEffectUnitCollision* FindCollision(const Valdrenn::Unit* unit);
    void EraseCollision(const Valdrenn::Unit* unit);

    AreaEffectData() = default;
    AreaEffectData(const AreaEffectData&) = delete;
    AreaEffectData& operator=(const AreaEffectData&) = delete;
};

class AreaEffect : public engine::Component, public IVelkoPool {
public:
    using DataFunc = std::function<std::shared_ptr<Valdrenn::AreaEffectData>(AreaEffect&)>;
    using LateDataFunc = std::function<void(AreaEffect&, Valdrenn::AreaEffectData&)>;
    using ReadyFunc = std::function<void(AreaEffect*)>;

    // Set in the template; added to the spawn location.
    glm::vec3 PositionOffset{0.0f};
    std::shared_ptr<Valdrenn::AreaEffectData> AreaEffectData;
    bool CanUpdate = false;
    engine::Ref<Unit> Owner;

    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr reference) override
    {
        _assetReferenceGameObject = std::move(reference);
    }
    void SetAssetGroupType(AddressableGroupType group) override { _assetGroupType = group; }
    bool IsClaimed() const override { return _isClaimed; }
    void SetIsClaimed(bool claimed) override { _isClaimed = claimed; }
    void Claim() override {}
    // Particles stopped and cleared, children on the object's layer, not
    // live, hidden under the pool manager.
    void Release() override;
    void OnInstantiated() override {}
    const engine::AssetReferenceGameObjectPtr& AssetReferenceGameObject() const { return _assetReferenceGameObject; }
    AddressableGroupType AssetGroupType() const { return _assetGroupType; }

    // Sets the use up and makes the effect live (completes in its first
    // step). The data function is required (without it, or without a
    // record, the error is logged and the effect goes back to its pool);
    // the late data function and the ready callback may be empty. Ticks
    // below 1 are logged and count as 1.
    engine::Routine Initialize(Unit* caster, DataFunc dataFunc, LateDataFunc lateDataFunc, ReadyFunc ready);

    // The default entry and exit handlers spawners plug in: a unit that
    // enters gets a hit routine (restarted when it re-enters) and a death
    // listener; a unit that leaves or dies loses them.
    void HandleDefaultCollisionEnter(const HitObject& obj);
    void HandleDefaultCollisionExit(const HitObject& obj);

    // One impact visual (the first ray hit on the mask 0.2 behind to 0.2
    // ahead, else the effect's position) and one random sound of the list.
    void PlayEffect(const engine::AssetReferenceGameObjectPtr& impact, const std::vector<VelkoAudioId>& audios);
    // The hit on one unit (amount per tick) and the data's hit callback.
    void HitUnit(Unit& unit);
    float CurrentLifeSpanTime() const { return _currentLifeSpanTime; }

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // The accepted object for a contact; nothing when it does not count.
    bool Accept(engine::Collider& other, HitObject& accepted) const;
    void EndOfUse();
    void ReturnToPool();
    void CollectParticleSystems();
    engine::Routine UnitRoutine(engine::Ref<Unit> unit, std::shared_ptr<Valdrenn::AreaEffectData> data);
    engine::Routine PlayParticlesAfter(float delay);
    engine::Routine ReturnAfter(float delay);
    engine::Component* Host();

    engine::AssetReferenceGameObjectPtr _assetReferenceGameObject;
    AddressableGroupType _assetGroupType = AddressableGroupType::Game;
    bool _isClaimed = false;
    std::vector<engine::Ref<engine::ParticleSystem>> _ps;
    float _currentLifeSpanTime = 0;
    engine::Coroutine _particleRoutine;
};

}  // namespace Valdrenn
