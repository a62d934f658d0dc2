// The item-effect kinds that act through their own handlers (attached in
// Activate, held for one life of the owner), change bonus stats, or are read
// by other code (skills, weapon attacks, rewards) through
// Unit::GetCachedItemEffects<T>() or the equipped items. The kinds the stat
// computation reads are in ItemEffectAction.h. Registered under
// ItemEffectAction in ItemEffectKinds.cpp. Main thread only.
#pragma once

#include "abilities/records/AbilityData.h"
#include "abilities/ItemEffectAction.h"
#include "combat/units/BonusStatShare.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

// A chance (ProcChanceFactor) of one extra item among the stage rewards; read from the equipped items by the reward code.
class AdditionalItemFromStageItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(AdditionalItemFromStageItemEffect)
};
BOOST_DESCRIBE_STRUCT(AdditionalItemFromStageItemEffect, (ItemEffectAction), ())

// A power shot that kills explodes around the hit point; read by the power-shot skill.
class AimedShotExplodeItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(AimedShotExplodeItemEffect)
    ItemEffectValueData ExplodeDamage;
    ItemEffectValueData ExplodeRange;
    AssetReference ExplosionAssetReference;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(AimedShotExplodeItemEffect, (ItemEffectAction), (ExplodeDamage, ExplodeRange, ExplosionAssetReference))

// A harmful slow, stun, blind, blind-on-hit, silence or root gives the owner a damage reduction for Duration, at most once per Cooldown.
class AutoTakeCoverItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(AutoTakeCoverItemEffect)
    ItemEffectValueData Duration;
    ItemEffectValueData Cooldown;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;

private:
    float _cooldownTime = 0;
};
BOOST_DESCRIBE_STRUCT(AutoTakeCoverItemEffect, (ItemEffectAction), (Duration, Cooldown))

// Shots that did not pierce may bounce (Procced); read by the weapon attack.
class BounceShotItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(BounceShotItemEffect)
    ItemEffectValueData BounceRange;
    ItemEffectValueData BounceAmount;
    ItemEffectValueData BounceReduction;
};
BOOST_DESCRIBE_STRUCT(BounceShotItemEffect, (ItemEffectAction), (BounceRange, BounceAmount, BounceReduction))

// Every finished skill cast (not the weapon attack) restores ShieldGainFactor of the maximum shield.
class CastSkillRestoreShieldItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(CastSkillRestoreShieldItemEffect)
    ItemEffectValueData ShieldGainFactor;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(CastSkillRestoreShieldItemEffect, (ItemEffectAction), (ShieldGainFactor))

// An effect that does nothing.
class DisabledItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(DisabledItemEffect)
};
BOOST_DESCRIBE_STRUCT(DisabledItemEffect, (ItemEffectAction), ())

// The double tap has no cooldown and costs IncreaseEnergy more; read by the skill.
class DoubleTapNoCooldownMoreEnergyItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(DoubleTapNoCooldownMoreEnergyItemEffect)
    ItemEffectValueData IncreaseEnergy;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(DoubleTapNoCooldownMoreEnergyItemEffect, (ItemEffectAction), (IncreaseEnergy))

// The dual pistols charge a stronger shot that also hits around its target; read by the weapon attack.
class DualBarettasItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(DualBarettasItemEffect)
    AssetReference ChargeEffect;
    AssetReference ChargedProjectile;
    VelkoImpactAssetData ChargedImpact;
    ItemEffectValueData ChargeDamage;
    ItemEffectValueData ChargedDamageAreaMultiplier;
    ItemEffectValueData ChargeTime;
    ItemEffectValueData ChargeCooldown;
    ItemEffectValueData ChargedDamageRange;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(DualBarettasItemEffect, (ItemEffectAction), (ChargeEffect, ChargedProjectile, ChargedImpact, ChargeDamage, ChargedDamageAreaMultiplier, ChargeTime, ChargeCooldown, ChargedDamageRange))

// Every completed reload gives IncreaseEnergy energy per round in the clip.
class EnergyOnReloadItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(EnergyOnReloadItemEffect)
    ItemEffectValueData IncreaseEnergy;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(EnergyOnReloadItemEffect, (ItemEffectAction), (IncreaseEnergy))

