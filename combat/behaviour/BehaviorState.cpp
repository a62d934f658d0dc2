/*
 * Runs the steps of a scripted unit: each state owns one condition, which decides whether it can
 * act and then acts over several frames by moving, casting or fleeing. Setup binds state and
 * condition to a unit and must come first. BehaviorState::Execute then asks CanExecute, runs the
 * condition's own Execute as a nested routine and starts its cooldown, once or repeatedly within a
 * retry time. The shared result carries the end of that time down to the condition, which stops
 * itself when it passes. Conditions steer the unit through its UnitBehavior, and leave state and
 * path alone while an ability is active.
 */
#include "combat/behaviour/BehaviorState.h"

// The three kinds listed here are the ones registered under BehaviorCompletionCondition at the
// end, so a new kind concerns both places.
VALDRENN_RECORD_TABLES(Valdrenn::BehaviorCompletionCondition, Valdrenn::MoveToTargetBehaviorCondition,
                       Valdrenn::CastBehaviorCondition, Valdrenn::FleeFromTargetBehaviorCondition,
                       Valdrenn::BehaviorState)

#include "abilities/UnitAbility.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/units/Unit.h"
#include "framework/Seam.h"
#include "framework/VelkoReflectionExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Valdrenn {

namespace {
float Now() { return engine::Time::time(); }
}  // namespace

// ------------------------------------------------------------ base

void BehaviorCompletionCondition::Setup(Valdrenn::Unit& unit) { Unit = engine::Ref<Valdrenn::Unit>(&unit); }

bool BehaviorCompletionCondition::HasRetryTimerExpired(const Valdrenn::BehaviorStateResult& result)
{
    // Without an end time the timer never expires. The end itself still counts as in time: with an
    // end of 12.0, a check at 12.0 is false and one at 12.1 is true.
    return result.EndRemainingTime && Now() > *result.EndRemainingTime;
}

std::shared_ptr<BehaviorCompletionCondition> BehaviorCompletionCondition::Clone() const
{
    // Non-owning handle on this object for the copier (it only reads it).
    const std::shared_ptr<BehaviorCompletionCondition> self(std::shared_ptr<BehaviorCompletionCondition>(),
                                                            const_cast<BehaviorCompletionCondition*>(this));
    return VelkoCore::VelkoReflectionExtensions::VelkoDeepClone(self);
}

bool BehaviorCompletionCondition::CooldownPassed() const
{
    // A cooldown of zero or less never blocks. With a cooldown of 5 and a run that finished at 20,
    // the condition is refused at 24.9 and allowed from 25.
    return !(ExecuteCooldownTime > 0 && Now() < NextGameExecuteCooldownTime);
}

UnitBehavior* BehaviorCompletionCondition::Behavior() const
{
    const Valdrenn::Unit* unit = Unit.get();
    return unit != nullptr ? unit->Behavior() : nullptr;
}

bool BehaviorCompletionCondition::HasActiveAbility() const
{
    const Valdrenn::Unit* unit = Unit.get();
    // A missing unit reads as no active ability; the state changes that callers then make do
    // nothing, as Behavior() is null too.
    return unit != nullptr && unit->CurrentActiveAbility;
}

void BehaviorCompletionCondition::SetUnitState(UnitState state) const
{
    if (UnitBehavior* behavior = Behavior()) {
        behavior->SetUnitState(state);
    }
}

// ------------------------------------------------------------ state

std::shared_ptr<BehaviorState> BehaviorState::Clone() const
{
    // Only the condition is copied. The unit is not carried over, so the copy needs its own Setup
    // before it can execute.
    auto copy = std::make_shared<BehaviorState>();
    if (Condition) {
        copy->Condition = Condition->Clone();
    }
    return copy;
}

void BehaviorState::Setup(Valdrenn::Unit& unit)
{
    Unit = engine::Ref<Valdrenn::Unit>(&unit);
    if (Condition) {
        Condition->Setup(unit);
    }
}

void BehaviorState::Start()
{
    if (const Valdrenn::Unit* unit = Unit.get()) {
        if (UnitBehavior* behavior = unit->Behavior()) {
            // A plain pointer that marks the condition as running; Finish sets it back to null.
            behavior->CurrentActiveBehaviorCondition = Condition.get();
        }
    }
}

void BehaviorState::Finish()
{
    // The cooldown counts from the end of the run, not from its start, so a long run does not use
    // it up.
    Condition->NextGameExecuteCooldownTime = Now() + Condition->ExecuteCooldownTime;
    if (const Valdrenn::Unit* unit = Unit.get()) {
        if (UnitBehavior* behavior = unit->Behavior()) {
            behavior->CurrentActiveBehaviorCondition = nullptr;
        }
    }
}

