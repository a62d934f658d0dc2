// UnitAbility: the component of one castable ability on a unit (the default
// weapon attack or a skill). It is configured from its design-data talent
// (a per-owner copy) and optionally a rune (shared design data), and holds
// the cast values (SpellInfo), the cast flags, the cooldown and the cast
// steps. The owning unit decides when a cast starts (Unit::CastAbility) and
// runs InternalCastAbility, then InternalFinishCasting; the kinds fill the
// steps StartCastAbility, CastAbility and FinishCasting and fire at the
// clip's "AnimationFireProjectile" event (EventFireProjectile).
//
// Every ability can fire projectiles and place area effects: the base
// implements IProjectileAbility from its spell values, its assets (the
// rune's where it overrides them) and the owner's perks cached in LateInit;
// kinds override the set-ups and call the base first.
//
// Cooldowns are in game time (engine::Time::time), so they follow the time
// scale. The start and finish of a cast show the cast asset sets' particles
// (pooled CastEffectParticle, taken on the combat routine host so the load
// outlives the owner's routines); what the cast shows of the battle screen
// goes to the battle HUD (IBattleHud). Nothing here throws or reports errors: a
// missing owner, clip, particle or sound skips its step. Main thread only.
#pragma once

#include "abilities/records/AbilityData.h"
#include "abilities/TalentAction.h"
#include "combat/Fwd.h"
#include "combat/projectiles/ProjectileAbility.h"
#include "platform/animation/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "abilities/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AnimancerState;
}

namespace Valdrenn {

class CritStackingPassiveTalentAction;
class IgnoreArmorItemPerkAction;
class LowHealthAlwaysCriticalHitItemPerkAction;

// The template of a design-data asset reference; none for an empty one.
engine::AssetReferenceGameObjectPtr AbilityAssetTemplate(const AssetReference& reference);
// An impact set of design data as the templates the projectile helpers read.
void ToImpactAssets(const VelkoImpactAssetData& from, ImpactAssets& to);

class UnitAbility : public engine::Component, public IProjectileAbility {
public:
    static constexpr const char* TypeName = "UnitAbility";
    // The name of the clip event at which weapon-paced kinds fire.
    static constexpr const char* FireAnimationEvent = "AnimationFireProjectile";

    UnitAbility();
    ~UnitAbility() override;

    // ---- data ----
    // The owning unit; none before Init. (Named Owner so that kinds can
    // still name the Unit type.)
    Valdrenn::Unit* Owner() const { return _unit.get(); }
    UISpellInfo SpellInfo;
    // The target fixed when the cast starts.
    engine::Ref<Valdrenn::Unit> SkillTarget;
    // Weapon-paced: no global spell cooldown after it.
    bool WaitForWeaponUseRate = true;
    // In automatic mode the ability needs a valid target in range.
    bool RequireTarget = false;
    bool RequireAimingAtTarget = false;
    bool RequireOutOfCombat = false;
    Valdrenn::FindTargetType FindTargetType = Valdrenn::FindTargetType::Enemy;
    // Switched-off abilities are never castable.
    bool Enabled = true;
    bool IsDefaultWeaponAbility() const { return _isDefaultWeaponAbility; }
    void SetIsDefaultWeaponAbility(bool value) { _isDefaultWeaponAbility = value; }
    // The talent copy the ability reads its numbers through.
    const std::shared_ptr<BaseAbilityTalentAction>& TalentAction() const { return _talentAction; }
    // The attached rune (shared design data), or none.
    std::shared_ptr<RuneAbilityTalentAction> Rune;
    // Game time of the earliest next cast.
    float CanCastTime = 0;
    // Raised at the start of every cast of this ability.
    engine::Event<> PreCastAbilityEvent;
    // Target chosen by a scripted behaviour condition.
    engine::Ref<Valdrenn::Unit> PreferredTarget;
    // Cast clips, loaded in LateInit from the cast asset sets.
    engine::AnimationClipPtr StartCastAbilityAnimation;
    engine::AnimationClipPtr FinishCastAbilityAnimation;
    // The loaded clip carries the "AnimationFireProjectile" event.
    bool StartRequireFireAnimationEvent = false;
    bool FinishRequireFireAnimationEvent = false;
    // The playing cast clip reached its end (or the unit's end-time event came).
    bool IsEnding() const { return _isEnding; }