// Every completed reload gives an attack-speed effect for Duration (its strength is the effect's own factor; IncreaseFireRate only feeds the text).
class FireRateOnReloadItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(FireRateOnReloadItemEffect)
    ItemEffectValueData IncreaseFireRate;
    ItemEffectValueData Duration;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(FireRateOnReloadItemEffect, (ItemEffectAction), (IncreaseFireRate, Duration))

// More gold found; read from the equipped items by the player's gold-find total.
class GoldFindBattleItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(GoldFindBattleItemEffect)
    ItemEffectValueData GoldFind;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(GoldFindBattleItemEffect, (ItemEffectAction), (GoldFind))

// No game effect: reports its activation in the error log.
class HeadshotItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(HeadshotItemEffect)
    void Activate() override;
};
BOOST_DESCRIBE_STRUCT(HeadshotItemEffect, (ItemEffectAction), ())

// Converts the owner's armour mitigation into a damage bonus (× ConversionFactor × 100 percent).
class HealthRegenToDamageItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(HealthRegenToDamageItemEffect)
    ItemEffectValueData ConversionFactor;
    void Activate() override;
    void LateInit(Unit& unit) override;
    std::string HandleRuntimeDescription(const std::string& description) override;
    // The damage bonus in percent for `stats`: armour mitigation × ConversionFactor × 100.
    float BonusFor(const UnitStatsData& stats) const;

private:
    void ApplyBonus(Unit& unit);
    BonusStatShare _bonus;
};
BOOST_DESCRIBE_STRUCT(HealthRegenToDamageItemEffect, (ItemEffectAction), (ConversionFactor))

// Immunity for Duration once combat starts (at most one waiting routine per copy).
class ImmunityOnBattleStartItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(ImmunityOnBattleStartItemEffect)
    ItemEffectValueData Duration;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;

private:
    engine::Routine WaitForCombat();
    engine::Coroutine _effect;
    engine::Ref<engine::Component> _host;
};
BOOST_DESCRIBE_STRUCT(ImmunityOnBattleStartItemEffect, (ItemEffectAction), (Duration))

// Every projectile fired raises the fire rate by FireRateIncrease (up to FireRateCap); a reload takes back exactly what was added.
class IncreaseFireRateItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(IncreaseFireRateItemEffect)
    ItemEffectValueData FireRateIncrease;
    ItemEffectValueData FireRateCap;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;
    float CurrentIncrease() const { return _currentIncrease; }

private:
    void OnFired();
    void OnReloaded();
    float _currentIncrease = 0;
};
BOOST_DESCRIBE_STRUCT(IncreaseFireRateItemEffect, (ItemEffectAction), (FireRateIncrease, FireRateCap))

// The howl against a single enemy deals more damage and ignores armour; read by the skill.
class IronLungsItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(IronLungsItemEffect)
    ItemEffectValueData IncreasedDamage;
    ItemEffectValueData IgnoreArmorPercentage;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(IronLungsItemEffect, (ItemEffectAction), (IncreasedDamage, IgnoreArmorPercentage))

// Once per life: a hit that leaves health plus shield at or below HealthPercentage of the maximum health (and above 0) makes the owner invincible for Duration.
class LowHealthInvincibleItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(LowHealthInvincibleItemEffect)
    ItemEffectValueData HealthPercentage;
    ItemEffectValueData Duration;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;

private:
    void OnPreReceiveDamage(HitInfo& hit);
    bool _procced = false;
};
BOOST_DESCRIBE_STRUCT(LowHealthInvincibleItemEffect, (ItemEffectAction), (HealthPercentage, Duration))

// Better items found; read from the equipped items by the player's magic-find total.
class MagicFindBattleItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(MagicFindBattleItemEffect)
    ItemEffectValueData MagicFind;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(MagicFindBattleItemEffect, (ItemEffectAction), (MagicFind))

// Every kill gives a movement-speed effect for MovementSpeedDuration.
class MovementSpeedOnKillItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(MovementSpeedOnKillItemEffect)
    ItemEffectValueData MovementSpeedDuration;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(MovementSpeedOnKillItemEffect, (ItemEffectAction), (MovementSpeedDuration))

