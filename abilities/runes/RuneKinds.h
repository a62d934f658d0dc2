// The rune kinds: each belongs to one skill and brings its own numbers
// (talent values read at the rune's index 0), overrides of the skill's
// standard values where it has them, and the behaviour the skill adds when
// its late initialisation finds the kind (UnitAbility::TryGetRuneAbility).
// The skills keep the battle state; runes are shared design data.
// Registered under TalentAction and RuneAbilityTalentAction in RuneKinds.cpp.
#pragma once

#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "platform/serializer/Describe.h"

namespace Valdrenn {

// Rune of BandageAbility.
class BandageArmorBuffRune : public RuneAbilityTalentAction {
public:
    // Holds the designed length, not the time left of a running effect. The rune object is shared,
    // so anything that counts down must live in the skill; written here, it would leak into other
    // users of the same rune.
    TalentValueData Duration;
    // The incoming text is a const reference, so the finished description exists only in the
    // returned string and the caller must use that result. levelOffset is a signed type, so
    // negative offsets can be passed as well as positive ones.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
// Gives Boost.Describe the base class and the fields it can see. A listed name that is no member
// fails to compile, but a member left out of the list compiles quietly and is simply invisible to
// code that walks the descriptors, so extend the list whenever a field is added.
BOOST_DESCRIBE_STRUCT(BandageArmorBuffRune, (RuneAbilityTalentAction), (Duration))

// Rune of BandageAbility.
class BandageNoCastTimeRune : public RuneAbilityTalentAction {
public:
    TalentValueData HealAmount;
    // The parameter types and constness must match the virtual function in the base exactly. The
    // override keyword turns a mismatch into a compile error; without it, a changed signature
    // would declare a new function that calls through the base never reach.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    // An empty optional and a zero are different answers. Returning std::nullopt says this rune
    // has no value for that kind, while returning 0.0f gives an optional that has a value, namely
    // zero. A caller must therefore test has_value() and not compare the number with zero.
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(BandageNoCastTimeRune, (RuneAbilityTalentAction), (HealAmount))

// Rune of BandageAbility.
class BandageReducedEnergyCooldownRune : public RuneAbilityTalentAction {
public:
    TalentValueData ReducedCooldown;
    TalentValueData ReducedEnergy;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    // One call returns one float, so the two fields above cannot be delivered together. The kind
    // argument has to select between them, and a caller that wants both numbers has to ask twice,
    // once for each kind.
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
// The macro has to stand after the complete class and in the same namespace, because
// Boost.Describe finds the descriptors through argument-dependent lookup. Moved out of namespace
// Valdrenn, it would no longer be found for this type.
BOOST_DESCRIBE_STRUCT(BandageReducedEnergyCooldownRune, (RuneAbilityTalentAction), (ReducedCooldown, ReducedEnergy))

// Rune of BannerOfHonorAbility.
class BannerOfHonorIncreasedDurationRune : public RuneAbilityTalentAction {
public:
    // Fields listed in BOOST_DESCRIBE_STRUCT have to be public, since the macro stands outside the
    // class and takes their addresses from there. A private field would need the in-class macro
    // BOOST_DESCRIBE_CLASS instead.
    TalentValueData IncreasedDuration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    // The plain float carries no mark of whether it is an amount to add or the finished total.
    // With a standard value of 10 and an increase of 5, a result of 5 and a result of 15 are both
    // possible readings, so the implementation and its callers must keep to the same convention.
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(BannerOfHonorIncreasedDurationRune, (RuneAbilityTalentAction), (IncreasedDuration))

// Rune of BannerOfHonorAbility.
class BannerOfHonorInstantCastAndCleanseRune : public RuneAbilityTalentAction {
public:
    // This rune has no numbers and no GetOverrideValue of its own, so its type is the information:
    // finding this kind on a skill is what matters. A query for an override goes to the version in
    // the base class.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
// The empty last list means no fields of its own, yet the line is still needed. It records
// RuneAbilityTalentAction as the base, which lets descriptor code that asks for inherited members
// carry on into the base class.
BOOST_DESCRIBE_STRUCT(BannerOfHonorInstantCastAndCleanseRune, (RuneAbilityTalentAction), ())

// Rune of BannerOfHonorAbility.
class BannerOfHonorRestoreEnergyRune : public RuneAbilityTalentAction {
public:
    TalentValueData Amount;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(BannerOfHonorRestoreEnergyRune, (RuneAbilityTalentAction), (Amount))

// Rune of BounceShotAbility.
class BounceShotEnergyRefundRune : public RuneAbilityTalentAction {
public:
    TalentValueData EnergyRefund;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
// Boost.Describe records each field under its identifier. Renaming a field here therefore also
// changes the name that descriptor-based code sees, so any data keyed by that name has to change
// with it.
BOOST_DESCRIBE_STRUCT(BounceShotEnergyRefundRune, (RuneAbilityTalentAction), (EnergyRefund))

// Rune of BounceShotAbility.
class BounceShotRootRune : public RuneAbilityTalentAction {
public:
    TalentValueData Duration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(BounceShotRootRune, (RuneAbilityTalentAction), (Duration))

// Rune of BounceShotAbility.
class BounceShotSameHitUnitsRune : public RuneAbilityTalentAction {
public:
    // This class supplies no override for the amount, so asking it through GetOverrideValue
    // reaches the base implementation. Code that wants this number has to read the field from the
    // concrete rune type.
    TalentValueData IncreaseBounceAmount;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(BounceShotSameHitUnitsRune, (RuneAbilityTalentAction), (IncreaseBounceAmount))

// Rune of DoubleTapUnitAbility.
class DoubleTapMoreHitsRune : public RuneAbilityTalentAction {
public:
    // GetOverrideValue returns a float, so a count such as this one loses its integer type if it
    // is handed out that way, and the receiver has to convert it back. Whole numbers up to
    // 16,777,216 survive the trip exactly.
    TalentValueData Shots;
    TalentValueData DamageAmount;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(DoubleTapMoreHitsRune, (RuneAbilityTalentAction), (Shots, DamageAmount))

// Rune of DoubleTapUnitAbility.
class DoubleTapShieldOnKillRune : public RuneAbilityTalentAction {
public:
    TalentValueData ShieldGain;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(DoubleTapShieldOnKillRune, (RuneAbilityTalentAction), (ShieldGain))

// Rune of DoubleTapUnitAbility.
class DoubleTapStunRune : public RuneAbilityTalentAction {
public:
    // This is a threshold, not a running count. Hits landed so far have to be counted in the
    // skill: if two units shared a counter here, two hits by each would read as four and could
    // reach the threshold too early.
    TalentValueData AmountOfHitsForStun;
    TalentValueData StunDuration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(DoubleTapStunRune, (RuneAbilityTalentAction), (AmountOfHitsForStun, StunDuration))

// Rune of EnergyAttackUnitAbility.
class EnergyBlastArmorPenetrationRune : public RuneAbilityTalentAction {
public:
    TalentValueData Duration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(EnergyBlastArmorPenetrationRune, (RuneAbilityTalentAction), (Duration))

// Rune of EnergyAttackUnitAbility.
class EnergyBlastFreeCastRune : public RuneAbilityTalentAction {
public:
    TalentValueData Duration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(EnergyBlastFreeCastRune, (RuneAbilityTalentAction), (Duration))

// Rune of EnergyAttackUnitAbility.
class EnergyBlastHealFromDamageRune : public RuneAbilityTalentAction {
public:
    // Read from the concrete type, as this class adds no GetOverrideValue. The field shares its
    // name with the one in BandageNoCastTimeRune, but the two are unrelated members, and a change
    // to one leaves the other alone.
    TalentValueData HealAmount;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(EnergyBlastHealFromDamageRune, (RuneAbilityTalentAction), (HealAmount))

// Rune of EnergyAttackUnitAbility.
class EnergyBlastRefundRune : public RuneAbilityTalentAction {
public:
    TalentValueData EnergyRefund;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(EnergyBlastRefundRune, (RuneAbilityTalentAction), (EnergyRefund))

// Rune of ThrowFlashbangAbility.
class FlashbangCooldownEnergyRune : public RuneAbilityTalentAction {
public:
    // The name differs from ReducedEnergy in BandageReducedEnergyCooldownRune, and the order of
    // the pair is reversed as well. Field names and positions do not carry over between the two
    // runes, so data or code copied from one must be adapted.
    TalentValueData ReducedCost;
    TalentValueData ReducedCooldown;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(FlashbangCooldownEnergyRune, (RuneAbilityTalentAction), (ReducedCost, ReducedCooldown))

// Rune of ThrowFlashbangAbility.
class FlashbangDurationRune : public RuneAbilityTalentAction {
public:
    TalentValueData IncreasedDuration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(FlashbangDurationRune, (RuneAbilityTalentAction), (IncreasedDuration))

// Rune of ThrowFlashbangAbility.
class FlashbangSlowRune : public RuneAbilityTalentAction {
public:
    TalentValueData Duration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(FlashbangSlowRune, (RuneAbilityTalentAction), (Duration))

// Rune of ThrowGrenateAbility.
class GrenadeAreaDamageRune : public RuneAbilityTalentAction {
public:
    // These four fields match those of ParalyzingShotDamageCloudRune, but the classes share
    // nothing beyond RuneAbilityTalentAction. A field added to one does not appear in the other,
    // and a lookup by type keeps them apart.
    TalentValueData Damage;
    TalentValueData Radius;
    TalentValueData Duration;
    TalentValueData Ticks;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(GrenadeAreaDamageRune, (RuneAbilityTalentAction), (Damage, Radius, Duration, Ticks))

// Rune of ThrowGrenateAbility.
class GrenadeMultiGrenadeRune : public RuneAbilityTalentAction {
public:
    TalentValueData GrenadeAmount;
    TalentValueData Damage;
    // Stored as data of its own and not computed in this type. Raising GrenadeAmount from 2 to 3,
    // or changing Damage, leaves this value as it was, so check all three whenever one is tuned.
    TalentValueData TotalDamage;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(GrenadeMultiGrenadeRune, (RuneAbilityTalentAction), (GrenadeAmount, Damage, TotalDamage))

// Rune of ThrowGrenateAbility.
class GrenadeStunRune : public RuneAbilityTalentAction {
public:
    TalentValueData StunDuration;
    TalentValueData ArenaMultiplier;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(GrenadeStunRune, (RuneAbilityTalentAction), (StunDuration, ArenaMultiplier))

// Rune of HiddenReserveAbility.
class HiddenReserveCastTimeRune : public RuneAbilityTalentAction {
public:
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    // The class has no fields, so whatever this returns has to come from a constant, the arguments
    // or inherited data. There is no number on this type to tune.
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(HiddenReserveCastTimeRune, (RuneAbilityTalentAction), ())

// Rune of HiddenReserveAbility.
class HiddenReserveIncreasedShieldRune : public RuneAbilityTalentAction {
public:
    TalentValueData IncreasedShield;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(HiddenReserveIncreasedShieldRune, (RuneAbilityTalentAction), (IncreasedShield))

// Rune of HiddenReserveAbility.
class HiddenReserveMovementSpeedRune : public RuneAbilityTalentAction {
public:
    TalentValueData Duration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(HiddenReserveMovementSpeedRune, (RuneAbilityTalentAction), (Duration))

// Rune of SilenceShoutUnitAbility.
class HowlArmorBreakRune : public RuneAbilityTalentAction {
public:
    // HowlAttackBreakRune has the same single field, so the two kinds cannot be told apart by
    // their contents. What separates them is their type, which must not be lost or merged.
    TalentValueData Duration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(HowlArmorBreakRune, (RuneAbilityTalentAction), (Duration))

// Rune of SilenceShoutUnitAbility.
class HowlAttackBreakRune : public RuneAbilityTalentAction {
public:
    TalentValueData Duration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(HowlAttackBreakRune, (RuneAbilityTalentAction), (Duration))

// Rune of SilenceShoutUnitAbility.
class HowlImproveSilenceRune : public RuneAbilityTalentAction {
public:
    TalentValueData IncreasedDuration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(HowlImproveSilenceRune, (RuneAbilityTalentAction), (IncreasedDuration))

// Rune of SilenceShoutUnitAbility.
class HowlRangeDamageRune : public RuneAbilityTalentAction {
public:
    TalentValueData Damage;
    TalentValueData ExtraRange;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    // Serves a rune with two numbers, so kind must be checked before a value is chosen, and a kind
    // that matches neither needs an answer too: an empty optional, or a call on to the base
    // version.
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(HowlRangeDamageRune, (RuneAbilityTalentAction), (Damage, ExtraRange))

// Rune of ParalyzingShotAbility.
class ParalyzingShotDamageCloudRune : public RuneAbilityTalentAction {
public:
    TalentValueData Damage;
    TalentValueData Radius;
    TalentValueData Duration;
    TalentValueData Ticks;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(ParalyzingShotDamageCloudRune, (RuneAbilityTalentAction), (Damage, Radius, Duration, Ticks))

// Rune of ParalyzingShotAbility.
class ParalyzingShotStripRune : public RuneAbilityTalentAction {
public:
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(ParalyzingShotStripRune, (RuneAbilityTalentAction), ())

// Rune of ParalyzingShotAbility.
class ParalyzingShotTransferHarmfulRune : public RuneAbilityTalentAction {
public:
    TalentValueData TransferAmount;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(ParalyzingShotTransferHarmfulRune, (RuneAbilityTalentAction), (TransferAmount))

// Rune of PowerShotAbility.
class PowerShotArmorPenetrationRune : public RuneAbilityTalentAction {
public:
    TalentValueData Duration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(PowerShotArmorPenetrationRune, (RuneAbilityTalentAction), (Duration))

// Rune of PowerShotAbility.
class PowerShotCritRune : public RuneAbilityTalentAction {
public:
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(PowerShotCritRune, (RuneAbilityTalentAction), ())

// Rune of PowerShotAbility.
class PowerShotPierceRune : public RuneAbilityTalentAction {
public:
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(PowerShotPierceRune, (RuneAbilityTalentAction), ())

// Rune of TakecoverAbility.
class TakeCoverCleanseRune : public RuneAbilityTalentAction {
public:
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(TakeCoverCleanseRune, (RuneAbilityTalentAction), ())

// Rune of TakecoverAbility.
class TakeCoverDamageAroundRune : public RuneAbilityTalentAction {
public:
    // Unlike GrenadeAreaDamageRune, this rune has no Duration beside its Ticks. The time over
    // which the ticks are spread must come from elsewhere, so code written for the grenade rune
    // cannot be reused unchanged.
    TalentValueData Damage;
    TalentValueData Radius;
    TalentValueData Ticks;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(TakeCoverDamageAroundRune, (RuneAbilityTalentAction), (Damage, Radius, Ticks))

// Rune of TakecoverAbility.
class TakeCoverEnergyOnDamageTakenRune : public RuneAbilityTalentAction {
public:
    TalentValueData Energy;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(TakeCoverEnergyOnDamageTakenRune, (RuneAbilityTalentAction), (Energy))

// Rune of WarCryUnitAbility.
class WarCryAttackBreakRune : public RuneAbilityTalentAction {
public:
    TalentValueData Duration;
    // Belongs to this rune alone. WarCryBleedRune has a separate Range, so tuning one of them does
    // not move the other.
    TalentValueData Range;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(WarCryAttackBreakRune, (RuneAbilityTalentAction), (Duration, Range))

// Rune of WarCryUnitAbility.
class WarCryBleedRune : public RuneAbilityTalentAction {
public:
    TalentValueData Duration;
    TalentValueData Range;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(WarCryBleedRune, (RuneAbilityTalentAction), (Duration, Range))

// Rune of WarCryUnitAbility.
class WarCryDurationRune : public RuneAbilityTalentAction {
public:
    TalentValueData IncreasedDuration;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent) override;
};
BOOST_DESCRIBE_STRUCT(WarCryDurationRune, (RuneAbilityTalentAction), (IncreasedDuration))

// Rune of WarCryUnitAbility.
class WarCryIncreasedDamageRune : public RuneAbilityTalentAction {
public:
    // WarCryDurationRune offers its increase through GetOverrideValue, but this class does not. An
    // override query here falls to the base version, so the number has to be read from the field
    // itself.
    TalentValueData IncreasedDamage;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
// A rune kind added after this one needs its own describe line, an entry in the
// VALDRENN_EXTERN_RECORDS list below and its registration in RuneKinds.cpp. That list stands
// outside the namespace, which is why its names carry the Valdrenn prefix.
BOOST_DESCRIBE_STRUCT(WarCryIncreasedDamageRune, (RuneAbilityTalentAction), (IncreasedDamage))

}  // namespace Valdrenn

// Type tables built once, in RuneKinds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::BandageArmorBuffRune, Valdrenn::BandageNoCastTimeRune, Valdrenn::BandageReducedEnergyCooldownRune, Valdrenn::BannerOfHonorIncreasedDurationRune, Valdrenn::BannerOfHonorInstantCastAndCleanseRune, Valdrenn::BannerOfHonorRestoreEnergyRune, Valdrenn::BounceShotEnergyRefundRune, Valdrenn::BounceShotRootRune, Valdrenn::BounceShotSameHitUnitsRune, Valdrenn::DoubleTapMoreHitsRune, Valdrenn::DoubleTapShieldOnKillRune, Valdrenn::DoubleTapStunRune, Valdrenn::EnergyBlastArmorPenetrationRune, Valdrenn::EnergyBlastFreeCastRune, Valdrenn::EnergyBlastHealFromDamageRune, Valdrenn::EnergyBlastRefundRune, Valdrenn::FlashbangCooldownEnergyRune, Valdrenn::FlashbangDurationRune, Valdrenn::FlashbangSlowRune, Valdrenn::GrenadeAreaDamageRune, Valdrenn::GrenadeMultiGrenadeRune, Valdrenn::GrenadeStunRune, Valdrenn::HiddenReserveCastTimeRune, Valdrenn::HiddenReserveIncreasedShieldRune, Valdrenn::HiddenReserveMovementSpeedRune, Valdrenn::HowlArmorBreakRune, Valdrenn::HowlAttackBreakRune, Valdrenn::HowlImproveSilenceRune, Valdrenn::HowlRangeDamageRune, Valdrenn::ParalyzingShotDamageCloudRune, Valdrenn::ParalyzingShotStripRune, Valdrenn::ParalyzingShotTransferHarmfulRune, Valdrenn::PowerShotArmorPenetrationRune, Valdrenn::PowerShotCritRune, Valdrenn::PowerShotPierceRune, Valdrenn::TakeCoverCleanseRune, Valdrenn::TakeCoverDamageAroundRune, Valdrenn::TakeCoverEnergyOnDamageTakenRune, Valdrenn::WarCryAttackBreakRune, Valdrenn::WarCryBleedRune, Valdrenn::WarCryDurationRune, Valdrenn::WarCryIncreasedDamageRune)
