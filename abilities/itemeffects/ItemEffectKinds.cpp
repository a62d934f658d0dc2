// The item-effect kinds: their handlers, the texts and the type table.
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "battle/BattleQueries.h"

// Names the same kinds, in the same order, as VALDRENN_EXTERN_RECORDS in the header and the
// registrations at the end. A new kind has to be entered in all three places.
VALDRENN_RECORD_TABLES(Valdrenn::AdditionalItemFromStageItemEffect, Valdrenn::AimedShotExplodeItemEffect, Valdrenn::AutoTakeCoverItemEffect, Valdrenn::BounceShotItemEffect, Valdrenn::CastSkillRestoreShieldItemEffect, Valdrenn::DisabledItemEffect, Valdrenn::DoubleTapNoCooldownMoreEnergyItemEffect, Valdrenn::DualBarettasItemEffect, Valdrenn::EnergyOnReloadItemEffect, Valdrenn::FireRateOnReloadItemEffect, Valdrenn::GoldFindBattleItemEffect, Valdrenn::HeadshotItemEffect, Valdrenn::HealthRegenToDamageItemEffect, Valdrenn::ImmunityOnBattleStartItemEffect, Valdrenn::IncreaseFireRateItemEffect, Valdrenn::IronLungsItemEffect, Valdrenn::LowHealthInvincibleItemEffect, Valdrenn::MagicFindBattleItemEffect, Valdrenn::MovementSpeedOnKillItemEffect, Valdrenn::PierceItemEffect, Valdrenn::ReceiveEnergyOnReceiveDamageItemEffect, Valdrenn::ReceiveHealingOverTimeWhenCrittedItemEffect, Valdrenn::RestoreEnergyOnKillItemEffect, Valdrenn::RestoreHealthOnKillItemEffect, Valdrenn::WarcryExtendOnKillItemEffect)

#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "abilities/ItemDescriptionText.h"
#include "abilities/UnitAbility.h"
#include "combat/CombatRoutineHost.h"
#include "combat/CombatSettings.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// Looks the type name up in the configured list. A kind missing from that list counts as not
// beneficial, so AutoTakeCoverItemEffect may react to it.
bool Beneficial(std::string_view kind)
{
    const auto& list = CombatSettings().BeneficialEffects;
    return std::find(list.begin(), list.end(), kind) != list.end();
}

// Adds to the current value; a negative amount would take energy away. The unit must have an
// Energy object, as the pointer is used without a test.
void AddEnergy(Unit& unit, float amount) { unit.Energy()->SetValue(unit.Energy()->Value() + amount); }

}  // namespace

// Subscribes to effects added to the owner and answers a hampering one with a damage reduction.
// _cooldownTime is the moment from which it may act again; starting it at the current time makes
// the effect ready at once in each new life.
void AutoTakeCoverItemEffect::Activate()
{
    _cooldownTime = engine::Time::time();
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    Hold(owner->AbilityEffectAddedEvent.Subscribe([this](AbilityEffect* effect) {
        // The owner is read again on every event rather than captured, because the handler runs
        // long after Activate and the weak reference may have become empty by then.
        Unit* unit = Owner.get();
        if (unit == nullptr || effect == nullptr || Beneficial(effect->EffectTypeName()) ||
            engine::Time::time() < _cooldownTime) {
            return;
        }
        // The test goes by class, so effects derived from these kinds count as well. An effect
        // listed as beneficial has already been turned away above, even if it is one of these
        // classes.
        const bool hampering = dynamic_cast<MovementSlowEffect*>(effect) != nullptr ||
                               dynamic_cast<StunEffect*>(effect) != nullptr ||
                               dynamic_cast<BlindEffect*>(effect) != nullptr ||
                               dynamic_cast<BlindOnHitEffect*>(effect) != nullptr ||
                               dynamic_cast<SilenceEffect*>(effect) != nullptr ||
                               dynamic_cast<RootEffect*>(effect) != nullptr;
        if (!hampering) {
            return;
        }
        unit->AddEffect<DamageReductionEffect>(unit, GetValue(Duration));
        // Only an effect that really triggered the reduction starts the cooldown; ignored effects
        // leave it alone. With a trigger at second 12 and a Cooldown of 8, the next one is
        // accepted from second 20 on.
        _cooldownTime = engine::Time::time() + GetValue(Cooldown);
    }));
}

