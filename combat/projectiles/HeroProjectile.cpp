/*
 * Flies a pooled projectile from launch to impact. Initialize obtains the data record, waits for
 * the end of the frame, places the object and prepares a leg; Update moves it along by elapsed
 * time; Update and OnTriggerEnter report impacts to Hit. Hit plays effects, deals the default
 * damage and calls PostHitFunc, which decides whether the projectile is released, pierces on or
 * bounces. The methods share the record and the leg state (start position, elapsed and total
 * time), and CanUpdate gates movement and collisions. Callbacks may destroy the projectile or swap
 * its record, so callers hold a Ref and a shared pointer and test again afterwards.
 */
#include "combat/projectiles/HeroProjectile.h"

#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/UnitAbility.h"
#include "app/ObjectPoolManager.h"
#include "combat/CombatRoutineHost.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/effects/StatEffects.h"
#include "combat/particles/BattleParticles.h"
#include "combat/projectiles/ImpactAssets.h"
#include "combat/units/Unit.h"
#include "combat/weapons/WeaponUnit.h"
#include "combat/weapons/UnitWeapon.h"
#include "framework/AddressablesExtensions.h"
#include "framework/SeedRandom.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "ui/audio/MusicManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void FaceTowards(engine::Transform& transform, const glm::vec3& point)
{
    const glm::vec3 direction = point - transform.position();
    // A point on (or too near) the projectile, or not finite, gives no facing.
    if (!Finite(direction) || engine::Vector3::Normalize(direction) == engine::Vector3::zero) {
        return;
    }
    transform.SetRotation(engine::Quaternion::LookRotation(direction));
}

// Walks the descendants with its own stack, however deep, and gives them the root's layer. The
// root itself is left alone.
void PutChildrenOnRootLayer(engine::GameObject& root)
{
    const int layer = root.layer();
    std::vector<engine::Transform*> open(root.transform()->children().begin(), root.transform()->children().end());
    while (!open.empty()) {
        engine::Transform* child = open.back();
        open.pop_back();
        child->gameObject()->SetLayer(layer);
        open.insert(open.end(), child->children().begin(), child->children().end());
    }
}

bool IsLiving(const Unit* unit) { return unit != nullptr && unit->IsAlive(); }

}  // namespace

// ---- Ballistics ----

bool Ballistics::CalculateTrajectory(const glm::vec3& origin, const glm::vec3& target, const glm::vec3& gravity,
                                     float v, float& angle)
{
    // Only the horizontal distance and the height difference count, so the result is a pitch; the
    // caller supplies the heading.
    const glm::vec3 d = target - origin;
    const float x2 = d.x * d.x + d.z * d.z;
    const float g = gravity.y;
    const float v2 = v * v;
    const float discriminant = v2 * v2 + g * (2.0f * d.y * v2 - g * x2);
    // Written as a negated comparison so that NaN also counts as out of reach. The angle is still
    // set to 45 degrees, which lets a caller ignore the return value.
    if (!(discriminant >= 0.0f)) {
        angle = -45.0f;
        return false;
    }
    // The factor turns radians into degrees and flips the sign, giving a value SetupTrajectory can
    // use as euler.x. For a level target this is the flatter of the two arcs: speed 10, gravity
    // -10 and distance 8 give a discriminant of 3600, atan2(80, 160) and so about -26.6.
    angle = std::atan2(-g * std::sqrt(x2), v2 + std::sqrt(discriminant)) * -57.29578f;
    return true;
}

