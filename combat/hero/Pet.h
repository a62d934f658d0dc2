// Pet: the hero's companion on the battlefield. A pooled, animated object
// that follows its hero, runs to the hero's current target and plays its
// attack clip while the hero (not the pet) is within AttackRange of that
// target. It deals no damage and has no health: what a pet gives in combat
// is its passive talent, which the hero's kit loading adds. The battle
// driver takes it from its pool when it spawns the hero and calls SetOwner.
// Main thread only.
#pragma once

#include "app/IVelkoPool.h"
#include "platform/animation/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "combat/Fwd.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class AIPath;
class AnimancerComponent;
}  // namespace engine

namespace Valdrenn {

class Pet : public engine::Component, public IVelkoPool {
public:
    std::string Name;
    // Units between the hero and its target below which the pet attacks.
    float AttackRange = 3;
    engine::AnimationClipPtr RunClip;
    engine::AnimationClipPtr WalkClip;
    engine::AnimationClipPtr IdleClip;
    engine::AnimationClipPtr AttackClip;
    // Fade into the attack clip, in seconds.
    float AnimationFadeDuration = 0.25f;
    // Camera offsets of pet pictures in menus (not used in battle).
    glm::vec3 ScreenshotFollowOffset{0.0f};
    glm::vec3 ScreenshotLookAtOffset{0.0f};

    // Binds the pet to `hero` and sets the agent's top speed to the hero
    // behaviour's movement speed.
    void SetOwner(Hero* hero);
    Hero* Owner() const { return _owner.get(); }
    bool IsAttacking() const { return _isAttacking; }

    // IVelkoPool: the pool hooks do nothing.
    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr reference) override { _assetReference = std::move(reference); }
    // The template reference this pet was made from (none for a pet built in place).
    const engine::AssetReferenceGameObjectPtr& AssetReferenceGameObject() const { return _assetReference; }
    void SetAssetGroupType(AddressableGroupType group) override { _assetGroupType = group; }
    bool IsClaimed() const override { return _isClaimed; }
    void SetIsClaimed(bool claimed) override { _isClaimed = claimed; }
    void Claim() override {}
    void Release() override {}
    void OnInstantiated() override {}

    void Awake() override;
    void Update() override;

private:
    void StartAttacking();
    void StopAttacking();

    engine::Ref<Hero> _owner;
    bool _isAttacking = false;
    engine::Ref<engine::AIPath> _agent;
    // The platform's one agent kind interpolates along its path: the same
    // agent, switched off while attacking.
    engine::Ref<engine::AIPath> _interpolatingAgent;
    engine::Ref<engine::AnimancerComponent> _mixer;
    engine::AssetReferenceGameObjectPtr _assetReference;
    AddressableGroupType _assetGroupType = AddressableGroupType::Game;
    bool _isClaimed = false;
};

}  // namespace Valdrenn