// Listens for finished casts, so a cast that is broken off before FinishCastAbilityEvent restores
// nothing.
void CastSkillRestoreShieldItemEffect::Activate()
{
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    Hold(owner->FinishCastAbilityEvent.Subscribe([this](UnitAbility* ability) {
        Unit* unit = Owner.get();
        if (unit == nullptr || ability == nullptr || ability->IsDefaultWeaponAbility()) {
            return;
        }
        // The gain is a share of the maximum shield, not of the current one: with a MaxShield of
        // 200 and a factor of 0.05, each cast adds 10, even to an empty shield.
        unit->Shield()->SetValue(unit->Shield()->Value() + unit->UnitStats.MaxShield * GetValue(ShieldGainFactor));
    }));
}

// Pays out per round held when the reload completes, so a bigger clip gives more: 0.5 energy per
// round and 30 rounds make 15.
void EnergyOnReloadItemEffect::Activate()
{
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    Hold(owner->UnitWeapon().ReloadCompleteEvent.Subscribe([this] {
        if (Unit* unit = Owner.get()) {
            AddEnergy(*unit, GetValue(IncreaseEnergy) * static_cast<float>(unit->UnitWeapon().Ammo));
        }
    }));
}

// Both the subscription and the owner look-up follow the same pattern as the other reload effects;
// a new attack-speed effect is requested on every completed reload, with no cooldown in between.
void FireRateOnReloadItemEffect::Activate()
{
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    Hold(owner->UnitWeapon().ReloadCompleteEvent.Subscribe([this] {
        if (Unit* unit = Owner.get()) {
            unit->AddEffect<AttackSpeedEffect>(unit, GetValue(Duration));
        }
    }));
}

void HeadshotItemEffect::Activate() { engine::Debug::LogError(std::string("ACTIVATE: ") + TypeName); }

// Works only from the stats passed in, so the same formula serves both the applied bonus and the
// item text. A mitigation of 0.3 and a ConversionFactor of 0.5 give 15 percent.
float HealthRegenToDamageItemEffect::BonusFor(const UnitStatsData& stats) const
{
    return stats.GetArmorMitigation(nullptr, 0, 0) * GetValue(ConversionFactor) * 100.0f;
}

// Removing the old share before adding the new one keeps the bonus from piling up when LateInit
// and Activate both run, or when the armour has changed in between.
void HealthRegenToDamageItemEffect::ApplyBonus(Unit& unit)
{
    // Replaces the share still held (none after a respawn cleared the bonus block).
    _bonus.Remove(unit, unit.BonusUnitStats.DamageBonusPercentage);
    _bonus.Add(unit, unit.BonusUnitStats.DamageBonusPercentage, BonusFor(unit.UnitStats));
}

// Only enters the bonus in the bonus block; unlike Activate, it does not recompute the unit's
// stats itself.
void HealthRegenToDamageItemEffect::LateInit(Unit& unit) { ApplyBonus(unit); }

void HealthRegenToDamageItemEffect::Activate()
{
    // A respawn clears the bonus block after LateInit ran: put the bonus back
    // and fold it into the stats.
    Unit* owner = Owner.get();
    // A share that is still held means the bonus block was not cleared, so there is nothing to put
    // back and the stat update is spared.
    if (owner == nullptr || _bonus.Held(*owner) != 0) {
        return;
    }
    ApplyBonus(*owner);
    owner->UpdateUnitStats(false);
}

// Fills in the player hero's present bonus, which need not be the owner's. Without a hero the
// {CurrentBonus} placeholder is replaced by nothing, so it never shows up in the text.
std::string HealthRegenToDamageItemEffect::HandleRuntimeDescription(const std::string& description)
{
    std::string bonus;
    if (const Unit* hero = BattleQueries::PlayerHero()) {
        bonus = "\nYour current bonus: <color=green>" + engine::FormatNumber(BonusFor(hero->UnitStats), "F2") +
                "</color>%";
    }
    std::string text = ItemDescriptionText::ReplaceAll(description, "{CurrentBonus}", bonus);
    return ProcessDescriptions(text, {{"{ConversionFactor}", ConversionFactor}});
}