std::vector<glm::vec3> Ballistics::GetBallisticPath(const glm::vec3& start, const glm::vec3& forward, float velocity,
                                                     float timeStep, float maxTime)
{
    std::vector<glm::vec3> path;
    const glm::vec3 gravity = engine::Physics::gravity();
    const float length = glm::length(forward);
    // Bad input gives an empty path, which Update answers with forward flight. The negated test on
    // timeStep rejects NaN along with 0 and negative steps.
    if (!Finite(start) || !Finite(forward) || !std::isfinite(velocity) || !(timeStep > 0.0f) ||
        !std::isfinite(maxTime) || maxTime <= 0.0f || length < 1e-15f) {
        return path;
    }
    // The vertical launch speed is v times the sine of the elevation above
    // the horizon (forward's vertical share); the throw lands back at its
    // launch height after -2 * that / g.
    const float verticalSpeed = velocity * forward.y / length;
    // Rising at 5 under gravity -10 gives 10 / 10 = 1 second until the launch height is reached
    // again.
    float flightTime = gravity.y < 0.0f ? -2.0f * verticalSpeed / gravity.y : 0.0f;
    if (!(flightTime > 0.0f)) {
        // Aimed level or down (or no gravity): the path runs for the leg.
        flightTime = maxTime;
    }
    flightTime = std::min(flightTime, maxTime);
    // Computed and clamped as double, since a huge quotient would not fit an int. One second at a
    // step of 0.25 gives 4 points, at 0, 0.25, 0.5 and 0.75 seconds.
    const double steps = std::ceil(static_cast<double>(flightTime) / timeStep);
    const int count = static_cast<int>(std::clamp(steps, 0.0, static_cast<double>(MaxPathPoints)));
    path.reserve(static_cast<std::size_t>(count));
    glm::vec3 position = start;
    glm::vec3 v = forward * velocity;
    // Every point is filled: none is left at the origin for the flight to
    // jump to.
    for (int i = 0; i < count; ++i) {
        path.push_back(position);
        // The position moves before the velocity changes, so the first step follows the launch
        // direction exactly. Rising at 5 under gravity -10 with steps of 0.25 gives heights 0,
        // 1.25, 1.875 and 1.875.
        position += v * timeStep;
        v += gravity * timeStep;
    }
    return path;
}

// ---- HeroProjectile ----

engine::Transform* HeroProjectile::Cached()
{
    if (!_transform) {
        _transform = engine::Ref<engine::Transform>(transform());
    }
    return _transform.get();
}

// Only puts the object away. Game code ends a flight through ReleaseProjectile, which goes by way
// of the pool.
void HeroProjectile::Release()
{
    PutChildrenOnRootLayer(*gameObject());
    // Stops Update and makes OnTriggerEnter ignore contacts from here on.
    CanUpdate = false;
    gameObject()->SetActive(false);
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        transform()->SetParent(pools->transform(), true);
    }
    // Has to follow the reparenting: the zero is then relative to the pool manager.
    transform()->SetLocalPosition(glm::vec3(0.0f));
}

// Leaves the data record in place, so a Hit that is still running can finish; the next Initialize
// replaces it.
void HeroProjectile::ReleaseProjectile()
{
    CanUpdate = false;
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        if (const ObjectPoolManager::PoolPtr pool = pools->GetAssetReferencePool(AssetGroupType(), AssetReferenceGameObject())) {
            pool->Release(this);
            return;
        }
    }
    // Not from a pool: put away all the same.
    Release();
}

