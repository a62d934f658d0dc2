/*
 * Decides whether a gun-carrying unit moves, stands or attacks, and keeps its aim on the target.
 * Awake finds the solvers and wraps their weights in lerp helpers, which the WeaponUnit's reload
 * and casting code drives too. A target change arrives through OnTargetChanged, which redirects
 * the look-at solver and the unit's aim target; Attack then lets the aim follow and turns the
 * body. The auto and manual updates share Attack and InAttackReach but differ in how they pick
 * targets and treat queued abilities. Solvers must be found before the helpers are created,
 * because a helper keeps the solver it was given.
 */
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponUnitBehaviorHelpers.h"

#include "abilities/UnitAbility.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleQueries.h"
#include "app/gamedata/settings/GameJoystickSettings.h"
#include "app/gamedata/settings/GameMovementSettings.h"
#include "battle/CollectTarget.h"
#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "combat/CombatRoutineHost.h"
#include "combat/CombatSettings.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/units/InteractableAlly.h"
#include "combat/weapons/WeaponUnit.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/media/Feedback.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

using namespace weapon_behavior;

namespace {

// The running wave holds a collect target (asked of the stage driver).
bool WeaponWaveHasCollectTarget()
{
    // Without a level manager or a current wave the answer is false, so the caller needs no test
    // of its own.
    const LevelManager* levels = LevelManager::Instance();
    const Wave* wave = levels != nullptr ? levels->CurrentWave.get() : nullptr;
    return wave != nullptr && static_cast<bool>(wave->CollectTarget);
}

}  // namespace

WeaponUnitBehavior::WeaponUnitBehavior() = default;
WeaponUnitBehavior::~WeaponUnitBehavior() = default;

// The cast is done once and its result kept, even when the owner turns out not to be a WeaponUnit.
// While Owner is not set nothing is remembered, so an early call gives null and a later one tries
// again.
Valdrenn::WeaponUnit* WeaponUnitBehavior::WeaponUnit() const
{
    if (!_weaponUnitLooked && Owner) {
        _weaponUnit = engine::Ref<Valdrenn::WeaponUnit>(dynamic_cast<Valdrenn::WeaponUnit*>(Owner.get()));
        _weaponUnitLooked = true;
    }
    return _weaponUnit.get();
}

// ------------------------------------------------------------ start-up

void WeaponUnitBehavior::Awake()
{
    // OnInstantiated calls Awake directly, so it can run more than once. The guard prevents a
    // second subscription to the target event.
    if (DidAwake) {
        return;
    }
    UnitBehavior::Awake();
    _lookAtIk = engine::Ref<engine::IKSolver>(WeaponIK::Find(*this, "LookAtIK"));
    _aimIk = engine::Ref<engine::IKSolver>(WeaponIK::Find(*this, "AimIK"));
    _limbIk = engine::Ref<engine::IKSolver>(WeaponIK::Find(*this, "LimbIK"));
    WeaponIK::SetEnabled(_aimIk.get(), true);
    WeaponIK::SetEnabled(_lookAtIk.get(), true);
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    if (unit != nullptr) {
        // The look-at solver starts on the aim target. OnTargetChanged and LookAt later point it
        // at a unit's chest or head instead.
        WeaponIK::SetTarget(_lookAtIk.get(), unit->AimTargetTransform.get());
    }
    ParkAimTarget();
    _targetChanged = OnTargetChangedEvent.Subscribe([this](Unit* target) { OnTargetChanged(target); });
    // Comes after the solver searches above: the helpers copy the Refs they find now, and a later
    // call would not replace a helper made with an empty one.
    CreateIKHelpers();
}

// As a child of this object the aim target moves and turns with it, 1.5 up and 5 ahead. The false
// makes SetParent drop the old world position, and the local position is then set outright.
void WeaponUnitBehavior::ParkAimTarget()
{
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    engine::Transform* aim = unit != nullptr ? unit->AimTargetTransform.get() : nullptr;
    if (aim == nullptr) {
        return;
    }
    aim->SetParent(transform(), false);
    aim->SetLocalPosition(WeaponIK::ParkedAimTarget);
}

