/*
 * Drives the allies a hero can talk to, as coroutines around one state switch. Talking to the
 * escort starts two loops, one redirecting enemy targets and one walking after the hero; a hit
 * starts a third that blocks for a time, and the walking loop holds still meanwhile. Walking,
 * blocking and death meet in SetUnitState, which plays the clip and switches the navigation agent.
 * The loops may run on a host that outlives the behaviour, so they look it up again after every
 * wait.
 */
#include "combat/behaviour/AllyBehaviors.h"

#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleQueries.h"
#include "battle/BattleHud.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/units/InteractableAlly.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <glm/geometric.hpp>

namespace Valdrenn {

namespace {
engine::Component* LongRoutineHost(engine::Component* fallback)
{
    engine::Component* host = GameManager::Instance();
    return host != nullptr ? host : fallback;
}

}  // namespace

// Null when the owner is gone or is another kind of unit; callers then skip the animations.
InteractableAlly* EscortAllyBehavior::Ally() const { return dynamic_cast<InteractableAlly*>(Owner.get()); }

void EscortAllyBehavior::Awake()
{
    // Read before the base Awake can change it, so a repeated Awake does not subscribe a second
    // time.
    const bool first = !DidAwake;
    UnitBehavior::Awake();
    Unit* owner = Owner.get();
    if (!first || owner == nullptr) {
        return;
    }
    // The callbacks capture a raw this, so the handles are kept in members and last no longer than
    // the behaviour.
    _hitReaction = owner->PostReceiveDamageEvent.Subscribe([this](HitInfo) { OnHit(); });
    _deathReaction = owner->DeathEvent.Subscribe([this](Unit*) { OnOwnerDeath(); });
}

void EscortAllyBehavior::Respawn()
{
    UnitBehavior::Respawn();
    if (Unit* owner = Owner.get()) {
        // Takes down the bar that InteractionBehavior put up: a respawned escort has none until it
        // is talked to again.
        BattleHud().RemoveAttributeBar(*owner);
    }
}

void EscortAllyBehavior::InteractionBehavior()
{
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    SetAgentEnabled(true);
    if (InteractableAlly* ally = Ally()) {
        ally->PlayAnimation(ally->MoveClip, false, owner->UnitStats.MovementSpeed * ally->MoveClipSpeedFactor, true, 0,
                            0.25f);
    }
    BattleHud().SetUpAttributeBar(*owner);
    Unit::CustomCreateAction(*owner);
    owner->UpdateUnitStats(true);
    // A second conversation replaces the two loops; without the stops, two copies of each would
    // run.
    engine::Routines::Stop(_attentionRoutine);
    engine::Routines::Stop(_followRoutine);
    engine::Component* host = LongRoutineHost(this);
    _attentionRoutine = host->StartCoroutine(AttentionRoutine());
    _followRoutine = host->StartCoroutine(FollowRoutine());
}

engine::Routine EscortAllyBehavior::AttentionRoutine()
{
    const engine::Ref<EscortAllyBehavior> self(this);
    for (;;) {
        EscortAllyBehavior* behavior = self.get();
        Unit* owner = behavior != nullptr ? behavior->Owner.get() : nullptr;
        TeamManager* teams = TeamManager::Instance();
        if (owner == nullptr || !owner->IsAlive()) {
            co_return;
        }
        if (teams != nullptr) {
            for (Unit* enemy : teams->GetEnemies(owner)) {
                UnitBehavior* enemyBehavior = enemy->Behavior();
                // Enemies without a target are left alone.
                if (enemyBehavior != nullptr && enemyBehavior->Target() != nullptr && enemyBehavior->Target() != owner) {
                    // Only an enemy already chasing somebody else is switched over, again every
                    // ReAggroTime seconds.
                    enemyBehavior->SetTarget(owner);
                }
            }
        }
        co_yield engine::WaitForSeconds(behavior->ReAggroTime);
    }
}

bool EscortAllyBehavior::FollowHero()
{
    const Unit* owner = Owner.get();
    const Unit* hero = BattleQueries::PlayerHero();
    if (owner == nullptr || hero == nullptr) {
        return false;
    }
    // With the hero at (10, 0, 5) facing +z, the goal is (10, 0, 3). An ally at (10, 0, 3.3) is
    // 0.3 away, under the default 0.5, and idles; at exactly 0.5 it still moves.
    const glm::vec3 destination = hero->LastTransformPosition - 2.0f * hero->transform()->forward();
    SetAgentDestination(destination);
    SetUnitState(glm::distance(owner->LastTransformPosition, destination) < DestinationReachDistance ? UnitState::Idle
                                                                                                   : UnitState::Moving);
    return true;
}

engine::Routine EscortAllyBehavior::FollowRoutine()
{
    const engine::Ref<EscortAllyBehavior> self(this);
    for (;;) {
        EscortAllyBehavior* behavior = self.get();
        const Unit* owner = behavior != nullptr ? behavior->Owner.get() : nullptr;
        if (owner == nullptr || !owner->IsAlive()) {
            co_return;
        }
        // FollowHero would replace the Blocking state with Idle or Moving, so it is not called
        // until both the block and its clip are over.
        if (behavior->_blockRoutine.running() || behavior->BlockClipPlaying()) {
            behavior->SetAgentEnabled(false);
        } else if (!behavior->FollowHero()) {
            co_return;  // no hero to follow
        }
        // A missing agent reads a repath rate of 0: the wait is one frame.
        co_yield engine::WaitForSeconds(behavior->AgentRepathRate());
    }
}

bool EscortAllyBehavior::BlockClipPlaying() const
{
    // A clip past its end time counts as finished even if its state still plays, which lets
    // BlockRoutine start it again.
    return _blockAnimationState && _blockAnimationState->isPlaying() &&
           _blockAnimationState->normalizedTime() < _blockAnimationState->endNormalizedTime;
}

void EscortAllyBehavior::StopBlockClip()
{
    if (BlockClipPlaying()) {
        _blockAnimationState->Stop();
    }
}

void EscortAllyBehavior::OnHit()
{
    // Each hit refills the time, and a running routine simply goes on. With the default 2 seconds,
    // a second hit 1.5 seconds after the first ends the block about 3.5 seconds after the first.
    _blockAnimationTimeLeft = BlockAnimationTime;
    if (!_blockRoutine.running()) {
        _blockRoutine = LongRoutineHost(this)->StartCoroutine(BlockRoutine());
    }
}

engine::Routine EscortAllyBehavior::BlockRoutine()
{
    const engine::Ref<EscortAllyBehavior> self(this);
    for (;;) {
        EscortAllyBehavior* behavior = self.get();
        const Unit* owner = behavior != nullptr ? behavior->Owner.get() : nullptr;
        if (owner == nullptr) {
            co_return;
        }
        // The owner's death ends the block early, whatever time is left.
        if (!(behavior->_blockAnimationTimeLeft > 0) || !owner->IsAlive()) {
            break;
        }
        behavior->_blockAnimationTimeLeft -= engine::Time::deltaTime();
        if (!behavior->BlockClipPlaying()) {
            behavior->SetAgentEnabled(false);
            behavior->SetUnitState(UnitState::Blocking);
            if (InteractableAlly* ally = behavior->Ally()) {
                behavior->_blockAnimationState = ally->PlayAnimation(behavior->BlockAnimation, false, 1.0f, true, 0, 0.25f);
            }
        }
        co_yield engine::WaitForNextFrame{};
    }
    // No wait lies between the loop's last check and this point, so the behaviour found there
    // still exists.
    EscortAllyBehavior* behavior = self.get();
    behavior->_blockAnimationTimeLeft = 0;
    // The clip is stopped first, as FollowRoutine keeps the agent disabled while it plays.
    behavior->StopBlockClip();
    if (const Unit* owner = behavior->Owner.get(); owner != nullptr && owner->IsAlive()) {
        behavior->FollowHero();
    }
    // Clearing the handle lets the next hit start a new block.
    behavior->_blockRoutine = {};
}

void EscortAllyBehavior::OnOwnerDeath()
{
    StopBlockClip();
    SetUnitState(UnitState::Death);
    BattleQueries::Defeat(false, false);
}

void EscortAllyBehavior::SetUnitState(UnitState state)
{
    // FollowHero asks for a state at every repath; returning here keeps the running clip from
    // restarting each time.
    if (state == CurrentUnitState()) {
        return;
    }
    // Recorded before the switch, so the nested call for Spawning is a real change and the unit
    // ends in None.
    RecordUnitState(state);
    Unit* owner = Owner.get();
    InteractableAlly* ally = Ally();
    const auto playLoop = [ally](const engine::AnimationClipPtr& clip, float speed, bool randomStart) {
        if (ally == nullptr || !clip) return;
        ally->PlayAnimation(clip, false, speed, true, 0, 0.25f);
        if (randomStart) {
            ally->SetAnimationTimeNormalized(static_cast<float>(VelkoCore::SeedRandom::Default().NextDouble()));
        }
    };
    switch (state) {
    case UnitState::Idle:
        SetAgentEnabled(false);
        if (ally != nullptr) playLoop(ally->IdleClip ? ally->IdleClip : ally->MoveClip, 1.0f, true);
        break;
    case UnitState::Moving:
        if (ally != nullptr && owner != nullptr) {
            // The clip speed scales with the unit's speed: a movement speed of 4 and a factor of
            // 0.25 play it at 1.
            playLoop(ally->MoveClip, owner->UnitStats.MovementSpeed * ally->MoveClipSpeedFactor, false);
        }
        SetAgentEnabled(true);
        AgentSearchPath();
        break;
    case UnitState::Blocking: SetAgentEnabled(false); break;
    case UnitState::Spawning: SetUnitState(UnitState::None); break;
    case UnitState::Death:
        if (ally != nullptr && !ally->DeathClips.empty()) {
            const auto& clips = ally->DeathClips;
            const auto& clip = clips[static_cast<std::size_t>(
                VelkoCore::SeedRandom::Default().Next(0, static_cast<int>(clips.size())))];
            auto animation = ally->PlayAnimation(clip, false, 1.0f, true, 0, 0.25f);
            SetAgentEnabled(false);
            SetAgentCanSearch(false);
            // The clip's state goes to the delayed release, which runs on the long-lived host
            // because the unit is on its way out.
            LongRoutineHost(this)->StartCoroutine(DelayRelease(std::move(animation)));
        } else if (owner != nullptr && owner->AutoReleaseOnDeath) {
            // With no death clip to wait for, the unit goes back at once, if it is set to release
            // itself.
            ReleaseOwnerToPool();
        }
        break;
    case UnitState::Victory:
        SetAgentEnabled(false);
        if (ally != nullptr && !ally->VictoryDancesClips.empty()) {
            const auto& clips = ally->VictoryDancesClips;
            playLoop(clips[static_cast<std::size_t>(
                         VelkoCore::SeedRandom::Default().Next(0, static_cast<int>(clips.size())))],
                     1.0f, false);
        }
        break;
    case UnitState::Stunned:
    case UnitState::InternalCanAttack:
    case UnitState::InternalCanUpdate:
    case UnitState::Interacting: ReportUnsupportedState(state, "EscortAllyBehavior"); break;
    default: break;  // recorded only
    }
}

void StoryAllyBehavior::InteractionBehavior()
{
    // In other wave types talking to the story ally has no effect.
    if (BattleQueries::CurrentWaveType() != WaveTypes::Event) {
        return;
    }
    BattleQueries::StartHordeEvent([] { BattleQueries::Victory(); }, {});
}

}  // namespace Valdrenn
