// Unit: the base component of every combatant on a battle map (the
// hero, arena opponents, squad mates, escort allies, enemies). It holds the
// unit's three attributes, weapon state, abilities and rule objects, stats,
// team and combat events, and drives its behaviour (the UnitBehavior on the
// same object) every frame. Units are pooled: created once from a template,
// claimed for a battle, placed by a wave (Init and LateInit the first time
// only), spawned with Respawn and released back to their pool.
//
// Casting, damage and death, the status-effect registry and the stat
// computation are filled in by the overrides of the protected hooks below
// (UpdateUnitStats, the damage, heal and death handlers). Nothing here
// throws through the frame loop. Main thread only.
#pragma once

#include "abilities/records/CharacterData.h"
#include "abilities/records/TalentValueData.h"
#include "app/IVelkoPool.h"
#include "app/records/UnitGroupIds.h"
#include "combat/records/ParagonStat.h"
#include "combat/records/UnitAttributeType.h"
#include "combat/records/UnitData.h"
#include "combat/records/UnitIds.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/units/CombatEvents.h"
#include "combat/records/UnitStatsData.h"
#include "framework/EngineEvents.h"
#include "items/records/ItemEnums.h"
#include "platform/animation/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "abilities/Fwd.h"
#include "battle/Fwd.h"
#include "combat/Fwd.h"
#include "dimensions/Fwd.h"
#include "items/Fwd.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {
class AnimancerComponent;
class AnimancerState;
class FeedbackPlayer;
class LocalAvoidanceAgent;
}  // namespace engine

namespace Valdrenn {

class EjectParticle;
class Team;
class UnitBehavior;
class UnitWeapon;
class DimensionUnitEffect;

class Unit : public engine::Component, public IVelkoPool {
public:
    Unit();
    ~Unit() override;

    // ---- attributes and weapon ----
    // Created at start-up (Awake); null before.
    AttributeValueFloat* Health() const { return _health.get(); }
    AttributeValueFloat* Shield() const { return _shield.get(); }
    AttributeValueFloat* Energy() const { return _energy.get(); }
    Valdrenn::UnitWeapon& UnitWeapon() const { return *_unitWeapon; }
    WeaponTypes CurrentWeaponType = WeaponTypes::None;

    // ---- abilities ----
    std::vector<engine::Ref<UnitAbility>> Abilities;
    std::vector<engine::Ref<UnitAbility>> HiddenAbilities;
    std::vector<engine::Ref<UnitAbility>> VisualSelectedAbilities;
    engine::Ref<UnitAbility> DefaultAbility;
    std::vector<engine::Ref<UnitAbility>> AbilitiesOnCooldown;
    engine::Ref<UnitAbility> QueuedAbility;
    engine::Ref<UnitAbility> CurrentActiveAbility;
    float CurrentGlobalSpellCooldownTime = 0;

    // ---- rule objects and build ----
    std::vector<std::shared_ptr<PassiveTalentAction>> Passives;
    std::vector<std::shared_ptr<TalentAction>> TalentActions;
    std::vector<std::shared_ptr<TalentAction>> UtilityActions;
    std::vector<std::shared_ptr<ItemEffectAction>> ItemEffects;
    // The active item-effect copies by the registered name of their exact
    // kind (filed by ItemEffectAction::ActivateItemEffect).
    std::map<std::string, std::vector<std::shared_ptr<ItemEffectAction>>, std::less<>> CachedItemEffects;
    // The item perks active on the unit; each is bound to its item.
    std::vector<std::shared_ptr<ItemPerkAction>> ItemPerks;
    std::vector<std::shared_ptr<DimensionUnitEffect>> DimensionUnitEffects;
    std::vector<std::shared_ptr<DimensionParameter>> DimensionParams;
    // Talent-value boosts by identifier, from the game mode.
    Valdrenn::TalentValueBoosts TalentValueBoosts;
    // The build this unit fights with; its talent copies share it.
    std::shared_ptr<Valdrenn::CharacterData> CharacterData = std::make_shared<Valdrenn::CharacterData>();
    std::int32_t Level = 1;
    std::int32_t ParagonLevel = 0;
    ParagonAttributeTable ParagonAttributes;
    UnitAttributeType AttributeType = UnitAttributeType::None;
    // Focus groups whose unit kinds this unit deals more damage to.
    std::vector<VelkoFocusGroupId> AttributeFocuses;
    // Level scaling of units that are not heroes.
    float BaseDamageScale = 1;
    float BaseHealthScale = 1;
    float ArmorFromCurve = 0;
    // The computed stats, and a bonus block added in by the stat computation
    // (cleared at every respawn).
    UnitStatsData UnitStats;
    UnitStatsData BonusUnitStats;
    // Counts the clears of BonusUnitStats; a share recorded in an earlier
    // generation is no longer held (BonusStatShare).
    std::uint32_t BonusUnitStatsGeneration() const { return _bonusUnitStatsGeneration; }
    // Counts the unit's lives (each respawn and each return to its pool
    // starts a new one): work started for one life, such as the delayed
    // release of a dead body, checks it before touching the unit.
    std::uint32_t LifeGeneration() const { return _lifeGeneration; }