// Detached first, so the unit's own movement and turning do not drag the aim point along. The
// position is a single sample of the chest; Attack follows the target from there.
void WeaponUnitBehavior::PlaceAimTargetAt(const Unit* target)
{
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    engine::Transform* aim = unit != nullptr ? unit->AimTargetTransform.get() : nullptr;
    if (aim == nullptr || target == nullptr) {
        return;
    }
    aim->SetParent(nullptr);
    aim->SetPosition(target->LastUpperChestTransformPosition);
}

// Can be called repeatedly, because each helper is created only if it is missing. Awake calls it,
// and so does the unit each time it initializes its animations.
void WeaponUnitBehavior::CreateIKHelpers()
{
    const auto onSolver = [](engine::Ref<engine::IKSolver> solver) {
        return std::make_unique<AnimancerWeightLerpHelper>(
            [solver] { return WeaponIK::Weight(solver.get()); },
            [solver](float weight) { WeaponIK::SetWeight(solver.get(), weight); });
    };
    if (!AimIkLerp) AimIkLerp = onSolver(_aimIk);
    if (!LimbIkLerp) LimbIkLerp = onSolver(_limbIk);
    if (!LookatIkLerp) LookatIkLerp = onSolver(_lookAtIk);
    if (!AimMixerLerp) {
        const engine::Ref<Valdrenn::WeaponUnit> unit(WeaponUnit());
        // Looks up AimMixer at each read and write instead of capturing it, since the mixer may be
        // created after this helper. Until then the weight reads 0 and writes are dropped.
        AimMixerLerp = std::make_unique<AnimancerWeightLerpHelper>(
            [unit] {
                const Valdrenn::WeaponUnit* u = unit.get();
                return u != nullptr && u->AimMixer ? u->AimMixer->weight() : 0.0f;
            },
            [unit](float weight) {
                Valdrenn::WeaponUnit* u = unit.get();
                if (u != nullptr && u->AimMixer) u->AimMixer->SetWeight(weight);
            });
    }
}

void WeaponUnitBehavior::OnTargetChanged(Unit* target)
{
    // Losing the target only fades the look-at weight out over a quarter second. The solver's
    // target and the aim point stay where they were, so the head does not snap during the fade.
    if (target == nullptr) {
        Lerp(LookatIkLerp, 0.0f, 0.25f);
        SetCastOrIdleOrMove(true);
        return;
    }
    // The aim point is moved straight to the new target's chest while the look-at weight takes a
    // full second to rise, so the turn of the gaze looks gradual.
    WeaponIK::SetTarget(_lookAtIk.get(), target->UpperChestTransform.get());
    PlaceAimTargetAt(target);
    Lerp(LookatIkLerp, 1.0f, 1.0f);
}

// Aims the gaze at the head, where OnTargetChanged uses the upper chest. A null unit leaves the
// current gaze untouched, and the combat target is not changed either way.
void WeaponUnitBehavior::LookAt(const Unit* unit)
{
    if (unit == nullptr) {
        return;
    }
    WeaponIK::SetTarget(_lookAtIk.get(), unit->HeadTransform.get());
    if (LookatIkLerp) LookatIkLerp->SetTargetWeight(1.0f);
}

void WeaponUnitBehavior::OnInstantiated()
{
    // Makes sure the solvers, helpers and event subscription exist before the base step runs.
    Awake();
    Unit* owner = Owner.get();
    if (owner != nullptr && owner->UnitData()) {
        // The unit gets its own clones of the default items, so changing its equipment leaves the
        // shared unit data alone. Empty slots are skipped, and the finished map replaces earlier
        // overrides as a whole. WeaponUnit::Init builds the guns from this map, so it has to be
        // filled before then.
        std::map<ItemTypes, std::shared_ptr<ItemData>> items;
        for (const auto& [slot, item] : owner->UnitData()->DefaultEquippedItems) {
            if (item) items.emplace(slot, item->Clone());
        }
        owner->CharacterData->OverrideEquippedItems = std::move(items);
    }
    UnitBehavior::OnInstantiated();
}

