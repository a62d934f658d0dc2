/*
 * Places the battle particle kinds and runs the small components that belong with them. An
 * Initialize calls PreInitialize, sets the transform and ends with PostInitialize, which activates
 * the object and starts its particle system; impacts and muzzle flashes wait for the end of the
 * frame in between. Cast effects can also be sent back to the pool through PostStartCast. The
 * components work apart from that path, each driven by its own event or frame callback.
 */
#include "combat/particles/BattleParticles.h"

#include "combat/CombatRoutineHost.h"
#include "combat/units/Unit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/media/ParticleSystem.h"

#include <cmath>

namespace Valdrenn {

// The placement is taken by value because the routine reads it after its wait, when a reference to
// the caller's variables could dangle.
engine::Routine ImpactParticle::Initialize(glm::vec3 impactPosition, glm::quat impactRotation)
{
    // Taken before the wait: the particle may be destroyed meanwhile, and no member may be touched
    // until this ref has been checked.
    const engine::Ref<ImpactParticle> self(this);
    PreInitialize();
    co_yield engine::WaitForEndOfFrame{};
    if (self.get() == nullptr) {
        co_return;
    }
    transform()->SetPosition(impactPosition);
    transform()->SetRotation(impactRotation);
    PostInitialize();
}

engine::Routine MuzzleParticle::Initialize(Unit* owner)
{
    const engine::Ref<MuzzleParticle> self(this);
    const engine::Ref<Unit> shooter(owner);
    PreInitialize();
    // The fire point is chosen now; a weapon unit's alternation before the
    // end of the frame does not move the flash. Units without two guns have
    // no choice to remember.
    const bool alternate = false;
    co_yield engine::WaitForEndOfFrame{};
    if (self.get() == nullptr) {
        co_return;
    }
    // If the shooter is gone or has no fire point, the flash still plays, at the placement it
    // already has.
    if (Unit* unit = shooter.get()) {
        if (engine::Transform* point = unit->GetFirePointTransform(alternate)) {
            engine::Transform* own = transform();
            own->SetParent(point, false);
            own->SetLocalPosition(glm::vec3(0.0f));
            own->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            own->SetLocalScale(glm::vec3(1.0f));
            own->SetParent(nullptr, true);
        }
    }
    PostInitialize();
}

void EjectParticle::Initialize(Unit* owner)
{
    PreInitialize();
    if (GetParticleSystem() == nullptr || owner == nullptr) {
        return;
    }
    if (engine::Transform* point = owner->GetEjectPointTransform()) {
        transform()->SetParent(point, false);
        transform()->SetLocalPosition(glm::vec3(0.0f));
        transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // Also reached without an eject point; the particle then plays where it is.
    PostInitialize();
}

void EjectParticle::Emit(int count)
{
    if (engine::ParticleSystem* system = GetParticleSystem()) {
        system->Emit(count);
    }
}

void CastEffectParticle::Initialize(Unit* owner, const CastEffectSpell* spellInfo)
{
    if (GetParticleSystem() == nullptr || owner == nullptr) {
        return;
    }
    PreInitialize();
    if (spellInfo != nullptr && ScaleLifeTimeWithSkillDuration) {
        // VelkoParticle::Update counts against LifeTime. A spell duration of 0 therefore switches
        // the timer off, and the particle is not returned by time.
        LifeTime = spellInfo->SpellDuration;
    }
    if (spellInfo != nullptr && ScaleObjectWithSpellImpactRadius) {
        engine::Transform* target = ScaleTargetTransform.get();
        if (target == nullptr) target = transform();
        // Replaces the scale instead of multiplying it, so reuse does not add up: a radius of 2.5
        // gives 2.5 on each axis, whatever the last cast left.
        target->SetLocalScale(glm::vec3(1.0f) * spellInfo->ImpactRadius);
    }
    transform()->SetParent(ParentToOwner ? owner->transform() : nullptr, true);
    engine::Transform* anchor = owner->transform();
    if (TargetBone) {
        // An unknown bone name falls back to the owner's own transform.
        if (engine::Transform* bone = owner->transform()->Find(*TargetBone)) anchor = bone;
    }
    // The offset is added along world axes; it does not turn with the owner or the bone.
    transform()->SetPosition(anchor->position() + PositionOffset);
    PostInitialize();
}

namespace {

engine::Routine ReturnAfter(engine::Ref<VelkoParticle> particle, float delay)
{
    if (delay > 0) {
        co_yield engine::WaitForSeconds(delay);
    }
    // The particle may have gone back during the delay, through its timer or its stop event. The
    // claimed check avoids releasing it a second time.
    if (VelkoParticle* p = particle.get(); p != nullptr && p->IsClaimed()) {
        p->ReturnToPool();
    }
}

}  // namespace

void CastEffectParticle::PostStartCast()
{
    if (!ReleaseOnAbilityCasted) {
        return;
    }
    CombatRoutineHost(this)->StartCoroutine(ReturnAfter(engine::Ref<VelkoParticle>(this), ReleaseDelay));
}

void AreaEffectParticle::Initialize(const glm::vec3& position, const glm::quat& rotation)
{
    PreInitialize();
    transform()->SetPosition(position);
    transform()->SetRotation(rotation);
    PostInitialize();
}

void ParticleSystemStopCallback::Init(std::function<void()> stopCallback)
{
    _stopCallback = std::move(stopCallback);
    // VelkoParticle::TryInit calls Init again at each release. Only the callback is replaced then;
    // a second subscription would run it twice per stop. The handler reads _stopCallback when the
    // event fires, so it uses the latest one.
    if (!_subscription) {
        if (auto* system = gameObject()->GetComponent<engine::ParticleSystem>()) {
            _subscription = system->stopped().Subscribe([this](engine::ParticleSystem&) {
                if (_stopCallback) _stopCallback();
            });
        }
    }
}

void LookAtCamera::LateUpdate()
{
    auto* brain = engine::Object::FindObjectOfType<engine::CameraBrain>();
    if (brain == nullptr) {
        return;
    }
    // Copies the camera's orientation rather than aiming at its position, so objects across the
    // screen stay parallel. Passing the camera's up vector as well carries over its roll.
    const glm::quat camera = brain->transform()->rotation();
    const glm::vec3 forward = camera * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 up = camera * glm::vec3(0.0f, 1.0f, 0.0f);
    transform()->SetRotation(engine::Quaternion::LookRotation(forward, up));
}

void HomingParticle::SetTarget(engine::Transform* target)
{
    Target = engine::Ref<engine::Transform>(target);
    // Update sets this flag but does not clear it, so a new target should come through SetTarget;
    // writing Target directly keeps the old arrival.
    _arrived = false;
}

void HomingParticle::Update()
{
    const engine::Transform* target = Target.get();
    if (target == nullptr) {
        return;
    }
    engine::Transform* own = transform();
    const glm::vec3 to = target->position() - own->position();
    const float distance = glm::length(to);
    const float step = Speed * engine::Time::deltaTime();
    // A NaN or infinite distance would spread into the position through the division below.
    if (!std::isfinite(distance)) {
        return;
    }
    // The step test prevents overshooting: at Speed 10 and a 0.1 s frame the step is 1, so a
    // target 0.8 away is reached at once. With ArriveDistance at 0 or more, a distance of 0 also
    // ends here and is not divided by.
    if (distance <= ArriveDistance || step >= distance) {
        // Arrived: it stays on the target as the target moves.
        own->SetPosition(target->position());
        _arrived = true;
        return;
    }
    const glm::vec3 direction = to / distance;
    own->SetRotation(engine::Quaternion::LookRotation(direction));
    own->SetPosition(own->position() + direction * step);
}

}  // namespace Valdrenn
