/*
 * Runs a unit's decisions from its first spawn through death and respawn. UpdateBehaviour looks
 * for a new enemy once the target is gone, hands over to UpdateCastAbility while the state allows
 * casting, then reports abilities whose cooldown has ended. The target, the unit state and the
 * owner's QueuedAbility are the state these steps share, and most methods read them afresh because
 * events and casts can change them. Awake has to run first: it fills Owner and Agent, and without
 * them most methods quietly do nothing. Beside the frame decisions, a routine started by Respawn
 * and stopped by OnDeath executes the scripted behaviour states one after another.
 */
#include "combat/behaviour/UnitBehavior.h"

#include "abilities/TalentAction.h"
#include "abilities/UnitAbility.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "battle/BattleQueries.h"
#include "battle/LevelManager.h"
#include "app/gamedata/settings/GameMovementSettings.h"
#include "combat/CombatSettings.h"
#include "combat/behaviour/BehaviorState.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/units/Unit.h"
#include "combat/weapons/WeaponUnit.h"
#include "framework/GameObjectExtensions.h"
#include "framework/SeedRandom.h"
#include "framework/Seam.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AIPath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/serializer/TypeInfo.h"
#include "ui/audio/MusicManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// Seconds between unforced target searches: after a search at 10.0 the next one runs at 10.2 or
// later.
constexpr float kTargetSearchInterval = 0.2f;

// A missing unit counts as dead, so one test covers both a cleared target and a killed one.
bool Dead(const Unit* unit) { return unit == nullptr || !unit->IsAlive(); }

// Lowers the battle's count of playing aggro sounds once, when the last copy
// of the sound's end callback goes: after the sound has ended, or when the
// music manager drops it (clip not loaded, every source busy, manager gone),
// so a dropped sound never keeps its place in the limit.
struct AggroSoundSlot {
    AggroSoundSlot() = default;
    // Not copyable, because each destruction lowers the count and a copy would lower it twice for
    // one sound. Callbacks share one slot through a shared_ptr instead.
    AggroSoundSlot(const AggroSoundSlot&) = delete;
    AggroSoundSlot& operator=(const AggroSoundSlot&) = delete;
    ~AggroSoundSlot()
    {
        // Looked up again here, since the slot can outlive the level manager that was counted on
        // when the sound started.
        if (LevelManager* levels = LevelManager::Instance()) {
            levels->CurrentAggroSounds = std::max(0, levels->CurrentAggroSounds - 1);
        }
    }
};

// Plays one sound of the unit kind's aggro table, when the battle's count of
// playing aggro sounds is below the level record's MaximumAggroSounds.
void PlayAggroSound(const Unit& unit)
{
    const auto& data = unit.UnitData();
    LevelManager* levels = LevelManager::Instance();
    MusicManager* music = MusicManager::Instance();
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const auto levelData = manager != nullptr ? manager->LevelManager() : nullptr;
    // The limit is tested before anything is drawn from the shared random generator, so a refused
    // sound consumes no random number.
    if (!data || !data->AggroSounds || levels == nullptr || music == nullptr || !levelData ||
        levels->CurrentAggroSounds >= levelData->MaximumAggroSounds) {
        return;
    }
    VelkoCore::SeedRandom& random = VelkoCore::SeedRandom::Default();
    const AggroSoundEntry entry = data->AggroSounds->GetNormalizedItemAs(random.NextDouble());
    if (!entry.Key.IsValid(true)) {
        return;
    }
    // The two delay bounds may be stored in either order: (3, 1) gives a delay drawn between 1 and
    // 3. Equal bounds give that fixed delay without a draw.
    const float low = std::min(entry.Value.x, entry.Value.y);
    const float high = std::max(entry.Value.x, entry.Value.y);
    const float delay = low < high ? random.Next(low, high) : low;
    // The count goes up before the slot exists and before the sound is handed over. If the music
    // manager drops the callback at once, the slot's destructor then brings the count back to
    // where it was.
    ++levels->CurrentAggroSounds;
    auto slot = std::make_shared<AggroSoundSlot>();
    // The callback gives up its share of the slot when it runs, so a callback object kept after
    // the sound has ended does not hold the place.
    music->PlayAudio(entry.Key, delay, [slot]() mutable { slot.reset(); });
}
}  // namespace

