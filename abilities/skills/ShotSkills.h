// The aimed shot skills: the bounce shot, the power shot, the paralysing
// shot, the energy blast (single shots that leave at the cast clip's fire
// event and pay their cost there) and the rapid fire (a stream of shots for
// the spell's duration). Their runes and the power shot's explode item
// effect switch extra behaviour on through the owner's weapon events. A hit
// of a skill is a hit record whose InfoObject is the skill. Each comes with
// its talent class. Main thread only.
#pragma once

#include "abilities/skills/ShotSkillBase.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Event.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>

namespace Valdrenn {

class AimedShotExplodeItemEffect;
class BounceShotRootRune;
class BounceShotSameHitUnitsRune;
class BounceShotEnergyRefundRune;
class PowerShotCritRune;
class PowerShotPierceRune;
class PowerShotArmorPenetrationRune;
class ParalyzingShotTransferHarmfulRune;
class ParalyzingShotDamageCloudRune;
class EnergyBlastRefundRune;
class EnergyBlastArmorPenetrationRune;
class EnergyBlastHealFromDamageRune;
class EnergyBlastFreeCastRune;
class BounceShotTalentAction;
class PowerShotTalentAction;
class ParalyzingShotTalentAction;
class EnergyAttackTalentAction;
class RapidFireTalentAction;

// The hit came from `ability` (its InfoObject is the ability).
bool IsHitOfSkill(const HitInfo& hit, const UnitAbility* ability);
// The hit is a copy the dimension health link passed on.
bool IsHealthLinkCopy(const HitInfo& hit);

// The single-shot cast shared by four skills: nothing in the main step;
// the fire event pays the cost and fires one projectile at the actual target.
template <class TTalent>
class SingleShotSkill : public ProjectileSkill<TTalent> {
protected:
    engine::Routine CastAbility() override { return engine::Routine(); }
};

class BounceShotAbility : public SingleShotSkill<BounceShotTalentAction> {
public:
    static constexpr const char* TypeName = "BounceShotAbility";

    std::int32_t BounceAmount = 0;
    float BounceRange = 0;
    float BounceReduction = 0;
    // Energy given back per bounce (0 without the refund rune).
    float BounceEnergyRefund = 0;

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    void EventFireProjectile() override;
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
    void OnBounce(ProjectileData* data);
    void OnPostImpact(const HitInfo& hit);

private:
    std::shared_ptr<BounceShotRootRune> _rootRune;
    std::shared_ptr<BounceShotSameHitUnitsRune> _sameHitUnitsRune;
    std::shared_ptr<BounceShotEnergyRefundRune> _energyRefundRune;
    engine::EventSubscription _postImpact;
};

class PowerShotAbility : public SingleShotSkill<PowerShotTalentAction> {
public:
    static constexpr const char* TypeName = "PowerShotAbility";

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    void EventFireProjectile() override;
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
    // 1 with the crit rune (the shot is always critical), else 0.
    float GetCritBonus() const override;
    void OnPreImpact(HitInfo& hit);
    // The explode item effect: the enemies around a unit the skill killed
    // take the explosion. Its hits are hits of the skill, so an explosion
    // kill explodes again, centred on that target.
    void OnKillUnit(const HitInfo& hit);

private:
    std::shared_ptr<AimedShotExplodeItemEffect> _aimedShotExplode;
    std::shared_ptr<PowerShotCritRune> _critRune;
    std::shared_ptr<PowerShotPierceRune> _pierceRune;
    std::shared_ptr<PowerShotArmorPenetrationRune> _armorPenetrationRune;
    engine::EventSubscription _kill;
    engine::EventSubscription _preImpact;
};

class ParalyzingShotAbility : public SingleShotSkill<ParalyzingShotTalentAction> {
public:
    static constexpr const char* TypeName = "ParalyzingShotAbility";

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    void EventFireProjectile() override;
    std::shared_ptr<AreaEffectData> SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile) override;
    // The stun of a skill hit (never of its cloud's ticks), after the
    // runes' strip, transfer of harmful effects and cloud.
    void OnPostImpact(const HitInfo& hit);

private:
    bool _hasStripRune = false;
    std::shared_ptr<ParalyzingShotTransferHarmfulRune> _transferHarmfulRune;
    std::shared_ptr<ParalyzingShotDamageCloudRune> _damageCloudRune;
    engine::EventSubscription _postImpact;
};