void WeaponUnitBehavior::StartWave(WaveTypes waveType)
{
    UnitBehavior::StartWave(waveType);
    SetTarget(nullptr);
}

void WeaponUnitBehavior::WaveCompleted(WaveTypes waveType)
{
    UnitBehavior::WaveCompleted(waveType);
    // Lowers the gun once the wave is over: both the aim animation and the aim solver fade to 0
    // over the time used for moving.
    Lerp(AimMixerLerp, 0.0f, AimLerpTimeToMove);
    Lerp(AimIkLerp, 0.0f, AimLerpTimeToMove);
}

void WeaponUnitBehavior::ApplyMovementSpeed(float movementSpeed)
{
    if (IsHoldingDefaultAttack() && CurrentManualMoveMode == ManualMoveMode::Joystick) {
        return;  // the strafing cap set the speed
    }
    SetAgentMovementSpeed(movementSpeed);
}

// ------------------------------------------------------------ aiming

bool WeaponUnitBehavior::InAttackReach(const Unit* target) const
{
    const Unit* owner = Owner.get();
    if (owner == nullptr || target == nullptr) {
        return false;
    }
    // The safe distance keeps the unit from stopping at the very edge of its range. With a range
    // of 10 and a safe distance of 1, a target at 9 is in reach and one at 9.5 is not, although
    // the automatic search, which uses the full range, can already select it.
    return glm::distance(owner->LastTransformPosition, target->LastTransformPosition) <=
           owner->AttackRange() - owner->UnitStats.AttackSafeDistance;
}

bool WeaponUnitBehavior::HoldingOutsideClickToMove() const
{
    return IsHoldingDefaultAttack() && CurrentManualMoveMode != ManualMoveMode::ClickToMove;
}

// Sets the casting state, pulls the aim point along and starts a turn if one is needed; it casts
// no ability itself. It is meant to be repeated, as one call covers only part of the way to the
// target.
void WeaponUnitBehavior::Attack()
{
    SetUnitState(UnitState::Casting);
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    const Unit* target = Target();
    if (unit != nullptr && target != nullptr) {
        if (engine::Transform* aim = unit->AimTargetTransform.get()) {
            // Once it has reached the chest it stays: a write would move the transform for nothing.
            const glm::vec3 from = aim->position();
            // Each call halves the remaining distance: 4 units become 2, then 1. Writing stops
            // once the step is 0.0001 or shorter, which is 1e-8 squared.
            const glm::vec3 to = glm::mix(from, target->LastUpperChestTransformPosition, 0.5f);
            if (glm::dot(to - from, to - from) > 1e-8f) aim->SetPosition(to);
        }
    }
    CheckAngleBetweenTarget(false);
}

// Starts a turn only when the target lies further off the forward axis than AttackAngle. `forced`
// replaces a turn under way; otherwise that turn is left to finish.
void WeaponUnitBehavior::CheckAngleBetweenTarget(bool forced)
{
    const Unit* target = Target();
    if (target == nullptr) {
        return;
    }
    const glm::vec3 forward = transform()->forward();
    const glm::vec3 to = target->LastTransformPosition - transform()->position();
    // With forward (0, 0, 1) and the target at offset (3, 0, 3), the cosine is 3 / 4.24 = 0.71 and
    // the angle 45 degrees. A target on the spot counts as 0 degrees, which avoids dividing by
    // zero, and the clamp keeps rounding from handing acos a value above 1.
    const float lengths = glm::length(forward) * glm::length(to);
    const float angle =
        lengths < 1e-15f ? 0.0f : std::acos(std::clamp(glm::dot(forward, to) / lengths, -1.0f, 1.0f)) * kRadToDeg;
    if (angle <= MovementSettings().AttackAngle) {
        return;
    }
    if (IsRotating()) {
        if (!forced) return;
        engine::Routines::Stop(_rotateCoroutine);
    }
    _rotateCoroutine = StartCoroutine(SmoothRotateTowardsTarget(JoystickSettings().JoystickHeroRotationTime));
}