    // ---- events (main thread; argument types in CombatEvents.h) ----
    EngineAbilityEvent PreCastAbilityEvent;
    EngineAbilityEvent PostCastAbilityEvent;
    EngineAbilityEvent FinishCastAbilityEvent;
    EngineAbilityEvent CastAbilityCanceledEvent;
    EngineAbilityEvent UnitAbilityReadyEvent;
    AbilityEffectEvent AbilityEffectAddedEvent;
    AbilityEffectEvent AbilityEffectRemovedEvent;
    // Raised every frame with whether the unit moves.
    VelkoCore::EngineBoolEvent MoveStateChangedEvent;
    PreHitInfoEvent PreReceiveDamageEvent;
    PreHitInfoEvent PreReceiveHealEvent;
    PostHitInfoEngineEvent PostReceiveDamageEvent;
    PostHitInfoEngineEvent PostReceiveHealEvent;
    // The killer (may be null).
    EngineUnitEvent DeathEvent;
    engine::Event<> RespawnEvent;

    // ---- flags and presentation ----
    bool PlayerControlled = false;
    bool CanDropLoot = false;
    bool CanDropExp = false;
    bool CanCastSkills = true;
    // Floating numbers and the hit feedback show.
    bool ShowHealthBarInfo = true;
    bool AutoReleaseOnDeath = true;
    bool EncounteredCombatInThisWave = false;
    bool Perspective = false;
    bool AutoCast() const { return _autoCast; }
    void SetAutoCast(bool value);
    bool AutoMove() const { return _autoMove; }
    void SetAutoMove(bool value);

    engine::Ref<engine::Transform> UpperChestTransform;
    engine::Ref<engine::Transform> HeadTransform;
    // Floating-text anchor (optional).
    engine::Ref<engine::Transform> InfoTextTransform;
    // Cached positions that targeting and projectiles aim at.
    glm::vec3 LastUpperChestTransformPosition{0.0f};
    glm::vec3 LastHeadTransformPosition{0.0f};
    glm::vec3 LastTransformPosition{0.0f};
    glm::vec3 LastSpawnPosition{0.0f};
    glm::quat LastSpawnRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 HealthBarAnchorPosition{0.0f, 2.2f};
    glm::vec2 StatusEffectBarAnchorPosition{0.0f, 2.41f};
    float AttributeBarToCameraDistanceForward = 0;
    float AttributeBarToCameraDistanceUp = 0;
    // The hit flash of the player's unit.
    engine::Ref<engine::GameObject> FullScreenFlashTransform;
    engine::Ref<engine::FeedbackPlayer> OnHitFeedback;
    engine::Ref<engine::FeedbackPlayer> OnShootFeedback;
    engine::Ref<engine::FeedbackPlayer> OnCastFeedback;
    engine::Ref<engine::FeedbackPlayer> OnSpawnFeedback;
    // The animator and the local-avoidance agent on the unit's object, taken
    // at start-up (none when the object has none). The agent is switched off
    // at death and on at respawn.
    engine::Ref<engine::AnimancerComponent> Animator;
    engine::Ref<engine::LocalAvoidanceAgent> LocalAvoidance;
    // The battle statistics while recording; none otherwise.
    std::shared_ptr<Valdrenn::GameStatistics> GameStatistics;
    // ---- battle statistics (UnitBattleStats.cpp) ----
    // Puts a fresh record into GameStatistics and listens to the weapon's
    // fire and impact events, damage and heals received and the health and
    // energy changes. A recording already running is stopped first, so a
    // reused unit never counts anything twice.
    void StartRecordUnitStats();
    // Detaches every recording listener; GameStatistics keeps the figures.
    void StopRecordUnitStats();