// Works in two halves around an end-of-frame wait. Before it come the record, damage, target and
// recoil; after it the late data function, the fire events, the placement and the first leg. A
// missing function, a missing record or an unknown move type releases the projectile.
engine::Routine HeroProjectile::Initialize(Unit* shooter, ProjectileDataFunc projectileDataFunc,
                                           LateProjectileDataFunc lateProjectileDataFunc, Unit* overrideTarget)
{
    const engine::Ref<HeroProjectile> self(this);
    const engine::Ref<Unit> target(overrideTarget);
    Cached();
    Owner = engine::Ref<Unit>(shooter);
    if (!projectileDataFunc) {
        engine::Debug::LogError("[HeroProjectile] Initialize without a data function; the projectile is released.");
        ReleaseProjectile();
        co_return;
    }
    // Inside the class this field hides the type of the same name, which is why the type is
    // written Valdrenn::ProjectileData here. Owner is already set, so the data function may read
    // it.
    ProjectileData = projectileDataFunc(*this);
    if (ProjectileData == nullptr) {
        engine::Debug::LogError("[HeroProjectile] the data function gave no record; the projectile is released.");
        ReleaseProjectile();
        co_return;
    }
    if (ProjectileData->AutoCalculateProjectileDamage) {
        // Needs Owner and the record, and runs before the wait. Damage settings changed by the
        // late data function no longer affect DamageAmount.
        CalculateNextDamage();
    }
    if (Unit* t = target.get()) {
        ProjectileData->ProjectileMoveData.Target = engine::Ref<Unit>(t);
    }
    if (ProjectileData->ApplyRecoil) {
        if (Unit* owner = Owner.get()) owner->Recoil(std::nullopt);
    }

    // The fire point is read after this wait, so the shot leaves from where the muzzle is at the
    // end of the frame. The object may be destroyed meanwhile.
    co_yield engine::WaitForEndOfFrame{};
    if (self.get() == nullptr) {
        co_return;
    }
    // Keeps the record alive through the callbacks below.
    const std::shared_ptr<Valdrenn::ProjectileData> data = ProjectileData;
    // Spawn point, move type and target are read below, so changes this function makes to them
    // still take effect.
    if (lateProjectileDataFunc) {
        lateProjectileDataFunc(*this, *data);
        if (self.get() == nullptr) co_return;
    }
    if (Unit* owner = Owner.get()) {
        owner->UnitWeapon().FireWeaponEvent.Invoke(data->UniqueFireId);
        owner->UnitWeapon().FireProjectileEvent.Invoke(this);
        if (self.get() == nullptr) co_return;
    }

    engine::Transform* own = Cached();
    gameObject()->SetActive(true);
    if (engine::Transform* spawn = data->SpawnProjectileTransform.get()) {
        // Parenting with a zero local pose copies the muzzle's position and rotation. The
        // projectile is detached below keeping its world pose, so it does not follow the muzzle in
        // flight.
        own->SetParent(spawn, false);
        own->SetLocalPosition(glm::vec3(0.0f));
        own->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (const Unit* t = data->ProjectileMoveData.Target.get()) {
            FaceTowards(*own, t->LastUpperChestTransformPosition);
        }
    } else if (data->SpawnProjectileWorldPosition) {
        own->SetPosition(*data->SpawnProjectileWorldPosition);
    }
    own->SetParent(nullptr, true);

    // Taken after placement, because legs are interpolated from this world position. The timers
    // are reset as pooled objects carry the values of their last flight.
    _startWorldPosition = own->position();
    _currentLerpTime = 0;
    _currentLifeSpanTime = 0;
    // Set before the switch, since the direct-hit cases turn it off again.
    CanUpdate = true;

    ProjectileMoveData& move = data->ProjectileMoveData;
    switch (move.MoveType) {
    case ProjectileMoveType::MoveToTarget:
        if (const Unit* t = move.Target.get(); IsLiving(t)) {
            // The flight time is fixed here: 20 units at speed 40 take 0.5 seconds, even if the
            // target moves away, because Update follows the target with the end point.
            SetLegLength(glm::distance(_startWorldPosition, t->LastUpperChestTransformPosition));
        } else {
            InternalSetMoveForward();
        }
        break;
    case ProjectileMoveType::MoveToPosition:
    case ProjectileMoveType::MoveForward:
        SetLegLength(move.MaxDistance + move.ExtraTravelDistance);
        break;
    case ProjectileMoveType::MoveTrajectory:
        // An arc needs a target or a throw range to aim at; lacking both, the projectile flies
        // straight.
        if (!move.Target && move.TrajectoryThrowRange <= 0) {
            InternalSetMoveForward();
        } else {
            SetupTrajectory();
        }
        break;
    case ProjectileMoveType::DirectHit:
        // No flight at all: the hit happens at the muzzle, in the frame of the launch.
        Hit(HitObject::OfUnit(move.Target.get()));
        CanUpdate = false;
        break;
    case ProjectileMoveType::DirectHitCollisionTest:
        // A missing evaluator counts as a miss, just like one that says no.
        if (Unit* t = move.Target.get(); t != nullptr && move.CollisionEvaluator && move.CollisionEvaluator(t)) {
            Hit(HitObject::OfUnit(t));
        } else {
            Hit(HitObject::Nothing());
        }
        CanUpdate = false;
        break;
    default:
        engine::Debug::LogError(fmt::format("[HeroProjectile] move type {} is out of range (0..5); the projectile is released.",
                                            static_cast<int>(move.MoveType)));
        ReleaseProjectile();
        co_return;
    }
    if (self.get() != nullptr) {
        PlayParticleSystems();
    }
}

void HeroProjectile::SetLegLength(float distance)
{
    const float speed = ProjectileData->ProjectileSpeed;
    // Speed 0 over a positive distance gives infinity: progress stays 0 and the life span ends the
    // flight.
    _maxLerpTime = distance / speed;
    // 0 / 0: a leg of no length at no speed is over at once.
    if (std::isnan(_maxLerpTime)) _maxLerpTime = 0;
}

// May exceed 1; Update clamps it for positions. A leg whose time is 0, negative or NaN counts as
// finished, which also avoids the division.
float HeroProjectile::LegProgress() const
{
    if (!(_maxLerpTime > 0.0f)) {
        return 1.0f;
    }
    return _currentLerpTime / _maxLerpTime;
}