engine::Routine BehaviorState::Execute(BehaviorStateResultPtr result)
{
    // Keeps the condition alive while it runs, should the state be dropped.
    const std::shared_ptr<BehaviorCompletionCondition> condition = Condition;
    if (!condition || !result) {
        co_return;
    }
    // Without a retry time there is a single attempt, and a condition that cannot execute now is
    // given up at once.
    if (!(condition->RetryDuration > 0)) {
        if (!Unit || !condition->CanExecute()) {
            co_return;
        }
        Start();
        // Clears an end time left in the result by an earlier run, which could otherwise stop this
        // one early.
        result->EndRemainingTime.reset();
        engine::Routine nested1 = condition->Execute(result);
        // The nested routine runs to its end before Finish starts the cooldown.
        co_yield std::move(nested1);
        Finish();
        co_return;
    }
    // Waits and runs both use up this time. With a RetryDuration of 10, a RetryDelay of 3 and a
    // condition that never becomes ready, tries fall at about 0, 3, 6 and 9 seconds; the remainder
    // goes 7, 4, 1, -2 and the loop ends near 12, so the last wait may overrun the limit.
    float remaining = condition->RetryDuration;
    while (remaining > 0) {
        const float attemptStart = Now();
        if (Unit && condition->CanExecute()) {
            Start();
            // Gives the condition only what is left of the retry time, measured from now.
            result->EndRemainingTime = Now() + remaining;
            engine::Routine nested2 = condition->Execute(result);
            co_yield std::move(nested2);
            Finish();
            // Any other setting keeps trying until the time is used up, though the cooldown that
            // Finish just set can hold the next run back.
            if (condition->BehaviorOnExecute == BehaviorConditionContinueType::Break) {
                co_return;
            }
        } else if (condition->RetryDelay > 0) {
            co_yield engine::WaitForSeconds(condition->RetryDelay);
        } else {
            co_yield engine::WaitForNextFrame{};
        }
        remaining -= Now() - attemptStart;
        // A run that ended in the frame it started uses no game time: the
        // next try waits a frame instead of running again in this one.
        if (Now() == attemptStart) {
            co_yield engine::WaitForNextFrame{};
            // The subtraction above took nothing in this case, so only the one waited frame is
            // counted.
            remaining -= Now() - attemptStart;
        }
    }
}

// ------------------------------------------------------------ move

void MoveToTargetBehaviorCondition::Setup(Valdrenn::Unit& unit)
{
    BehaviorCompletionCondition::Setup(unit);
    if (DistanceType == MoveDistanceType::AttackRange) {
        // Taken once: a later change of the unit's attack range counts only after another Setup.
        Distance = unit.AttackRange();
    }
    // The unit is its own target at first, at distance 0. With a Distance of zero or more,
    // CanExecute is therefore false until another target is set, as CastBehaviorCondition::Execute
    // does.
    CurrentTarget = engine::Ref<Valdrenn::Unit>(&unit);
}

bool MoveToTargetBehaviorCondition::InRange() const
{
    const Valdrenn::Unit* unit = Unit.get();
    const Valdrenn::Unit* target = CurrentTarget.get();
    // False also when the unit or target is gone, so Execute tests for those separately before it
    // relies on this.
    return unit != nullptr && target != nullptr &&
           glm::distance(unit->LastTransformPosition, target->LastTransformPosition) <= Distance;
}

bool MoveToTargetBehaviorCondition::CanExecute()
{
    return CooldownPassed() && CurrentTarget && !InRange();
}

void MoveToTargetBehaviorCondition::SetDestination() const
{
    const Valdrenn::Unit* unit = Unit.get();
    const Valdrenn::Unit* target = CurrentTarget.get();
    UnitBehavior* behavior = Behavior();
    if (unit == nullptr || target == nullptr || behavior == nullptr) {
        return;
    }
    const UnitBehavior* targetBehavior = target->Behavior();
    const bool walking = targetBehavior != nullptr && targetBehavior->AgentHasPath();
    // A walking target is met halfway: from (0, 0, 0) toward one at (10, 0, 0) that has a path,
    // the goal is (5, 0, 0). It is worked out again each frame, so it closes in on the target.
    behavior->SetAgentDestination(walking ? (unit->LastTransformPosition + target->LastTransformPosition) * 0.5f
                                          : target->LastTransformPosition);
}