// typeid on the reference yields the object's exact class, not UnitAbility. Everything up to the
// last "::" is cut, so "A::B::Bolt" becomes "Bolt", and a name without a namespace is returned
// whole. AllowedAbilityType is compared with this result.
std::string AbilityTypeName(const UnitAbility& ability)
{
    std::string name = engine::serializer::TypeName(typeid(ability));
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

UnitBehavior::UnitBehavior() : _behaviorStateResult(std::make_shared<Valdrenn::BehaviorStateResult>()) {}

UnitBehavior::~UnitBehavior() = default;

// ---------------------------------------------------------------- start-up

void UnitBehavior::Awake()
{
    if (DidAwake) {
        return;
    }
    DidAwake = true;
    Owner = engine::Ref<Unit>(GetComponent<Unit>());
    Agent = engine::Ref<engine::AIPath>(GetComponent<engine::AIPath>());
    _capsuleCollider = engine::Ref<engine::CapsuleCollider>(GetComponent<engine::CapsuleCollider>());
    // Detached so that the marker does not move along with the unit. It is then no longer
    // destroyed with the unit's object, which is why OnDestroy has to do that.
    if (engine::Transform* marker = TapMovementTransform.get()) {
        marker->SetParent(nullptr);
    }
    // These are the layers that block sight in CanSeeTarget; colliders on other layers never hide
    // a target there.
    CanHitMask = engine::LayerMask::GetMask({"Walkable", "Obstacle"});
}

void UnitBehavior::OnDestroy()
{
    if (engine::Transform* marker = TapMovementTransform.get()) {
        engine::Object::Destroy(marker->gameObject());
    }
    TapMovementTransform = nullptr;
}

// ------------------------------------------------------------- properties

Unit* UnitBehavior::Target() const { return _target.get(); }

// The base rule. Aggro asks it only of allies that are about to join an unforced fight, not of the
// unit that calls them.
bool UnitBehavior::CanAggro() const { return Target() == nullptr; }

// The new target is stored before the event is raised, so a listener that reads Target() already
// sees it. Setting the same target again raises nothing.
void UnitBehavior::SetTarget(Unit* target)
{
    if (_target.get() == target) {
        return;
    }
    _target = engine::Ref<Unit>(target);
    OnTargetChangedEvent.Invoke(target);
}

// The transform is remembered in either mode, but the agent is redirected only under automatic
// movement. With no target the destination becomes the unit's own position, which replaces any
// earlier goal.
void UnitBehavior::SetMoveTarget(engine::Transform* target)
{
    _currentMoveTarget = engine::Ref<engine::Transform>(target);
    const Unit* owner = Owner.get();
    if (owner != nullptr && owner->AutoMove()) {
        SetAgentDestination(target != nullptr ? target->position() : transform()->position());
    }
}

bool UnitBehavior::AgentEnabled() const
{
    const engine::AIPath* agent = Agent.get();
    return agent != nullptr && agent->enabled();
}

void UnitBehavior::SetAgentEnabled(bool enabled)
{
    if (engine::AIPath* agent = Agent.get()) {
        agent->SetEnabled(enabled);
    }
}

// A disabled agent reports zero velocity, whatever speed it last had.
glm::vec3 UnitBehavior::AgentVelocity() const
{
    const engine::AIPath* agent = Agent.get();
    return agent != nullptr && agent->enabled() ? agent->velocity() : glm::vec3(0.0f);
}

// Without an agent this returns the world origin, which a caller cannot tell from a real
// destination at that point.
glm::vec3 UnitBehavior::AgentDestination() const
{
    const engine::AIPath* agent = Agent.get();
    return agent != nullptr ? agent->destination() : glm::vec3(0.0f);
}

void UnitBehavior::SetAgentDestination(const glm::vec3& destination)
{
    if (engine::AIPath* agent = Agent.get()) {
        agent->SetDestination(destination);
    }
}

bool UnitBehavior::AgentCanSearch() const
{
    const engine::AIPath* agent = Agent.get();
    return agent != nullptr && agent->canSearch;
}

void UnitBehavior::SetAgentCanSearch(bool canSearch)
{
    if (engine::AIPath* agent = Agent.get()) {
        agent->canSearch = canSearch;
    }
}

bool UnitBehavior::AgentHasPath() const
{
    const engine::AIPath* agent = Agent.get();
    return agent != nullptr && agent->hasPath();
}

float UnitBehavior::AgentMovementSpeed() const
{
    const engine::AIPath* agent = Agent.get();
    return agent != nullptr ? agent->maxSpeed : 0.0f;
}

// The wanted speed is recorded even when there is no agent to receive it.
void UnitBehavior::SetAgentMovementSpeed(float speed)
{
    AgentTargetMovementSpeed = speed;
    if (engine::AIPath* agent = Agent.get()) {
        agent->maxSpeed = speed;
    }
}

float UnitBehavior::AgentRepathRate() const
{
    const engine::AIPath* agent = Agent.get();
    return agent != nullptr ? agent->repathRate : 0.0f;
}

void UnitBehavior::AgentSearchPath()
{
    engine::AIPath* agent = Agent.get();
    // An agent that does not search on its own follows a path handed to it
    // (a flee path); a search now would replace that path.
    if (agent != nullptr && agent->enabled() && agent->canSearch) {
        agent->SearchPath();
    }
}

// ------------------------------------------------------------ life cycle

namespace {
// 0 without unlocks, else 1: no unlock kind adds talent points, so the
// unlocks reached at `level` add none.
std::int32_t TalentSpentAtLevel(const BaseAbilityTalentAction& talent)
{
    return talent.UnlockDatas ? 1 : 0;
}

// Grants the ability of the unit's talent copy; true when one of the unit's
// abilities is now bound to that talent.
bool GrantAbility(Unit& owner, BaseAbilityTalentAction& talent)
{
    // GiveAbility's outcome is read from the unit's lists: success means that an ability there
    // points back to this very talent object. Comparing addresses works because each unit gets its
    // own clone.
    talent.GiveAbility(owner, TalentSpentAtLevel(talent));
    for (const auto* list : {&owner.Abilities, &owner.HiddenAbilities}) {
        for (const auto& ability : *list) {
            if (ability && ability->TalentAction().get() == &talent) {
                return true;
            }
        }
    }
    return false;
}

void GiveClone(Unit& owner, const std::shared_ptr<TalentAction>& clone)
{
    // Only talents that carry an ability are granted here; a clone of another kind is ignored.
    auto* ability = dynamic_cast<BaseAbilityTalentAction*>(clone.get());
    if (ability == nullptr) {
        return;
    }
    // LateInit runs only once an ability is bound to the talent, so a refused grant is never
    // initialised.
    if (GrantAbility(owner, *ability)) {
        ability->LateInit(owner);
    }
}
}  // namespace

// Grants the abilities listed in the unit kind's record. Each one is cloned first, so what a unit
// does to its talent leaves the shared record alone. The default ability has no level test, while
// the others are checked against owner->Level as it stands during this call.
void UnitBehavior::OnInstantiated()
{
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    const auto& data = owner->UnitData();
    if (!data) {
        return;
    }
    const engine::Ref<Unit> self(owner);
    if (data->DefaultAbility) {
        GiveClone(*owner, data->DefaultAbility->Clone(self, owner->CharacterData, std::nullopt));
    }
    for (const auto& entry : data->Abilities) {
        if (!entry) {
            continue;
        }
        // The required level itself is enough: with RequiredLevel 5, a unit at level 4 is skipped
        // and one at level 5 gets the ability. No required level means no restriction.
        if (entry->RequiredLevel && *entry->RequiredLevel > owner->Level) {
            continue;
        }
        GiveClone(*owner, entry->Clone(self, owner->CharacterData, entry->OverrideRune));
    }
}

void UnitBehavior::StartWave(WaveTypes waveType)
{
    (void)waveType;
    if (Unit* owner = Owner.get()) {
        owner->EncounteredCombatInThisWave = false;
    }
}

void UnitBehavior::WaveCompleted(WaveTypes waveType)
{
    if (waveType == WaveTypes::Finish) {
        SetUnitState(UnitState::Idle);
    }
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    const UnitAbility* queued = owner->QueuedAbility.get();
    // A queued default attack on a dead target is dropped so that it does not carry over past the
    // wave. Other queued abilities stay, and so does a default attack when there is no target at
    // all.
    if (queued != nullptr && queued->IsDefaultWeaponAbility() && Target() != nullptr && !Target()->IsAlive()) {
        owner->QueuedAbility = nullptr;
    }
}

void UnitBehavior::Respawn()
{
    SetAgentEnabled(false);
    // Searching may have been switched off while the agent followed a path handed to it; the new
    // life starts with its own path searches again.
    SetAgentCanSearch(true);
    // Pointing the agent at its present position keeps it from heading for the previous life's
    // destination once it is enabled again.
    SetAgentDestination(transform()->position());
    SetTarget(nullptr);
    SetMoveTarget(nullptr);
    // Spawning lies above 999, so the routine started below only waits, frame by frame, until the
    // unit leaves that state.
    SetUnitState(UnitState::Spawning);
    if (BehaviorStates) {
        // An earlier routine has to stop first, or two of them would execute the same states and
        // write to the same result record.
        if (UpdateBehaviorCoroutine) {
            engine::Routines::Stop(UpdateBehaviorCoroutine);
        }
        UpdateBehaviorCoroutine = StartCoroutine(UpdateBehaviorState());
    }
}

void UnitBehavior::OnDeath()
{
    if (UpdateBehaviorCoroutine) {
        engine::Routines::Stop(UpdateBehaviorCoroutine);
    }
    // The handle is cleared so that the next Respawn finds nothing to stop.
    UpdateBehaviorCoroutine = {};
}

// ----------------------------------------------------------- frame decisions

void UnitBehavior::UpdateBehaviour()
{
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    // The kind's record only once the target is gone: most frames have a
    // live target, and the record's lookup is not free.
    if (Dead(Target())) {
        const auto& data = owner->UnitData();
        // For a kind without a record or with an aggro distance of 0 the scan is skipped, and the
        // frame goes on to casting and cooldowns even without a live target.
        if (data && data->AggroDistance > 0) {
            SetTarget(nullptr);
            const float aggroDistance = static_cast<float>(data->AggroDistance);
            if (TeamManager* teams = TeamManager::Instance()) {
                // Takes the first enemy in range in team order, not the nearest. The loop ends as
                // soon as a target is set.
                for (Unit* enemy : teams->GetEnemies(owner)) {
                    // Strict: an enemy exactly at the aggro distance is ignored.
                    if (glm::distance(owner->LastTransformPosition, enemy->LastTransformPosition) < aggroDistance) {
                        Aggro(enemy, true, false);
                        if (Target() != nullptr) {
                            break;
                        }
                    }
                }
            }
            // A unit that scans and finds nobody ends its frame here. Cooldowns that have run out
            // stay in the list, and their ready events wait for a frame that gets past this point.
            if (Target() == nullptr) {
                return;
            }
        }
    }

    const auto state = static_cast<std::int32_t>(CurrentUnitState());
    if (state >= static_cast<std::int32_t>(UnitState::Casting) && state <= 999) {
        UpdateCastAbility();
    }

    // The list may change under the event's listeners: walk by index.
    const float now = engine::Time::time();
    auto& cooldowns = owner->AbilitiesOnCooldown;
    // The index moves on only when an entry stays. With A ready and B not, erasing A at index 0
    // moves B to index 0, where the next turn looks at it.
    for (std::size_t i = 0; i < cooldowns.size();) {
        UnitAbility* ability = cooldowns[i].get();
        if (ability == nullptr) {
            cooldowns.erase(cooldowns.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (now >= ability->CanCastTime) {
            // Erased before the event is raised: a listener may cast the ability and put it back
            // on cooldown, and that new entry must not be the one removed.
            cooldowns.erase(cooldowns.begin() + static_cast<std::ptrdiff_t>(i));
            owner->UnitAbilityReadyEvent.Invoke(ability);
            continue;
        }
        ++i;
    }
}

void UnitBehavior::Aggro(Unit* attacker, bool aggroAllies, bool forced)
{
    if (Target() != nullptr && !forced) {
        return;
    }
    SetTarget(attacker);
    // Depends on the target just stored: an attacker of null clears the target and switches the
    // agent off.
    SetAgentEnabled(Target() != nullptr);
    Unit* owner = Owner.get();
    if (owner != nullptr) {
        PlayAggroSound(*owner);
    }
    if (!aggroAllies) {
        return;
    }
    TeamManager* teams = TeamManager::Instance();
    if (owner == nullptr || teams == nullptr) {
        return;
    }
    // Allies receive the target through SetTarget, not through Aggro, so the alarm reaches the
    // caller's allies and does not spread from them in further calls.
    for (Unit* ally : teams->GetAllies(owner, false)) {
        UnitBehavior* behavior = ally->Behavior();
        if (behavior == nullptr) {
            continue;
        }
        // An unforced alarm leaves allies alone that already fight or may not join. A forced one
        // skips these tests and replaces the target an ally already has.
        if (!forced && (!ally->IsAlive() || behavior->Target() != nullptr || !behavior->CanAggro())) {
            continue;
        }
        behavior->SetTarget(Target());
        if (Target() != nullptr) {
            behavior->SetAgentEnabled(true);
        }
        PlayAggroSound(*ally);
    }
}

void UnitBehavior::UpdateCastAbility()
{
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    // Searches for a target only when the ability could otherwise be cast now: cooldown over,
    // enough energy and a target required. This saves the range query while the cast would fail
    // anyway.
    const auto prepare = [&](const UnitAbility& ability) {
        if (engine::Time::time() >= ability.CanCastTime && ability.HasEnoughEnergy() && ability.RequireTarget) {
            FindClosestEnemyInRange(false);
        }
    };

    // During the global cooldown only the queued ability is tried, and only if it does not wait
    // for the weapon's use rate. Automatic casts and the default attack wait until the cooldown is
    // over.
    if (owner->CurrentGlobalSpellCooldownTime > 0) {
        if (UnitAbility* queued = owner->QueuedAbility.get()) {
            prepare(*queued);
            // The queue is emptied only after a successful cast, so an ability that cannot be cast
            // yet is tried again on a later frame.
            if (!queued->WaitForWeaponUseRate && owner->CastAbility(queued)) {
                owner->QueuedAbility = nullptr;
            }
        }
        return;
    }
    // Blocks the default attack at the end of this method as well as the skills.
    if (!owner->CanCastSkills) {
        return;
    }
    // With automatic casting on, the queued ability is not tried in this branch; each ability
    // decides through CanCastAuto.
    if (owner->AutoCast()) {
        // A copy: a cast may change the list.
        const std::vector<engine::Ref<UnitAbility>> abilities = owner->Abilities;
        for (const auto& ref : abilities) {
            UnitAbility* ability = ref.get();
            if (ability == nullptr) {
                continue;
            }
            // The type filter covers automatic casts and the default attack, but not a queued
            // ability.
            if (AllowedAbilityType && AbilityTypeName(*ability) != *AllowedAbilityType) {
                continue;
            }
            if (ability->CanCastAuto()) {
                owner->CastAbility(ability);
            }
        }
    } else if (UnitAbility* queued = owner->QueuedAbility.get()) {
        prepare(*queued);
        if (owner->CastAbility(queued)) {
            owner->QueuedAbility = nullptr;
        }
    }
    // Tried last on each pass, even if a skill was cast just above; CastAbility has the final word
    // on whether it goes off.
    if (UnitAbility* attack = owner->DefaultAbility.get()) {
        if (AllowedAbilityType && AbilityTypeName(*attack) != *AllowedAbilityType) {
            return;
        }
        owner->CastAbility(attack);
    }
}

void UnitBehavior::FindClosestEnemyInRange(bool forced)
{
    const float now = engine::Time::time();
    if (!forced && now < NextFindClosestEnemyTime) {
        return;
    }
    // Stamped before the lookups, so forced searches and searches that find nothing also delay the
    // next unforced one.
    NextFindClosestEnemyTime = now + kTargetSearchInterval;
    Unit* owner = Owner.get();
    TeamManager* teams = TeamManager::Instance();
    if (owner == nullptr || teams == nullptr) {
        return;
    }
    const std::vector<Unit*> candidates = teams->GetEnemiesWithinRangeOrdered(
        owner, owner->LastTransformPosition, owner->AttackRange() + owner->ExtraSearchDistance());
    // With automatic aim or casting a live target is kept even outside the search range or the aim
    // angle. If the target is dead and no candidate turns up, the old value stays as it is.
    if (EnableAutoAim || owner->AutoCast()) {
        if (Dead(Target())) {
            const auto found = std::find_if(candidates.begin(), candidates.end(), [](Unit* u) { return u->IsAlive(); });
            if (found != candidates.end()) {
                SetTarget(*found);
            }
        }
        return;
    }
    // Manual aim is stricter: the target must be alive and within the aim angle. Otherwise the
    // nearest candidate that meets both replaces it, or the target is cleared when none does.
    if (Dead(Target()) || !IsTargetInAttackAngle(Target(), 0)) {
        Unit* chosen = nullptr;
        for (Unit* candidate : candidates) {
            if (candidate->IsAlive() && IsTargetInAttackAngle(candidate, 0)) {
                chosen = candidate;
                break;
            }
        }
        SetTarget(chosen);
    }
}

const WeaponUnit* UnitBehavior::AimingWeaponUnit() const { return dynamic_cast<const WeaponUnit*>(Owner.get()); }

bool UnitBehavior::IsTargetInAttackAngle(const Unit* target, float extraAimAtTargetAttackAngle) const
{
    if (target == nullptr) {
        return false;
    }
    // Only weapon units aim: the angle from their sampled fire point.
    const WeaponUnit* weaponUnit = AimingWeaponUnit();
    if (weaponUnit == nullptr) {
        return true;
    }
    const glm::vec3 forward = weaponUnit->FirePointForward;
    const glm::vec3 to = target->LastUpperChestTransformPosition - weaponUnit->FirePointPosition;
    const float lengths = glm::length(forward) * glm::length(to);
    // The angle in degrees between the aim and the line to the target's chest. Forward (0, 0, 1)
    // and offset (1, 0, 1) give 1 / 1.414 = 0.707, which is 45 degrees. The clamp keeps rounding
    // from pushing the value outside the range acos accepts, and a zero-length vector counts as
    // angle 0 instead of dividing by zero.
    const float angle =
        lengths < 1e-15f ? 0.0f : std::acos(std::clamp(glm::dot(forward, to) / lengths, -1.0f, 1.0f)) * 57.29578f;
    return angle < MovementSettings().AimAtTargetAttackAngle + extraAimAtTargetAttackAngle;
}

// dotAmount is the cosine of the widest accepted angle: 0.5 accepts anything under 60 degrees, and
// a higher value is stricter. When both chest points coincide the direction is zero and the dot
// product is 0, so only a negative dotAmount passes.
bool UnitBehavior::IsFacingTarget(const Unit* target, float dotAmount) const
{
    const Unit* owner = Owner.get();
    if (target == nullptr || owner == nullptr) {
        return false;
    }
    const glm::vec3 to = target->LastUpperChestTransformPosition - owner->LastUpperChestTransformPosition;
    const float length = glm::length(to);
    const glm::vec3 direction = length < 1e-5f ? glm::vec3(0.0f) : to / length;
    return glm::dot(transform()->forward(), direction) > dotAmount;
}

bool UnitBehavior::CanSeeTarget(const Unit* unit) const
{
    const Unit* owner = Owner.get();
    if (unit == nullptr || owner == nullptr) {
        return false;
    }
    // Lifts both ends above the units' base positions, so the sweep does not run along the ground,
    // which may itself be on a blocking layer.
    const glm::vec3 up(0.0f, 1.5f, 0.0f);
    const glm::vec3 from = owner->LastTransformPosition + up;
    const glm::vec3 to = unit->LastTransformPosition + up;
    const float distance = glm::distance(from, to);
    // Units this close see each other without a cast. It also keeps the division by distance below
    // away from zero.
    if (distance <= 1.0f) {
        return true;
    }
    engine::RaycastHit hit;
    // Sweeps a sphere of radius 0.5 rather than a thin ray, so a gap narrower than the sphere
    // blocks sight.
    return !engine::Physics::SphereCast(from, 0.5f, (to - from) / distance, hit, distance, CanHitMask);
}

// Picks the state to fall back to from the queued ability and the present movement. forceIdle
// matters only with nothing queued: a moving unit whose queued ability is unavailable stays in
// Moving even when forceIdle is true. Without an available ability, a state other than Moving ends
// up as Idle.
void UnitBehavior::SetCastOrIdleOrMove(bool forceIdle)
{
    const Unit* owner = Owner.get();
    UnitAbility* queued = owner != nullptr ? owner->QueuedAbility.get() : nullptr;
    const bool moving = CurrentUnitState() == UnitState::Moving;
    if (queued == nullptr) {
        SetUnitState(moving && !forceIdle ? UnitState::Moving : UnitState::Idle);
    } else if (queued->IsAvailable()) {
        SetUnitState(UnitState::Casting);
    } else {
        SetUnitState(moving ? UnitState::Moving : UnitState::Idle);
    }
}

// ------------------------------------------------------------- routines

engine::Routine UnitBehavior::UpdateBehaviorState()
{
    // A copy of the list for each pass (it may be replaced while a state
    // runs), in one buffer kept for the routine's life; emptied after each
    // pass so the states are held no longer than the pass.
    std::vector<std::shared_ptr<BehaviorState>> states;
    for (;;) {
        Unit* owner = Owner.get();
        // The routine ends for good with its owner's life; Respawn starts a new one.
        if (owner == nullptr || !owner->IsAlive()) {
            co_return;
        }
        // A pass starts only while no ability is active and the state is at most 999; otherwise
        // the routine looks again on the next frame.
        if (!owner->CurrentActiveAbility && static_cast<std::int32_t>(CurrentUnitState()) <= 999 && BehaviorStates &&
            !BehaviorStates->empty()) {
            states.assign(BehaviorStates->begin(), BehaviorStates->end());
            const std::int64_t passFrame = engine::Time::frameCount();
            for (const auto& state : states) {
                // Checked before each state, because the one before it may have changed the unit's
                // state. The rest of the pass is then dropped, and the next pass starts again from
                // the first state.
                if (static_cast<std::int32_t>(CurrentUnitState()) >= static_cast<std::int32_t>(UnitState::Interacting)) {
                    break;
                }
                if (state) {
                    engine::Routine nested1 = state->Execute(_behaviorStateResult);
                    // Waits for the nested run to finish before the next state begins, so the
                    // states run strictly in list order.
                    co_yield std::move(nested1);
                }
            }
            // A nested routine that ends at once resumes its caller in the same
            // step: a pass whose states all ended at once waits for the next
            // frame instead of spinning.
            if (engine::Time::frameCount() == passFrame) {
                co_yield engine::WaitForNextFrame{};
            }
            states.clear();
            continue;
        }
        co_yield engine::WaitForNextFrame{};
    }
}

// After the first checks this works through its own reference to the unit and not through this
// component's members, so the unit can be checked again after each wait.
engine::Routine UnitBehavior::DelayRelease(std::shared_ptr<engine::AnimancerState> deathAnimState)
{
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        co_return;
    }
    const engine::Ref<Unit> unit(owner);
    // The release belongs to this death: a body released and claimed again,
    // or respawned, in the meantime is another life with a wait of its own.
    const std::uint32_t life = owner->LifeGeneration();
    VelkoCore::GameObjectExtensions::SetLayer(owner->gameObject(), engine::LayerMask::IgnoreRaycast);
    // A body that is not released automatically still gets the layer change above, then stays
    // where it is.
    if (!owner->AutoReleaseOnDeath) {
        co_return;
    }
    const GameCombatSettings& settings = CombatSettings();
    const float start = engine::Time::time();
    const float clip = deathAnimState ? deathAnimState->length() : 0.0f;
    // The earliest release time. With a setting of 2 s and a clip of 1.5 s it is 1.5 s; without an
    // animation it is 0, so the body can go at once when nothing asks to wait for dead units.
    const float wait = std::min(settings.UnitDelayDestroyTimeWaveEnded, clip);
    const float longest = settings.UnitDelayDestroyTime;
    while (true) {
        const float elapsed = engine::Time::time() - start;
        // The upper limit holds even while the battle still waits for dead units, so no body keeps
        // this routine running forever.
        if (elapsed >= longest) {
            break;
        }
        if (!BattleQueries::WaitForDeadUnits() && elapsed >= wait) {
            break;
        }
        co_yield engine::WaitForNextFrame{};
        if (!unit || unit->LifeGeneration() != life) {
            co_return;
        }
    }
    // Only a unit that is still claimed is released, so a body already returned to its pool is not
    // returned a second time.
    if (unit && unit->IsClaimed() && unit->LifeGeneration() == life) {
        if (UnitBehavior* behavior = unit->Behavior()) {
            behavior->ReleaseOwnerToPool();
        }
    }
}

// The pool is found by asset group and then by the asset's GUID. If any link is missing the method
// returns silently and the unit stays in the scene.
void UnitBehavior::ReleaseOwnerToPool()
{
    Unit* owner = Owner.get();
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (owner == nullptr || pools == nullptr) {
        return;
    }
    const auto& reference = owner->AssetReferenceGameObject();
    if (!reference) {
        return;
    }
    const auto& groups = pools->AssetReferencePoolDict();
    const auto group = groups.find(owner->AssetGroupType());
    if (group == groups.end()) {
        return;
    }
    const auto pool = group->second.find(reference->AssetGUID());
    if (pool == group->second.end() || !pool->second) {
        return;
    }
    pool->second->Release(owner);
}

void UnitBehavior::ReportUnsupportedState(UnitState state, const char* kind)
{
    engine::Debug::LogError(std::string("[") + kind + ".SetUnitState] state " +
                            std::to_string(static_cast<std::int32_t>(state)) +
                            " is out of range for this behaviour (argument \"state\"); the unit keeps it recorded and "
                            "nothing else happens.");
}

// Removes only a queued default weapon attack; any other queued ability keeps its place.
void UnitBehavior::DropQueuedDefaultAttack()
{
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    const UnitAbility* queued = owner->QueuedAbility.get();
    if (queued != nullptr && queued->IsDefaultWeaponAbility()) {
        owner->QueuedAbility = nullptr;
    }
}

}  // namespace Valdrenn