// Finds the aim point, derives pitch and flight time from its distance, and samples the whole arc
// in advance; Update then only walks along the points.
void HeroProjectile::SetupTrajectory()
{
    ProjectileMoveData& move = ProjectileData->ProjectileMoveData;
    engine::Transform* own = Cached();
    const Unit* owner = Owner.get();
    glm::vec3 aim;
    if (const Unit* t = move.Target.get()) {
        aim = t->LastTransformPosition + move.TrajectoryAimOffset;
    } else {
        const glm::vec3 ownerPosition = owner != nullptr ? owner->LastTransformPosition : _startWorldPosition;
        const glm::vec3 ownerForward = owner != nullptr ? owner->transform()->forward() : own->forward();
        // Without a target the aim lies the throw range ahead of the owner, or of the projectile
        // itself when the owner is gone.
        _trajectoryTarget = ownerPosition + ownerForward * move.TrajectoryThrowRange;
        aim = _trajectoryTarget + move.TrajectoryAimOffset;
    }
    // Serves twice: as the launch speed for the arc and, divided by the projectile speed, as the
    // flight time.
    move.MaxDistance = glm::distance(own->position(), aim) * move.TrajectoryDistanceMultiplier;
    float angle = 0;
    // The result is not tested: out of reach still leaves a usable 45 degree pitch.
    Ballistics::CalculateTrajectory(_startWorldPosition, aim, move.TrajectoryGravity, move.MaxDistance, angle);
    // Facing the aim gives the heading; only the pitch is then replaced. Both must be done before
    // own->forward() is passed to the path.
    FaceTowards(*own, aim);
    glm::vec3 euler = own->localEulerAngles();
    euler.x = angle;
    own->SetLocalEulerAngles(euler);

    float speed = ProjectileData->ProjectileSpeed;
    // Keeps the flight time finite for a throw without a target.
    if (!move.Target && speed <= 0) speed = 1;
    _maxLerpTime = move.MaxDistance / speed;
    if (std::isnan(_maxLerpTime)) _maxLerpTime = 0;
    move.TrajectoryPath = Ballistics::GetBallisticPath(_startWorldPosition, own->forward(), move.MaxDistance, 0.01f, _maxLerpTime);
    // Point 0 is the start position, where the projectile already is, so Update first moves it at
    // index 1.
    move.TrajectoryLerpIndex = 0;
}

// Turns the present flight into a straight one from where the projectile is now: the fallback for
// lost targets and empty paths, and the way on after a pierce. The leg timer restarts but the life
// span does not, so total flight time stays bounded.
void HeroProjectile::InternalSetMoveForward()
{
    Valdrenn::ProjectileData& data = *ProjectileData;
    ProjectileMoveData& move = data.ProjectileMoveData;
    engine::Transform* own = Cached();
    _startWorldPosition = own->position();
    move.MoveType = ProjectileMoveType::MoveForward;
    move.MaxDistance = data.ProjectileSpeed * data.ProjectileLifeSpan;
    glm::vec3 direction;
    // Piercing and throw-rotated projectiles keep their own heading; others take the owner's aim
    // or facing.
    if (move.TakeRotationOfProjectile || data.ProjectilePierceData.PierceEnabled) {
        direction = own->forward();
    } else if (const Unit* owner = Owner.get()) {
        // A weapon unit shoots toward its aim target.
        const auto* weapon = dynamic_cast<const WeaponUnit*>(owner);
        if (const engine::Transform* aim = weapon != nullptr ? weapon->AimTargetTransform.get() : nullptr) {
            const glm::vec3 toAim = aim->position() - owner->LastTransformPosition;
            // Normalising a near-zero vector would divide by zero. A zero direction instead leaves
            // the projectile in place until its life span ends.
            direction = glm::length(toAim) < 1e-5f ? glm::vec3(0.0f) : glm::normalize(toAim);
        } else {
            direction = owner->transform()->forward();
        }
    } else {
        direction = own->forward();
    }
    direction.y = 0;  // horizontal part only, not normalised again
    move.Direction = direction;
    _currentLerpTime = 0;
    SetLegLength(move.MaxDistance + move.ExtraTravelDistance);
}

void HeroProjectile::MoveTo(const glm::vec3& position, bool face)
{
    // A position that is not finite is dropped, and the projectile stays put for this frame.
    if (!Finite(position)) {
        return;
    }
    engine::Transform* own = Cached();
    // Facing comes before the move: afterwards the point would lie on the projectile and give no
    // direction.
    if (face) {
        FaceTowards(*own, position);
    }
    own->SetPosition(position);
}

