/*
 * Turns state requests into clips and path agent settings for melee and caster enemies, and turns
 * hits into aggro. Each SetUnitState first passes through Accept, which refuses the request or
 * records the new state; only then does the switch apply its effects. Because the state is
 * recorded first, a case may itself request a follow-up state, as Spawning does. Death and Victory
 * share one implementation for both kinds. The clip, random start and attack speed choices touch
 * only what is seen, while the agent calls decide whether the unit can walk.
 */
#include "combat/behaviour/EnemyBehaviors.h"

#include "abilities/UnitAbility.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleQueries.h"
#include "combat/units/AnimancerUnit.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Cast.h"
#include "platform/engine/Transform.h"

namespace Valdrenn {

namespace {
bool Final(UnitState state) { return state == UnitState::Death || state == UnitState::Victory; }

// The result points into the list, so it holds only while the list is unchanged. An empty list
// gives null and draws nothing from the shared seeded source, leaving its sequence where it was.
template <class T>
const T* RandomOf(const std::vector<T>& list)
{
    if (list.empty()) {
        return nullptr;
    }
    return &list[static_cast<std::size_t>(VelkoCore::SeedRandom::Default().Next(0, static_cast<int>(list.size())))];
}
}  // namespace

// ------------------------------------------------------------ shared

void EnemyBehavior::Awake()
{
    // Read before the base Awake runs, so that a repeated Awake does not subscribe to the damage
    // event a second time.
    const bool first = !DidAwake;
    UnitBehavior::Awake();
    if (!first) {
        return;
    }
    if (Unit* owner = Owner.get()) {
        _damageReaction = owner->PostReceiveDamageEvent.Subscribe([this](HitInfo hit) { OnReceiveDamage(hit); });
    }
}

void EnemyBehavior::OnReceiveDamage(const HitInfo& hit)
{
    Unit* attacker = hit.Attacker.get();
    // A hit without an attacker (an environment or scripted hit) names no one to fight.
    if (attacker == nullptr) {
        return;
    }
    // A unit already fighting a normal target keeps it, whoever hits it; only a missing or low
    // priority target is given up for the attacker.
    const Unit* target = Target();
    if (target == nullptr || target->LowPriorityTarget()) {
        Aggro(attacker, true, false);
    }
}

bool EnemyBehavior::Accept(UnitState state)
{
    const UnitState current = CurrentUnitState();
    if (state == current || Final(current)) {
        return false;
    }
    // With IsStunned set even a request for Stunned is refused, so that state has to be requested
    // before the flag is raised. Victory is refused as well; Death alone gets through.
    if (IsStunned && state != UnitState::Death) {
        return false;
    }
    RecordUnitState(state);
    return true;
}

AnimancerUnit* EnemyBehavior::Animated() const { return engine::Cast<AnimancerUnit>(Owner.get()); }

void EnemyBehavior::PlayLoop(const engine::AnimationClipPtr& clip, float speed, bool randomStart,
                             const std::string& mask)
{
    AnimancerUnit* unit = Animated();
    if (unit == nullptr || !clip) {
        return;
    }
    unit->PlayAnimation(clip, false, speed, true, mask, 0, 0.25f);
    // Units that start the same loop in the same frame would otherwise move in step.
    if (randomStart) {
        unit->SetAnimationTimeNormalized(static_cast<float>(VelkoCore::SeedRandom::Default().NextDouble()));
    }
}

void EnemyBehavior::EnterDeath()
{
    AnimancerUnit* unit = Animated();
    if (unit != nullptr && !unit->DeathClips.empty()) {
        // Dereferencing is fine here because the list was just found not empty; RandomOf gives
        // null only for an empty one.
        const engine::AnimationClipPtr clip = *RandomOf(unit->DeathClips);
        std::shared_ptr<engine::AnimancerState> state = unit->PlayAnimation(clip, false, 1.0f, true, 0, 0.25f);
        SetAgentEnabled(false);
        SetAgentCanSearch(false);
        // The wait is hosted by the game manager when there is one, so it does not depend on this
        // unit's own object staying active. Without a manager this component hosts it.
        engine::Component* host = GameManager::Instance();
        (host != nullptr ? host : static_cast<engine::Component*>(this))->StartCoroutine(DelayRelease(std::move(state)));
        return;
    }
    // Reached without an animated unit or without death clips: there is nothing to wait for, so
    // the owner goes back at once, provided it asks for automatic release.
    const Unit* owner = Owner.get();
    if (owner != nullptr && owner->AutoReleaseOnDeath) {
        ReleaseOwnerToPool();
    }
}

void EnemyBehavior::EnterVictory()
{
    SetAgentEnabled(false);
    if (AnimancerUnit* unit = Animated()) {
        // With no dance clips the unit keeps the clip it was playing.
        if (const auto* clip = RandomOf(unit->VictoryDancesClips)) {
            PlayLoop(*clip, 1.0f, false);
        }
    }
}

// ------------------------------------------------------------ melee

void MeleeEnemyBehavior::SetUnitState(UnitState state)
{
    if (!Accept(state)) {
        return;
    }
    Unit* owner = Owner.get();
    AnimancerUnit* unit = Animated();
    Unit* hero = BattleQueries::PlayerHero();
    switch (state) {
    case UnitState::Idle:
        SetAgentEnabled(false);
        if (unit != nullptr) PlayLoop(unit->IdleClip, 1.0f, true);
        // Clearing the move target and aiming the agent at its own position drops the old goal, so
        // enabling the agent later does not resume a walk to it.
        SetMoveTarget(nullptr);
        SetAgentDestination(transform()->position());
        break;
    case UnitState::Moving: {
        const float speed = owner != nullptr ? owner->UnitStats.MovementSpeed : 0.0f;
        // Playback follows the walking speed so the feet match the ground: a speed of 3 with a
        // factor of 0.5 plays the clip at 1.5.
        if (unit != nullptr) PlayLoop(unit->MoveClip, speed * unit->MoveClipSpeedFactor, true);
        // Casting leaves the agent's speed at 0, so it has to be set again here before the path
        // search starts.
        SetAgentMovementSpeed(speed);
        SetAgentEnabled(true);
        AgentSearchPath();
        break;
    }
    case UnitState::Stunned:
        if (unit != nullptr) PlayLoop(unit->StunnedClip, 1.0f, true);
        break;
    case UnitState::Casting:
        if (owner != nullptr) {
            if (const Unit* target = Target()) {
                owner->LookAt(target);
                if (unit != nullptr) {
                    float speed = 1.0f;
                    if (const UnitAbility* attack = owner->DefaultAbility.get()) {
                        const float asked = attack->StartCastAbilityData().AbilityAnimationSpeed;
                        // Zero or a negative value counts as not set and plays at normal speed;
                        // 1.5 is used as it is.
                        speed = asked > 0 ? asked : 1.0f;
                    }
                    PlayLoop(unit->AttackClip, speed, false, unit->AttackMask);
                }
            } else if (hero != nullptr) {
                // Without a target the unit only turns to the hero; no attack clip is played.
                owner->LookAt(hero);
            }
        }
        SetAgentEnabled(false);
        SetAgentMovementSpeed(0);
        break;
    case UnitState::Spawning:
        SetAgentEnabled(false);
        if (owner != nullptr && hero != nullptr) owner->LookAt(hero);
        if (unit != nullptr) {
            if (unit->RespawnClips.empty()) {
                // Accept has already recorded Spawning, so this nested request differs from the
                // current state and goes through.
                SetUnitState(UnitState::Idle);
            } else {
                // Runs on the unit: it stops with the unit's object.
                StartCoroutine(RespawnAnimation());
            }
        }
        break;
    case UnitState::Death: EnterDeath(); break;
    case UnitState::Victory: EnterVictory(); break;
    default: break;  // recorded only
    }
}

// Plays one random respawn clip to its end, then asks for Idle. That request passes Accept like
// any other, so a unit that died during the clip stays dead.
engine::Routine MeleeEnemyBehavior::RespawnAnimation()
{
    AnimancerUnit* unit = Animated();
    if (unit == nullptr || unit->RespawnClips.empty()) {
        co_return;
    }
    const engine::Ref<AnimancerUnit> self(unit);
    // Clip and speed are copied out of the list, so they stay valid across the suspension below.
    const auto [clip, speed] = *RandomOf(unit->RespawnClips);
    std::shared_ptr<engine::AnimancerState> state = unit->PlayAnimation(clip, true, speed, false, 0, 0.25f);
    engine::Routine nested1 = unit->AnimancerWaitUntilAnimationComplete(state, true);
    co_yield std::move(nested1);
    // The unit may have been destroyed during the wait; the reference then reads as none and
    // nothing more is touched.
    if (self) {
        SetUnitState(UnitState::Idle);
    }
}

// ------------------------------------------------------------ caster

void CasterEnemyBehavior::SetUnitState(UnitState state)
{
    if (!Accept(state)) {
        return;
    }
    Unit* owner = Owner.get();
    AnimancerUnit* unit = Animated();
    switch (state) {
    case UnitState::Idle:
        SetAgentEnabled(false);
        // A caster without an idle clip loops its move clip instead.
        if (unit != nullptr) PlayLoop(unit->IdleClip ? unit->IdleClip : unit->MoveClip, 1.0f, true);
        break;
    case UnitState::Moving: {
        const float speed = owner != nullptr ? owner->UnitStats.MovementSpeed : 0.0f;
        if (unit != nullptr) PlayLoop(unit->MoveClip, speed * unit->MoveClipSpeedFactor, false);
        SetAgentEnabled(true);
        AgentSearchPath();
        break;
    }
    case UnitState::Stunned:
        if (unit != nullptr) PlayLoop(unit->StunnedClip, 1.0f, true);
        break;
    case UnitState::Casting:
        // Only the facing and the agent change here; unlike the melee kind, no attack clip is
        // started from this state.
        if (owner != nullptr && Target() != nullptr) owner->LookAt(Target());
        SetAgentEnabled(false);
        break;
    // Ends with None recorded, not Spawning or Idle, so a later request for Idle is not dropped as
    // a repeat.
    case UnitState::Spawning: SetUnitState(UnitState::None); break;
    case UnitState::Death: EnterDeath(); break;
    case UnitState::Victory: EnterVictory(); break;
    case UnitState::InternalCanAttack:
    case UnitState::InternalCanUpdate:
    case UnitState::Interacting: ReportUnsupportedState(state, "CasterEnemyBehavior"); break;
    default: break;  // recorded only
    }
}

void CasterEnemyBehavior::Respawn()
{
    UnitBehavior::Respawn();
    // Recorded directly, past Accept, because a unit coming back from Death or Victory would have
    // every request refused. It also makes the Idle request below count as a change.
    RecordUnitState(UnitState::None);
    SetUnitState(UnitState::Idle);
    if (AnimancerUnit* unit = Animated()) {
        unit->SetAnimationTimeNormalized(static_cast<float>(VelkoCore::SeedRandom::Default().NextDouble()));
    }
}

}  // namespace Valdrenn
