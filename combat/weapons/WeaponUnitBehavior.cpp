#include "combat/weapons/WeaponUnitBehavior.h"

#include "abilities/UnitAbility.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameJoystickSettings.h"
#include "app/gamedata/settings/GameMovementSettings.h"
#include "combat/CombatRoutineHost.h"
#include "combat/CombatSeams.h"
#include "combat/CombatSettings.h"
#include "combat/behaviour/BehaviorSeams.h"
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

namespace {

constexpr float kRadToDeg = 57.29578f;

bool Dead(const Unit* unit) { return unit == nullptr || !unit->IsAlive(); }
bool Final(UnitState state) { return state == UnitState::Death || state == UnitState::Victory; }

IBehaviorBattle& Battle() { return VelkoCore::Seam<IBehaviorBattle>::Get(); }

bool KnownState(UnitState state)
{
    switch (state) {
    case UnitState::None:
    case UnitState::Idle:
    case UnitState::Moving:
    case UnitState::Blocking:
    case UnitState::Stunned:
    case UnitState::InternalCanAttack:
    case UnitState::Casting:
    case UnitState::InternalCanUpdate:
    case UnitState::Interacting:
    case UnitState::Reload:
    case UnitState::Spawning:
    case UnitState::Death:
    case UnitState::Victory: return true;
    }
    return false;
}

// The rotation about the vertical axis only (unchanged when it looks straight up or down).
glm::quat YawOnly(const glm::quat& rotation)
{
    glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    forward.y = 0;
    if (glm::dot(forward, forward) < 1e-12f) {
        return rotation;
    }
    return engine::Quaternion::LookRotation(glm::normalize(forward));
}

template <class T>
const T* RandomOf(const std::vector<T>& list)
{
    if (list.empty()) return nullptr;
    return &list[static_cast<std::size_t>(VelkoCore::SeedRandom::Default().Next(0, static_cast<int>(list.size())))];
}

bool IsWeaponAttack(const UnitAbility* ability) { return ability != nullptr && ability->IsDefaultWeaponAbility(); }

bool ActiveOrQueuedWeaponAttack(const Unit& owner)
{
    return IsWeaponAttack(owner.CurrentActiveAbility.get()) || IsWeaponAttack(owner.QueuedAbility.get());
}

void Lerp(const std::unique_ptr<AnimancerWeightLerpHelper>& lerp, float target, float duration)
{
    if (lerp) lerp->SetTargetWeight(target, duration);
}

}  // namespace

WeaponUnitBehavior::WeaponUnitBehavior() = default;
WeaponUnitBehavior::~WeaponUnitBehavior() = default;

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
        WeaponIK::SetTarget(_lookAtIk.get(), unit->AimTargetTransform.get());
    }
    ParkAimTarget();
    _targetChanged = OnTargetChangedEvent.Subscribe([this](Unit* target) { OnTargetChanged(target); });
    CreateIKHelpers();
}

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
    if (target == nullptr) {
        Lerp(LookatIkLerp, 0.0f, 0.25f);
        SetCastOrIdleOrMove(true);
        return;
    }
    WeaponIK::SetTarget(_lookAtIk.get(), target->UpperChestTransform.get());
    PlaceAimTargetAt(target);
    Lerp(LookatIkLerp, 1.0f, 1.0f);
}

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
    Awake();
    Unit* owner = Owner.get();
    if (owner != nullptr && owner->UnitData()) {
        std::map<ItemTypes, std::shared_ptr<ItemData>> items;
        for (const auto& [slot, item] : owner->UnitData()->DefaultEquippedItems) {
            if (item) items.emplace(slot, item->Clone());
        }
        owner->CharacterData->OverrideEquippedItems = std::move(items);
    }
    UnitBehavior::OnInstantiated();
}

void WeaponUnitBehavior::StartWave(std::int32_t waveType)
{
    UnitBehavior::StartWave(waveType);
    SetTarget(nullptr);
}