    // The spell id (SpellInfo.Id); the unit orders its skill slots by it.
    virtual std::int32_t SpellId() const { return SpellInfo.Id; }
    // The talent keeps the ability out of the skill slots.
    virtual bool HideFromSkillSlot() const;

    // ---- assets: the rune's override where set, else the talent's ----
    virtual AssetReference MuzzleFlashAssetReference() const;
    virtual AssetReference ProjectileAssetReference() const;
    virtual AssetReference AreaEffectAssetReference() const;
    // `source` (what is hit) is not read by the base.
    virtual VelkoImpactAssetData GetImpactAssets(const void* source) const;
    virtual VelkoSpawnAssetData SpawnAssets() const;
    // The rune's cast set where it has one, else the talent's (an empty set
    // without a talent). Valid while the rune and the talent are unchanged.
    const VelkoCastAssetData& StartCastAbilityData() const;
    const VelkoCastAssetData& FinishCastAbilityData() const;

    // ---- set-up ----
    // Binds the talent and rebuilds SpellInfo (values at the talent index
    // for `talentSpent` points; the rune's overrides first). Run again
    // whenever the talent's level changes.
    void LoadAbilityData(std::shared_ptr<BaseAbilityTalentAction> talentAction, std::int32_t talentSpent);
    // Binds the owner and starts the battle's first cooldown
    // (SpellInfo.StartCooldown). Kinds set their flags after calling it.
    virtual void Init(Valdrenn::Unit& unit);
    // Loads the cast clips and refreshes the cooldown display; run once by
    // the owner's LateInit.
    virtual void LateInit(Valdrenn::Unit& unit);
    // The battle's first cooldown again (every respawn).
    virtual void SetStartCooldown();

    // ---- queries ----
    // The owner behaviour's current target; none without one.
    Valdrenn::Unit* Target() const;
    bool IsOnCooldown() const;
    // Energy >= PowerCost, or the owner carries a free-cast effect.
    bool HasEnoughEnergy() const;
    // SpellInfo.Range when above 0, else the owner's attack range.
    float GetAbilityCastRange() const;
    // SkillTarget, or Target when SkillTarget is none or died while Target exists.
    Valdrenn::Unit* GetActualTarget() const;
    // What the battle screen and the behaviour ask before queueing or
    // choosing: enabled, battle started, energy, cooldown, target, out of
    // combat and not the stage's first wave.
    virtual bool IsAvailable();
    // The ability's own conditions at cast time (the unit refuses earlier
    // for casting, reloading, the global cooldown, silence and stun).
    virtual bool CanCast();
    virtual bool CanCastAuto();
    bool HasValidTarget(bool requireTarget) const;
    // `requireAimingAtTarget` is not read.
    bool TargetInAttackRangeAndAngle(bool requireTarget, bool requireAimingAtTarget) const;
    bool CheckLineOfSight() const;
    bool OutOfCombat() const;
    // The behaviour's target when valid, else the first available target.
    virtual Valdrenn::Unit* GetPreferredTarget();
    // Self, then allies in cast range nearest first, then enemies in cast
    // range nearest first, as `type` allows.
    std::vector<Valdrenn::Unit*> GetAvailableTargets(Valdrenn::FindTargetType type) const;
    bool IsLowOnHealth(float healthRatio) const;
    bool ShieldDepleted() const;
    bool HasNotMoved(float time) const;
    bool TargetInSkillRange() const;
    bool TargetInAttackRange() const;
    // Added to the owner's critical chance on this ability's shots: the
    // owner's crit-stacking passive's stacked bonus (bound in LateInit), else 0.
    float GetCritBonus() const override;
    // Points a hero owner's build spent on the entry's node; 0 otherwise.
    std::int32_t GetUtilityPointSpend(const PointTreeEntry& entry) const;
    template <class T>
    std::vector<std::shared_ptr<T>> GetAllUserUtility() const
    {
        if (!_talentAction) return {};
        // The talent's entries, counted by this ability's owner.
        return Valdrenn::TalentAction::OwnedUtilities<T>(
            *_talentAction, [this](const PointTreeEntry& entry) { return GetUtilityPointSpend(entry); });
    }
    template <class T>
    std::shared_ptr<T> GetUserUtility() const
    {
        auto owned = GetAllUserUtility<T>();
        return owned.empty() ? nullptr : owned.front();
    }
    template <class T>
    bool HasUserUtility() const
    {
        return GetUserUtility<T>() != nullptr;
    }
    // The rune when it is a T.
    template <class T>
    bool TryGetRuneAbility(std::shared_ptr<T>& rune) const
    {
        rune = std::dynamic_pointer_cast<T>(Rune);
        return rune != nullptr;
    }