// Checks the life span, moves by the time elapsed so far, handles the end of the leg and only then
// advances the leg timer, so the first frame shows the start position.
void HeroProjectile::Update()
{
    if (!CanUpdate || ProjectileData == nullptr) {
        return;
    }
    const engine::Ref<HeroProjectile> self(this);
    // Callbacks may replace or drop the record; keep this frame's alive.
    const std::shared_ptr<Valdrenn::ProjectileData> data = ProjectileData;
    const float dt = engine::Time::deltaTime();
    _currentLifeSpanTime += dt;
    // Expiry is reported as a hit on nothing. CanUpdate is not cleared here, so PostHitFunc has to
    // release the projectile or the hit repeats next frame.
    if (_currentLifeSpanTime >= data->ProjectileLifeSpan) {
        Hit(HitObject::Nothing());
        return;
    }

    ProjectileMoveData& move = data->ProjectileMoveData;
    const float t = LegProgress();
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    switch (move.MoveType) {
    case ProjectileMoveType::MoveToTarget:
        if (const Unit* target = move.Target.get(); IsLiving(target)) {
            const glm::vec3 to = target->LastUpperChestTransformPosition;
            // The end point is read anew each frame, which makes the shot home in on a moving
            // target.
            MoveTo(glm::mix(_startWorldPosition, to, clamped), false);
            if (t < 1.0f && move.LookAtTarget) FaceTowards(*Cached(), to);
        } else {
            // The target died or vanished: this only prepares the new leg, and movement goes on in
            // the next frame.
            InternalSetMoveForward();
        }
        break;
    case ProjectileMoveType::MoveToPosition:
        MoveTo(glm::mix(_startWorldPosition, move.TargetPosition, clamped), move.LookAtTarget);
        break;
    case ProjectileMoveType::MoveForward:
        MoveTo(glm::mix(_startWorldPosition, _startWorldPosition + move.Direction * (move.MaxDistance + move.ExtraTravelDistance),
                        clamped),
               move.LookAtTarget);
        break;
    case ProjectileMoveType::MoveTrajectory: {
        const auto& path = move.TrajectoryPath;
        if (path.empty()) {
            engine::Debug::LogError("Shouldn't happen, just doing forward movement");
            InternalSetMoveForward();
            break;
        }
        const int n = static_cast<int>(path.size());
        // Maps progress to a point: with 101 points, 0.5 gives index 50 and 1 gives 100, the last.
        const int index = static_cast<int>(std::floor(clamped * static_cast<float>(std::max(n - 1, 0))));
        // Frames that fall on the same point do nothing, so the hit at the last point is not
        // repeated.
        if (index != move.TrajectoryLerpIndex) {
            if (index >= 0 && index < n) {
                MoveTo(path[static_cast<std::size_t>(index)], move.LookAtTarget);
                move.TrajectoryLerpIndex = index;
                if (index == n - 1) {
                    // The end of an arc counts as an impact even with collision detection on,
                    // unlike the other flights.
                    Hit(HitObject::Nothing());
                }
            } else {
                move.TrajectoryLerpIndex = index;
            }
        }
        break;
    }
    case ProjectileMoveType::DirectHit:
    case ProjectileMoveType::DirectHitCollisionTest:
        break;
    }
    // A hit above may have destroyed, released or relaunched the projectile; the references held
    // here would then belong to an old flight.
    if (self.get() == nullptr || !CanUpdate || ProjectileData != data) {
        return;
    }

    if (_currentLerpTime >= _maxLerpTime) {
        // With collision detection on, reaching the end of the leg is no hit by itself, as
        // contacts come through OnTriggerEnter. Without it the hit is made here.
        if (!data->UseCollisionDetection) {
            if (move.MoveType == ProjectileMoveType::MoveToTarget) {
                Unit* target = move.Target.get();
                Hit(IsLiving(target) ? HitObject::OfUnit(target) : HitObject::Nothing());
            } else {
                Hit(HitObject::Nothing());
            }
        }
        if (self.get() == nullptr || ProjectileData != data) {
            return;
        }
        // Tests CanUpdate because the hit just above may already have released the projectile.
        if (data->DestroyIfLerpTargetReached && CanUpdate) {
            Hit(HitObject::Nothing());
        }
    }
    if (self.get() != nullptr) {
        _currentLerpTime += dt;
    }
}

