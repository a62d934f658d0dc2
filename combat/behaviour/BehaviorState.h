// Behaviour states and their completion conditions: the steps of a unit's
// design-data script (walk into range and cast, flee from a threat, keep
// attacking for a while). The unit's design data holds prototype states;
// each unit gets its own copies at late initialisation (Clone, then Setup)
// and its behaviour runs them in list order over and over while it lives.
// Conditions never act on the unit directly: they set its state, its path
// agent's destination or path and the behaviour's ability filter, and the
// behaviour's own frame loop casts and moves. Conditions are rule objects
// registered by type name under BehaviorCompletionCondition. Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "combat/behaviour/UnitBehavior.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

enum class BehaviorConditionContinueType : std::int32_t { Continue = 0, Break = 1 };
BOOST_DESCRIBE_ENUM(BehaviorConditionContinueType, Continue, Break)

enum class MoveDistanceType : std::int32_t { Fixed = 0, AttackRange = 1 };
BOOST_DESCRIBE_ENUM(MoveDistanceType, Fixed, AttackRange)

using BehaviorStateResultPtr = std::shared_ptr<Valdrenn::BehaviorStateResult>;

class BehaviorCompletionCondition {
public:
    virtual ~BehaviorCompletionCondition() = default;

    // ---- design data ----
    // 0: run once; above 0: keep trying to run for this many seconds.
    float RetryDuration = 0;
    // Wait before the next try when the condition cannot run (0: one frame).
    float RetryDelay = 0;
    // Cooldown after each finished run.
    float ExecuteCooldownTime = 0;
    // Break: a finished run ends the state even with retry time left.
    BehaviorConditionContinueType BehaviorOnExecute = BehaviorConditionContinueType::Continue;

    // ---- per unit ----
    engine::Ref<Valdrenn::Unit> Unit;
    float NextGameExecuteCooldownTime = 0;

    // One run, to its end. Precondition: Setup ran.
    virtual engine::Routine Execute(BehaviorStateResultPtr result) = 0;
    virtual bool CanExecute() = 0;
    virtual void Setup(Valdrenn::Unit& unit);

    // False without a deadline; true once the game time is past it.
    static bool HasRetryTimerExpired(const Valdrenn::BehaviorStateResult& result);
    // A new condition of the same registered kind with the design members
    // copied; working fields start empty. None (logged) for a kind that is
    // not registered.
    std::shared_ptr<BehaviorCompletionCondition> Clone() const;

protected:
    // The cooldown test every CanExecute begins with.
    bool CooldownPassed() const;
    UnitBehavior* Behavior() const;
    bool HasActiveAbility() const;
    // Sets the state through the behaviour (the kind may refuse it).
    void SetUnitState(UnitState state) const;
};
BOOST_DESCRIBE_STRUCT(BehaviorCompletionCondition, (),
                      (RetryDuration, RetryDelay, ExecuteCooldownTime, BehaviorOnExecute))

// Walks to CurrentTarget until within Distance of it.
class MoveToTargetBehaviorCondition : public BehaviorCompletionCondition {
public:
    MoveDistanceType DistanceType = MoveDistanceType::Fixed;
    float Distance = 0;
    // Whom to walk to; set by the user before each run (the unit itself after Setup).
    engine::Ref<Valdrenn::Unit> CurrentTarget;

    engine::Routine Execute(BehaviorStateResultPtr result) override;
    bool CanExecute() override;
    void Setup(Valdrenn::Unit& unit) override;
    bool InRange() const;

private:
    void SetDestination() const;
};
BOOST_DESCRIBE_STRUCT(MoveToTargetBehaviorCondition, (BehaviorCompletionCondition), (DistanceType, Distance))

// Casts one ability (the default attack, a given kind, or the first that is
// available with a preferred target), optionally walking into its range.
class CastBehaviorCondition : public BehaviorCompletionCondition {
public:
    bool DefaultAbility = false;
    // Registered type name of the ability to cast; none: any.
    std::optional<std::string> AbilityType;
    bool ExitIfAbilityNotAvailable = false;
    bool MoveInRange = false;

    engine::Routine Execute(BehaviorStateResultPtr result) override;
    bool CanExecute() override;
    void Setup(Valdrenn::Unit& unit) override;
    virtual void OnCancelCast(UnitAbility* ability);
    virtual void OnCast(UnitAbility* ability);
    Valdrenn::Unit* CurrentTarget() const;
    UnitAbility* FoundAbility() const;
    const MoveToTargetBehaviorCondition* MoveCondition() const { return _moveToTargetBehaviorCondition.get(); }

private:
    void TryCast();
    bool PreferredAvailable() const;

    bool _hasCastedAbility = false;
    std::shared_ptr<MoveToTargetBehaviorCondition> _moveToTargetBehaviorCondition;
    engine::Ref<UnitAbility> _foundAbility;
    std::optional<std::string> _defaultAbilityType;
    engine::Ref<Valdrenn::Unit> _preferredTarget;
    engine::Ref<UnitAbility> _preferredAbility;
    std::vector<engine::EventSubscription> _subscriptions;
};
BOOST_DESCRIBE_STRUCT(CastBehaviorCondition, (BehaviorCompletionCondition),
                      (DefaultAbility, AbilityType, ExitIfAbilityNotAvailable, MoveInRange))

// Runs away from a threat (the behaviour's target, or the first enemy)
// while it is within Distance.
class FleeFromTargetBehaviorCondition : public BehaviorCompletionCondition {
public:
    float Distance = 0;
    float RepathCooldown = 0.5f;
    bool FleeFromEnemy = false;

    engine::Routine Execute(BehaviorStateResultPtr result) override;
    bool CanExecute() override;
    Valdrenn::Unit* Threat();
    bool InRange();
    // The flee search length in the path-finder's cost units (1000 a metre).
    static std::int32_t SearchLength(float distance, float currentDistance);
    bool IsFleeing() const { return _isFleeing; }

private:
    void FleeStep();

    bool _isFleeing = false;
    float _nextRepathTime = 0;
    engine::Ref<Valdrenn::Unit> _enemyTarget;
    // Read by path callbacks: expired once this condition is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
BOOST_DESCRIBE_STRUCT(FleeFromTargetBehaviorCondition, (BehaviorCompletionCondition),
                      (Distance, RepathCooldown, FleeFromEnemy))

// One step of a unit's script: a condition and the unit it is bound to.
class BehaviorState {
public:
    std::shared_ptr<BehaviorCompletionCondition> Condition;
    engine::Ref<Valdrenn::Unit> Unit;

    // A new state holding a clone of the condition; the unit is not copied.
    std::shared_ptr<BehaviorState> Clone() const;
    void Setup(Valdrenn::Unit& unit);
    engine::Routine Execute(BehaviorStateResultPtr result);

private:
    void Start();
    void Finish();
};
BOOST_DESCRIBE_STRUCT(BehaviorState, (), (Condition))

}  // namespace Valdrenn

// Type tables built once, in BehaviorState.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::BehaviorCompletionCondition, Valdrenn::MoveToTargetBehaviorCondition,
                        Valdrenn::CastBehaviorCondition, Valdrenn::FleeFromTargetBehaviorCondition,
                        Valdrenn::BehaviorState)