    // ---- the owner's perks and passive, cached by LateInit ----
    // None when the owner carries no such perk. Before LateInit they are
    // looked up on the owner (the unit's own perk cache) at each call.
    std::shared_ptr<LowHealthAlwaysCriticalHitItemPerkAction> LowHealthAlwaysCriticalPerk() const;
    std::shared_ptr<IgnoreArmorItemPerkAction> IgnoreArmorPerk() const;
    const std::shared_ptr<CritStackingPassiveTalentAction>& CritStackingPassive() const { return _critStackingPassive; }

    // ---- IProjectileAbility: what the projectile helpers read ----
    UnitAbility* Ability() override { return this; }
    Valdrenn::Unit* AbilityOwner() const override { return Owner(); }
    // The cast's actual target (GetActualTarget).
    Valdrenn::Unit* AbilityTarget() const override { return GetActualTarget(); }
    ProjectileSpellValues SpellValues() const override;
    // Templates of ProjectileAssetReference, AreaEffectAssetReference and
    // MuzzleFlashAssetReference; none for an unset reference.
    engine::AssetReferenceGameObjectPtr ProjectileTemplate() const override;
    engine::AssetReferenceGameObjectPtr AreaEffectTemplate() const override;
    engine::AssetReferenceGameObjectPtr MuzzleFlashTemplate() const override;
    // The shell of the owner's default ability's spawn assets.
    engine::AssetReferenceGameObjectPtr EjectedShellTemplate() const override;
    std::vector<VelkoAudioId> SpawnAudios() const override;
    // The impact set of GetImpactAssets(source) as templates; valid until
    // the next call on this ability.
    const ImpactAssets* GetImpactAssets(const ProjectileData* data) override;
    // The live cast particles of the running cast (none between casts or
    // while the pool delivers).
    CastEffectParticle* StartCastEffectParticle() const;
    CastEffectParticle* FinishCastEffectParticle() const;

    // ---- the cast (run by the owner one after the other) ----
    // The cast proper: pre-cast event, refund window and consumption, the
    // start clip and step, the rest of the cast time, the finish clip and
    // the main step.
    engine::Routine InternalCastAbility();
    // After the owner's post-cast event: stats, finish sound and step.
    engine::Routine InternalFinishCasting();
    // The same two phases with their steps run at once up to the first one
    // that waits: the result is what is left of the phase (none when it is
    // over already). The owner's cast routine runs these; the cast proper
    // ends with EndCastAbility once its main step is over (unless the
    // ability is gone by then): the finish clip, then the start particle
    // let run out.
    engine::Routine BeginCastAbility();
    engine::Routine EndCastAbility();
    engine::Routine BeginFinishCasting();
    // Forwarded animation events of the owner.
    virtual void EventFireProjectile() {}
    virtual void EventEndTime() { _isEnding = true; }
    // Called by the owner's StopAbility. With `refundCooldown` and nothing
    // consumed yet the ability is queued again and castable at once.
    virtual void Interrupt(bool refundCooldown);
    // Takes the cast's cost once (energy or the free-cast effect, and the
    // cooldown); false when nothing was left to take.
    bool Consume();