void HeroProjectile::OnTriggerEnter(engine::Collider& other)
{
    if (!CanUpdate || ProjectileData == nullptr || !ProjectileData->UseCollisionDetection) {
        return;
    }
    engine::GameObject* object = other.gameObject();
    // The layer is a bit number and the mask a set of bits: layer 3 is tested as 1 << 3 = 8.
    if ((ProjectileData->CollisionLayerMask & (1 << object->layer())) == 0) {
        return;
    }
    if (Unit* unit = object->GetComponent<Unit>()) {
        const Unit* owner = Owner.get();
        // Shots pass through units of the owner's team. Once the owner is gone, no team is spared.
        if (owner != nullptr && SameTeam(unit->Team().get(), owner->Team().get())) {
            return;
        }
        // After a bounce the projectile may still touch the unit it left; without this test it
        // would hit it again.
        for (const auto& hit : ProjectileData->ProjectileBounceData.BounceUnits) {
            if (hit.get() == unit) return;
        }
        Hit(HitObject::OfUnit(unit));
        return;
    }
    Hit(HitObject::OfTransform(other.transform()));
}

// Order matters: PreHitFunc, effects, default damage, then PostHitFunc. CanUpdate is not tested,
// so callers decide whether a hit may happen.
void HeroProjectile::Hit(const HitObject& obj)
{
    if (ProjectileData == nullptr) {
        return;
    }
    const engine::Ref<HeroProjectile> self(this);
    const std::shared_ptr<Valdrenn::ProjectileData> data = ProjectileData;
    if (data->PreHitFunc) {
        data->PreHitFunc(obj);
        if (self.get() == nullptr) return;
    }
    // Without an impact source or assets there are no effects or sounds, but damage and
    // PostHitFunc still run.
    auto* source = engine::Cast<IProjectileImpactSource>(data->FromAbility.get());
    const ImpactAssets* assets = source != nullptr ? source->GetImpactAssets(data.get()) : nullptr;
    if (Unit* unit = obj.Unit.get()) {
        if (assets != nullptr) {
            if (unit->IsZombie()) {
                PlayEffect(assets->UnitZombieImpactAssetReference, assets->UnitZombieImpactAudios);
            } else {
                PlayEffect(assets->UnitHumanImpactAssetReference, assets->UnitHumanImpactAudios);
            }
        }
        if (data->HandleDefaultProjectileHit) {
            HandleProjectileCollisionHit(*unit);
            if (self.get() == nullptr) return;
        }
    } else if (obj.Transform.get() != nullptr) {
        if (assets != nullptr) PlayEffect(assets->OtherImpactAssetReference, assets->OtherImpactAudios);
    } else if (assets != nullptr) {
        PlayEffect(assets->NullImpactAssetReference, assets->NullImpactAudios);
    }
    // Comes after the damage, so a multiplier changed by piercing or bouncing affects the next
    // unit, not this one.
    if (data->PostHitFunc) {
        // A copy: the handler may replace PostHitFunc while it runs.
        const HitObjectFunc post = data->PostHitFunc;
        post(obj);
    }
}

void HeroProjectile::PlayEffect(const engine::AssetReferenceGameObjectPtr& asset, const std::vector<VelkoAudioId>& audios)
{
    if (VelkoCore::AddressablesExtensions::IsValidReference(asset)) {
        engine::Transform* own = Cached();
        glm::vec3 point = own->position();
        const glm::quat rotation = own->rotation();
        const glm::vec3 forward = own->forward();
        engine::RaycastHit rayHit;
        // The ray starts 0.2 behind the projectile and reaches 0.2 ahead, so it finds the surface
        // even when the projectile has sunk in slightly. On a miss the effect sits at the
        // projectile's position.
        if (engine::Physics::Raycast(point - forward * 0.2f, forward, rayHit, 0.4f, ProjectileData->CollisionLayerMask)) {
            point = rayHit.point;
        }
        if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
            // Runs on another host with the pose copied, because this projectile may be released
            // before the particle arrives.
            engine::Component* host = CombatRoutineHost(pools);
            host->StartCoroutine(pools->GetAssetReferenceCoroutine<ImpactParticle>(
                AddressableGroupType::Game, asset, [host, point, rotation](ImpactParticle* particle) {
                    if (particle != nullptr) host->StartCoroutine(particle->Initialize(point, rotation));
                }));
        }
    }
    if (MusicManager* music = MusicManager::Instance()) {
        music->PlayRandomAudio(&audios);
    }
}

