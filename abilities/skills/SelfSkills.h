// The skills that act on their caster only: the bandage (an instant heal
// and a heal over time), the banner of honour (immunity at the fire event),
// the hidden reserve (an instant shield), take cover (damage reduction with
// an optional damaging aura that follows the caster) and haste (a speed
// buff), with their talent classes. Runes switch extra effects on; the
// values a rune changes reach the skill through SpellInfo. Every status
// effect goes through the owner's registry with the owner as caster. Main
// thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "abilities/runes/RuneKinds.h"
#include "abilities/skills/SupportSkillProjectiles.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Valdrenn {

class BandageTalentAction;
class BannerOfHonorTalentAction;
class HiddenReserveTalentAction;
class TakeCoverTalentAction;
class HasteTalentAction;

class BandageAbility : public UnitAbilityT<BandageTalentAction> {
public:
    static constexpr const char* TypeName = "BandageAbility";
    // Written by the talent when it grants the skill; the skill heals by
    // SpellInfo instead.
    float Healing = 0;
    std::int32_t Ticks = 0;

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    // The owner is below half health, then the base rule.
    bool CanCastAuto() override;

protected:
    // Heals MaxHealth x SpellValue at once, then the heal over time for the
    // spell duration (not with the no-cast-time rune) and the armour buff of
    // its rune. Nothing for a missing or dead owner.
    engine::Routine CastAbility() override;

private:
    std::shared_ptr<BandageArmorBuffRune> _bandageArmorBuffRune;
    std::shared_ptr<BandageNoCastTimeRune> _bandageNoCastTimeRune;
};

class BannerOfHonorAbility : public UnitAbilityT<BannerOfHonorTalentAction> {
public:
    static constexpr const char* TypeName = "BannerOfHonorAbility";
    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    // Immunity for the spell duration; the cleanse rune cleanses, the energy
    // rune gives its Amount (after the cast start took the cost).
    void EventFireProjectile() override;

private:
    std::shared_ptr<BannerOfHonorInstantCastAndCleanseRune> instantCastAndCleanseRune;
    std::shared_ptr<BannerOfHonorRestoreEnergyRune> _restoreEnergyRune;
    std::shared_ptr<BannerOfHonorIncreasedDurationRune> _increasedDurationRune;
};

class HiddenReserveAbility : public UnitAbilityT<HiddenReserveTalentAction> {
public:
    static constexpr const char* TypeName = "HiddenReserveAbility";
    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    // Only once the shield is used up and with a valid target, then the base rule.
    bool CanCastAuto() override;

protected:
    // Adds MaxShield x SpellValue to the shield (its maximum clamps it).
    engine::Routine CastAbility() override;

private:
    std::shared_ptr<HiddenReserveMovementSpeedRune> _movementSpeedRune;
    std::shared_ptr<HiddenReserveIncreasedShieldRune> _increasedShieldRune;
    std::shared_ptr<HiddenReserveCastTimeRune> _castTimeRune;
};

class TakecoverAbility : public ProjectileSkillT<TakeCoverTalentAction> {
public:
    static constexpr const char* TypeName = "TakecoverAbility";
    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    // Below half health with a living enemy, then the base rule.
    bool CanCastAuto() override;
    // The damage-around aura: damage per second from the rune's numbers,
    // parented to the owner so that it moves with it.
    std::shared_ptr<AreaEffectData> SetupAreaEffectData(AreaEffect& effect, HeroProjectile* projectile) override;

protected:
    engine::Routine CastAbility() override;

private:
    std::shared_ptr<TakeCoverCleanseRune> _takeCoverCleanseRune;
    std::shared_ptr<TakeCoverEnergyOnDamageTakenRune> _energyOnDamageRune;
    std::shared_ptr<TakeCoverDamageAroundRune> _damageAroundRune;
};

class HasteAbility : public UnitAbilityT<HasteTalentAction> {
public:
    static constexpr const char* TypeName = "HasteAbility";
    void Init(Valdrenn::Unit& unit) override;

protected:
    // A movement speed buff for the spell duration.
    engine::Routine CastAbility() override;
};

// ---- talents ----

class BandageTalentAction : public AbilityTalentAction<BandageAbility> {
public:
    TalentValueData Healing;
    TalentValueData Ticks;
    // After the generic grant the bandage gets Ticks and Healing at the talent index.
    void GiveAbility(Unit& unit, std::int32_t talentSpent) override;
    // The base's ten entries, then "{Healing}" as a plain number.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(BandageTalentAction, (BaseAbilityTalentAction), (Healing, Ticks))

class BannerOfHonorTalentAction : public AbilityTalentAction<BannerOfHonorAbility> {
public:
    TalentValueData Duration;
    // The base's ten entries, then "{Duration}" with its next-point preview.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(BannerOfHonorTalentAction, (BaseAbilityTalentAction), (Duration))

class HiddenReserveTalentAction : public AbilityTalentAction<HiddenReserveAbility> {};
BOOST_DESCRIBE_STRUCT(HiddenReserveTalentAction, (BaseAbilityTalentAction), ())

class TakeCoverTalentAction : public AbilityTalentAction<TakecoverAbility> {};
BOOST_DESCRIBE_STRUCT(TakeCoverTalentAction, (BaseAbilityTalentAction), ())

class HasteTalentAction : public AbilityTalentAction<HasteAbility> {};
BOOST_DESCRIBE_STRUCT(HasteTalentAction, (BaseAbilityTalentAction), ())

}  // namespace Valdrenn

// Type tables built once, in SelfSkills.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::BandageTalentAction, Valdrenn::BannerOfHonorTalentAction,
                        Valdrenn::HiddenReserveTalentAction, Valdrenn::TakeCoverTalentAction,
                        Valdrenn::HasteTalentAction)