    // ---- cooldowns ----
    void SetCooldown(float value);
    // Flat adds `value` seconds; the percentage kinds SpellInfo.Cooldown × value.
    void AddCooldown(BoostType type, float value);
    // The player's skill slot (and default-attack slot) showing this spell.
    void UpdateCooldownVisual();

    // ---- animation ----
    // Loads a clip of the Game group on the game manager and hands it over;
    // nothing for an invalid reference.
    void LoadAnimation(const AssetReference& reference, std::function<void(engine::AnimationClipPtr)> callback);
    void PlayStartCastAnimation();
    void PlayFinishCastAnimation();
    engine::Routine AnimancerWaitUntilAnimationComplete(std::shared_ptr<engine::AnimancerState> state);

protected:
    // The kind's step while the start clip plays; nothing in the base.
    virtual engine::Routine StartCastAbility();
    // The kind's main step after the cast time; nothing in the base (each
    // kind gives its own).
    virtual engine::Routine CastAbility();
    // The kind's finishing step; nothing in the base.
    virtual engine::Routine FinishCasting();

private:
    void PlayCastAnimation(const engine::AnimationClipPtr& clip, float speed);
    engine::Routine WaitForCastClip();
    void ListOnCooldown();
    // One end of a cast's particle: the particle once the pool delivered it,
    // and whether its cast step is still running (a particle delivered after
    // that runs out at once instead of staying).
    struct CastParticleSlot {
        engine::Ref<CastEffectParticle> particle;
        std::uint32_t serial = 0;
        bool open = false;
    };
    // Takes the particle of `data`'s asset from its pool (Game group) and
    // initialises it with the owner and the spell; nothing without a valid asset.
    void SpawnCastParticle(const VelkoCastAssetData& data, CastParticleSlot UnitAbility::*slot);
    // Lets the held particle run out (PostStartCast) and closes the slot.
    void EndCastParticle(CastParticleSlot& slot);
    // The parts of the cast that wait: from the start step on, the main
    // step (run at once unless it waits) and what follows it.
    engine::Routine CastAfterStartStep(engine::Routine startStep);
    engine::Routine CastClipThenEnd();
    engine::Routine FinishAfterStep(engine::Routine step);

    // What every cast reads first, then what only some casts need.
    engine::Ref<Valdrenn::Unit> _unit;
    std::shared_ptr<BaseAbilityTalentAction> _talentAction;
    std::shared_ptr<engine::AnimancerState> _castingAnimationState;
    bool _isDefaultWeaponAbility = false;
    bool _canRefund = false;
    bool _isEnding = false;
    bool _perksCached = false;
    // Between a cast's start (with an owner) and its EndCastAbility.
    bool _castPhaseOpen = false;
    CastParticleSlot _startCastEffectParticle;
    CastParticleSlot _finishCastEffectParticle;
    std::shared_ptr<LowHealthAlwaysCriticalHitItemPerkAction> _lowHealthAlwaysCriticalPerk;
    std::shared_ptr<IgnoreArmorItemPerkAction> _ignoreArmorPerk;
    std::shared_ptr<CritStackingPassiveTalentAction> _critStackingPassive;
    ImpactAssets _impactAssets;
};

// An ability whose talent is the skill's own talent class.
template <class TTalent>
class UnitAbilityT : public UnitAbility {
public:
    // The talent as TTalent; none when it is of another class.
    std::shared_ptr<TTalent> TalentAction() const { return std::dynamic_pointer_cast<TTalent>(UnitAbility::TalentAction()); }
};

}  // namespace Valdrenn
