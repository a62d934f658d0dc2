// The placed kinds of battle particles (impacts, muzzle flashes, shell
// ejection, cast effects, area-effect impacts) and the small components of
// the same family: the stop notifier the pooled base installs on particle
// systems, a camera-facing component, a homing particle that flies to a
// transform set at run time, and an inert movement-pose component. Each
// kind adds one placement operation to VelkoParticle; the ones that wait
// for the end of the frame are routines, started by the caller on a
// long-lived host. Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "combat/particles/VelkoParticle.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace Valdrenn {

class ImpactParticle : public VelkoParticle {
public:
    // Placed at the end of the frame (not when destroyed meanwhile).
    engine::Routine Initialize(glm::vec3 impactPosition, glm::quat impactRotation);
};

class MuzzleParticle : public VelkoParticle {
public:
    // At the end of the frame: put under the owner's fire point (the one
    // chosen now), reset locally, then detached again keeping the world
    // placement, so it does not follow the gun.
    engine::Routine Initialize(Unit* owner);
};

class EjectParticle : public VelkoParticle {
public:
    // Attached to the owner's eject point (it stays there and follows the
    // gun); nothing without a particle system or an owner.
    void Initialize(Unit* owner);
    // Emits that many particles at once (nothing without a particle system).
    void Emit(int count);
};

// What a cast effect reads of the spell it shows.
struct CastEffectSpell {
    float SpellDuration = 0;
    float ImpactRadius = 0;
};

class CastEffectParticle : public VelkoParticle {
public:
    glm::vec3 PositionOffset{0.0f};
    bool ReleaseOnAbilityCasted = false;
    float ReleaseDelay = 0;
    // The name of a bone under the owner's model to anchor at; none: the owner.
    std::optional<std::string> TargetBone;
    bool ParentToOwner = false;
    bool ScaleLifeTimeWithSkillDuration = false;
    bool ScaleObjectWithSpellImpactRadius = false;
    engine::Ref<engine::Transform> ScaleTargetTransform;

    bool ShowLifeTime() const override { return !ScaleLifeTimeWithSkillDuration; }
    // Scales life time and size from the spell when asked, parents to the
    // owner when asked and anchors at the bone or the owner plus the offset.
    void Initialize(Unit* owner, const CastEffectSpell* spellInfo);
    // The cast time has passed: with ReleaseOnAbilityCasted, back to the
    // pool (after ReleaseDelay when above 0), through a long-lived routine.
    void PostStartCast();
};

// The particle kind of area effects: placed at once.
class AreaEffectParticle : public VelkoParticle {
public:
    void Initialize(const glm::vec3& position, const glm::quat& rotation);
};

// Runs its callback when the particle system on its object stops.
class ParticleSystemStopCallback : public engine::Component {
public:
    void Init(std::function<void()> stopCallback);
    void OnDestroy() override { _subscription = {}; }

private:
    std::function<void()> _stopCallback;
    engine::EventSubscription _subscription;
};

// After every update of a frame, faces the same way as the live camera
// (the object of the first active camera brain); nothing without one.
class LookAtCamera : public engine::Component {
public:
    void LateUpdate() override;
};

// Flies towards Target each frame at Speed (units per second), facing its
// way, and stays on it once arrived. No target (or a destroyed one): it
// stays where it is.
class HomingParticle : public engine::Component {
public:
    engine::Ref<engine::Transform> Target;
    float Speed = 10;
    // Distance at which it counts as arrived.
    float ArriveDistance = 0.05f;
    bool Arrived() const { return _arrived; }
    void SetTarget(engine::Transform* target);
    void Update() override;

private:
    bool _arrived = false;
};

enum class MoveDirectionType : std::int32_t { Idle = 1, Forward = 2, Back = 4, Left = 8, Right = 16 };

// A movement pose list on the hero's model; its operations change nothing.
class SimpleMovingSystem : public engine::Component {
public:
    std::vector<MoveDirectionType> Poses;
    void Pose() {}
    void DirectCrossFade(int state, float target) { (void)state, (void)target; }

private:
    engine::Ref<Unit> _hero;
};

}  // namespace Valdrenn