// Starts a routine that waits for combat. One still waiting from an earlier activation is stopped
// first, as otherwise both would grant immunity when combat starts.
void ImmunityOnBattleStartItemEffect::Activate()
{
    if (engine::Component* host = _host.get(); host != nullptr && _effect.running()) {
        host->StopCoroutine(_effect);
    }
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    engine::Component* host = CombatRoutineHost(owner);
    // The host is remembered because a coroutine has to be stopped on the component that started
    // it, and a later activation might get a different one.
    _host = engine::Ref<engine::Component>(host);
    _effect = host->StartCoroutine(WaitForCombat());
}

engine::Routine ImmunityOnBattleStartItemEffect::WaitForCombat()
{
    // The routine holds the owner weakly and reads the copy only while the
    // unit's lists still hold it.
    const engine::Ref<Unit> owner = Owner;
    // Read before the wait: this item effect may be gone by the time combat starts, while the
    // local copies of the owner and the duration live in the routine itself.
    const float duration = GetValue(Duration);
    co_yield engine::WaitUntil([] { return BattleQueries::CombatStarted(); });
    if (Unit* unit = owner.get()) {
        unit->AddEffect<ImmunityEffect>(unit, duration);
    }
}

// Sets up a fire-rate bonus that grows with each projectile and is dropped by a reload.
// _currentIncrease is this effect's own part of the shared FireRateBonusPercentage, in percent.
void IncreaseFireRateItemEffect::Activate()
{
    // The respawn cleared the bonus block: nothing of an earlier life is held.
    _currentIncrease = 0;
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    Hold(owner->UnitWeapon().FireProjectileEvent.Subscribe([this](VelkoProjectile*) { OnFired(); }));
    Hold(owner->UnitWeapon().ReloadCompleteEvent.Subscribe([this] { OnReloaded(); }));
}

void IncreaseFireRateItemEffect::OnFired()
{
    Unit* unit = Owner.get();
    if (unit == nullptr) {
        return;
    }
    // The configured values are fractions and the bonus is in percent, hence the factor of 100.
    // With an increase of 0.05 and a cap of 0.2, successive shots bring the share to 5, 10, 15 and
    // 20, where it stays.
    float next = _currentIncrease + GetValue(FireRateIncrease) * 100.0f;
    next = next < 0 ? 0.0f : std::min(next, GetValue(FireRateCap) * 100.0f);
    // Only the difference is added, because the field also carries bonuses from other sources. At
    // the cap the difference is 0.
    unit->BonusUnitStats.FireRateBonusPercentage += next - _currentIncrease;
    _currentIncrease = next;
    unit->UpdateUnitStats(false);
}

void IncreaseFireRateItemEffect::OnReloaded()
{
    Unit* unit = Owner.get();
    if (unit == nullptr) {
        return;
    }
    unit->BonusUnitStats.FireRateBonusPercentage =
        std::max(0.0f, unit->BonusUnitStats.FireRateBonusPercentage - _currentIncrease);
    // Has to follow the subtraction, which needs the old share. From here the next shot builds up
    // from 0 again.
    _currentIncrease = 0;
    unit->UpdateUnitStats(false);
}

// Clearing the flag here is what makes the effect available once per life and not just once per
// item.
void LowHealthInvincibleItemEffect::Activate()
{
    _procced = false;
    if (Unit* owner = Owner.get()) {
        Hold(owner->PreReceiveDamageEvent.Subscribe([this](HitInfo& hit) { OnPreReceiveDamage(hit); }));
    }
}

void LowHealthInvincibleItemEffect::OnPreReceiveDamage(HitInfo& hit)
{
    Unit* unit = Owner.get();
    // Written as a negated comparison, so that an amount that is not a number is turned away along
    // with zero and negative ones.
    if (_procced || unit == nullptr || !(hit.AmountDamage > 0)) {
        return;
    }
    // The event comes before the damage is applied, so the remainder is worked out in advance.
    // With a shield of 20, health of 100 and a hit of 95, 25 is left; at a MaxHealth of 100 and a
    // HealthPercentage of 0.3 the limit is 30, so the effect triggers.
    const float left = unit->Shield()->Value() + unit->Health()->Value() - hit.AmountDamage;
    if (left > unit->UnitStats.MaxHealth * GetValue(HealthPercentage)) {
        return;
    }
    // Set before the lethal check, so a hit that leaves nothing also uses up the effect for this
    // life, without granting invincibility.
    _procced = true;
    if (left > 0) {
        unit->AddEffect<InvincibleEffect>(unit, GetValue(Duration));
    }
}

