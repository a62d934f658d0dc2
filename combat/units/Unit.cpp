/*
 * Takes a combat unit through its life: set-up, spawning, the frame update, death and the return
 * to the pool. Awake builds the health, shield and energy values and hooks the unit's handlers to
 * its own events, and must run before Update, which uses those values untested. Respawn starts a
 * life by placing the unit, resetting bonuses, scaling to the stage level and waking the
 * behaviour; Release ends it by clearing combat state and emptying health. Health crossing zero is
 * what makes the unit report to its team.
 */
#include "combat/units/Unit.h"
#include "battle/BattleQueries.h"

#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/UnitAbility.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "battle/BattleHud.h"
#include "combat/CombatSettings.h"
#include "combat/records/UnitIds.h"
#include "combat/behaviour/BehaviorState.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/weapons/UnitWeapon.h"
#include "framework/GameObjectExtensions.h"
#include "platform/animation/Animancer.h"
#include "platform/navigation/LocalAvoidance.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Feedback.h"
#include "platform/physics/Physics.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/settings/GameLocalSettings.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace Valdrenn {

namespace {

// Logs once per process and curve that a level scaling curve has no keys.
void ReportMissingScaleCurve(const char* curve)
{
    static std::set<std::string> reported;
    if (reported.insert(curve).second) {
        engine::Debug::LogWarning(std::string("[Unit.UpdateUnitLevelAndScale] LevelManagerData.") + curve +
                                  " has no keys; units keep that level scale.");
    }
}
// The rotation about the vertical axis that `rotation` has.
glm::quat YawOnly(const glm::quat& rotation)
{
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // A forward that points straight up or down has no heading, so the result is no rotation
    // rather than an angle made from rounding noise.
    if (forward.x * forward.x + forward.z * forward.z < 1e-12f) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

// The fallback is dereferenced untested when the anchor does not resolve, so it must be a live
// transform.
glm::vec3 PositionOf(const engine::Ref<engine::Transform>& anchor, const engine::Transform* fallback)
{
    if (const engine::Transform* t = anchor.get()) {
        return t->position();
    }
    return fallback->position();
}

void ResetFeedback(const engine::Ref<engine::FeedbackPlayer>& feedback)
{
    if (engine::FeedbackPlayer* player = feedback.get()) {
        player->ResetFeedbacks();
    }
}

// World height below which Update treats a unit as fallen through the map and kills it.
constexpr float kUnderMapHeight = -50.0f;
}  // namespace

// The weapon exists from construction on, which lets Awake, AttackRange and Respawn use it without
// a null test.
Unit::Unit() : _unitWeapon(std::make_unique<Valdrenn::UnitWeapon>()) {}

// Defined here, where UnitWeapon.h is included, because a unique_ptr needs the complete type to
// delete what it owns.
Unit::~Unit() = default;

// ---------------------------------------------------------------- start-up

float Unit::RegenFactor(float outOfCombatMultiplier) const
{
    // The multiplier needs both conditions. With a regeneration of 4 and a multiplier of 3, a unit
    // out of combat gains 12 with auto cast off, but 4 with it on.
    return OutOfCombat() && !_autoCast ? outOfCombatMultiplier : 1.0f;
}

void Unit::Awake()
{
    // The lambdas read UnitStats when they are called, not when they are built, so later stat
    // changes need no new attribute objects. They capture this, which holds because the unit owns
    // the attributes.
    _health = std::make_unique<AttributeValueFloat>(
        [] { return 0.0f; }, [this] { return UnitStats.MaxHealth; },
        [this] { return UnitStats.HealthRegen * RegenFactor(CombatSettings().HealthRegenOutOfCombatMultiplier); },
        "Health");
    _shield = std::make_unique<AttributeValueFloat>([] { return 0.0f; }, [this] { return UnitStats.MaxShield; },
                                                    nullptr, "Shield");
    _energy = std::make_unique<AttributeValueFloat>(
        [] { return 0.0f; }, [this] { return UnitStats.MaxEnergy; },
        [this] { return UnitStats.EnergyRegen * RegenFactor(CombatSettings().EnergyRegenOutOfCombatMultiplier); },
        "Energy");
    _ownSubscriptions.push_back(
        _health->ValueChangeEvent().Subscribe([this](float oldValue, float newValue) { OnHealthChanged(oldValue, newValue); }));

    Animator = engine::Ref<engine::AnimancerComponent>(GetComponent<engine::AnimancerComponent>());
    LocalAvoidance = engine::Ref<engine::LocalAvoidanceAgent>(GetComponent<engine::LocalAvoidanceAgent>());
    // Units without these anchors use their root, so code that reads them directly still finds a
    // transform.
    if (!HeadTransform) {
        HeadTransform = engine::Ref<engine::Transform>(transform());
    }
    if (!UpperChestTransform) {
        UpperChestTransform = engine::Ref<engine::Transform>(transform());
    }

    // Drops stay off until Respawn decides them from the kind of stage.
    CanDropLoot = false;
    CanDropExp = false;
    ShowHealthBarInfo = true;
    // The setters are used instead of the fields so that the behaviour learns the value too.
    SetAutoCast(true);
    SetAutoMove(true);

    // The unit's own handlers come first, before any rule object's.
    _ownSubscriptions.push_back(PreReceiveDamageEvent.Subscribe([this](HitInfo& hit) { OnPreReceiveDamage(hit); }));
    _ownSubscriptions.push_back(PostReceiveDamageEvent.Subscribe([this](HitInfo hit) { OnPostReceiveDamage(std::move(hit)); }));
    _ownSubscriptions.push_back(PreReceiveHealEvent.Subscribe([this](HitInfo& hit) { OnPreReceiveHeal(hit); }));
    _ownSubscriptions.push_back(PostReceiveHealEvent.Subscribe([this](HitInfo hit) { OnPostReceiveHeal(std::move(hit)); }));
    _ownSubscriptions.push_back(DeathEvent.Subscribe([this](Unit* killer) { OnDeath(killer); }));
    _ownSubscriptions.push_back(_unitWeapon->FireWeaponEvent.Subscribe([this](int) { OnPostFire(); }));
    UpdateHudFlash();
    _ownSubscriptions.push_back(GameLocalSettings::Live().OnHudEffectChanged([this](bool) { UpdateHudFlash(); }));
    // Casting anything but the default weapon ability holds back energy regeneration for a while;
    // plain weapon fire does not.
    _ownSubscriptions.push_back(PreCastAbilityEvent.Subscribe([this](UnitAbility* ability) {
        if (ability != nullptr && !ability->IsDefaultWeaponAbility() && _energy) {
            _energy->ApplyUpdateStartDelay();
        }
    }));
}

void Unit::OnDestroy()
{
    if (_team) {
        _team->Remove(this);
    }
}

void Unit::OnHealthChanged(float oldValue, float newValue)
{
    // Reacts just when health passes between zero and above zero: 100 to 40 does nothing, 40 to 0
    // and 0 to 100 both report. A drop caused by Release is passed on with false, so the team can
    // tell it from a death in battle.
    if ((oldValue > 0) != (newValue > 0) && _team) {
        _team->UpdateUnitState(this, !_releasing);
    }
}

// ------------------------------------------------------------- properties

void Unit::SetAutoCast(bool value)
{
    _autoCast = value;
    if (UnitBehavior* behavior = Behavior()) {
        behavior->UpdateAutoCast(value);
    }
}

void Unit::SetAutoMove(bool value)
{
    _autoMove = value;
    if (UnitBehavior* behavior = Behavior()) {
        behavior->UpdateAutoMove(value);
    }
}

void Unit::SetTeam(std::shared_ptr<Valdrenn::Team> team)
{
    // The old team is left before the pointer is replaced, or the unit would stay listed there.
    // The new pointer is stored before Add, so the team sees a unit that already belongs to it.
    // Passing null just leaves.
    if (_team) {
        _team->Remove(this);
    }
    _team = std::move(team);
    if (_team) {
        _team->Add(this);
    }
}

std::shared_ptr<Valdrenn::UnitData> Unit::UnitData() const
{
    if (!_assetReference || _assetReference->AssetGUID().empty()) {
        return nullptr;
    }
    // The id is cached and rebuilt when the template's GUID differs, which spares a new id on each
    // of the many calls.
    if (_unitKind.UnitGuid != _assetReference->AssetGUID()) {
        _unitKind = VelkoUnitId(_assetReference->AssetGUID());
    }
    return _unitKind.GetData();
}

namespace {
// Behavior()'s search, out of line so the common path (the reference
// resolved) stays a few instructions.
[[gnu::noinline]] UnitBehavior* FindBehavior(const Unit& unit, engine::Ref<UnitBehavior>& found)
{
    if (unit.gameObject() == nullptr) {
        return nullptr;
    }
    // A failed search is not remembered, so a behaviour added later is still found, at the price
    // of a new search on each call until then.
    found = engine::Ref<UnitBehavior>(unit.GetComponent<UnitBehavior>());
    return found.get();
}
}  // namespace

UnitBehavior* Unit::Behavior() const
{
    // Asked several times a cast: the reference is resolved once.
    if (UnitBehavior* behavior = _behavior.get()) {
        return behavior;
    }
    return FindBehavior(*this, _behavior);
}

bool Unit::IsZombie() const
{
    const auto& data = UnitData();
    return data != nullptr && data->IsZombie;
}

std::string Unit::FriendlyName() const
{
    // A character's own name wins over the unit data; an empty one counts as missing.
    if (CharacterData && CharacterData->CharacterName && !CharacterData->CharacterName->empty()) {
        return *CharacterData->CharacterName;
    }
    const auto& data = UnitData();
    return data != nullptr ? data->FriendlyName : std::string();
}

float Unit::AttackRange() const
{
    float range = 0;
    // A body weapon's range replaces the data's attack distance. RangeBonus is a fraction: a
    // distance of 10 with a bonus of 0.25 gives 12.5.
    if (const auto body = BodyWeaponRange()) {
        range = *body;
    } else if (const auto& data = UnitData()) {
        range = static_cast<float>(data->AttackDistance);
    }
    return range * (1.0f + _unitWeapon->RangeBonus);
}

float Unit::ExtraSearchDistance() const { return BodyWeaponExtraSearchDistance().value_or(0.0f); }

std::int32_t Unit::AverageGearLevel() const
{
    // Once computed, the value is returned as it is, even if Level or the equipment changes, until
    // the cache is emptied.
    if (_averageGearLevel) {
        return *_averageGearLevel;
    }
    std::int64_t sum = 0;
    std::int64_t count = 0;
    if (CharacterData) {
        for (const auto& [slot, item] : CharacterData->OverrideEquippedItems) {
            if (item) {
                // Power-up levels count as item levels and empty slots do not count at all: items
                // of 10 + 2 and 13 + 0 make 25 over 2, so 12. An average of 0 falls back to Level.
                sum += std::int64_t{item->ItemLevel} + item->PowerUpItemLevel;
                ++count;
            }
        }
    }
    const std::int64_t average = count > 0 ? sum / count : 0;  // truncated, as the item levels are whole
    _averageGearLevel = average != 0 ? static_cast<std::int32_t>(average) : Level;
    return *_averageGearLevel;
}

bool Unit::OutOfCombat() const
{
    // One shot in the wave keeps the unit in combat however long ago it was; the time test matters
    // only while this flag is clear.
    if (EncounteredCombatInThisWave) {
        return false;
    }
    return engine::Time::time() >= _lastCombatTime + CombatSettings().OutOfCombatTime;
}

bool Unit::HasNotMoved(float seconds) const { return engine::Time::time() - _lastMoveTime >= seconds; }

void Unit::LookAt(const Unit* unit)
{
    if (unit == nullptr) {
        return;
    }
    engine::Transform* own = transform();
    const glm::vec3 position = own->position();
    // Aims at the target's recorded position, not its live one, so a target in the middle of an
    // ability is faced where it stood when its position was last recorded.
    glm::vec3 direction = unit->LastTransformPosition - position;
    direction.y = 0;
    if (glm::dot(direction, direction) < 1e-12f) {
        return;
    }
    // Zero yaw faces along z, hence x before z: a target at (0, 0, 5) gives 0 degrees and one at
    // (5, 0, 0) gives 90.
    own->SetRotation(glm::angleAxis(std::atan2(direction.x, direction.z), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void Unit::SortAbilityList()
{
    // Cleared before the user test, so a missing record leaves an empty list and not the old one.
    VisualSelectedAbilities.clear();
    const auto user = PlayerSaveData::Instance().UserRecord();
    if (!user || !user->SelectedActiveSkills) {
        return;
    }
    // The saved ids set the order: ids 7, 3 with abilities 3, 7, 9 give 7, 3. The first ability
    // with a matching id settles it, so a hidden one leaves no entry.
    for (const std::int32_t id : *user->SelectedActiveSkills) {
        for (const auto& ref : Abilities) {
            UnitAbility* ability = ref.get();
            if (ability != nullptr && ability->SpellId() == id) {
                if (!ability->HideFromSkillSlot()) {
                    VisualSelectedAbilities.push_back(ref);
                }
                break;
            }
        }
    }
}

void Unit::StartWave(WaveTypes waveType)
{
    if (UnitBehavior* behavior = Behavior()) {
        behavior->StartWave(waveType);
    }
}

void Unit::WaveCompleted(WaveTypes waveType)
{
    if (UnitBehavior* behavior = Behavior()) {
        behavior->WaveCompleted(waveType);
    }
}

void Unit::UpdateHudFlash()
{
    if (engine::GameObject* flash = FullScreenFlashTransform.get()) {
        flash->SetActive(PlayerControlled && GameLocalSettings::Live().HudEffectEnabled());
    }
}

void Unit::Kill(bool dropLoot, bool dropExp, bool showHealthBarInfo)
{
    // Death handling runs once per life: a unit already dead (killed by a
    // hit, or by an earlier Kill) neither drops nor counts again.
    if (!IsAlive()) {
        return;
    }
    // OnDeath takes no drop arguments, so the choices travel through the unit's flags, and the
    // earlier values are put back afterwards.
    const bool loot = CanDropLoot;
    const bool exp = CanDropExp;
    const bool info = ShowHealthBarInfo;
    CanDropLoot = dropLoot;
    CanDropExp = dropExp;
    ShowHealthBarInfo = showHealthBarInfo;
    OnDeath(nullptr);
    CanDropLoot = loot;
    CanDropExp = exp;
    ShowHealthBarInfo = info;
}

void Unit::OnPostFire()
{
    if (engine::FeedbackPlayer* feedback = OnShootFeedback.get()) {
        feedback->PlayFeedbacks();
    }
    // Firing counts as combat: it restarts the out-of-combat clock and marks the whole wave.
    _lastCombatTime = engine::Time::time();
    EncounteredCombatInThisWave = true;
}

void Unit::CustomCreateAction(Unit& unit) { unit.gameObject()->SetName("Pool: " + unit.FriendlyName()); }

// ------------------------------------------------------------ pool hooks

void Unit::SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr reference)
{
    _assetReference = std::move(reference);
    // Drops the cached id so that UnitData cannot answer for the previous template.
    _unitKind = VelkoUnitId{};
}

void Unit::OnInstantiated()
{
    if (UnitBehavior* behavior = Behavior()) {
        behavior->OnInstantiated();
    }
}

void Unit::Claim()
{
    if (engine::Transform* map = BattleQueries::MapTransform()) {
        transform()->SetParent(map);
    }
    _isClaimed = true;
    const int layer = engine::LayerMask::NameToLayer("Unit");
    // A negative number means the layer is not defined; the object then keeps the layer it has.
    if (layer >= 0) {
        VelkoCore::GameObjectExtensions::SetLayer(gameObject(), layer);
    }
}

void Unit::Release()
{
    // Deactivated first, so the object is not seen jumping to the origin when it is moved under
    // the pool.
    gameObject()->SetActive(false);
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        transform()->SetParent(pools->transform());
    }
    transform()->SetPosition(glm::vec3(0.0f));
    _isClaimed = false;
    ++_lifeGeneration;
    // Combat state of the last battle does not travel with the pooled unit.
    QueuedAbility = nullptr;
    CurrentActiveAbility = nullptr;
    CurrentGlobalSpellCooldownTime = 0;
    EncounteredCombatInThisWave = false;
    // With the largest float the time test in OutOfCombat cannot pass, so the unit does not get
    // the out-of-combat regeneration bonus until this time is next written.
    _lastCombatTime = std::numeric_limits<float>::max();
    if (_health) {
        // The flag is up only around SetValue, so OnHealthChanged tells the team that this drop to
        // zero comes from pooling.
        _releasing = true;
        _health->SetValue(0);
        _releasing = false;
    }
}

// ------------------------------------------------------------ initialisation

void Unit::LateInit()
{
    // Null entries are skipped in each list. Stats are updated at the very end, when talents,
    // perks, effects and abilities have all been set up.
    for (const auto& talent : TalentActions) {
        if (talent) talent->LateInit(*this);
    }
    for (const auto& utility : UtilityActions) {
        if (utility) utility->LateInit(*this);
    }
    for (const auto& perk : ItemPerks) {
        if (perk) perk->LateInit(*this);
    }
    for (const auto& effect : ItemEffects) {
        if (effect) effect->LateInit(*this);
    }
    for (const auto& ability : Abilities) {
        if (UnitAbility* a = ability.get()) a->LateInit(*this);
    }
    if (UnitAbility* ability = DefaultAbility.get()) {
        ability->LateInit(*this);
    }
    // The behaviour gets its own copies of the script, bound to this unit.
    const auto& data = UnitData();
    UnitBehavior* behavior = Behavior();
    if (data && data->BehaviorStates && behavior != nullptr) {
        std::vector<std::shared_ptr<BehaviorState>> states;
        states.reserve(data->BehaviorStates->size());
        for (const auto& prototype : *data->BehaviorStates) {
            if (!prototype) continue;
            // The prototypes belong to data shared by units of the same kind, so binding them
            // directly would tie them all to the last unit set up.
            auto copy = prototype->Clone();
            copy->Setup(*this);
            states.push_back(std::move(copy));
        }
        // Replaces the whole list, so a second LateInit does not double the states.
        behavior->BehaviorStates = std::move(states);
    }
    UpdateUnitStats(false);
}

void Unit::Respawn(const glm::vec3& position, const glm::quat& rotation)
{
    LastSpawnPosition = position;
    LastSpawnRotation = rotation;
    engine::Transform* own = transform();
    own->SetPosition(position);
    // Only the heading is used, so a tilted spawn point does not leave the unit leaning;
    // LastSpawnRotation keeps the full rotation.
    own->SetRotation(YawOnly(rotation));

    // Read after the root has moved, since anchors attached below it move along and would
    // otherwise give the old place.
    LastUpperChestTransformPosition = PositionOf(UpperChestTransform, own);
    LastHeadTransformPosition = PositionOf(HeadTransform, own);
    LastTransformPosition = position;
    gameObject()->SetActive(true);

    BonusUnitStats = UnitStatsData{};
    // Raised with the reset, so that anything that noted the old number can tell its bonuses are
    // gone.
    ++_bonusUnitStatsGeneration;
    ++_lifeGeneration;
    ResetFeedback(OnShootFeedback);
    ResetFeedback(OnHitFeedback);
    ResetFeedback(OnSpawnFeedback);

    // Loot and experience follow different tests: a dimension stage drops no loot, while
    // experience is withheld only in squad dimension mode.
    CanDropLoot = !BattleQueries::IsDimensionStage();
    ShowHealthBarInfo = true;
    CanDropExp = !BattleQueries::IsSquadDimensionMode();

    _unitWeapon->Reload(false);
    if (LocalAvoidance) LocalAvoidance->SetEnabled(true);

    // Level and scales are set before the stats are updated, so the update can work with this
    // stage's values.
    UpdateUnitLevelAndScale();
    UpdateUnitStats(true);
    if (engine::FeedbackPlayer* feedback = OnSpawnFeedback.get()) {
        feedback->PlayFeedbacks();
    }

    if (const auto& data = UnitData(); data != nullptr && data->CanEnrage) {
        // The game manager is preferred as host so that the routine does not hang on this pooled
        // object, which is deactivated on release.
        engine::Component* host = GameManager::Instance();
        if (host == nullptr) {
            host = this;
        }
        // Stops the routine of the previous life, or two would run side by side on a reused unit.
        if (_enrageRoutine) {
            engine::Routines::Stop(_enrageRoutine);
        }
        _enrageRoutine = host->StartCoroutine(Enrage());
    }

    for (const auto& ability : Abilities) {
        if (UnitAbility* a = ability.get()) a->SetStartCooldown();
    }

    if (UnitBehavior* behavior = Behavior()) {
        // The state is reset before the behaviour's own respawn, which can therefore set a state
        // that lasts.
        behavior->ResetUnitState();
        behavior->Respawn();
    }
    BattleHud().SetUpAttributeBar(*this);
    RespawnEvent.Invoke();
}

// The base version plays nothing. Its null result is valid input for
// AnimancerWaitUntilAnimationComplete, which then ends at once.
std::shared_ptr<engine::AnimancerState> Unit::PlayAnimation(engine::AnimationClipPtr clip,
                                                            bool fromStart, float speed, bool loop, int layer,
                                                            float fadeDuration)
{
    (void)clip, (void)fromStart, (void)speed, (void)loop, (void)layer, (void)fadeDuration;
    return nullptr;
}

engine::Routine Unit::Enrage() { co_return; }

engine::Routine Unit::AnimancerWaitUntilAnimationComplete(std::shared_ptr<engine::AnimancerState> state,
                                                          bool lookAtPlayer)
{
    if (!state) {
        co_return;
    }
    // A looping state never counts as ending here; waiting on one lasts until it stops playing or
    // the active ability is ending.
    const auto ending = [&state] {
        return !state->isLooping() && state->normalizedTime() >= state->endNormalizedTime;
    };
    // The turning window: the first 20 % of what is left of the state.
    const float speed = std::fabs(state->speed) > 0 ? std::fabs(state->speed) : 1.0f;
    // For a length of 2 s, a time of 0.5 s and a speed of 1.5, the window is 0.2 * 1.5 / 1.5 = 0.2
    // s.
    const float turnFor = 0.2f * std::max(0.0f, state->length() - state->time()) / speed;
    const float started = engine::Time::time();
    while (state->isPlaying() && !ending()) {
        // Read again each frame, because the active ability can change or go away while this
        // waits.
        const UnitAbility* ability = CurrentActiveAbility.get();
        if (ability != nullptr && ability->IsEnding()) {
            break;
        }
        if (lookAtPlayer && engine::Time::time() - started <= turnFor) {
            LookAt(BattleQueries::PlayerHero());
        }
        co_yield engine::WaitForNextFrame{};
    }
}

void Unit::AnimationFireProjectile()
{
    // An animation event can arrive after the ability has been cleared; it then does nothing.
    if (UnitAbility* ability = CurrentActiveAbility.get()) {
        ability->EventFireProjectile();
    }
}

void Unit::AnimationEndTime()
{
    if (UnitAbility* ability = CurrentActiveAbility.get()) {
        ability->EventEndTime();
    }
}
engine::Routine Unit::Reload() { co_return; }

engine::Transform* Unit::GetFirePointTransform(bool alternateFirePoint)
{
    (void)alternateFirePoint;
    return transform();
}

engine::Transform* Unit::GetEjectPointTransform() { return transform(); }

void Unit::UpdateUnitLevelAndScale()
{
    if (IsHero()) {
        return;
    }
    const std::optional<std::int32_t> stageLevel = BattleQueries::StageLevel();
    // Without a stage, or at an unchanged level, the scales from an earlier call stay in force.
    if (!stageLevel || *stageLevel == Level) {
        return;
    }
    const std::int32_t level = *stageLevel;
    Level = level;
    ParagonLevel = 0;
    const float at = static_cast<float>(level);
    std::shared_ptr<LevelManagerData> curves;
    if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
        curves = manager->LevelManager();
    }
    const auto& data = UnitData();
    // The custom curves are optional multipliers, so 1 leaves the general curve as it is.
    const float customHealth = data && data->CustomHealthScale ? data->CustomHealthScale->Evaluate(at) : 1.0f;
    const float customDamage = data && data->CustomDamageScale ? data->CustomDamageScale->Evaluate(at) : 1.0f;
    if (curves == nullptr) {
        engine::Debug::LogError("[Unit.UpdateUnitLevelAndScale] No level design data is loaded; the unit keeps its "
                                "level scaling.");
        return;
    }
    // A scaling curve without keys is none: that scale stays as it is
    // (evaluated, it would read 0 and leave enemies without health or damage).
    if (!curves->HealthScaleNew.keys.empty()) {
        // The level itself is a factor too: at level 10, a curve value of 1.5 and a custom value
        // of 2 give 30.
        BaseHealthScale = curves->HealthScaleNew.Evaluate(at) * customHealth * at;
    } else {
        ReportMissingScaleCurve("HealthScaleNew");
    }
    if (!curves->DamageScaleNew.keys.empty()) {
        BaseDamageScale = curves->DamageScaleNew.Evaluate(at) * customDamage * at;
    } else {
        ReportMissingScaleCurve("DamageScaleNew");
    }
    ArmorFromCurve = curves->ArmorScaleNew.Evaluate(at);
}

// ------------------------------------------------------------ frame update

void Unit::Update()
{
    if (!IsAlive()) {
        return;
    }
    engine::Transform* own = transform();
    LastUpperChestTransformPosition = PositionOf(UpperChestTransform, own);
    // While an ability is active the head and root positions are held at their last values; the
    // chest position keeps following.
    if (!CurrentActiveAbility) {
        LastHeadTransformPosition = PositionOf(HeadTransform, own);
        LastTransformPosition = own->position();
    }

    const float deltaTime = engine::Time::deltaTime();
    _health->Update(deltaTime);
    _shield->Update(deltaTime);
    _energy->Update(deltaTime);

    // The last step may leave this slightly below zero, so readers should test for above zero, not
    // for equality.
    if (CurrentGlobalSpellCooldownTime > 0) {
        CurrentGlobalSpellCooldownTime -= deltaTime;
    }

    UnitBehavior* behavior = Behavior();
    // The comparison relies on the order of UnitState: states placed before InternalCanUpdate let
    // the behaviour run, and later ones block it. A new state must be placed accordingly.
    if (behavior != nullptr && !CurrentActiveAbility &&
        static_cast<std::int32_t>(behavior->CurrentUnitState()) < static_cast<std::int32_t>(UnitState::InternalCanUpdate)) {
        behavior->UpdateBehaviour();
    }

    const glm::vec3 velocity = behavior != nullptr ? behavior->AgentVelocity() : glm::vec3(0.0f);
    // Compares the squared speed, so anything under 0.00001 units a second counts as standing. The
    // event fires every frame, not just on a change, so handlers must accept repeats.
    if (glm::dot(velocity, velocity) < 1e-10f) {
        MoveStateChangedEvent.Invoke(false);
    } else {
        _lastMoveTime = engine::Time::time();
        MoveStateChangedEvent.Invoke(true);
    }

    // Tested again because the behaviour may have led to the unit's death earlier in this frame. A
    // fallen unit still drops loot and experience, so falling does not cost the player its reward.
    if (IsAlive() && own->position().y < kUnderMapHeight) {
        engine::Debug::LogWarning("Unit under map.. Kill " + gameObject()->name());
        Kill(true, true, false);
    }
}

}  // namespace Valdrenn
