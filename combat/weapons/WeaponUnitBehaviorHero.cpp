/*
 * Layers the rules of the hero and of the gun enemy over the shared gun behaviour. StartWave
 * chooses where the hero walks and remembers the wave's ally; UpdateBehaviour then steers the
 * agent, picks automatic or manual combat and, in waves with an ally, tries to open the
 * conversation. A coroutine started by StartWave keeps the direction marker current and ends once
 * the wave serial changes. The hero's state changes first pass an override that deals with cameras
 * and running casts, then go on to the base machine.
 */
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponUnitBehaviorHelpers.h"

#include "abilities/UnitAbility.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleQueries.h"
#include "app/gamedata/settings/GameJoystickSettings.h"
#include "app/gamedata/settings/GameMovementSettings.h"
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
    // The move target follows the combat target. When the target is lost, the first enemy in the
    // team manager's list takes over, then the wave's own target; with neither, the old move
    // target stays.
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
        } else if (engine::Transform* waveTarget = BattleQueries::CurrentWaveMoveTarget()) {
            SetMoveTarget(waveTarget);
        }
    });
}

InteractableAlly* HeroBehavior::CurrentInteractableAlly() const { return _interactableAlly.get(); }

void HeroBehavior::StartWave(WaveTypes waveType)
{
    WeaponUnitBehavior::StartWave(waveType);
    SetAgentEnabled(false);
    // Whatever state the last wave ended in, the agent starts this one enabled; Casting, Reload
    // and Interacting can have switched it off.
    SetAgentEnabled(true);
    engine::Transform* waveTarget = BattleQueries::CurrentWaveMoveTarget();
    // The wave's own target is the fallback: an ally or a first enemy replaces it below only when
    // there is one.
    engine::Transform* target = waveTarget;
    switch (waveType) {
    case WaveTypes::Start:
    case WaveTypes::Event:
    case WaveTypes::Conversation:
        _interactableAlly = engine::Ref<InteractableAlly>(BattleQueries::CurrentInteractableAlly());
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
    // Kept apart from the move target because Idle clears that one; the marker routine falls back
    // on this.
    CurrentWaveMoveTarget = engine::Ref<engine::Transform>(target);
    if (!BattleQueries::AutoBattleActive()) {
        // The previous wave's routine is stopped first, so that two of them never draw markers
        // side by side.
        if (_movementDirection) engine::Routines::Stop(_movementDirection);
        _movementDirection = CombatRoutineHost(this)->StartCoroutine(UpdateMovementDirection(BattleQueries::CurrentWaveSerial(), waveType));
    }
    AgentSearchPath();
}

// Redraws the marker until the wave, the game, the behaviour or the hero is gone. It ends at once
// for a unit the player does not control.
engine::Routine HeroBehavior::UpdateMovementDirection(std::int64_t waveSerial, WaveTypes waveType)
{
    // The object can be destroyed while the routine waits, so the loop goes through these
    // references and tests them after each wait instead of using the raw this pointer.
    const engine::Ref<HeroBehavior> self(this);
    const Unit* start = Owner.get();
    if (start == nullptr || !start->PlayerControlled) {
        co_return;
    }
    const engine::Ref<Unit> hero(Owner.get());
    while (self && hero && BattleQueries::IsInGame() && BattleQueries::CurrentWaveSerial() == waveSerial) {
        HeroBehavior* behavior = self.get();
        const Unit* owner = hero.get();
        if (owner->AutoCast()) {
            GameHelper::ClearDirectionParticles();
        } else {
            engine::Transform* goal = behavior->MoveTarget();
            if (goal == nullptr) {
                // Without a move target the marker points at the target stored when the wave
                // started. If that one carries a dead unit, the wave is asked for its present
                // target, which is stored for the next passes.
                goal = behavior->CurrentWaveMoveTarget.get();
                const Unit* carried = goal != nullptr ? goal->gameObject()->GetComponent<Unit>() : nullptr;
                if (carried != nullptr && !carried->IsAlive()) {
                    goal = BattleQueries::CurrentWaveMoveTarget();
                    behavior->CurrentWaveMoveTarget = engine::Ref<engine::Transform>(goal);
                }
            }
            if (goal == nullptr) {
                GameHelper::ClearDirectionParticles();
            } else if (waveType == WaveTypes::Enemies || waveType == WaveTypes::Boss || waveType == WaveTypes::Arena ||
                       waveType == WaveTypes::Horde) {
                // In these fights the marker is hidden near the goal: with a range of 10, a goal 8
                // away clears it and one 12 away draws it. Trial waves show none, and the
                // remaining kinds draw it at any distance.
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

// Order matters here: the base step runs first, then manual steering, then combat, and the
// conversation last, so its move target overrides what combat has set.
void HeroBehavior::UpdateBehaviour()
{
    UnitBehavior::UpdateBehaviour();
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    // In manual movement the agent heads for the tap point, which is copied again on each call.
    // Code that wants the hero to stand still must therefore move the tap transform too.
    if (!owner->AutoMove()) {
        if (const engine::Transform* tap = TapMovementTransform.get()) SetAgentDestination(tap->position());
    }
    const std::optional<WaveTypes> waveType = BattleQueries::CurrentWaveType();
    // No wave, or a wave without a kind (negative): the hero waits.
    if (!waveType || static_cast<std::int32_t>(*waveType) < 0 || !owner->CanCastSkills) {
        // A hero whose CanCastSkills is off is held in Idle as well, and the return skips both
        // combat and conversation.
        SetUnitState(UnitState::Idle);
        return;
    }
    UpdateCombatBehavior();
    if (*waveType == WaveTypes::Event) {
        const InteractableAlly* ally = _interactableAlly.get();
        if (ally != nullptr && !ally->IsInteracting && !ally->HasInteractedWith) UpdateConversationBehavior();
    } else if (*waveType == WaveTypes::Conversation) {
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
    // Set again on each call, because Idle clears the move target and a change of combat target
    // redirects it.
    SetMoveTarget(ally->transform());
    const auto& data = ally->UnitData();
    // Without unit data the distance is 0, and the strict comparison below can then never start
    // the interaction. With an InteractionDistance of 3, it starts at 2.9 but not at exactly 3.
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
    // For the hero, automatic movement follows automatic casting: switching one switches both.
    owner->SetAutoMove(autoCast);
    if (!autoCast) {
        // Back in manual control, the tap point is put under the hero; otherwise he would walk off
        // to the last place tapped.
        if (engine::Transform* tap = TapMovementTransform.get()) tap->SetPosition(transform()->position());
    }
}

void HeroBehavior::UpdateAutoMove(bool autoMove)
{
    WeaponUnitBehavior::UpdateAutoMove(autoMove);
    // Path searching is allowed only while a pathfinding graph is active, even when automatic
    // movement is on.
    SetAgentCanSearch(autoMove && engine::AstarPath::active() != nullptr);
    if (autoMove) SetMoveTarget(MoveTarget());
}

// The base's refusals are repeated up front because the steps below act before the base is called.
// Without them, a refused change could still switch the camera or cut a cast.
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
    // Goes to None first. The base call at the end then records Spawning, whose own step requests
    // None again, so the hero comes out in None.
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
                // The owner is skipped by pointer, so a list that still holds the falling hero
                // does not count him as a survivor. Members who cannot be targeted do not count
                // either.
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
            // The ability's talent decides whether a move may cut the cast.
            const auto& talent = active->TalentAction();
            // A cast may be cut when it has no talent, when its talent is interruptible, or when
            // it is already ending.
            bool stop = talent == nullptr || !talent->NonInterruptable || active->IsEnding();
            // In direct control a held attack, or a talent with the skip flag, keeps the cast
            // going even if it could be cut. Example: an interruptible shot with the button held
            // goes on while the joystick moves the hero, but in ClickToMove the same move stops
            // it.
            if (stop && ((talent != nullptr && talent->SkipNonInterruptibleDirectMovement) || IsHoldingDefaultAttack()) &&
                CurrentManualMoveMode != ManualMoveMode::ClickToMove) {
                stop = false;
            }
            if (stop) owner->StopAbility(true, true);
        }
    }
    // Comes last on purpose: UpdateMovement reads the active ability to choose between strafing
    // and walking, so a cast that must stop has to be stopped before this.
    WeaponUnitBehavior::SetUnitState(state);
}

// ------------------------------------------------------------ gun enemies

void EnemyPistolBehavior::Awake()
{
    // Read before the base call, so that only the first Awake subscribes to the damage event.
    const bool first = !DidAwake;
    WeaponUnitBehavior::Awake();
    Unit* owner = Owner.get();
    if (!first || owner == nullptr) {
        return;
    }
    _damageReaction = owner->PostReceiveDamageEvent.Subscribe([this](HitInfo hit) {
        Unit* attacker = hit.Attacker.get();
        const Unit* target = Target();
        // An attacker is taken on only when there is no target or the present one has low
        // priority; a normal target is kept however often others hit the unit.
        if (attacker != nullptr && (target == nullptr || target->LowPriorityTarget())) Aggro(attacker, true, false);
    });
}

void EnemyPistolBehavior::UpdateBehaviour()
{
    UnitBehavior::UpdateBehaviour();
    UpdateCombatBehaviorAuto();
}

void EnemyPistolBehavior::StartWave(WaveTypes waveType)
{
    WeaponUnitBehavior::StartWave(waveType);
    TeamManager* teams = TeamManager::Instance();
    const Unit* owner = Owner.get();
    // These are the enemies of this unit, so the list holds the opposing team. An empty list
    // clears the move target; unlike the hero, there is no fallback to the wave's target.
    const std::vector<Unit*> enemies = teams != nullptr && owner != nullptr ? teams->GetEnemies(owner) : std::vector<Unit*>{};
    SetMoveTarget(enemies.empty() ? nullptr : enemies.front()->transform());
}

}  // namespace Valdrenn
