/*
 * Moves and animates the pet from its owner's state, which it reads anew each frame. Update first
 * picks a locomotion clip from the agent's velocity, then steers to the hero's target or, without
 * one, to the hero's pet spot. The _isAttacking flag ties the halves together: StartAttacking sets
 * it and switches the agent off, StopAttacking clears it and switches the agent on again. Without
 * an owner or an agent only the animation part runs.
 */
#include "combat/hero/Pet.h"

#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AIPath.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Valdrenn {

void Pet::Awake()
{
    if (auto* agent = GetComponent<engine::AIPath>()) {
        _agent = engine::Ref<engine::AIPath>(agent);
        // Both refs name the same agent. StartAttacking disables it through this one and
        // StopAttacking enables it through _agent, so they must stay equal.
        _interpolatingAgent = _agent;
    }
    if (auto* mixer = GetComponent<engine::AnimancerComponent>()) {
        _mixer = engine::Ref<engine::AnimancerComponent>(mixer);
    }
}

void Pet::SetOwner(Hero* hero)
{
    _owner = engine::Ref<Hero>(hero);
    const UnitBehavior* behavior = hero != nullptr ? hero->Behavior() : nullptr;
    if (engine::AIPath* agent = _agent.get(); agent != nullptr && behavior != nullptr) {
        // Only a starting value: Update sets the top speed again each frame, from the larger of
        // the behaviour's speed and the hero's MovementSpeed stat.
        agent->maxSpeed = behavior->AgentMovementSpeed();
    }
}

void Pet::Update()
{
    engine::AIPath* agent = _agent.get();
    // Skipped while attacking, as a locomotion clip played here would replace the attack clip on
    // layer 0.
    if (!_isAttacking) {
        // Walking pace along the facing direction, a tenth of the velocity.
        const float a = agent != nullptr ? glm::dot(transform()->forward(), agent->velocity() / 10.0f) : 0.0f;
        engine::AnimationClipPtr clip = IdleClip;
        float speed = 1.0f;
        // Velocity 5 straight ahead gives a = 0.5: the run clip at speed 0.8. Velocity 2 gives
        // 0.2: the walk clip at 0.6. Standing still or moving backwards gives 0 or less and keeps
        // the idle clip at speed 1.
        if (a > 0.3f) {
            clip = RunClip;
            speed = a * 1.6f;
        } else if (a > 0.0f) {
            clip = WalkClip;
            speed = a * 3.0f;
        }
        if (engine::AnimancerComponent* mixer = _mixer.get(); mixer != nullptr && clip) {
            if (auto state = mixer->Layers(0).Play(clip, 0.25f, engine::FadeMode::FixedSpeed)) state->speed = speed;
        }
    }
    Hero* owner = _owner.get();
    if (owner == nullptr || agent == nullptr) {
        return;
    }
    const UnitBehavior* behavior = owner->Behavior();
    const float behaviourSpeed = behavior != nullptr ? behavior->AgentMovementSpeed() : 0.0f;
    agent->maxSpeed = std::max(behaviourSpeed, owner->UnitStats.MovementSpeed);
    const Unit* target = behavior != nullptr ? behavior->Target() : nullptr;
    if (target == nullptr) {
        // Enables the agent again before it is sent to the pet spot.
        if (_isAttacking) StopAttacking();
        if (const engine::Transform* spot = owner->PetPosition.get()) agent->SetDestination(spot->position());
        return;
    }
    agent->SetDestination(target->transform()->position());
    // The hero's distance decides, not the pet's.
    const float distance = glm::distance(owner->LastTransformPosition, target->LastTransformPosition);
    // Both comparisons are strict, so at exactly AttackRange the current state is kept.
    if (!_isAttacking && distance < AttackRange) {
        StartAttacking();
    } else if (_isAttacking && distance > AttackRange) {
        StopAttacking();
    }
}

void Pet::StartAttacking()
{
    _isAttacking = true;
    if (engine::AnimancerComponent* mixer = _mixer.get(); mixer != nullptr && AttackClip) {
        if (auto state = mixer->Layers(0).Play(AttackClip, AnimationFadeDuration, engine::FadeMode::FixedSpeed)) {
            state->speed = 1.0f;
        }
    }
    if (engine::AIPath* agent = _interpolatingAgent.get()) agent->SetEnabled(false);
    const Hero* owner = _owner.get();
    const UnitBehavior* behavior = owner != nullptr ? owner->Behavior() : nullptr;
    if (const Unit* target = behavior != nullptr ? behavior->Target() : nullptr) {
        glm::vec3 direction = target->transform()->position() - transform()->position();
        // Normalizing a zero vector gives no usable direction, so a pet standing on its target
        // keeps its rotation. The turn is made once, when the attack starts.
        if (glm::length(direction) > 1e-5f) {
            transform()->SetRotation(engine::Quaternion::LookRotation(glm::normalize(direction)));
        }
    }
}

void Pet::StopAttacking()
{
    _isAttacking = false;
    if (engine::AIPath* agent = _agent.get()) agent->SetEnabled(true);
}

}  // namespace Valdrenn