void MovementSpeedOnKillItemEffect::Activate()
{
    if (Unit* owner = Owner.get()) {
        Hold(owner->UnitWeapon().KillUnitEvent.Subscribe([this](HitInfo hit) {
            Unit* unit = Owner.get();
            // A kill whose target reference is already empty gives nothing; the energy and health
            // effects on a kill apply the same test.
            if (unit != nullptr && hit.Target.get() != nullptr) {
                unit->AddEffect<MovementSpeedEffect>(unit, GetValue(MovementSpeedDuration));
            }
        }));
    }
}

// The count carries over between calls and is not tied to a target or a reload. With a
// PierceNumShot of 3.7 the limit is 3: two calls return false and the third returns true. A limit
// of 1 or less makes every shot pierce.
bool PierceItemEffect::CheckProcced()
{
    ++_numProjectileFired;
    if (static_cast<float>(_numProjectileFired) < std::floor(GetValue(PierceNumShot))) {
        return false;
    }
    _numProjectileFired = 0;
    return true;
}

// Damage over time is excluded, so the ticks of a single effect neither feed energy nor start the
// cooldown. As in the cover effect, the cooldown is kept as the time from which the next hit may
// count.
void ReceiveEnergyOnReceiveDamageItemEffect::Activate()
{
    _cooldownTime = engine::Time::time();
    if (Unit* owner = Owner.get()) {
        Hold(owner->PreReceiveDamageEvent.Subscribe([this](HitInfo& hit) {
            Unit* unit = Owner.get();
            if (unit == nullptr || HitInfoExtensions::IsDOT(hit) || engine::Time::time() < _cooldownTime) {
                return;
            }
            AddEnergy(*unit, GetValue(Energy));
            _cooldownTime = engine::Time::time() + GetValue(Cooldown);
        }));
    }
}

void ReceiveHealingOverTimeWhenCrittedItemEffect::Activate()
{
    _cooldownTime = engine::Time::time();
    if (Unit* owner = Owner.get()) {
        Hold(owner->PreReceiveDamageEvent.Subscribe([this](HitInfo& hit) {
            Unit* unit = Owner.get();
            // The chance is rolled last, so only a critical hit with damage outside the cooldown
            // uses a roll. A failed roll does not start the cooldown, and the next critical hit
            // gets its own chance.
            if (unit == nullptr || engine::Time::time() < _cooldownTime || !(hit.AmountDamage > 0) ||
                !hit.CriticalHit || !Procced()) {
                return;
            }
            unit->AddEffect<HealingOverTimeEffect>(unit, GetValue(Duration));
            _cooldownTime = engine::Time::time() + GetValue(Cooldown);
        }));
    }
}

// The value is added as it stands, without scaling by the maximum energy, despite the word factor
// in the field name.
void RestoreEnergyOnKillItemEffect::Activate()
{
    if (Unit* owner = Owner.get()) {
        Hold(owner->UnitWeapon().KillUnitEvent.Subscribe([this](HitInfo hit) {
            Unit* unit = Owner.get();
            if (unit != nullptr && hit.Target.get() != nullptr) {
                AddEnergy(*unit, GetValue(EnergyRestoreFactor));
            }
        }));
    }
}

void RestoreHealthOnKillItemEffect::Activate()
{
    if (Unit* owner = Owner.get()) {
        Hold(owner->UnitWeapon().KillUnitEvent.Subscribe([this](HitInfo hit) {
            Unit* unit = Owner.get();
            if (unit == nullptr || hit.Target.get() == nullptr) {
                return;
            }
            // The heal goes through Unit::Heal as a full hit record rather than straight into the
            // health value, and names this effect as its source. With a MaxHealth of 200 and a
            // factor of 0.05 it amounts to 10.
            HitInfo heal;
            heal.AmountHeal = unit->UnitStats.MaxHealth * GetValue(HealthRestoreFactor);
            heal.Target = engine::Ref<Unit>(unit);
            heal.InfoObject = HitInfoObject(weak_from_this().lock());
            unit->Heal(heal);
        }));
    }
}