void WeaponUnitBehavior::WaveCompleted(std::int32_t waveType)
{
    UnitBehavior::WaveCompleted(waveType);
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
    return glm::distance(owner->LastTransformPosition, target->LastTransformPosition) <=
           owner->AttackRange() - owner->UnitStats.AttackSafeDistance;
}

bool WeaponUnitBehavior::HoldingOutsideClickToMove() const
{
    return IsHoldingDefaultAttack() && CurrentManualMoveMode != ManualMoveMode::ClickToMove;
}

void WeaponUnitBehavior::Attack()
{
    SetUnitState(UnitState::Casting);
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    const Unit* target = Target();
    if (unit != nullptr && target != nullptr) {
        if (engine::Transform* aim = unit->AimTargetTransform.get()) {
            // Once it has reached the chest it stays: a write would move the transform for nothing.
            const glm::vec3 from = aim->position();
            const glm::vec3 to = glm::mix(from, target->LastUpperChestTransformPosition, 0.5f);
            if (glm::dot(to - from, to - from) > 1e-8f) aim->SetPosition(to);
        }
    }
    CheckAngleBetweenTarget(false);
}

void WeaponUnitBehavior::CheckAngleBetweenTarget(bool forced)
{
    const Unit* target = Target();
    if (target == nullptr) {
        return;
    }
    const glm::vec3 forward = transform()->forward();
    const glm::vec3 to = target->LastTransformPosition - transform()->position();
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

engine::Routine WeaponUnitBehavior::SmoothRotateTowardsTarget(float duration)
{
    const Unit* target = Target();
    engine::Transform* own = transform();
    if (target == nullptr) {
        co_return;
    }
    const glm::vec3 look = target->LastTransformPosition - own->position();
    if (glm::dot(look, look) < 1e-12f) {
        co_return;
    }
    const glm::quat goal = engine::Quaternion::LookRotation(look);
    if (duration > 0) {
        float elapsed = 0;
        while (elapsed < duration) {
            own->SetRotation(YawOnly(engine::Quaternion::Slerp(own->rotation(), goal, elapsed / duration)));
            elapsed += engine::Time::deltaTime();
            co_yield engine::WaitForNextFrame{};
        }
    }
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
    if (Dead(Target())) {
        SetTarget(nullptr);
        // Nearest first: the closest visible enemy in range is the target.
        for (Unit* enemy : teams->GetEnemiesWithinRangeOrdered(owner, owner->LastTransformPosition, owner->AttackRange())) {
            if (!CanSeeTarget(enemy)) continue;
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
        Unit* first = enemies.empty() ? nullptr : enemies.front();
        engine::Transform* moveTarget = first != nullptr ? first->transform() : Battle().CurrentWaveMoveTarget();
        SetMoveTarget(moveTarget);
        const engine::AIPath* agent = Agent.get();
        const bool atEnd = agent == nullptr || agent->reachedEndOfPath();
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
        if (!owner->CurrentActiveAbility && (!InAttackReach(target) || !CanSeeTarget(target))) {
            SetUnitState(UnitState::Moving);
            SetMoveTarget(target->transform());
        } else {
            Attack();
        }
    }
    if (owner == Subsystem<IUnitBattleContext>().PlayerHero() && Battle().CurrentWaveHasCollectTarget()) {
        if (Target() != nullptr || !enemies.empty() || !teams->GetEnemies(owner).empty()) {
            return;
        }
        SetMoveTarget(Battle().CurrentWaveMoveTarget());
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
    const auto offOrAtEnd = [&] { return !AgentEnabled() || agent == nullptr || agent->reachedEndOfPath(); };
    if (Dead(Target())) {
        if (offOrAtEnd()) {
            const UnitAbility* queued = owner->QueuedAbility.get();
            if (queued != nullptr && !queued->IsDefaultWeaponAbility() &&
                (engine::Time::time() < BehaviorCasting().CanCastTime(*queued) || !BehaviorCasting().HasEnoughEnergy(*queued))) {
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
        if ((EnableAutoAim || owner->AutoCast()) && Target() != nullptr && !Target()->IsAlive() && teams != nullptr) {
            Unit* chosen = nullptr;
            const glm::vec3 up(0.0f, 1.5f, 0.0f);
            for (Unit* enemy : teams->GetEnemiesWithinRange(owner, owner->LastTransformPosition, owner->AttackRange())) {
                const glm::vec3 from = owner->LastTransformPosition + up;
                const glm::vec3 to = enemy->LastTransformPosition + up;
                const float distance = glm::distance(from, to);
                engine::RaycastHit hit;
                if (distance < 1e-6f || !engine::Physics::SphereCast(from, 0.5f, (to - from) / distance, hit, distance, CanHitMask)) {
                    chosen = enemy;
                    break;
                }
            }
            SetTarget(chosen);
        }
    }
    if (Dead(Target())) {
        if (IsWeaponAttack(owner->QueuedAbility.get())) owner->QueuedAbility = nullptr;
        if (offOrAtEnd()) FindClosestEnemyInRange(false);
        return;
    }
    const UnitState state = CurrentUnitState();
    if ((state == UnitState::Moving || state == UnitState::Casting) && IsWeaponAttack(owner->QueuedAbility.get())) {
        owner->QueuedAbility = nullptr;
        return;
    }
    if (state != UnitState::Moving && state != UnitState::Casting && !owner->QueuedAbility) {
        owner->QueuedAbility = owner->DefaultAbility;
    }
    Unit* target = Target();
    if (HoldingOutsideClickToMove() || (InAttackReach(target) && CanSeeTarget(target))) {
        Attack();
        if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(transform()->position());
    } else {
        SetUnitState(UnitState::Moving);
        SetAgentEnabled(true);
        SetAgentCanSearch(true);
        if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(target->transform()->position());
    }
}

// ------------------------------------------------------------ state machine

void WeaponUnitBehavior::SetUnitState(UnitState state)
{
    const UnitState current = CurrentUnitState();
    if (state == current || Final(current)) {
        return;
    }
    if (IsStunned && state != UnitState::Death) {
        return;
    }
    ApplyUnitState(state);
}

void WeaponUnitBehavior::PlayIdle()
{
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    if (unit != nullptr) unit->PlayAnimation(unit->IdleClip, false, 1.0f, true, 0, 0.25f);
}

void WeaponUnitBehavior::ApplyUnitState(UnitState state)
{
    if (!KnownState(state)) {
        // Not a state of this machine: logged, and the unit keeps its state.
        ReportUnsupportedState(state, "WeaponUnitBehavior");
        return;
    }
    RecordUnitState(state);
    Unit* owner = Owner.get();
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    engine::Transform* own = transform();
    switch (state) {
    case UnitState::None:
    case UnitState::Blocking:
    case UnitState::InternalCanAttack:
    case UnitState::InternalCanUpdate: break;
    case UnitState::Idle:
        PlayIdle();
        if (!HoldingOutsideClickToMove()) {
            Lerp(AimMixerLerp, 0.0f, AimLerpTimeToMove);
            Lerp(AimIkLerp, 0.0f, AimLerpTimeToMove);
        }
        SetMoveTarget(nullptr);
        if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(own->position());
        SetAgentDestination(own->position());
        if (unit != nullptr) WeaponIK::SetTarget(_lookAtIk.get(), unit->AimTargetTransform.get());
        if (owner != nullptr && HoldingOutsideClickToMove() && !owner->AutoMove()) {
            Lerp(LookatIkLerp, 1.0f, 0.25f);
            SetUnitState(UnitState::Casting);
        }
        break;
    case UnitState::Moving:
        if (owner != nullptr) {
            if (!owner->AutoCast() && Target() != nullptr && !Target()->IsAlive()) {
                if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(own->position());
            }
            if (owner->AutoMove()) {
                SetAgentEnabled(true);
                AgentSearchPath();
            }
        }
        UpdateMovement();
        break;
    case UnitState::Stunned:
        if (unit != nullptr && unit->StunnedClip) {
            unit->PlayAnimation(unit->StunnedClip, false, 1.0f, true, 0, 0.25f);
            unit->SetAnimationTimeNormalized(static_cast<float>(VelkoCore::SeedRandom::Default().NextDouble()));
        }
        break;
    case UnitState::Casting: {
        const UnitAbility* active = owner != nullptr ? owner->CurrentActiveAbility.get() : nullptr;
        if (IsWeaponAttack(active)) {
            if (!IsHoldingDefaultAttack() || CurrentManualMoveMode == ManualMoveMode::ClickToMove) {
                CheckAngleBetweenTarget(true);
            }
            Lerp(AimIkLerp, 1.0f, AimLerpTimeToCast);
            Lerp(AimMixerLerp, 1.0f, AimLerpTimeToCast);
            break;
        }
        if (HoldingOutsideClickToMove()) {
            break;
        }
        bool walk = false;
        if (CurrentManualMoveMode == ManualMoveMode::ClickToMove && owner != nullptr) {
            UnitAbility* queued = owner->QueuedAbility.get();
            const Unit* target = Target();
            walk = queued != nullptr && BehaviorCasting().RequireTarget(*queued) && !Dead(target) && !InAttackReach(target) &&
                   !queued->CheckLineOfSight();
        }
        if (walk) {
            SetUnitState(UnitState::Moving);
        } else {
            PlayIdle();
            SetAgentEnabled(false);
            SetAgentMovementSpeed(0);
        }
        if (const Unit* target = Target()) {
            WeaponIK::SetTarget(_lookAtIk.get(), target->UpperChestTransform.get());
            PlaceAimTargetAt(target);
            Lerp(LookatIkLerp, 1.0f, 1.0f);
        } else {
            Lerp(LookatIkLerp, 0.0f, 0.25f);
        }
        break;
    }
    case UnitState::Interacting:
        PlayIdle();
        SetAgentEnabled(false);
        SetAgentMovementSpeed(0);
        SetMoveTarget(nullptr);
        if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(own->position());
        SetAgentDestination(own->position());
        break;
    case UnitState::Reload:
        PlayIdle();
        SetAgentEnabled(false);
        SetAgentMovementSpeed(0);
        break;
    case UnitState::Spawning: SetUnitState(UnitState::None); break;
    case UnitState::Victory:
        SetAgentEnabled(false);
        if (unit != nullptr) {
            if (const auto* clip = RandomOf(unit->VictoryDancesClips)) unit->PlayAnimation(*clip, false, 1.0f, true, 0, 0.25f);
        }
        break;
    case UnitState::Death: EnterDeath(); break;
    }
}

void WeaponUnitBehavior::EnterDeath()
{
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    if (unit != nullptr && !unit->DeathClips.empty()) {
        std::shared_ptr<engine::AnimancerState> state =
            unit->PlayAnimation(*RandomOf(unit->DeathClips), false, 1.0f, true, 0, 0.25f);
        SetAgentEnabled(false);
        SetAgentCanSearch(false);
        for (auto* lerp : {&AimIkLerp, &AimMixerLerp, &LimbIkLerp, &LookatIkLerp}) Lerp(*lerp, 0.0f, 0.1f);
        if (engine::AnimancerComponent* mixer = unit->Animancer.get()) {
            mixer->Layers(WeaponUnit::AimIdleLayer).StartFade(0.01f, 0.1f);
            mixer->Layers(WeaponUnit::AimMixerLayer).StartFade(0.01f, 0.1f);
        }
        CombatRoutineHost(this)->StartCoroutine(DelayRelease(std::move(state)));
        return;
    }
    const Unit* owner = Owner.get();
    if (owner != nullptr && owner->AutoReleaseOnDeath) {
        ReleaseOwnerToPool();
    }
}

void WeaponUnitBehavior::UpdateMovement()
{
    Unit* owner = Owner.get();
    Valdrenn::WeaponUnit* unit = WeaponUnit();
    if (owner == nullptr) {
        return;
    }
    const bool strafing = !owner->AutoMove() && CurrentManualMoveMode != ManualMoveMode::ClickToMove &&
                          (IsHoldingDefaultAttack() || ActiveOrQueuedWeaponAttack(*owner));
    const float speed = owner->UnitStats.MovementSpeed;
    if (strafing) {
        if (unit != nullptr && unit->AimMoveClips.size() == 5) {
            const glm::vec3 m = MoveInputDirection;
            const float clipSpeed = speed * unit->MoveClipSpeedFactor;
            const auto play = [&](std::size_t index, float cap) {
                unit->AnimancerUnit::PlayAnimation(unit->AimMoveClips[index], false, clipSpeed, true, unit->MoveMask, 0, 0.25f);
                SetAgentMovementSpeed(std::clamp(speed, 0.0f, std::max(cap, 0.0f)));
            };
            if (glm::dot(m, m) < 1e-10f) {
                unit->AnimancerUnit::PlayAnimation(unit->AimMoveClips[0], false, clipSpeed, true, unit->MoveMask, 0, 0.25f);
                SetAgentMovementSpeed(0);
            } else {
                const GameJoystickSettings& joystick = JoystickSettings();
                const float forward = glm::dot(transform()->forward(), m);
                if (forward >= 0.7f) {
                    play(4, joystick.JoystickHeroMaxWalkSpeedFront);
                } else if (forward <= -0.7f) {
                    play(1, joystick.JoystickHeroMaxWalkSpeedBack);
                }
                // The side test runs after the forward test: when both hold, the side wins.
                const float side = glm::dot(transform()->right(), m);
                if (side >= 0.7f) {
                    play(3, joystick.JoystickHeroMaxWalkSpeedLeft);
                } else if (side <= -0.7f) {
                    play(2, joystick.JoystickHeroMaxWalkSpeedRight);
                }
            }
        }
        Lerp(LookatIkLerp, 1.0f, 0.25f);
        SetUnitState(UnitState::Casting);
        return;
    }
    if (unit != nullptr) {
        if (engine::AnimancerComponent* mixer = unit->Animancer.get()) {
            mixer->Layers(WeaponUnit::AimIdleLayer).SetWeight(unit->EnabledLayer1Weight);
        }
        ParkAimTarget();
        WeaponIK::SetTarget(_lookAtIk.get(), unit->AimTargetTransform.get());
    }
    Lerp(AimMixerLerp, 0.0f, AimLerpTimeToMove);
    Lerp(AimIkLerp, 0.0f, AimLerpTimeToMove);
    if (IsRotating()) {
        engine::Routines::Stop(_rotateCoroutine);
        _rotateCoroutine = {};
    }
    SetAgentMovementSpeed(speed);
    if (unit != nullptr) unit->PlayAnimation(unit->MoveClip, false, speed * unit->MoveClipSpeedFactor, true, 0, 0.25f);
}

// ------------------------------------------------------------ frame update

void WeaponUnitBehavior::Update()
{
    const Valdrenn::WeaponUnit* unit = WeaponUnit();
    if (!_aimIk || unit == nullptr || !unit->AimMixer) {
        return;
    }
    for (auto* lerp : {&AimIkLerp, &AimMixerLerp, &LimbIkLerp, &LookatIkLerp}) {
        if (*lerp) (*lerp)->UpdateWeights();
    }
    const GameMovementSettings& movement = MovementSettings();
    const float dt = engine::Time::deltaTime();
    const auto fall = [&] {
        CurrentTimeInMovingState = std::max(0.0f, CurrentTimeInMovingState - movement.DownTimeInMovingSpeed * dt);
    };
    switch (CurrentUnitState()) {
    case UnitState::Casting: {
        fall();
        const Unit* target = Target();
        const Unit* owner = Owner.get();
        if (target != nullptr && owner != nullptr && ActiveOrQueuedWeaponAttack(*owner) &&
            (!IsFacingTarget(target, 0.95f) || !IsTargetInAttackAngle(target, 0))) {
            engine::Transform* own = transform();
            const glm::vec3 to = target->LastTransformPosition - owner->LastTransformPosition;
            if (glm::dot(to, to) > 1e-12f) {
                const glm::vec3 current = own->forward();
                const glm::vec3 forward = engine::Vector3::RotateTowards(current, glm::normalize(to),
                                                                         JoystickSettings().JoystickHeroRotationSpeed * dt, 0.0f);
                // No turn this frame (a turn speed of 0, or already there): the transform is left alone.
                if (glm::dot(forward, forward) > 1e-12f && glm::dot(forward - current, forward - current) > 1e-12f) {
                    own->SetRotation(YawOnly(engine::Quaternion::LookRotation(forward)));
                }
            }
        }
        break;
    }
    case UnitState::Moving:
        if (CurrentTimeInMovingState < movement.MaxTimeInMovingState) {
            CurrentTimeInMovingState += movement.UpTimeInMovingSpeed * dt;
            if (engine::AIPath* agent = Agent.get()) {
                const auto& curve = JoystickSettings().JoystickWalkToRunCurve;
                const float c = std::clamp(curve ? curve->Evaluate(CurrentTimeInMovingState) : 1.0f, 0.0f, 1.0f);
                const float s = AgentTargetMovementSpeed;
                const float l = movement.AgentMovementSpeedLerpFactor;
                agent->maxSpeed = s * l + (s - s * l) * c;
            }
        }
        break;
    default: fall(); break;
    }
}

// ------------------------------------------------------------ hero

void HeroBehavior::Awake()
{
    if (DidAwake) {
        return;
    }
    if (!TapMovementTransform) {
        TapMovementTransform = engine::Ref<engine::Transform>(engine::GameObject::Create("TapHeroTransform")->transform());
    }
    WeaponUnitBehavior::Awake();
    _heroTargetChanged = OnTargetChangedEvent.Subscribe([this](Unit* target) {
        if (target != nullptr) {
            SetMoveTarget(target->transform());
            return;
        }
        TeamManager* teams = TeamManager::Instance();
        const Unit* owner = Owner.get();
        const std::vector<Unit*> enemies = teams != nullptr && owner != nullptr ? teams->GetEnemies(owner) : std::vector<Unit*>{};
        if (!enemies.empty()) {
            SetMoveTarget(enemies.front()->transform());
        } else if (engine::Transform* waveTarget = Battle().CurrentWaveMoveTarget()) {
            SetMoveTarget(waveTarget);
        }
    });
}

InteractableAlly* HeroBehavior::CurrentInteractableAlly() const { return _interactableAlly.get(); }

void HeroBehavior::StartWave(std::int32_t waveType)
{
    WeaponUnitBehavior::StartWave(waveType);
    SetAgentEnabled(false);
    SetAgentEnabled(true);
    IBehaviorBattle& battle = Battle();
    engine::Transform* waveTarget = battle.CurrentWaveMoveTarget();
    engine::Transform* target = waveTarget;
    switch (waveType) {
    case WaveTypes::Start:
    case WaveTypes::Event:
    case WaveTypes::Conversation:
        _interactableAlly = engine::Ref<InteractableAlly>(battle.CurrentInteractableAlly());
        if (InteractableAlly* ally = _interactableAlly.get()) target = ally->transform();
        break;
    case WaveTypes::Enemies:
    case WaveTypes::Boss:
    case WaveTypes::Arena:
    case WaveTypes::Horde:
    case WaveTypes::Trial: {
        TeamManager* teams = TeamManager::Instance();
        const Unit* owner = Owner.get();
        if (teams != nullptr && owner != nullptr) {
            const std::vector<Unit*> enemies = teams->GetEnemies(owner);
            if (!enemies.empty()) target = enemies.front()->transform();
        }
        break;
    }
    default: break;  // Empty, Finish and the open Octopus wave walk to the wave's target
    }
    SetMoveTarget(target);
    CurrentWaveMoveTarget = engine::Ref<engine::Transform>(target);
    if (!battle.AutoBattleActive()) {
        if (_movementDirection) engine::Routines::Stop(_movementDirection);
        _movementDirection = CombatRoutineHost(this)->StartCoroutine(UpdateMovementDirection(battle.CurrentWaveSerial(), waveType));
    }
    AgentSearchPath();
}

engine::Routine HeroBehavior::UpdateMovementDirection(std::int64_t waveSerial, std::int32_t waveType)
{
    const engine::Ref<HeroBehavior> self(this);
    const Unit* start = Owner.get();
    if (start == nullptr || !start->PlayerControlled) {
        co_return;
    }
    const engine::Ref<Unit> hero(Owner.get());
    IBehaviorBattle& battle = Battle();
    while (self && hero && battle.IsInGame() && battle.CurrentWaveSerial() == waveSerial) {
        HeroBehavior* behavior = self.get();
        const Unit* owner = hero.get();
        if (owner->AutoCast()) {
            GameHelper::ClearDirectionParticles();
        } else {
            engine::Transform* goal = behavior->MoveTarget();
            if (goal == nullptr) {
                goal = behavior->CurrentWaveMoveTarget.get();
                const Unit* carried = goal != nullptr ? goal->gameObject()->GetComponent<Unit>() : nullptr;
                if (carried != nullptr && !carried->IsAlive()) {
                    goal = battle.CurrentWaveMoveTarget();
                    behavior->CurrentWaveMoveTarget = engine::Ref<engine::Transform>(goal);
                }
            }
            if (goal == nullptr) {
                GameHelper::ClearDirectionParticles();
            } else if (waveType == WaveTypes::Enemies || waveType == WaveTypes::Boss || waveType == WaveTypes::Arena ||
                       waveType == WaveTypes::Horde) {
                if (glm::distance(owner->LastTransformPosition, goal->position()) <
                    MovementSettings().DrawDirectionParticleEnemyRange) {
                    GameHelper::ClearDirectionParticles();
                } else {
                    GameHelper::DrawDirectionParticle(owner->LastTransformPosition, goal->position());
                }
            } else if (waveType == WaveTypes::Trial) {
                GameHelper::ClearDirectionParticles();
            } else {
                GameHelper::DrawDirectionParticle(owner->LastTransformPosition, goal->position());
            }
        }
        const float rate = MovementSettings().DrawDirectionParticleUpdateRate;
        // A rate that is not a positive number waits one frame, never spins.
        if (std::isfinite(rate) && rate > 0) {
            co_yield engine::WaitForSeconds{rate};
        } else {
            co_yield engine::WaitForNextFrame{};
        }
    }
    GameHelper::ClearDirectionParticles();
}

void HeroBehavior::UpdateCombatBehavior()
{
    const Unit* owner = Owner.get();
    if (owner != nullptr && owner->AutoCast()) {
        UpdateCombatBehaviorAuto();
    } else {
        UpdateCombatBehaviorManual();
    }
}

void HeroBehavior::UpdateBehaviour()
{
    UnitBehavior::UpdateBehaviour();
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    if (!owner->AutoMove()) {
        if (const engine::Transform* tap = TapMovementTransform.get()) SetAgentDestination(tap->position());
    }
    const std::int32_t waveType = Battle().CurrentWaveType();
    if (waveType < 0 || !owner->CanCastSkills) {
        SetUnitState(UnitState::Idle);
        return;
    }
    UpdateCombatBehavior();
    if (waveType == WaveTypes::Event) {
        const InteractableAlly* ally = _interactableAlly.get();
        if (ally != nullptr && !ally->IsInteracting && !ally->HasInteractedWith) UpdateConversationBehavior();
    } else if (waveType == WaveTypes::Conversation) {
        UpdateConversationBehavior();
    }
}

void HeroBehavior::UpdateConversationBehavior()
{
    InteractableAlly* ally = _interactableAlly.get();
    Unit* owner = Owner.get();
    if (ally == nullptr || owner == nullptr || ally->IsInteracting || ally->HasInteractedWith) {
        return;
    }
    SetMoveTarget(ally->transform());
    const auto& data = ally->UnitData();
    const float distance = data ? static_cast<float>(data->InteractionDistance) : 0.0f;
    if (glm::distance(owner->LastTransformPosition, ally->LastTransformPosition) < distance) {
        ally->StartInteraction(owner);
    }
}

void HeroBehavior::UpdateAutoCast(bool autoCast)
{
    WeaponUnitBehavior::UpdateAutoCast(autoCast);
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    owner->SetAutoMove(autoCast);
    if (!autoCast) {
        if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(transform()->position());
    }
}

void HeroBehavior::UpdateAutoMove(bool autoMove)
{
    WeaponUnitBehavior::UpdateAutoMove(autoMove);
    SetAgentCanSearch(autoMove && engine::AstarPath::active() != nullptr);
    if (autoMove) SetMoveTarget(MoveTarget());
}

void HeroBehavior::SetUnitState(UnitState state)
{
    const UnitState current = CurrentUnitState();
    if (state == current || Final(current) || (IsStunned && state != UnitState::Death)) {
        return;
    }
    Unit* owner = Owner.get();
    Hero* hero = dynamic_cast<Hero*>(owner);
    if (current == UnitState::Interacting && hero != nullptr) {
        hero->SwitchCamera(true);
    }
    if (state == UnitState::Interacting && hero != nullptr) {
        hero->SwitchCamera(false);
    }
    if (state == UnitState::Spawning) {
        WeaponUnitBehavior::SetUnitState(UnitState::None);
    }
    if (state == UnitState::Death && hero != nullptr) {
        // The last of the player team to fall: the camera slowly zooms in;
        // otherwise the dead hero's camera gives way to the others'.
        bool teamAlive = false;
        if (const auto& team = TeamManager::Instance() ? TeamManager::Instance()->PlayerTeam() : nullptr) {
            for (const auto& member : team->AliveUnits) {
                const Unit* unit = member.get();
                if (unit != nullptr && unit != owner && unit->IsAlive() && unit->IsTargetable()) teamAlive = true;
            }
        }
        if (engine::VirtualCamera* camera = hero->UnitCameraThirdPerson.get()) {
            if (!teamAlive) {
                hero->SetCameraFOV(10, 3);
            } else {
                camera->SetPriority(0);
            }
        }
    }
    if (state == UnitState::Moving && owner != nullptr) {
        if (UnitAbility* active = owner->CurrentActiveAbility.get()) {
            bool stop = !BehaviorCasting().NonInterruptable(*active) || active->IsEnding();
            if (stop && (BehaviorCasting().SkipNonInterruptibleDirectMovement(*active) || IsHoldingDefaultAttack()) &&
                CurrentManualMoveMode != ManualMoveMode::ClickToMove) {
                stop = false;
            }
            if (stop) owner->StopAbility(true, true);
        }
    }
    WeaponUnitBehavior::SetUnitState(state);
}

// ------------------------------------------------------------ gun enemies

void EnemyPistolBehavior::Awake()
{
    const bool first = !DidAwake;
    WeaponUnitBehavior::Awake();
    Unit* owner = Owner.get();
    if (!first || owner == nullptr) {
        return;
    }
    _damageReaction = owner->PostReceiveDamageEvent.Subscribe([this](HitInfo hit) {
        Unit* attacker = hit.Attacker.get();
        const Unit* target = Target();
        if (attacker != nullptr && (target == nullptr || target->LowPriorityTarget())) Aggro(attacker, true, false);
    });
}

void EnemyPistolBehavior::UpdateBehaviour()
{
    UnitBehavior::UpdateBehaviour();
    UpdateCombatBehaviorAuto();
}

void EnemyPistolBehavior::StartWave(std::int32_t waveType)
{
    WeaponUnitBehavior::StartWave(waveType);
    TeamManager* teams = TeamManager::Instance();
    const Unit* owner = Owner.get();
    const std::vector<Unit*> enemies = teams != nullptr && owner != nullptr ? teams->GetEnemies(owner) : std::vector<Unit*>{};
    SetMoveTarget(enemies.empty() ? nullptr : enemies.front()->transform());
}

}  // namespace Valdrenn