class EnergyAttackUnitAbility : public SingleShotSkill<EnergyAttackTalentAction> {
public:
    static constexpr const char* TypeName = "EnergyAttackUnitAbility";

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    // False below 50 energy.
    bool CanCastAuto() override;
    void EventFireProjectile() override;
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
    // At every cast start: takes all the owner's energy (or its free-cast
    // effect) and keeps the share of MaxEnergy as the damage multiplier.
    void PreCastAbility();
    void PreImpactArmorBreak(HitInfo& hit);
    void OnPostImpact(const HitInfo& hit);
    void OnKillUnit(const HitInfo& hit);
    float EnergyValue() const { return _energyValue; }
    float DamageMultiplier() const { return _damageMultiplier; }

private:
    float _energyValue = 0;
    float _damageMultiplier = 0;
    std::shared_ptr<EnergyBlastRefundRune> _energyBlastRefundRune;
    std::shared_ptr<EnergyBlastArmorPenetrationRune> _armorPenetrationRune;
    std::shared_ptr<EnergyBlastHealFromDamageRune> _healFromDamageRune;
    std::shared_ptr<EnergyBlastFreeCastRune> _energyBlastFreeCastRune;
    engine::EventSubscription _preCast;
    engine::EventSubscription _kill;
    engine::EventSubscription _postImpact;
    engine::EventSubscription _preImpact;
};

class RapidFireUnitAbility : public ProjectileSkill<RapidFireTalentAction> {
public:
    static constexpr const char* TypeName = "RapidFireUnitAbility";

    void Init(Valdrenn::Unit& unit) override;
    // Needs at least two living enemies.
    bool CanCastAuto() override;
    // Rapid-fire shots are never critical.
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;

protected:
    // Shot after shot at the actual target of the moment, each half the
    // weapon's use rate after the previous one ended, for SpellDuration.
    engine::Routine CastAbility() override;
};

class BounceShotTalentAction : public AbilityTalentAction<BounceShotAbility> {
public:
    TalentValueData BounceReduction;
    TalentValueData BounceRange;
    TalentValueData BounceAmount;
    // The ten standard placeholders, then {BounceReduction}, {BounceRange}
    // and {BounceAmount}.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(BounceShotTalentAction, (BaseAbilityTalentAction), (BounceReduction, BounceRange, BounceAmount))

class PowerShotTalentAction : public AbilityTalentAction<PowerShotAbility> {};
BOOST_DESCRIBE_STRUCT(PowerShotTalentAction, (BaseAbilityTalentAction), ())
class ParalyzingShotTalentAction : public AbilityTalentAction<ParalyzingShotAbility> {};
BOOST_DESCRIBE_STRUCT(ParalyzingShotTalentAction, (BaseAbilityTalentAction), ())
class EnergyAttackTalentAction : public AbilityTalentAction<EnergyAttackUnitAbility> {};
BOOST_DESCRIBE_STRUCT(EnergyAttackTalentAction, (BaseAbilityTalentAction), ())
class RapidFireTalentAction : public AbilityTalentAction<RapidFireUnitAbility> {};
BOOST_DESCRIBE_STRUCT(RapidFireTalentAction, (BaseAbilityTalentAction), ())

}  // namespace Valdrenn

// Type tables built once, in ShotSkills.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::BounceShotTalentAction, Valdrenn::PowerShotTalentAction,
                        Valdrenn::ParalyzingShotTalentAction, Valdrenn::EnergyAttackTalentAction,
                        Valdrenn::RapidFireTalentAction)