engine::Routine MoveToTargetBehaviorCondition::Execute(BehaviorStateResultPtr result)
{
    if (!HasActiveAbility()) {
        if (UnitBehavior* behavior = Behavior()) {
            // Fleeing turns the agent's own searching off and leaves it off if an ability is
            // active when it ends, so it is turned on here.
            behavior->SetAgentCanSearch(true);
        }
        SetDestination();
        SetUnitState(UnitState::Moving);
    }
    for (;;) {
        // Tested before the first wait, so a move that is already in range ends in the frame it
        // began.
        if (!Unit || !CurrentTarget || InRange() || HasRetryTimerExpired(*result)) {
            if (!HasActiveAbility()) {
                SetUnitState(UnitState::None);
            }
            co_return;
        }
        if (!HasActiveAbility()) {
            SetDestination();
            SetUnitState(UnitState::Moving);
        }
        co_yield engine::WaitForNextFrame{};
    }
}

// ------------------------------------------------------------ cast

void CastBehaviorCondition::Setup(Valdrenn::Unit& unit)
{
    BehaviorCompletionCondition::Setup(unit);
    // A repeated Setup would otherwise leave two subscriptions for each event.
    _subscriptions.clear();
    _subscriptions.push_back(unit.FinishCastAbilityEvent.Subscribe([this](UnitAbility* a) { OnCast(a); }));
    _subscriptions.push_back(unit.CastAbilityCanceledEvent.Subscribe([this](UnitAbility* a) { OnCancelCast(a); }));
    _defaultAbilityType.reset();
    if (const UnitAbility* attack = unit.DefaultAbility.get()) {
        _defaultAbilityType = AbilityTypeName(*attack);
    }
    _foundAbility = nullptr;
    if (AbilityType) {
        for (const auto& ref : unit.Abilities) {
            // If several abilities have the type, the first in the unit's list is used.
            if (UnitAbility* ability = ref.get(); ability != nullptr && AbilityTypeName(*ability) == *AbilityType) {
                _foundAbility = ref;
                break;
            }
        }
    }
    _moveToTargetBehaviorCondition = std::make_shared<MoveToTargetBehaviorCondition>();
    // With the fixed type, the move's Setup below keeps the Distance chosen here instead of
    // replacing it with the attack range.
    _moveToTargetBehaviorCondition->DistanceType = MoveDistanceType::Fixed;
    float range = 0;
    if (UnitAbility* found = _foundAbility.get()) {
        range = found->GetAbilityCastRange();
    }
    // An ability that is missing or has no range of its own falls back to the attack range: a cast
    // range of 6 gives 6, one of 0 gives AttackRange().
    _moveToTargetBehaviorCondition->Distance = range > 0 ? range : unit.AttackRange();
    _moveToTargetBehaviorCondition->Setup(unit);
}

void CastBehaviorCondition::OnCast(UnitAbility* ability)
{
    // Without a set type, any finished cast counts, whichever ability it was.
    if (!AbilityType || (ability != nullptr && AbilityTypeName(*ability) == *AbilityType)) {
        _hasCastedAbility = true;
    }
}

UnitAbility* CastBehaviorCondition::FoundAbility() const { return _foundAbility.get(); }

// A cancelled cast also ends the wait in Execute, which would otherwise go on for a cast that no
// longer comes.
void CastBehaviorCondition::OnCancelCast(UnitAbility* ability) { OnCast(ability); }

Valdrenn::Unit* CastBehaviorCondition::CurrentTarget() const
{
    // The default attack follows the behaviour's target as it changes; other abilities keep the
    // target that the last CanExecute stored.
    if (DefaultAbility) {
        const UnitBehavior* behavior = Behavior();
        return behavior != nullptr ? behavior->Target() : nullptr;
    }
    return _preferredTarget.get();
}

bool CastBehaviorCondition::PreferredAvailable() const
{
    UnitAbility* ability = _preferredAbility.get();
    return ability != nullptr && ability->IsAvailable();
}