    // ---- damage and healing ----
    // Applies a damage hit: the source's pre-impact hook, the before-damage
    // handlers (the mitigation chain first), the shield, health, the source's
    // post-impact hook, death on the hit that emptied health (DeathEvent with
    // the attacker, then the attacker's kill event) and the after-damage
    // handlers. Nothing for a unit that is not alive.
    void Damage(HitInfo& hit);
    // Applies a heal hit (halved while the unit bleeds). Nothing when not alive.
    void Heal(HitInfo& hit);
    // The projectile's owner, else the area effect's owner, else the attacker.
    static Unit* SourceUnit(const HitInfo& hit);
    // Element factor of a hit by an attacker of element `attacker` on a
    // target of element `target`.
    static float ElementFactor(UnitAttributeType target, UnitAttributeType attacker);
    // The share one repeated hit removes: the setting is a percentage
    // (25 -> 0.25, 10 -> 0.1); 0 for a setting that is not finite or not
    // positive.
    static float RepeatedHitReductionShare(float setting);
    // The repeated-hit factor for a hit of firing `uniqueFireId` (0: not a
    // firing), updating the count of hits in a row from one firing: 1 for the
    // first hit, 1 - clamp(share x k, 0, 1) for the k-th (k >= 2).
    float RepeatedHitFactor(std::int32_t uniqueFireId);
    // How many of this unit's focus groups list the unit kind `unitGuid`;
    // the table is built on first use (groups that do not resolve count
    // nothing).
    std::int32_t FocusCount(std::string_view unitGuid) const;
    // The level-difference factor for an attacker `levelDifference` gear
    // levels above the target: the level design data's curve at that
    // difference; 1 without a curve or for a value that is not finite.
    static float LevelDifferenceFactor(float levelDifference);
    // Stuns the unit with itself as the caster.
    void StunUnit(float duration);

    // ---- stat computation (UnitStats.cpp) ----
    // The stats recomputed from scratch, in the fixed order of steps: design
    // data at the level with paragon points and the bonus block, level
    // scaling, the body weapon, talents (heroes, withTalents), ability
    // unlocks, items (withItemStats), dimension modifiers, item effects,
    // the PercentageTotal sums, buffs, late stages, the folding of the
    // percent bonuses, debuffs and the skill damage factor. Without
    // `fromCache` the caches are cleared first (the body item read before
    // the clear still serves this run). The PercentageTotal sums are
    // collected once per clear and folded in by every run.
    UnitStatsData GetUnitStats(bool fromCache, bool withItemStats, bool withTalents);
    // Forgets the body item, the total stat boosts (and their done flag) and
    // the five stat-talent lists.
    void ClearCache();
    // The weapon template of the item in the Body slot; none for an empty
    // slot or a template that is no weapon body (logged).
    std::shared_ptr<WeaponBodyItemPrefabData> GetBodyItem(bool fromCache) const;
    // 1 outside an arena; in one the map's tier value when set, else the
    // tier for the combat time (1 before the first tier).
    float GetDamageMultiplier(bool ignoreEffects) const;
    // The factor weapon-based skills scale their damage by.
    float GetSkillEfficiency(bool checkBlind, bool withFireCount) const;
    // Rebuilds TalentValueBoosts from the talent-boost dimension modifiers
    // (the first per identifier wins).
    void DimensionParamsInitialized();