// Applies the critical factor, then the perk, then the multiplier: 40 with a critical factor of
// 1.5 is 60, a perk of 0.2 makes it 72, and a multiplier of 0.5 leaves 36. DamageAmount itself
// stays unchanged for later hits.
void HeroProjectile::HandleProjectileCollisionHit(Unit& unit)
{
    const Valdrenn::ProjectileData& data = *ProjectileData;
    float amount = data.DamageAmount;
    if (data.CriticalHit) amount *= data.CriticalDamage;
    Unit* owner = Owner.get();
    if (const UnitAbility* ability = data.FromAbility.get(); ability != nullptr && ability->IsDefaultWeaponAbility() && owner != nullptr) {
        std::shared_ptr<HalfClipMoreDamageItemPerkAction> perk;
        if (owner->GetCachedPerk(perk)) {
            amount += amount * perk->GetValue(perk->DamageIncrease);
        }
    }
    amount *= data.DamageMultiplier;

    HitInfo hit;
    hit.Attacker = engine::Ref<Unit>(owner);
    hit.Target = engine::Ref<Unit>(&unit);
    hit.Projectile = engine::Ref<HeroProjectile>(this);
    hit.InfoObject = HitInfoObject(data.FromAbility.get());
    hit.HitPoint = Cached()->position();
    hit.CriticalHit = data.CriticalHit;
    hit.DamageType = data.DamageType;
    hit.ArmorPenetrationFlat = data.ArmorPenetrationFlat;
    hit.ArmorPenetrationPercentage = data.ArmorPenetrationPercentage;
    hit.HideVisualizeText = false;
    if (data.IsHeal) {
        hit.AmountHeal = amount;
        hit.AmountDamage = 0;
        unit.Heal(hit);
    } else {
        hit.AmountDamage = amount;
        hit.AmountHeal = 0;
        unit.Damage(hit);
    }
}

// Sets the base damage, before critical hits and multipliers. Without an owner DamageAmount keeps
// the value it had.
void HeroProjectile::CalculateNextDamage()
{
    Valdrenn::ProjectileData& data = *ProjectileData;
    const Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    // A blinded owner's shot still flies and hits, for 0. The early return skips the item effects
    // too.
    if (data.ProjectileDamageAffectsBlind && owner->HasEffect<BlindEffect>()) {
        data.DamageAmount = 0;
        return;
    }
    switch (data.ProjectileDamageAbilityType) {
    case ProjectileDamageType::AbilityWeaponDamage: {
        const glm::vec2 range = owner->UnitStats.MinMaxDamage;
        // An equal or inverted range skips the roll and uses x.
        float amount = range.x < range.y ? VelkoCore::SeedRandom::Default().Next(range.x, range.y) : range.x;
        if (data.ProjectileDamageWithFireCount) {
            const auto body = owner->GetBodyItem(true);
            const std::int32_t pellets = body != nullptr ? body->FireCount : 1;
            // Splits the roll over the volley: 80 with a FireCount of 8 is 10 for each projectile.
            // A count of 0 or less leaves the amount whole and avoids the division.
            if (pellets > 0) amount /= static_cast<float>(pellets);
        }
        data.DamageAmount = amount;
        break;
    }
    case ProjectileDamageType::AbilityDamagePerSecond:
        data.DamageAmount = owner->UnitStats.DamagePerSecond() *
                            owner->GetSkillEfficiency(data.ProjectileDamageAffectsBlind, data.ProjectileDamageWithFireCount) *
                            data.ProjectileDamageSpellValue;
        break;
    }
    if (!owner->ItemEffects.empty()) {
        if (owner->Shield() != nullptr && owner->Shield()->Value() > 0) {
            float gain = 0;
            // Shield gains are summed and applied once: 100 with gains of 0.1 and 0.2 becomes 130.
            for (const auto& effect : owner->GetCachedItemEffects<ShieldMoreDamageItemEffect>()) {
                gain += effect->GetValue(effect->DamageGainFactor);
            }
            data.DamageAmount += data.DamageAmount * gain;
        }
        const AttributeValueFloat* health = owner->Health();
        const float share = health != nullptr && health->MaxValue() > 0 ? health->Value() / health->MaxValue() : 0.0f;
        for (const auto& effect : owner->GetCachedItemEffects<HealthMoreDamageItemEffect>()) {
            // Applies at or below the threshold: at 40 of 100 health a value of 0.5 triggers.
            // These gains compound, so two of 0.1 turn 100 into 121.
            if (effect->GetValue(effect->ProcAtPercentage) >= share) {
                data.DamageAmount += data.DamageAmount * effect->GetValue(effect->DamageGainFactor);
            }
        }
    }
}