// More than a question: it also stores the ability, and for other than default attacks the target,
// that TryCast and Execute use. It therefore has to run before them.
bool CastBehaviorCondition::CanExecute()
{
    if (!CooldownPassed()) {
        return false;
    }
    Valdrenn::Unit* unit = Unit.get();
    if (unit == nullptr) {
        return false;
    }
    if (DefaultAbility) {
        const UnitBehavior* behavior = Behavior();
        if (behavior == nullptr || behavior->Target() == nullptr) {
            return false;
        }
        _preferredAbility = unit->DefaultAbility;
        return PreferredAvailable();
    }
    if (!AbilityType) {
        // List order is priority: the first available ability with a target wins, and later ones
        // are not asked.
        for (const auto& ref : unit->Abilities) {
            UnitAbility* ability = ref.get();
            if (ability == nullptr || !ability->IsAvailable()) {
                continue;
            }
            if (Valdrenn::Unit* target = ability->GetPreferredTarget()) {
                _preferredAbility = ref;
                _preferredTarget = engine::Ref<Valdrenn::Unit>(target);
                return true;
            }
        }
        return false;
    }
    UnitAbility* found = _foundAbility.get();
    if (found == nullptr || !found->IsAvailable()) {
        return false;
    }
    _preferredTarget = engine::Ref<Valdrenn::Unit>(found->GetPreferredTarget());
    _preferredAbility = _foundAbility;
    return _preferredTarget.get() != nullptr;
}

void CastBehaviorCondition::TryCast()
{
    Valdrenn::Unit* target = CurrentTarget();
    UnitBehavior* behavior = Behavior();
    if (target == nullptr || behavior == nullptr) {
        return;
    }
    // Reset before the state changes, so that a cast finishing during that change is not lost.
    _hasCastedAbility = false;
    behavior->AllowedAbilityType = DefaultAbility ? _defaultAbilityType : AbilityType;
    UnitAbility* ability = _preferredAbility.get();
    if (ability == nullptr) {
        return;
    }
    ability->PreferredTarget = engine::Ref<Valdrenn::Unit>(target);
    // The default weapon attack skips CanCast; other abilities must pass it. Neither starts while
    // another ability is active.
    if (!HasActiveAbility() && (ability->IsDefaultWeaponAbility() || ability->CanCast())) {
        behavior->SetUnitState(UnitState::Casting);
    }
}

engine::Routine CastBehaviorCondition::Execute(BehaviorStateResultPtr result)
{
    if (ExitIfAbilityNotAvailable && _preferredAbility && !PreferredAvailable()) {
        co_return;
    }
    // This copy keeps the helper alive during its nested routine, even if Setup replaces the
    // member.
    const std::shared_ptr<MoveToTargetBehaviorCondition> move = _moveToTargetBehaviorCondition;
    if (MoveInRange && move) {
        move->CurrentTarget = engine::Ref<Valdrenn::Unit>(CurrentTarget());
        if (move->CanExecute()) {
            // The walk gets the same result object, so the retry end time limits it too.
            engine::Routine nested3 = move->Execute(result);
            co_yield std::move(nested3);
        }
        // Asked again because time may have passed on the way: it refreshes the ability and target
        // and gives up if either is gone.
        if (!CanExecute()) {
            co_return;
        }
    }
    if (!Unit || Behavior() == nullptr) {
        co_return;
    }
    TryCast();
    for (;;) {
        if (_hasCastedAbility || HasRetryTimerExpired(*result) || !PreferredAvailable()) {
            if (!HasActiveAbility()) {
                SetUnitState(UnitState::None);
            }
            co_return;
        }
        if (MoveInRange && move) {
            move->CurrentTarget = engine::Ref<Valdrenn::Unit>(CurrentTarget());
            // The target can move off while the cast is pending; the unit then walks up again and
            // tries after a frame.
            if (move->CanExecute()) {
                engine::Routine nested4 = move->Execute(result);
                co_yield std::move(nested4);
                co_yield engine::WaitForNextFrame{};
            } else {
                TryCast();
                co_yield engine::WaitForNextFrame{};
            }
        } else {
            // Without MoveInRange the cast is tried once, above, and this only waits for its
            // outcome.
            co_yield engine::WaitForNextFrame{};
        }
    }
}

// ------------------------------------------------------------ flee

Valdrenn::Unit* FleeFromTargetBehaviorCondition::Threat()
{
    if (!FleeFromEnemy) {
        const UnitBehavior* behavior = Behavior();
        return behavior != nullptr ? behavior->Target() : nullptr;
    }
    const Valdrenn::Unit* enemy = _enemyTarget.get();
    // The chosen enemy is kept until it dies or vanishes, so the unit does not switch between
    // threats from frame to frame. Its successor is the first in the team list, not the nearest.
    if (enemy == nullptr || !enemy->IsAlive()) {
        _enemyTarget = nullptr;
        TeamManager* teams = TeamManager::Instance();
        if (teams != nullptr && Unit) {
            const std::vector<Valdrenn::Unit*> enemies = teams->GetEnemies(Unit.get());
            if (!enemies.empty()) {
                _enemyTarget = engine::Ref<Valdrenn::Unit>(enemies.front());
            }
        }
    }
    return _enemyTarget.get();
}