    // A new list of the item-effect copies filed under exactly T.
    template <class T>
    std::vector<std::shared_ptr<T>> GetCachedItemEffects() const
    {
        std::vector<std::shared_ptr<T>> effects;
        const auto found = CachedItemEffects.find(std::string_view(T::TypeName));
        if (found != CachedItemEffects.end()) {
            for (const auto& effect : found->second) {
                if (auto typed = std::dynamic_pointer_cast<T>(effect)) effects.push_back(std::move(typed));
            }
        }
        return effects;
    }
    template <class T>
    bool HasCachedItemEffect() const
    {
        const auto found = CachedItemEffects.find(std::string_view(T::TypeName));
        return found != CachedItemEffects.end() && !found->second.empty();
    }
    // Forgets the cached perk lookups below (the kit loading refills ItemPerks).
    void ClearPerkCache() { _perkCache.clear(); }
    // The first of ItemPerks that is a T, cached per type (a miss too: a
    // perk added later is not seen).
    template <class T>
    bool GetCachedPerk(std::shared_ptr<T>& perk)
    {
        const std::type_index key(typeid(T));
        auto found = _perkCache.find(key);
        if (found == _perkCache.end()) {
            std::shared_ptr<ItemPerkAction> first;
            for (const auto& candidate : ItemPerks) {
                if (std::dynamic_pointer_cast<T>(candidate)) {
                    first = candidate;
                    break;
                }
            }
            found = _perkCache.emplace(key, std::move(first)).first;
        }
        perk = std::dynamic_pointer_cast<T>(found->second);
        return perk != nullptr;
    }

    // ---- status effects ----
    // The registered effects by the type name they were added under; a list
    // is made on the first effect of its type. Entries whose component is
    // gone read as none.
    using AbilityEffectList = std::vector<engine::Ref<AbilityEffect>>;
    using AbilityEffectTable = std::map<std::string, AbilityEffectList, std::less<>>;
    const AbilityEffectTable& AbilityEffects() const { return _abilityEffects; }
    // Applies an effect of the registered kind `effectType`, or refreshes
    // the one the unit carries. Refused (null): no object, not alive, immune
    // (design data, a dimension modifier naming the kind, or an
    // ImmunityEffect against a harmful kind other than
    // StripEffect), not a status-effect kind (logged), or a harmful new
    // effect resisted (SkillResistance; shows "Resisted"). A request shorter
    // than the running effect returns it unchanged. A permanent duration
    // (0 or less, or the float maximum) counts as the longest: a timed
    // request never shortens a permanent effect, and a permanent request
    // makes a timed one permanent.
    AbilityEffect* AddEffectByType(std::string_view effectType, Unit* caster, float duration);
    template <class T>
    T* AddEffect(Unit* caster, float duration)
    {
        return dynamic_cast<T*>(AddEffectByType(T::TypeName, caster, duration));
    }
    // The base type name "AbilityEffect" gives every listed effect (no
    // filters); any other the enabled effects of its list whose kind is
    // exactly that type and, with a tag, whose UniqueObject is that tag.
    std::vector<AbilityEffect*> GetEffectsByType(std::string_view effectType,
                                                 std::optional<std::string_view> uniqueObject = std::nullopt) const;
    AbilityEffect* GetEffectByType(std::string_view effectType,
                                   std::optional<std::string_view> uniqueObject = std::nullopt) const;
    template <class T>
    std::vector<T*> GetEffects(std::optional<std::string_view> uniqueObject = std::nullopt) const
    {
        std::vector<T*> effects;
        for (AbilityEffect* effect : GetEffectsByType(T::TypeName, uniqueObject)) {
            if (T* typed = dynamic_cast<T*>(effect)) effects.push_back(typed);
        }
        return effects;
    }
    // The first enabled entry of T's list, or null.
    template <class T>
    T* GetEffect() const
    {
        return dynamic_cast<T*>(FirstEnabledEffect(T::TypeName));
    }
    template <class T>
    bool HasEffect() const
    {
        return GetEffect<T>() != nullptr;
    }
    // Raises AbilityEffectRemovedEvent for every effect listed under the
    // type, then drops the list (the list is taken out first, so a listener
    // that adds an effect of the type keeps it).
    void RemoveEffect(std::string_view effectType);
    // Lists an effect made elsewhere (a transferred copy) under its kind.
    void RegisterEffect(AbilityEffect& effect);

