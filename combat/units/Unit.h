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

#include "abilities/CharacterData.h"
#include "abilities/talents/TalentValueData.h"
#include "app/IVelkoPool.h"
#include "combat/ParagonStat.h"
#include "combat/UnitAttributeType.h"
#include "combat/UnitData.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/units/CombatEvents.h"
#include "combat/units/UnitStatsData.h"
#include "framework/EngineEvents.h"
#include "items/ItemEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AnimancerState;
class AnimationClip;
class FeedbackPlayer;
}  // namespace engine

namespace Valdrenn {

class Team;
class UnitAbility;
class UnitBehavior;
class UnitWeapon;
class PassiveTalentAction;
class TalentAction;
class ItemEffectAction;
class ItemPerkAction;
class DimensionUnitEffect;
class DimensionParameter;
struct GameStatistics;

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
    // Level scaling of units that are not heroes.
    float BaseDamageScale = 1;
    float BaseHealthScale = 1;
    float ArmorFromCurve = 0;
    // The computed stats, and a bonus block added in by the stat computation
    // (cleared at every respawn).
    UnitStatsData UnitStats;
    UnitStatsData BonusUnitStats;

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
    // The battle statistics while recording; none otherwise.
    std::shared_ptr<Valdrenn::GameStatistics> GameStatistics;

    // ---- team ----
    const std::shared_ptr<Valdrenn::Team>& Team() const { return _team; }
    // Leaves the old team and joins the new one (filed as alive or dead).
    void SetTeam(std::shared_ptr<Valdrenn::Team> team);

    // ---- queries ----
    bool IsAlive() const { return _health != nullptr && _health->Value() > 0; }
    // The kind's design record, found by the template's GUID and kept once
    // found; none without an entry.
    const std::shared_ptr<Valdrenn::UnitData>& UnitData() const;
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
    void StartWave(std::int32_t waveType);
    void WaveCompleted(std::int32_t waveType);
    // The full-screen flash shows only for a player-controlled unit while
    // the HUD effect setting is on.
    void UpdateHudFlash();
    // Kill at once without a hit: the three flags take the given values for
    // the death handling (OnDeath with no killer) and get their earlier
    // values back. No DeathEvent; the team learns of it through the health.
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
    virtual std::shared_ptr<engine::AnimancerState> PlayAnimation(std::shared_ptr<const engine::AnimationClip> clip,
                                                                  bool fromStart, float speed, bool loop, int layer,
                                                                  float fadeDuration);
    virtual void SetAnimationTimeNormalized(float time) { (void)time; }
    virtual void Init() {}
    virtual void LateInit();
    virtual void Respawn(const glm::vec3& position, const glm::quat& rotation);
    virtual engine::Routine Enrage();
    // Animation events: forwarded to the active ability (nothing without one).
    virtual void AnimationFireProjectile();
    void AnimationEndTime();
    virtual void StartCasting() {}
    virtual void EndCasting() {}
    virtual void StopAbility() {}
    virtual engine::Routine Reload();
    virtual engine::Transform* GetFirePointTransform(bool alternateFirePoint);
    virtual engine::Transform* GetEjectPointTransform();
    // Turns to face the other unit's cached position at this unit's height,
    // about the vertical axis only; nothing for null.
    virtual void LookAt(const Unit* unit);

    // Recomputes and installs the stats; with `updateCurrentValues` the
    // attributes and the clip are refilled. Empty here: the stat
    // computation overrides it.
    virtual void UpdateUnitStats(bool updateCurrentValues) { (void)updateCurrentValues; }
    // Sets Level, ParagonLevel and the level scaling from the loaded stage
    // (not for heroes; nothing without a stage or at an unchanged level).
    void UpdateUnitLevelAndScale();
    // The body weapon's range and extra search distance; none without a body
    // weapon (the weapon code answers them).
    virtual std::optional<float> BodyWeaponRange() const { return std::nullopt; }
    virtual std::optional<float> BodyWeaponExtraSearchDistance() const { return std::nullopt; }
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
    // object: the mitigation chain, after damage, before heal (empty), after
    // heal and the death handling. Empty here; the damage code overrides them.
    virtual void OnPreReceiveDamage(HitInfo& hit) { (void)hit; }
    virtual void OnPostReceiveDamage(HitInfo hit) { (void)hit; }
    virtual void OnPreReceiveHeal(HitInfo& hit) { (void)hit; }
    virtual void OnPostReceiveHeal(HitInfo hit) { (void)hit; }
    virtual void OnDeath(Unit* killer) { (void)killer; }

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
    mutable std::shared_ptr<Valdrenn::UnitData> _unitData;
    mutable engine::Ref<UnitBehavior> _behavior;
    mutable std::optional<std::int32_t> _averageGearLevel;
    engine::Coroutine _enrageRoutine;
    std::vector<engine::EventSubscription> _ownSubscriptions;
};

}  // namespace Valdrenn
