// The behaviours of zombies and bosses: melee (walk up and hit) and caster
// (stand and cast). They differ in their state transitions, which drive
// the path agent and play the animated unit's clips, and share the damage
// reaction (a hit pulls a unit without a target into the fight). They never
// ask for Moving or Casting themselves: the behaviour script and starting
// casts do. Death and Victory hold until the unit's respawn resets the
// state. A state a kind does not support is logged and stays recorded;
// nothing is thrown. Main thread only.
#pragma once

#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/HitInfo.h"
#include "platform/animation/AnimationClip.h"
#include "platform/engine/Event.h"

namespace Valdrenn {

class AnimancerUnit;

// What both enemy kinds share (not used by design data on its own).
class EnemyBehavior : public UnitBehavior {
public:
    void Awake() override;

protected:
    // Steps every request goes through: false when it is ignored (same
    // state, a final state, or stunned unless dying); otherwise the state
    // is recorded and true returned.
    bool Accept(UnitState state);
    void EnterDeath();
    void EnterVictory();
    // Plays a looping clip on layer 0 (0.25 s fade); with `randomStart` at a
    // random point of the seeded source.
    void PlayLoop(const engine::AnimationClipPtr& clip, float speed, bool randomStart,
                  const std::string& mask = std::string());
    AnimancerUnit* Animated() const;
    void OnReceiveDamage(const HitInfo& hit);

private:
    engine::EventSubscription _damageReaction;
};

class MeleeEnemyBehavior : public EnemyBehavior {
public:
    void SetUnitState(UnitState state) override;

private:
    engine::Routine RespawnAnimation();
};

class CasterEnemyBehavior : public EnemyBehavior {
public:
    void SetUnitState(UnitState state) override;
    void Respawn() override;
};

class BlobberEnemyBehavior : public MeleeEnemyBehavior {};
class ZombieHazmatBehavior : public MeleeEnemyBehavior {};
class ZombieInfectorBehavior : public CasterEnemyBehavior {};
class ZombieParamedicBehavior : public CasterEnemyBehavior {};

}  // namespace Valdrenn