bool FleeFromTargetBehaviorCondition::InRange()
{
    const Valdrenn::Unit* threat = Threat();
    const Valdrenn::Unit* unit = Unit.get();
    return threat != nullptr && unit != nullptr &&
           glm::distance(unit->LastTransformPosition, threat->LastTransformPosition) <= Distance;
}

bool FleeFromTargetBehaviorCondition::CanExecute()
{
    if (!CooldownPassed()) {
        return false;
    }
    const Valdrenn::Unit* threat = Threat();
    const Valdrenn::Unit* unit = Unit.get();
    // The behaviour's target may be an ally, and the unit does not flee from its own team.
    return threat != nullptr && unit != nullptr && !SameTeam(threat->Team().get(), unit->Team().get()) && InRange();
}

std::int32_t FleeFromTargetBehaviorCondition::SearchLength(float distance, float currentDistance)
{
    // The missing distance in thousandths: a Distance of 8 with the threat 5.5 away gives 2500,
    // which FleeStep divides by 1000 to search 2.5 units.
    const double length = (static_cast<double>(distance) - currentDistance) * 1000.0;
    if (!std::isfinite(length)) {
        return 0;
    }
    // Halves go to the even neighbour (the default rounding mode).
    return static_cast<std::int32_t>(std::nearbyint(length));
}

void FleeFromTargetBehaviorCondition::FleeStep()
{
    Valdrenn::Unit* unit = Unit.get();
    Valdrenn::Unit* threat = Threat();
    // Callers ask every frame; only one search runs at a time, and requests keep at least
    // RepathCooldown apart.
    if (_isFleeing || Now() < _nextRepathTime || threat == nullptr || unit == nullptr) {
        return;
    }
    engine::AstarPath* astar = engine::AstarPath::active();
    UnitBehavior* behavior = Behavior();
    if (astar == nullptr || behavior == nullptr) {
        return;
    }
    const float current = glm::distance(unit->LastTransformPosition, threat->LastTransformPosition);
    const std::int32_t length = SearchLength(Distance, current);
    // Set before the request, so that a callback arriving at once can still clear it.
    _isFleeing = true;
    // A failed search leaves the agent on its last path; the next request
    // waits for the repath cooldown like any other.
    const engine::Ref<UnitBehavior> owner(behavior);
    // The callback holds a raw this, so it has to test this token before it touches a member.
    const std::weak_ptr<bool> alive = _alive;
    astar->StartFleePath(unit->transform()->position(), threat->LastTransformPosition, static_cast<float>(length) / 1000.0f,
                         [this, owner, alive](engine::Path& path) {
                             if (alive.expired()) {
                                 return;  // the condition was dropped while the search ran
                             }
                             _isFleeing = false;
                             UnitBehavior* b = owner.get();
                             if (b == nullptr) {
                                 return;
                             }
                             if (!path.error) {
                                 if (engine::AIPath* agent = b->Agent.get()) {
                                     // The agent gets its own copy, since the callback is only
                                     // lent the path by reference.
                                     agent->SetPath(std::make_shared<engine::Path>(path));
                                 }
                             }
                         });
    // Counted from the request, not from the search's answer.
    _nextRepathTime = Now() + RepathCooldown;
}

engine::Routine FleeFromTargetBehaviorCondition::Execute(BehaviorStateResultPtr result)
{
    if (!HasActiveAbility()) {
        if (UnitBehavior* behavior = Behavior()) {
            // The agent's own searches toward its destination would replace the flee path.
            behavior->SetAgentCanSearch(false);
        }
        FleeStep();
        SetUnitState(UnitState::Moving);
    }
    for (;;) {
        // InRange is also false once there is no threat left, which ends the flight as well as
        // distance does.
        if (!InRange() || HasRetryTimerExpired(*result)) {
            if (!HasActiveAbility()) {
                if (UnitBehavior* behavior = Behavior()) {
                    behavior->SetAgentCanSearch(true);
                }
                SetUnitState(UnitState::None);
            }
            co_return;
        }
        if (!HasActiveAbility()) {
            FleeStep();
            SetUnitState(UnitState::Moving);
        }
        co_yield engine::WaitForNextFrame{};
    }
}

// Registrations of the kinds declared in the header.
VALDRENN_REGISTER_TYPE(MoveToTargetBehaviorCondition, BehaviorCompletionCondition);
VALDRENN_REGISTER_TYPE(CastBehaviorCondition, BehaviorCompletionCondition);
VALDRENN_REGISTER_TYPE(FleeFromTargetBehaviorCondition, BehaviorCompletionCondition);

}  // namespace Valdrenn