// Searches inactive children as well; without a particle system it does nothing. Called at launch
// and again on each bounce.
void HeroProjectile::PlayParticleSystems()
{
    if (engine::ParticleSystem* system = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true)) {
        system->Play(true);
    }
}

void HeroProjectile::HandleDefaultProjectile(const HitObject& obj)
{
    (void)obj;
    ReleaseProjectile();
}

// Flies on through units and ends at anything else. With PierceStopAmount 2 the second unit raises
// the count to 2 and installs releaseNext, so the third hit releases the projectile.
void HeroProjectile::HandlePierceProjectile(const HitObject& obj)
{
    if (!obj.IsUnit()) {
        ReleaseProjectile();
        return;
    }
    Valdrenn::ProjectileData& data = *ProjectileData;
    ProjectilePierceData& pierce = data.ProjectilePierceData;
    // Multiplies up over hits: a factor of 0.5 gives full damage to the first unit, half to the
    // second and a quarter to the third.
    data.DamageMultiplier *= pierce.PierceDamageFactor;
    if (pierce.PierceCanStopAt) {
        const engine::Ref<HeroProjectile> self(this);
        auto releaseNext = [self](const HitObject& next) {
            if (HeroProjectile* p = self.get()) p->HandleDefaultProjectile(next);
        };
        if (pierce.CurrentPierces < pierce.PierceStopAmount) {
            ++pierce.CurrentPierces;
            if (pierce.CurrentPierces >= pierce.PierceStopAmount) data.PostHitFunc = releaseNext;
        } else {
            data.PostHitFunc = releaseNext;
        }
    }
    // A shot still bound to its target would stay on the unit it has just pierced.
    if (data.ProjectileMoveData.MoveType != ProjectileMoveType::MoveForward) {
        InternalSetMoveForward();
    }
}

void HeroProjectile::HandleBounceProjectile(const HitObject& obj)
{
    Unit* hitUnit = obj.Unit.get();
    if (hitUnit == nullptr) {
        ReleaseProjectile();
        return;
    }
    const std::shared_ptr<Valdrenn::ProjectileData> keep = ProjectileData;
    Valdrenn::ProjectileData& data = *keep;
    ProjectileBounceData& bounce = data.ProjectileBounceData;
    const engine::Ref<HeroProjectile> self(this);
    // The first hit has no bounce behind it, so the event starts with the second. With MaxBounces
    // 2 the third hit fires the event and then releases.
    if (bounce.CurrentBounces > 0) {
        bounce.BounceEvent.Invoke(&data);
        if (self.get() == nullptr) return;
    }
    if (bounce.CurrentBounces >= bounce.MaxBounces) {
        ReleaseProjectile();
        return;
    }
    ++bounce.CurrentBounces;
    // A factor that remains, not an amount taken off: 0.8 leaves 80 percent after one bounce and
    // 64 after two.
    data.DamageMultiplier *= bounce.BounceDamageReduction;
    std::vector<Unit*> candidates;
    if (TeamManager* teams = TeamManager::Instance()) {
        // Allies of the unit just hit, searched around the projectile.
        candidates = teams->GetAlliesWithinRangeOrdered(hitUnit, Cached()->position(), bounce.BounceRange, false);
    }
    if (bounce.UniqueBounceUnits) {
        // OnTriggerEnter reads this list as well. Without unique bounces only the present unit is
        // excluded below, so the shot may return to an earlier one.
        bounce.BounceUnits.emplace_back(hitUnit);
        std::erase_if(candidates, [&](const Unit* candidate) {
            return std::any_of(bounce.BounceUnits.begin(), bounce.BounceUnits.end(),
                               [&](const engine::Ref<Unit>& done) { return done.get() == candidate; });
        });
    }
    std::erase(candidates, hitUnit);
    // Nobody left in range ends the flight, even with bounces remaining.
    if (candidates.empty()) {
        ReleaseProjectile();
        return;
    }
    Unit* next = candidates[static_cast<std::size_t>(
        VelkoCore::SeedRandom::Default().Next(0, static_cast<int>(candidates.size())))];
    // Renews only the target and the leg. The move type stays, so reaching the new unit relies on
    // MoveToTarget, and the life span keeps running across bounces.
    data.ProjectileMoveData.Target = engine::Ref<Unit>(next);
    _startWorldPosition = Cached()->position();
    SetLegLength(glm::distance(_startWorldPosition, next->LastUpperChestTransformPosition));
    _currentLerpTime = 0;
    PlayParticleSystems();
}

}  // namespace Valdrenn
