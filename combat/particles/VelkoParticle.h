// VelkoParticle: the pooled base of visual effects (a scene object with a
// particle system, taken from the object pools and returned there), and
// DefaultVelkoParticle, the one-shot kind placed at a position with its
// sounds (death effects, footstep and direction markers, shield effects).
// Nothing is drawn: the particle system and the audio recorders note what
// was asked for. The kinds of casts, shots and impacts join with the
// ability code. Main thread only.
#pragma once

#include "app/IVelkoPool.h"
#include "platform/engine/Component.h"
#include "platform/engine/assets/AssetReference.h"
#include "app/records/VelkoAudioId.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
}

namespace Valdrenn {

class VelkoParticle : public engine::Component, public IVelkoPool {
public:
    // Seconds after the claim at which the particle returns to its pool; 0
    // or less: never by time.
    float LifeTime = 0.0f;

    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr reference) override
    {
        _assetReferenceGameObject = std::move(reference);
    }
    void SetAssetGroupType(AddressableGroupType group) override { _assetGroupType = group; }
    bool IsClaimed() const override { return _claimed; }
    void SetIsClaimed(bool claimed) override { _claimed = claimed; }
    void Claim() override;
    // Stops and clears the effect, hides the object and parks it under the
    // pool manager.
    void Release() override;
    void OnInstantiated() override {}
    const engine::AssetReferenceGameObjectPtr& AssetReferenceGameObject() const { return _assetReferenceGameObject; }
    AddressableGroupType AssetGroupType() const { return _assetGroupType; }

    // The first particle system of the object and its children, found once.
    engine::ParticleSystem* GetParticleSystem();
    // Back to the pool of the particle's own group and template.
    void ReturnToPool();
    // Finds the particle system when none is known and makes it notify this
    // particle when it stops (a ParticleSystemStopCallback on its object).
    void TryInit();
    // The particle system stopped: a claimed particle returns to its pool.
    void OnStopCallback();
    // True in the base; no game rule reads it.
    virtual bool ShowLifeTime() const { return true; }

    void Update() override;
    // Deactivated while claimed: back to the pool one frame later, through
    // the game manager (not while it is gone or inactive).
    void OnDisable() override;

protected:
    void PreInitialize() {}
    // Shows the object and plays its particle system with the children.
    void PostInitialize();

private:
    engine::AssetReferenceGameObjectPtr _assetReferenceGameObject;
    AddressableGroupType _assetGroupType = AddressableGroupType::Game;
    engine::Ref<engine::ParticleSystem> _particleSystem;
    bool _claimed = false;
    float _currentLifeTime = 0.0f;
};

class DefaultVelkoParticle : public VelkoParticle {
public:
    VelkoAudioId Audio;
    std::vector<VelkoAudioId> Audios;

    // Places the particle at the world pose, shows and plays it, then plays
    // Audio and one random sound of Audios through the music manager.
    void Initialize(const glm::vec3& position, const glm::quat& rotation);

    // Takes a particle of the template `particleGuid` from the object pools
    // (group Game) and places it at the pose once it arrives, through a
    // routine on the game manager's object (the pool manager's without
    // one). An empty reference or no pool manager places nothing.
    static void SpawnFromPool(const std::string& particleGuid, const glm::vec3& position, const glm::quat& rotation);
};

}  // namespace Valdrenn
