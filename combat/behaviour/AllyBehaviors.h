// Behaviours of the interactable allies. The escort follows two units behind
// the hero once talked to, keeps pulling the enemies' attention onto itself,
// blocks while it is being hit, and loses the battle when it dies. The story
// ally starts the wave's horde event after its conversation. Neither joins
// fights on its own (CanAggro is false). Main thread only.
#pragma once

#include "battle/Fwd.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/HitInfo.h"
#include "platform/animation/AnimationClip.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "combat/Fwd.h"

#include <memory>

namespace Valdrenn {

class EscortAllyBehavior : public UnitBehavior {
public:
    float DestinationReachDistance = 0.5f;
    float ReAggroTime = 2;
    float BlockAnimationTime = 2;
    engine::AnimationClipPtr BlockAnimation;

    void Awake() override;
    void StartWave(WaveTypes waveType) override { (void)waveType; }
    void Respawn() override;
    bool CanAggro() const override { return false; }
    void InteractionBehavior() override;
    void SetUnitState(UnitState state) override;

    float BlockAnimationTimeLeft() const { return _blockAnimationTimeLeft; }
    bool Blocking() const { return _blockRoutine.running(); }

private:
    InteractableAlly* Ally() const;
    engine::Routine AttentionRoutine();
    engine::Routine FollowRoutine();
    engine::Routine BlockRoutine();
    // Heads two units behind the hero and picks Idle or Moving; false
    // without a hero.
    bool FollowHero();
    bool BlockClipPlaying() const;
    void StopBlockClip();
    void OnHit();
    void OnOwnerDeath();

    engine::Coroutine _blockRoutine;
    engine::Coroutine _attentionRoutine;
    engine::Coroutine _followRoutine;
    float _blockAnimationTimeLeft = 0;
    std::shared_ptr<engine::AnimancerState> _blockAnimationState;
    engine::EventSubscription _hitReaction;
    engine::EventSubscription _deathReaction;
};

class StoryAllyBehavior : public UnitBehavior {
public:
    bool CanAggro() const override { return false; }
    // In an event wave, starts the horde event whose success wins the battle.
    void InteractionBehavior() override;
    // A story ally has no states of its own: nothing is recorded.
    void SetUnitState(UnitState state) override { (void)state; }
};

}  // namespace Valdrenn