    // ---- team ----
    const std::shared_ptr<Valdrenn::Team>& Team() const { return _team; }
    // Leaves the old team and joins the new one (filed as alive or dead).
    void SetTeam(std::shared_ptr<Valdrenn::Team> team);

    // ---- queries ----
    bool IsAlive() const { return _health != nullptr && _health->Value() > 0; }
    // The kind's design record, found by the template's GUID (the entry found
    // first keeps answering); none without an entry. Asked again each time
    // rather than kept: the record lives in a design-data list that may move
    // it.
    std::shared_ptr<Valdrenn::UnitData> UnitData() const;
    UnitBehavior* Behavior() const;
    std::int32_t TotalLevel() const { return Level + ParagonLevel; }
    std::string FriendlyName() const;
    float AttackRange() const;
    float ExtraSearchDistance() const;
    bool OutOfCombat() const;
    bool HasNotMoved(float seconds) const;
    // Rebuilds VisualSelectedAbilities from the player's selected active
    // skills, in their order: for each id the ability of Abilities with that
    // spell id; ids without one, and abilities hidden from the skill slots,
    // are left out.
    void SortAbilityList();
    void StartWave(WaveTypes waveType);
    void WaveCompleted(WaveTypes waveType);
    // The full-screen flash shows only for a player-controlled unit while
    // the HUD effect setting is on.
    void UpdateHudFlash();
    // Kill at once without a hit: the three flags take the given values for
    // the death handling (OnDeath with no killer) and get their earlier
    // values back. No DeathEvent; the team learns of it through the health.
    // Nothing when the unit is not alive (death handling runs once per life).
    void Kill(bool dropLoot, bool dropExp, bool showHealthBarInfo);
    // Listener of the weapon's fire event.
    void OnPostFire();
    // The pool's creation hook: names a new pooled unit.
    static void CustomCreateAction(Unit& unit);

    // ---- virtual operations ----
    // IVelkoPool
    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr reference) override;
    void SetAssetGroupType(AddressableGroupType group) override { _assetGroupType = group; }
    bool IsClaimed() const override { return _isClaimed; }
    void SetIsClaimed(bool claimed) override { _isClaimed = claimed; }
    void Claim() override;
    // Puts the unit away: inactive, under the pool manager, at the origin,
    // health 0. A unit that was alive is filed as dead in its team without
    // the team's death event (it has not died).
    void Release() override;
    void OnInstantiated() override;

    virtual bool IsTargetable() const { return true; }
    // Average equipped item level (truncated), computed once; Level when the
    // build has no items or the average is 0.
    virtual std::int32_t AverageGearLevel() const;
    virtual const engine::AssetReferenceGameObjectPtr& AssetReferenceGameObject() const { return _assetReference; }
    virtual AddressableGroupType AssetGroupType() const { return _assetGroupType; }
    virtual bool IsZombie() const;
    virtual bool LowPriorityTarget() const { return false; }
    // Provided by the animated units; a unit without an animation rig plays
    // nothing (null state). Not abstract, so that the pools can make any
    // unit kind behind their templates.
    // The platform's animation layers carry no avatar mask: the layer index
    // selects the body part.
    virtual std::shared_ptr<engine::AnimancerState> PlayAnimation(engine::AnimationClipPtr clip, bool fromStart,
                                                                  float speed, bool loop, int layer,
                                                                  float fadeDuration);
    virtual void SetAnimationTimeNormalized(float time) { (void)time; }
    // Waits frame by frame while the state plays and has not reached its
    // end, and the unit has no active ability or one that is not ending.
    // With `lookAtPlayer` the unit turns to the player's hero each frame
    // during the first 20 % of the state's remaining time. Started on the
    // unit, it stops with it.
    engine::Routine AnimancerWaitUntilAnimationComplete(std::shared_ptr<engine::AnimancerState> state,
                                                        bool lookAtPlayer);
    virtual void Init() {}
    virtual void LateInit();
    virtual void Respawn(const glm::vec3& position, const glm::quat& rotation);
    virtual engine::Routine Enrage();
    // Animation events: forwarded to the active ability (nothing without one).
    virtual void AnimationFireProjectile();
    void AnimationEndTime();
    virtual void StartCasting() {}
    virtual void EndCasting() {}