void WarcryExtendOnKillItemEffect::Activate()
{
    if (Unit* owner = Owner.get()) {
        Hold(owner->UnitWeapon().KillUnitEvent.Subscribe([this](HitInfo) {
            Unit* unit = Owner.get();
            // Picks the buff by its class alone; with none active, the kill changes nothing, and
            // no new buff is created.
            AttackBuffEffect* buff = unit != nullptr ? unit->GetEffect<AttackBuffEffect>() : nullptr;
            if (buff != nullptr) {
                buff->Duration += GetValue(BuffExtensionAmount);
                // Raised by the same amount as Duration, so the difference between the two stays
                // as it was before the kill.
                buff->MaxDuration += GetValue(BuffExtensionAmount);
            }
        }));
    }
}

// Like the handlers below, it pairs each placeholder with the field that supplies its value. The
// placeholder must match the item text exactly, braces included.
std::string AimedShotExplodeItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{ExplodeDamage}", ExplodeDamage}, {"{ExplodeRange}", ExplodeRange}});
}

std::string AutoTakeCoverItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{Duration}", Duration}, {"{Cooldown}", Cooldown}});
}

std::string CastSkillRestoreShieldItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{ShieldGainFactor}", ShieldGainFactor}});
}

std::string DoubleTapNoCooldownMoreEnergyItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{IncreaseEnergy}", IncreaseEnergy}});
}

// Covers the five numeric values only; the charge effect, projectile and impact assets have no
// placeholder.
std::string DualBarettasItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{ChargeDamage}", ChargeDamage}, {"{ChargeCooldown}", ChargeCooldown}, {"{ChargeTime}", ChargeTime}, {"{ChargedDamageRange}", ChargedDamageRange}, {"{ChargedDamageAreaMultiplier}", ChargedDamageAreaMultiplier}});
}

std::string EnergyOnReloadItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{IncreaseEnergy}", IncreaseEnergy}});
}

std::string FireRateOnReloadItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{IncreaseFireRate}", IncreaseFireRate}, {"{Duration}", Duration}});
}

std::string GoldFindBattleItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{GoldFind}", GoldFind}});
}

std::string ImmunityOnBattleStartItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{Duration}", Duration}});
}

std::string IncreaseFireRateItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{FireRateIncrease}", FireRateIncrease}, {"{FireRateCap}", FireRateCap}});
}

std::string IronLungsItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{IncreasedDamage}", IncreasedDamage}, {"{IgnoreArmorPercentage}", IgnoreArmorPercentage}});
}

std::string LowHealthInvincibleItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{HealthPercentage}", HealthPercentage}, {"{Duration}", Duration}});
}

std::string MagicFindBattleItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{MagicFind}", MagicFind}});
}

// The text can state only the duration, since the speed gain is not a value of this item effect.
std::string MovementSpeedOnKillItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{MovementSpeedDuration}", MovementSpeedDuration}});
}

std::string PierceItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{PierceNumShot}", PierceNumShot}});
}

std::string ReceiveEnergyOnReceiveDamageItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{Energy}", Energy}, {"{Cooldown}", Cooldown}});
}

std::string ReceiveHealingOverTimeWhenCrittedItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{Cooldown}", Cooldown}, {"{Duration}", Duration}});
}

std::string RestoreEnergyOnKillItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{EnergyRestoreFactor}", EnergyRestoreFactor}});
}

std::string RestoreHealthOnKillItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{HealthRestoreFactor}", HealthRestoreFactor}});
}

std::string WarcryExtendOnKillItemEffect::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{BuffExtensionAmount}", BuffExtensionAmount}});
}

// Registrations of the item-effect kinds, made once at start-up.
VALDRENN_REGISTER_TYPE(AdditionalItemFromStageItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(AimedShotExplodeItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(AutoTakeCoverItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(BounceShotItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(CastSkillRestoreShieldItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(DisabledItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(DoubleTapNoCooldownMoreEnergyItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(DualBarettasItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(EnergyOnReloadItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(FireRateOnReloadItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(GoldFindBattleItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(HeadshotItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(HealthRegenToDamageItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(ImmunityOnBattleStartItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(IncreaseFireRateItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(IronLungsItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(LowHealthInvincibleItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(MagicFindBattleItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(MovementSpeedOnKillItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(PierceItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(ReceiveEnergyOnReceiveDamageItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(ReceiveHealingOverTimeWhenCrittedItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(RestoreEnergyOnKillItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(RestoreHealthOnKillItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(WarcryExtendOnKillItemEffect, ItemEffectAction);

}  // namespace Valdrenn
