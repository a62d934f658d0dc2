// VelkoProjectile: the pooled base of projectiles; HeroProjectile: the one
// kind, fired by heroes and enemies alike. The firing ability takes an
// instance from the pool of its template and runs Initialize with a
// function that builds the shot's ProjectileData; the projectile computes
// its damage, raises the shooter's fire events, places itself at the
// launch point and flies each frame by its move type. Contacts of its
// trigger volume (or its arrival) become hits on a unit, on scenery or on
// nothing: impact effect and sound, then damage or healing through a hit
// record that carries the shot's fire id, then the data's after-hit
// callback (release, pierce on or bounce). Main thread only.
#pragma once

#include "app/IVelkoPool.h"
#include "combat/projectiles/ProjectileData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "app/records/VelkoAudioId.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace Valdrenn {

class VelkoProjectile : public engine::Component, public IVelkoPool {
public:
    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr reference) override
    {
        _assetReferenceGameObject = std::move(reference);
    }
    void SetAssetGroupType(AddressableGroupType group) override { _assetGroupType = group; }
    bool IsClaimed() const override { return _isClaimed; }
    void SetIsClaimed(bool claimed) override { _isClaimed = claimed; }
    void OnInstantiated() override {}
    virtual const engine::AssetReferenceGameObjectPtr& AssetReferenceGameObject() const { return _assetReferenceGameObject; }
    virtual AddressableGroupType AssetGroupType() const { return _assetGroupType; }

private:
    engine::AssetReferenceGameObjectPtr _assetReferenceGameObject;
    AddressableGroupType _assetGroupType = AddressableGroupType::Game;
    bool _isClaimed = false;
};

// Launch angles and throw paths.
class Ballistics {
public:
    // The launch angle (degrees; negative tilts upwards) that brings a shot
    // of speed `muzzleVelocity` from origin to target under `gravity` (its
    // vertical component); false and -45 when the target is out of reach.
    static bool CalculateTrajectory(const glm::vec3& origin, const glm::vec3& target, const glm::vec3& gravity,
                                    float muzzleVelocity, float& angle);
    // The points of a throw from `start` along `forward` at `velocity` under
    // the engine's gravity, one per `timeStep`, until it comes back to the
    // launch height or `maxTime` (a throw aimed level or down follows
    // gravity for `maxTime`). Every returned point is on the path; empty for
    // a flight time of 0 or input that is not finite. At most
    // MaxPathPoints points.
    static std::vector<glm::vec3> GetBallisticPath(const glm::vec3& start, const glm::vec3& forward, float velocity,
                                                   float timeStep, float maxTime);
    static constexpr int MaxPathPoints = 100000;
};

class HeroProjectile : public VelkoProjectile {
public:
    using ProjectileDataFunc = std::function<std::shared_ptr<Valdrenn::ProjectileData>(HeroProjectile&)>;
    using LateProjectileDataFunc = std::function<void(HeroProjectile&, Valdrenn::ProjectileData&)>;

    // The shooter, set at launch.
    engine::Ref<Unit> Owner;
    // The current record; owned by this projectile alone.
    std::shared_ptr<Valdrenn::ProjectileData> ProjectileData;
    // Flies and accepts contacts only while set.
    bool CanUpdate = false;
    // Index within the volley, set by the firing ability before launch.
    std::int32_t SpawnIndex = 0;

    void Claim() override {}
    // Children take the root's layer; not flying; hidden under the pool manager.
    void Release() override;

    // The launch routine: builds the record, computes the damage, waits for
    // the end of the frame, raises the shooter's fire events, places the
    // projectile and starts its flight (direct hits strike at once). Ends
    // silently when the projectile is destroyed meanwhile. A move type out of
    // range is logged and the projectile released.
    engine::Routine Initialize(Unit* shooter, ProjectileDataFunc projectileDataFunc,
                               LateProjectileDataFunc lateProjectileDataFunc, Unit* overrideTarget);

    // The after-hit handlers abilities install as PostHitFunc.
    void HandleDefaultProjectile(const HitObject& obj);
    void HandlePierceProjectile(const HitObject& obj);
    void HandleBounceProjectile(const HitObject& obj);

    // Not flying any more; back to the pool of its group and template (put
    // away at once when there is no such pool).
    void ReleaseProjectile();
    // DamageAmount from the owner's stats and item effects.
    void CalculateNextDamage();
    // Plays the first particle system of the object or its descendants with
    // that system's children.
    void PlayParticleSystems();

    // The collision step: pre-hit callback, impact, damage or healing on a
    // unit when the data asks for it, post-hit callback.
    void Hit(const HitObject& obj);

    // Time since launch and on the current leg; the current leg's length.
    float CurrentLifeSpanTime() const { return _currentLifeSpanTime; }
    float CurrentLerpTime() const { return _currentLerpTime; }
    float MaxLerpTime() const { return _maxLerpTime; }
    const glm::vec3& StartWorldPosition() const { return _startWorldPosition; }

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void HandleProjectileCollisionHit(Unit& unit);
    void PlayEffect(const engine::AssetReferenceGameObjectPtr& asset, const std::vector<VelkoAudioId>& audios);
    void SetupTrajectory();
    void InternalSetMoveForward();
    // Starts a leg of `distance` at the projectile's speed.
    void SetLegLength(float distance);
    // Leg progress; a leg of no length (or no time) is complete.
    float LegProgress() const;
    // Moves to `position` (facing it first with `face`); positions that are
    // not finite are not applied.
    void MoveTo(const glm::vec3& position, bool face);
    engine::Transform* Cached();

    engine::Ref<engine::Transform> _transform;
    glm::vec3 _startWorldPosition{0.0f};
    float _maxLerpTime = 0;
    float _currentLerpTime = 0;
    float _currentLifeSpanTime = 0;
    glm::vec3 _trajectoryTarget{0.0f};
};

}  // namespace Valdrenn