    // ---- casting (UnitCasting.cpp) ----
    // Starts casting `ability` as a routine on this unit: pre-cast event,
    // the ability's cast phase, post-cast event, its finish phase, finish
    // event. Refused (false, nothing changed) on the first of: another cast
    // is active, the weapon reloads, the global spell cooldown runs, the
    // ability is on cooldown, lacks energy, is a skill while silenced, its
    // own CanCast refuses, the unit is stunned.
    bool CastAbility(UnitAbility* ability);
    // Interrupts the active cast: the ability's Interrupt(refundCooldown),
    // CastAbilityCanceledEvent when `executeEvent`, the routines stopped and
    // the behaviour's state back to None (also when nothing was active). An
    // interrupted cast never raises FinishCastAbilityEvent nor EndCasting.
    virtual void StopAbility(bool executeEvent, bool refundCooldown);
    virtual engine::Routine Reload();
    virtual engine::Transform* GetFirePointTransform(bool alternateFirePoint);
    virtual engine::Transform* GetEjectPointTransform();
    // Kicks the recoil rig (with `magnitude`, else the body weapon's own);
    // nothing here: units without a recoil rig have none to kick.
    virtual void Recoil(std::optional<float> magnitude) { (void)magnitude; }
    // The shell ejector at the eject point, made on the first shot, and the
    // shells of this frame's shots still to emit at its end.
    engine::Ref<EjectParticle> EjectParticleObject;
    std::int32_t EjectEmitsLeft = 0;
    // The magazine ejector, made on the first clip drop, and the magazines
    // still to emit at the end of this frame.
    engine::Ref<EjectParticle> EjectMagazineParticleObject;
    std::int32_t EjectMagazineEmitsLeft = 0;
    // An ejector is being taken from its pool: later shots and drops wait
    // for it instead of taking a second one.
    bool EjectParticleLoading = false;
    bool EjectMagazineParticleLoading = false;
    // Animation event of a reload: one magazine of the default ability's
    // spawn assets leaves the gun at the end of the frame (UnitEjection.cpp).
    void AnimationClipDrop();
    // Turns to face the other unit's cached position at this unit's height,
    // about the vertical axis only; nothing for null.
    virtual void LookAt(const Unit* unit);

    // Recomputes and installs the stats (nothing before the player's data
    // is loaded or without a game manager), sets the clip and the use rate;
    // with `updateCurrentValues` the caches are cleared first and energy,
    // health, shield and the rounds are refilled.
    virtual void UpdateUnitStats(bool updateCurrentValues);
    // Sets Level, ParagonLevel and the level scaling from the loaded stage
    // (not for heroes; nothing without a stage or at an unchanged level).
    void UpdateUnitLevelAndScale();
    // The body weapon's range and extra search distance; none without a body
    // weapon (the weapon code answers them).
    virtual std::optional<float> BodyWeaponRange() const;
    virtual std::optional<float> BodyWeaponExtraSearchDistance() const;
    // The animated units replay their move clip at the new speed; nothing here.
    virtual void OnMovementSpeedChanged() {}
    // Heroes are not scaled by the stage level.
    virtual bool IsHero() const { return false; }