// The goal is fixed at the start, so a target that moves during the turn is not followed until the
// next turn. A duration of 0 or less sets the final rotation at once.
engine::Routine WeaponUnitBehavior::SmoothRotateTowardsTarget(float duration)
{
    const Unit* target = Target();
    engine::Transform* own = transform();
    if (target == nullptr) {
        co_return;
    }
    const glm::vec3 look = target->LastTransformPosition - own->position();
    // A target on (or too near) the weapon gives no facing.
    if (engine::Vector3::Normalize(look) == engine::Vector3::zero) {
        co_return;
    }
    const glm::quat goal = engine::Quaternion::LookRotation(look);
    if (duration > 0) {
        float elapsed = 0;
        while (elapsed < duration) {
            // Blends from the current rotation, not from the starting one, so the turn is not
            // linear. YawOnly keeps the body upright when the target stands higher or lower.
            own->SetRotation(YawOnly(engine::Quaternion::Slerp(own->rotation(), goal, elapsed / duration)));
            elapsed += engine::Time::deltaTime();
            co_yield engine::WaitForNextFrame{};
        }
    }
    // The last blend in the loop stops short of the goal, so the exact facing is set here.
    own->SetRotation(YawOnly(goal));
    _rotateCoroutine = {};
}

// ------------------------------------------------------------ decisions

void WeaponUnitBehavior::UpdateCombatBehaviorAuto()
{
    Unit* owner = Owner.get();
    TeamManager* teams = TeamManager::Instance();
    if (owner == nullptr || teams == nullptr) {
        return;
    }
    // The search also has to start when there is no target at all, so this relies on Dead being
    // true for null.
    if (Dead(Target())) {
        SetTarget(nullptr);
        // Nearest first: the closest visible enemy in range is the target.
        for (Unit* enemy : teams->GetEnemiesWithinRangeOrdered(owner, owner->LastTransformPosition, owner->AttackRange())) {
            if (!CanSeeTarget(enemy)) continue;
            // Units that can aggro take the target through Aggro, the others set it directly.
            // Either way the search ends with the first visible enemy.
            if (CanAggro()) {
                Aggro(enemy, true, false);
            } else {
                SetTarget(enemy);
            }
            break;
        }
    }
    std::vector<Unit*> enemies;
    if (Target() == nullptr) {
        enemies = teams->GetEnemies(owner);
        // This list is not limited by range, so the unit walks towards its first entry even when
        // it is far off. With no enemies it heads for the wave's move target.
        Unit* first = enemies.empty() ? nullptr : enemies.front();
        engine::Transform* moveTarget = first != nullptr ? first->transform() : BattleQueries::CurrentWaveMoveTarget();
        SetMoveTarget(moveTarget);
        const engine::AIPath* agent = Agent.get();
        const bool atEnd = agent == nullptr || agent->reachedEndOfPath();
        // No enemy counts as close enough, so the unit stops at the end of its path. An enemy in
        // range but out of sight does not, and the unit keeps moving.
        const bool closeEnough = first == nullptr ||
                                 (glm::distance(owner->LastTransformPosition, first->LastTransformPosition) <=
                                      owner->AttackRange() &&
                                  CanSeeTarget(first));
        if (closeEnough && atEnd) {
            SetCastOrIdleOrMove(true);
        } else {
            SetUnitState(UnitState::Moving);
        }
    } else {
        Unit* target = Target();
        // An active ability keeps the unit attacking even if the target slips out of reach or
        // sight; it gives chase only when nothing is being cast.
        if (!owner->CurrentActiveAbility && (!InAttackReach(target) || !CanSeeTarget(target))) {
            SetUnitState(UnitState::Moving);
            SetMoveTarget(target->transform());
        } else {
            Attack();
        }
    }
    if (owner == BattleQueries::PlayerHero() && WeaponWaveHasCollectTarget()) {
        // Collecting comes after fighting: any target or remaining enemy keeps the move target
        // chosen above. Enemies are asked for again because the list is filled only in the branch
        // without a target.
        if (Target() != nullptr || !enemies.empty() || !teams->GetEnemies(owner).empty()) {
            return;
        }
        SetMoveTarget(BattleQueries::CurrentWaveMoveTarget());
    }
}