// Every PierceNumShot-th shot pierces (CheckProcced, called once per projectile by the weapon attack).
class PierceItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(PierceItemEffect)
    ItemEffectValueData PierceNumShot;
    std::string HandleRuntimeDescription(const std::string& description) override;
    // Counts one shot; true (and the count restarts) on every floor(PierceNumShot)-th.
    bool CheckProcced();

private:
    std::int32_t _numProjectileFired = 0;
};
BOOST_DESCRIBE_STRUCT(PierceItemEffect, (ItemEffectAction), (PierceNumShot))

// A hit taken that is not damage over time gives Energy, at most once per Cooldown.
class ReceiveEnergyOnReceiveDamageItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(ReceiveEnergyOnReceiveDamageItemEffect)
    ItemEffectValueData Energy;
    ItemEffectValueData Cooldown;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;

private:
    float _cooldownTime = 0;
};
BOOST_DESCRIBE_STRUCT(ReceiveEnergyOnReceiveDamageItemEffect, (ItemEffectAction), (Energy, Cooldown))

// A critical hit taken may (Procced) give a healing-over-time effect for Duration, at most once per Cooldown.
class ReceiveHealingOverTimeWhenCrittedItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(ReceiveHealingOverTimeWhenCrittedItemEffect)
    ItemEffectValueData Cooldown;
    ItemEffectValueData Duration;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;

private:
    float _cooldownTime = 0;
};
BOOST_DESCRIBE_STRUCT(ReceiveHealingOverTimeWhenCrittedItemEffect, (ItemEffectAction), (Cooldown, Duration))

// Every kill gives EnergyRestoreFactor energy (a flat amount).
class RestoreEnergyOnKillItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(RestoreEnergyOnKillItemEffect)
    ItemEffectValueData EnergyRestoreFactor;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(RestoreEnergyOnKillItemEffect, (ItemEffectAction), (EnergyRestoreFactor))

// Every kill heals HealthRestoreFactor of the maximum health.
class RestoreHealthOnKillItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(RestoreHealthOnKillItemEffect)
    ItemEffectValueData HealthRestoreFactor;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(RestoreHealthOnKillItemEffect, (ItemEffectAction), (HealthRestoreFactor))

// Every kill lengthens the owner's war-cry buff by BuffExtensionAmount seconds.
class WarcryExtendOnKillItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(WarcryExtendOnKillItemEffect)
    ItemEffectValueData BuffExtensionAmount;
    void Activate() override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(WarcryExtendOnKillItemEffect, (ItemEffectAction), (BuffExtensionAmount))

}  // namespace Valdrenn

// Type tables built once, in ItemEffectKinds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::AdditionalItemFromStageItemEffect, Valdrenn::AimedShotExplodeItemEffect, Valdrenn::AutoTakeCoverItemEffect, Valdrenn::BounceShotItemEffect, Valdrenn::CastSkillRestoreShieldItemEffect, Valdrenn::DisabledItemEffect, Valdrenn::DoubleTapNoCooldownMoreEnergyItemEffect, Valdrenn::DualBarettasItemEffect, Valdrenn::EnergyOnReloadItemEffect, Valdrenn::FireRateOnReloadItemEffect, Valdrenn::GoldFindBattleItemEffect, Valdrenn::HeadshotItemEffect, Valdrenn::HealthRegenToDamageItemEffect, Valdrenn::ImmunityOnBattleStartItemEffect, Valdrenn::IncreaseFireRateItemEffect, Valdrenn::IronLungsItemEffect, Valdrenn::LowHealthInvincibleItemEffect, Valdrenn::MagicFindBattleItemEffect, Valdrenn::MovementSpeedOnKillItemEffect, Valdrenn::PierceItemEffect, Valdrenn::ReceiveEnergyOnReceiveDamageItemEffect, Valdrenn::ReceiveHealingOverTimeWhenCrittedItemEffect, Valdrenn::RestoreEnergyOnKillItemEffect, Valdrenn::RestoreHealthOnKillItemEffect, Valdrenn::WarcryExtendOnKillItemEffect)