    // Engine hooks: Awake is the start-up, Start the (empty) first frame,
    // Update the frame update (alive units only).
    void Awake() override;
    void Start() override {}
    void Update() override;
    void OnDestroy() override;

protected:
    // The unit's own combat handlers, subscribed at start-up before any rule
    // object: the mitigation chain, after damage (feedback, number, regen
    // delay, combat time), before heal (empty), after heal (number) and the
    // death handling.
    virtual void OnPreReceiveDamage(HitInfo& hit);
    virtual void OnPostReceiveDamage(HitInfo hit);
    virtual void OnPreReceiveHeal(HitInfo& hit) { (void)hit; }
    virtual void OnPostReceiveHeal(HitInfo hit);
    virtual void OnDeath(Unit* killer);
    // The kill reward, run once by the death handling (UnitLoot.cpp): the
    // hero's experience, then one roll of the enemy drop table, granted to
    // the hero and recorded in the level manager's CollectedItems. Nothing
    // for a player-controlled unit.
    virtual void DropRandomItem();

    float _lastCombatTime = std::numeric_limits<float>::max();
    float _lastMoveTime = 0;
    std::int32_t _lastHitUniqueId = 0;
    std::int32_t _timesHitByUniqueId = 0;

private:
    void OnHealthChanged(float oldValue, float newValue);
    float RegenFactor(float outOfCombatMultiplier) const;

    std::unique_ptr<AttributeValueFloat> _health;
    std::unique_ptr<AttributeValueFloat> _shield;
    std::unique_ptr<AttributeValueFloat> _energy;
    std::unique_ptr<Valdrenn::UnitWeapon> _unitWeapon;
    std::shared_ptr<Valdrenn::Team> _team;
    engine::AssetReferenceGameObjectPtr _assetReference;
    AddressableGroupType _assetGroupType = AddressableGroupType::Lobby;
    bool _isClaimed = false;
    bool _autoCast = false;
    bool _autoMove = false;
    // Set while Release writes health 0: the team files the unit without
    // raising its death event.
    bool _releasing = false;
    mutable VelkoUnitId _unitKind;  // the template's kind, with its lookup cache
    mutable engine::Ref<UnitBehavior> _behavior;
    mutable std::optional<std::int32_t> _averageGearLevel;
    mutable std::optional<std::map<std::string, std::int32_t, std::less<>>> _attributeFocusesDict;
    engine::Coroutine _enrageRoutine;
    std::vector<engine::EventSubscription> _ownSubscriptions;
    // The battle statistics listeners while recording.
    std::vector<engine::EventSubscription> _statsSubscriptions;
    AbilityEffectTable _abilityEffects;

    AbilityEffect* FirstEnabledEffect(std::string_view effectType) const;

    // ---- casting state (UnitCasting.cpp) ----
    // The cast and its two phases (nested in it).
    engine::Routine CastRoutine(engine::Ref<UnitAbility> ability);
    engine::Coroutine _castRoutine;

    // ---- stat computation caches (UnitStats.cpp) ----
    struct StatTalent {
        std::shared_ptr<TalentAction> talent;
        IUnitStatsTalent* stats = nullptr;
    };
    using StatTalentList = std::vector<StatTalent>;
    // The talent as a stat talent, or none.
    static IUnitStatsTalent* StatsTalentOf(TalentAction* talent);
    void ApplyStatTalents(const StatTalentList& talents, UnitStatsData& stats);
    void BuildUtilityEntries();
    void BuildAbilityUnlocks();
    std::optional<StatTalent> StatTalentOf(std::shared_ptr<TalentAction> talent) const;

    // The utility clones of the last build that a clear set aside: the next
    // build copies into them instead of allocating new ones.
    std::vector<std::shared_ptr<TalentAction>> _spareUtilityClones;
    std::uint32_t _bonusUnitStatsGeneration = 0;
    std::uint32_t _lifeGeneration = 0;
    mutable bool _bodyItemCached = false;
    mutable std::shared_ptr<WeaponBodyItemPrefabData> _bodyItem;
    std::optional<std::map<StatsBoostTypes, float>> _totalStatBoosts;
    bool _totalsDone = false;
    std::optional<StatTalentList> _utilityEntries;
    std::optional<StatTalentList> _passiveStatBoosts;
    std::optional<StatTalentList> _skinStatBoosts;
    std::optional<StatTalentList> _petStatBoosts;
    std::optional<StatTalentList> _abilityUnlockStatBoosts;
    std::map<std::type_index, std::shared_ptr<ItemPerkAction>> _perkCache;
};

}  // namespace Valdrenn