void WeaponUnitBehavior::UpdateCombatBehaviorManual()
{
    Unit* owner = Owner.get();
    TeamManager* teams = TeamManager::Instance();
    if (owner == nullptr) {
        return;
    }
    const engine::AIPath* agent = Agent.get();
    // True when the unit is not on its way anywhere. Evaluated anew at each use, so a manual move
    // is not interrupted by the target search.
    const auto offOrAtEnd = [&] { return !AgentEnabled() || agent == nullptr || agent->reachedEndOfPath(); };
    if (Dead(Target())) {
        if (offOrAtEnd()) {
            const UnitAbility* queued = owner->QueuedAbility.get();
            // A queued skill that is still cooling down or lacks energy cannot be cast yet, so the
            // time is used to find a target for the weapon.
            if (queued != nullptr && !queued->IsDefaultWeaponAbility() &&
                (engine::Time::time() < queued->CanCastTime || !queued->HasEnoughEnergy())) {
                FindClosestEnemyInRange(false);
            }
            if (Target() == nullptr && !owner->CurrentActiveAbility) {
                if (CurrentManualMoveMode == ManualMoveMode::Joystick) {
                    SetCastOrIdleOrMove(false);
                } else {
                    SetCastOrIdleOrMove(agent == nullptr || agent->reachedEndOfPath());
                }
            }
        }
        // Applies only when a target is still set but has died, not when there was none. If no
        // enemy has a clear line, the null choice drops the dead target.
        if ((EnableAutoAim || owner->AutoCast()) && Target() != nullptr && !Target()->IsAlive() && teams != nullptr) {
            Unit* chosen = nullptr;
            const glm::vec3 up(0.0f, 1.5f, 0.0f);
            for (Unit* enemy : teams->GetEnemiesWithinRange(owner, owner->LastTransformPosition, owner->AttackRange())) {
                const glm::vec3 from = owner->LastTransformPosition + up;
                const glm::vec3 to = enemy->LastTransformPosition + up;
                const float distance = glm::distance(from, to);
                engine::RaycastHit hit;
                // Start and end are raised by 1.5 so that the sweep does not run along the ground.
                // Two units on the same spot count as clear before the division by distance is
                // reached.
                if (distance < 1e-6f || !engine::Physics::SphereCast(from, 0.5f, (to - from) / distance, hit, distance, CanHitMask)) {
                    chosen = enemy;
                    break;
                }
            }
            SetTarget(chosen);
        }
    }
    // Tested again because the search above may have found a live target. Without one, a queued
    // weapon attack is dropped so that it does not wait for a later enemy.
    if (Dead(Target())) {
        if (IsWeaponAttack(owner->QueuedAbility.get())) owner->QueuedAbility = nullptr;
        if (offOrAtEnd()) FindClosestEnemyInRange(false);
        return;
    }
    const UnitState state = CurrentUnitState();
    // The weapon attack is removed from the queue and this update ends; the next one goes on with
    // the attack or the approach.
    if ((state == UnitState::Moving || state == UnitState::Casting) && IsWeaponAttack(owner->QueuedAbility.get())) {
        owner->QueuedAbility = nullptr;
        return;
    }
    // A unit that neither moves nor casts gets its default ability queued, so the attack on a live
    // target starts without further input.
    if (state != UnitState::Moving && state != UnitState::Casting && !owner->QueuedAbility) {
        owner->QueuedAbility = owner->DefaultAbility;
    }
    Unit* target = Target();
    // Holding the attack outside click-to-move fires regardless of reach and sight. The tap point
    // is pulled to the unit itself, so no old destination is left to walk to.
    if (HoldingOutsideClickToMove() || (InAttackReach(target) && CanSeeTarget(target))) {
        Attack();
        if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(transform()->position());
    } else {
        SetUnitState(UnitState::Moving);
        // The agent may have been switched off while standing or attacking, so it is enabled
        // together with its path search before the tap point leads it to the target.
        SetAgentEnabled(true);
        SetAgentCanSearch(true);
        if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(target->transform()->position());
    }
}

}  // namespace Valdrenn
