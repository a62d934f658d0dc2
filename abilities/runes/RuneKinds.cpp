/*
 * Supplies the rune kinds with the values for their descriptions and, for those that change a
 * standard skill number, with the number that replaces it. A description method pairs brace
 * placeholders with fields of the rune and leaves the text to WithOwnValues. An override method
 * switches on the requested kind and answers with a number, or with nullopt for a kind it does not
 * touch. BandageNoCastTimeRune joins the two paths, since its description calls its own override.
 * The table list at the top and the registrations at the bottom name the same 42 kinds, so adding
 * or renaming one concerns both.
 */
#include "abilities/runes/RuneKinds.h"

// The list stands before the namespace opens, so the types are named in full.
VALDRENN_RECORD_TABLES(Valdrenn::BandageArmorBuffRune, Valdrenn::BandageNoCastTimeRune, Valdrenn::BandageReducedEnergyCooldownRune, Valdrenn::BannerOfHonorIncreasedDurationRune, Valdrenn::BannerOfHonorInstantCastAndCleanseRune, Valdrenn::BannerOfHonorRestoreEnergyRune, Valdrenn::BounceShotEnergyRefundRune, Valdrenn::BounceShotRootRune, Valdrenn::BounceShotSameHitUnitsRune, Valdrenn::DoubleTapMoreHitsRune, Valdrenn::DoubleTapShieldOnKillRune, Valdrenn::DoubleTapStunRune, Valdrenn::EnergyBlastArmorPenetrationRune, Valdrenn::EnergyBlastFreeCastRune, Valdrenn::EnergyBlastHealFromDamageRune, Valdrenn::EnergyBlastRefundRune, Valdrenn::FlashbangCooldownEnergyRune, Valdrenn::FlashbangDurationRune, Valdrenn::FlashbangSlowRune, Valdrenn::GrenadeAreaDamageRune, Valdrenn::GrenadeMultiGrenadeRune, Valdrenn::GrenadeStunRune, Valdrenn::HiddenReserveCastTimeRune, Valdrenn::HiddenReserveIncreasedShieldRune, Valdrenn::HiddenReserveMovementSpeedRune, Valdrenn::HowlArmorBreakRune, Valdrenn::HowlAttackBreakRune, Valdrenn::HowlImproveSilenceRune, Valdrenn::HowlRangeDamageRune, Valdrenn::ParalyzingShotDamageCloudRune, Valdrenn::ParalyzingShotStripRune, Valdrenn::ParalyzingShotTransferHarmfulRune, Valdrenn::PowerShotArmorPenetrationRune, Valdrenn::PowerShotCritRune, Valdrenn::PowerShotPierceRune, Valdrenn::TakeCoverCleanseRune, Valdrenn::TakeCoverDamageAroundRune, Valdrenn::TakeCoverEnergyOnDamageTakenRune, Valdrenn::WarCryAttackBreakRune, Valdrenn::WarCryBleedRune, Valdrenn::WarCryDurationRune, Valdrenn::WarCryIncreasedDamageRune)

namespace Valdrenn {

namespace {
// A rune's own number at its index 0.
#define Own(field) GetValue(field, 0)
}  // namespace

// Passes the value record itself, not a finished number, so its growth per point and levelOffset
// are left to WithOwnValues. The key repeats the field's name inside braces, a pattern the other
// descriptions keep too.
std::string BandageArmorBuffRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}});
}

// Besides the rune's own heal, this offers a total that depends on the linked ability. Without a
// suitable ability the list holds {HealAmount} alone, and {TotalHealAmount} is not among the
// values passed on.
std::string BandageNoCastTimeRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    DescriptionValues values{{"{HealAmount}", HealAmount}};
    // The cast gives null both when no ability is linked and when the linked talent is not a
    // BaseAbilityTalentAction. VelkoRuneId::GetData sets the link while resolving a rune.
    if (auto* talent = dynamic_cast<BaseAbilityTalentAction*>(LinkedAbility.get())) {
        // The heal with the rune in place: the spell value it gives, no growth, at least 0.
        TalentValueData total;
        // The override below answers Damage with a number, so the 0 is a mere fallback.
        // ValuePerTalentPoint stays at its default 0, which keeps the total constant: a spell
        // value of 120 reads 120 at any number of points.
        total.StartValue = GetOverrideValue(SkillBoostTypes::Damage, *talent).value_or(0.0f);
        total.MinValue = 0;
        // Gives the total the same kind as the heal; a new record would otherwise be Flat.
        total.Type = HealAmount.Type;
        values.emplace_back("{TotalHealAmount}", total);
    }
    return WithOwnValues(text, levelOffset, values);
}

// Replaces two values: the cast time, and the Damage kind, which carries the heal for this
// ability.
std::optional<float> BandageNoCastTimeRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    // An optional holding 0 is an answer and differs from nullopt: it sets the cast time to
    // nothing, while nullopt states no value for it.
    case SkillBoostTypes::CastTime: return 0.0f;
    // HealAmount enters the talent's own calculation as its second argument instead of being added
    // to the result. Own reads the field at index 0, so levelOffset from the description plays no
    // part here.
    case SkillBoostTypes::Damage: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::Damage, Own(HealAmount), 0, 0);
    default: return std::nullopt;
    }
}

// Both reductions are shown as stored, while the override works out the cost and cooldown that
// remain.
std::string BandageReducedEnergyCooldownRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{ReducedCooldown}", ReducedCooldown}, {"{ReducedEnergy}", ReducedEnergy}});
}

// Lowers cost and cooldown by the rune's amounts. The fields are subtracted, so design data must
// hold a reduction as a positive number; a negative one would raise the value.
std::optional<float> BandageReducedEnergyCooldownRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    // The talent is asked with 0 in the place of the rune's number and the reduction comes off the
    // finished figure. A result of 30 with a ReducedEnergy of 10 gives 20. No lower bound is
    // applied here.
    case SkillBoostTypes::PowerCost: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::PowerCost, 0.0f, 0, 0) - Own(ReducedEnergy);
    // Works like the cost, with its own field: 12 seconds from the talent and a ReducedCooldown of
    // 4 leave 8.
    case SkillBoostTypes::Cooldown: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::Cooldown, 0.0f, 0, 0) - Own(ReducedCooldown);
    default: return std::nullopt;
    }
}

// Shows the increase, not the resulting duration; that figure comes from the override.
std::string BannerOfHonorIncreasedDurationRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{IncreasedDuration}", IncreasedDuration}});
}

// Answers for Duration alone; range, cost and the other kinds get nullopt.
std::optional<float> BannerOfHonorIncreasedDurationRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    // The increase is handed to the talent's calculation, unlike a reduction, which is subtracted
    // from its result.
    case SkillBoostTypes::Duration: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::Duration, Own(IncreasedDuration), 0, 0);
    default: return std::nullopt;
    }
}

// This rune has no number to show, so the list is empty. The text still passes through
// WithOwnValues together with levelOffset.
std::string BannerOfHonorInstantCastAndCleanseRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {});
}

// Amount serves the text; the override below does not read it.
std::string BannerOfHonorRestoreEnergyRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Amount}", Amount}});
}

// Makes the ability free to cast.
std::optional<float> BannerOfHonorRestoreEnergyRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    // The cost is 0 whatever the talent's own cost is, so the talent is not asked. This is a set
    // value, not a reduction as in BandageReducedEnergyCooldownRune.
    case SkillBoostTypes::PowerCost: return 0.0f;
    default: return std::nullopt;
    }
}

// Describes the refund without applying it: the method changes no cost and pays nothing back.
std::string BounceShotEnergyRefundRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{EnergyRefund}", EnergyRefund}});
}

// Duration here is the rune's own field, not the ability's standard value of the same name.
std::string BounceShotRootRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}});
}

// The value shown is the increase itself; the ability's bounce count is not added to it.
std::string BounceShotSameHitUnitsRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{IncreaseBounceAmount}", IncreaseBounceAmount}});
}

// The two numbers are passed separately, so the text gets shots and damage but no product of the
// two.
std::string DoubleTapMoreHitsRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Shots}", Shots}, {"{DamageAmount}", DamageAmount}});
}

// Replaces the damage and leaves the number of shots to other code, as no standard kind stands for
// Shots.
std::optional<float> DoubleTapMoreHitsRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    // This uses GetSkillPerkValue, not GetSkillBaseAndPerkValue as most overrides do. Mind the
    // argument order: the number comes first and the kind second, and there are no trailing zeros.
    case SkillBoostTypes::Damage: return talent.GetSkillPerkValue(Own(DamageAmount), SkillBoostTypes::Damage);
    default: return std::nullopt;
    }
}

// A single value, the shield gained, is offered to the text.
std::string DoubleTapShieldOnKillRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{ShieldGain}", ShieldGain}});
}

// The text gets both the number of hits needed and the length of the stun; the counting of hits
// does not happen here.
std::string DoubleTapStunRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{AmountOfHitsForStun}", AmountOfHitsForStun}, {"{StunDuration}", StunDuration}});
}

// Names the time the effect lasts; the strength of the effect is not among the values, so a text
// cannot draw it from this list.
std::string EnergyBlastArmorPenetrationRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}});
}

// Duration is the one number offered; the free cast itself has no amount to show.
std::string EnergyBlastFreeCastRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}});
}

// HealAmount goes out with its Type, which tells a fraction from a flat amount. The record's own
// arithmetic ignores that field.
std::string EnergyBlastHealFromDamageRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{HealAmount}", HealAmount}});
}

// Uses the same placeholder, {EnergyRefund}, as BounceShotEnergyRefundRune, but reads this rune's
// own field.
std::string EnergyBlastRefundRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{EnergyRefund}", EnergyRefund}});
}

// The cost field is called ReducedCost here, where the bandage rune has ReducedEnergy, so texts of
// the two runes cannot swap placeholders.
std::string FlashbangCooldownEnergyRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{ReducedCost}", ReducedCost}, {"{ReducedCooldown}", ReducedCooldown}});
}

// Follows the same scheme as BandageReducedEnergyCooldownRune for another ability: ask the talent,
// then subtract the rune's amount.
std::optional<float> FlashbangCooldownEnergyRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    // With 25 from the talent and a ReducedCost of 5 the cost becomes 20. A reduction larger than
    // the cost gives a negative number, as the difference is returned unchanged.
    case SkillBoostTypes::PowerCost: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::PowerCost, 0.0f, 0, 0) - Own(ReducedCost);
    // The cooldown uses ReducedCooldown, so either reduction can be 0 without affecting the other.
    case SkillBoostTypes::Cooldown: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::Cooldown, 0.0f, 0, 0) - Own(ReducedCooldown);
    default: return std::nullopt;
    }
}

// Offers the added time; the ability's full duration is not in the list.
std::string FlashbangDurationRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{IncreasedDuration}", IncreasedDuration}});
}

// Lengthens the flashbang through the standard Duration value, so code that asks for that kind
// needs no special case for this rune.
std::optional<float> FlashbangDurationRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    case SkillBoostTypes::Duration: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::Duration, Own(IncreasedDuration), 0, 0);
    default: return std::nullopt;
    }
}

// Only the length of the slow is offered, not its strength.
std::string FlashbangSlowRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}});
}

// The four numbers describe the area left behind. They are passed as stored, so whether Damage
// counts per tick or in total cannot be read from this method.
std::string GrenadeAreaDamageRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Damage}", Damage}, {"{Radius}", Radius}, {"{Duration}", Duration}, {"{Ticks}", Ticks}});
}

// TotalDamage is a field of its own, passed as it stands. It is not worked out from GrenadeAmount
// and Damage here, so a change to either of those in design data does not update it.
std::string GrenadeMultiGrenadeRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{GrenadeAmount}", GrenadeAmount}, {"{Damage}", Damage}, {"{TotalDamage}", TotalDamage}});
}

// Replaces the damage outright and leaves the other kinds alone.
std::optional<float> GrenadeMultiGrenadeRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    // The rune's number is the whole answer: the talent's base is not consulted, so a Damage of 40
    // gives 40 however strong the ability is. The other Damage overrides here go through the
    // talent.
    case SkillBoostTypes::Damage: return Own(Damage);
    default: return std::nullopt;
    }
}

// Duration and arena multiplier are separate values; the text receives no multiplied duration.
std::string GrenadeStunRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{StunDuration}", StunDuration}, {"{ArenaMultiplier}", ArenaMultiplier}});
}

// The effect is a fixed cast time of 0, so there is no number to offer.
std::string HiddenReserveCastTimeRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {});
}

// Sets the cast time to 0 and leaves the shield and all other values to the ability.
std::optional<float> HiddenReserveCastTimeRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    case SkillBoostTypes::CastTime: return 0.0f;
    default: return std::nullopt;
    }
}

// Shows the rune's share of the shield, not the full amount the ability gives.
std::string HiddenReserveIncreasedShieldRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{IncreasedShield}", IncreasedShield}});
}

// The shield travels under the Damage kind, just as the bandage's heal does: Damage is the
// ability's main spell value, not necessarily harm.
std::optional<float> HiddenReserveIncreasedShieldRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    case SkillBoostTypes::Damage: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::Damage, Own(IncreasedShield), 0, 0);
    default: return std::nullopt;
    }
}

// Offers the length of the speed effect; its size is not in the list.
std::string HiddenReserveMovementSpeedRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}});
}

// HowlAttackBreakRune passes the same placeholder, yet each reads the Duration of its own record,
// so the two can be tuned apart.
std::string HowlArmorBreakRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}});
}

std::string HowlAttackBreakRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}});
}

// The number is the extra time, which the override below feeds into the ability's Duration.
std::string HowlImproveSilenceRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{IncreasedDuration}", IncreasedDuration}});
}

// Extends the standard Duration; Damage and Range stay as they are, in contrast to
// HowlRangeDamageRune.
std::optional<float> HowlImproveSilenceRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    case SkillBoostTypes::Duration: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::Duration, Own(IncreasedDuration), 0, 0);
    default: return std::nullopt;
    }
}

// {Damage} is the rune's own field here, not the resulting damage of the ability.
std::string HowlRangeDamageRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Damage}", Damage}, {"{ExtraRange}", ExtraRange}});
}

// Changes two kinds, each with a separate field, and both by the same route through the talent.
std::optional<float> HowlRangeDamageRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    case SkillBoostTypes::Damage: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::Damage, Own(Damage), 0, 0);
    // ExtraRange goes in as the second argument, so the talent's own range is still part of the
    // result; the field is not the new range.
    case SkillBoostTypes::Range: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::Range, Own(ExtraRange), 0, 0);
    default: return std::nullopt;
    }
}

// Passes the same four placeholders as GrenadeAreaDamageRune, so a text written for one finds its
// names in the other.
std::string ParalyzingShotDamageCloudRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Damage}", Damage}, {"{Radius}", Radius}, {"{Duration}", Duration}, {"{Ticks}", Ticks}});
}

std::string ParalyzingShotStripRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {});
}

// TransferAmount is the one value offered; the transfer itself is not carried out here.
std::string ParalyzingShotTransferHarmfulRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{TransferAmount}", TransferAmount}});
}

std::string PowerShotArmorPenetrationRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}});
}

std::string PowerShotCritRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {});
}

std::string PowerShotPierceRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {});
}

std::string TakeCoverCleanseRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {});
}

// Offers damage, radius and ticks but no {Duration}, unlike the two other area runes, so a text
// for this rune cannot count on that name.
std::string TakeCoverDamageAroundRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Damage}", Damage}, {"{Radius}", Radius}, {"{Ticks}", Ticks}});
}

// Offers the energy gained; nothing here reacts to damage taken.
std::string TakeCoverEnergyOnDamageTakenRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Energy}", Energy}});
}

// Range is the rune's own reach and is not the ability's standard Range value.
std::string WarCryAttackBreakRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}, {"{Range}", Range}});
}

std::string WarCryBleedRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{Duration}", Duration}, {"{Range}", Range}});
}

std::string WarCryDurationRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{IncreasedDuration}", IncreasedDuration}});
}

// Adds to the war cry's Duration by the same route as the flashbang, banner and howl runes.
std::optional<float> WarCryDurationRune::GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
{
    (void)talent;
    switch (kind) {
    case SkillBoostTypes::Duration: return talent.GetSkillBaseAndPerkValue(SkillBoostTypes::Duration, Own(IncreasedDuration), 0, 0);
    default: return std::nullopt;
    }
}

// Gives the text the increase alone.
std::string WarCryIncreasedDamageRune::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return WithOwnValues(text, levelOffset, {{"{IncreasedDamage}", IncreasedDamage}});
}

#undef Own

// Registrations of the rune kinds, made once at start-up.
VALDRENN_REGISTER_TYPE(BandageArmorBuffRune, TalentAction);
// The second registration lets the kind be found under RuneAbilityTalentAction as well, the type
// the tree's rune lists hold; the first serves places that hold a plain TalentAction. The pairs
// below repeat this for the remaining kinds, so a kind entered once would be known under one base
// only.
VALDRENN_REGISTER_TYPE(BandageArmorBuffRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(BandageNoCastTimeRune, TalentAction);
VALDRENN_REGISTER_TYPE(BandageNoCastTimeRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(BandageReducedEnergyCooldownRune, TalentAction);
VALDRENN_REGISTER_TYPE(BandageReducedEnergyCooldownRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(BannerOfHonorIncreasedDurationRune, TalentAction);
VALDRENN_REGISTER_TYPE(BannerOfHonorIncreasedDurationRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(BannerOfHonorInstantCastAndCleanseRune, TalentAction);
VALDRENN_REGISTER_TYPE(BannerOfHonorInstantCastAndCleanseRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(BannerOfHonorRestoreEnergyRune, TalentAction);
VALDRENN_REGISTER_TYPE(BannerOfHonorRestoreEnergyRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(BounceShotEnergyRefundRune, TalentAction);
VALDRENN_REGISTER_TYPE(BounceShotEnergyRefundRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(BounceShotRootRune, TalentAction);
VALDRENN_REGISTER_TYPE(BounceShotRootRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(BounceShotSameHitUnitsRune, TalentAction);
VALDRENN_REGISTER_TYPE(BounceShotSameHitUnitsRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(DoubleTapMoreHitsRune, TalentAction);
VALDRENN_REGISTER_TYPE(DoubleTapMoreHitsRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(DoubleTapShieldOnKillRune, TalentAction);
VALDRENN_REGISTER_TYPE(DoubleTapShieldOnKillRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(DoubleTapStunRune, TalentAction);
VALDRENN_REGISTER_TYPE(DoubleTapStunRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(EnergyBlastArmorPenetrationRune, TalentAction);
VALDRENN_REGISTER_TYPE(EnergyBlastArmorPenetrationRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(EnergyBlastFreeCastRune, TalentAction);
VALDRENN_REGISTER_TYPE(EnergyBlastFreeCastRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(EnergyBlastHealFromDamageRune, TalentAction);
VALDRENN_REGISTER_TYPE(EnergyBlastHealFromDamageRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(EnergyBlastRefundRune, TalentAction);
VALDRENN_REGISTER_TYPE(EnergyBlastRefundRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(FlashbangCooldownEnergyRune, TalentAction);
VALDRENN_REGISTER_TYPE(FlashbangCooldownEnergyRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(FlashbangDurationRune, TalentAction);
VALDRENN_REGISTER_TYPE(FlashbangDurationRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(FlashbangSlowRune, TalentAction);
VALDRENN_REGISTER_TYPE(FlashbangSlowRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(GrenadeAreaDamageRune, TalentAction);
VALDRENN_REGISTER_TYPE(GrenadeAreaDamageRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(GrenadeMultiGrenadeRune, TalentAction);
VALDRENN_REGISTER_TYPE(GrenadeMultiGrenadeRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(GrenadeStunRune, TalentAction);
VALDRENN_REGISTER_TYPE(GrenadeStunRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(HiddenReserveCastTimeRune, TalentAction);
VALDRENN_REGISTER_TYPE(HiddenReserveCastTimeRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(HiddenReserveIncreasedShieldRune, TalentAction);
VALDRENN_REGISTER_TYPE(HiddenReserveIncreasedShieldRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(HiddenReserveMovementSpeedRune, TalentAction);
VALDRENN_REGISTER_TYPE(HiddenReserveMovementSpeedRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(HowlArmorBreakRune, TalentAction);
VALDRENN_REGISTER_TYPE(HowlArmorBreakRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(HowlAttackBreakRune, TalentAction);
VALDRENN_REGISTER_TYPE(HowlAttackBreakRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(HowlImproveSilenceRune, TalentAction);
VALDRENN_REGISTER_TYPE(HowlImproveSilenceRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(HowlRangeDamageRune, TalentAction);
VALDRENN_REGISTER_TYPE(HowlRangeDamageRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(ParalyzingShotDamageCloudRune, TalentAction);
VALDRENN_REGISTER_TYPE(ParalyzingShotDamageCloudRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(ParalyzingShotStripRune, TalentAction);
VALDRENN_REGISTER_TYPE(ParalyzingShotStripRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(ParalyzingShotTransferHarmfulRune, TalentAction);
VALDRENN_REGISTER_TYPE(ParalyzingShotTransferHarmfulRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(PowerShotArmorPenetrationRune, TalentAction);
VALDRENN_REGISTER_TYPE(PowerShotArmorPenetrationRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(PowerShotCritRune, TalentAction);
VALDRENN_REGISTER_TYPE(PowerShotCritRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(PowerShotPierceRune, TalentAction);
VALDRENN_REGISTER_TYPE(PowerShotPierceRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(TakeCoverCleanseRune, TalentAction);
VALDRENN_REGISTER_TYPE(TakeCoverCleanseRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(TakeCoverDamageAroundRune, TalentAction);
VALDRENN_REGISTER_TYPE(TakeCoverDamageAroundRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(TakeCoverEnergyOnDamageTakenRune, TalentAction);
VALDRENN_REGISTER_TYPE(TakeCoverEnergyOnDamageTakenRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(WarCryAttackBreakRune, TalentAction);
VALDRENN_REGISTER_TYPE(WarCryAttackBreakRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(WarCryBleedRune, TalentAction);
VALDRENN_REGISTER_TYPE(WarCryBleedRune, RuneAbilityTalentAction);
VALDRENN_REGISTER_TYPE(WarCryDurationRune, TalentAction);
VALDRENN_REGISTER_TYPE(WarCryDurationRune, RuneAbilityTalentAction);
// The names need no prefix here because the registrations stand inside the Valdrenn namespace,
// unlike the table list at the top.
VALDRENN_REGISTER_TYPE(WarCryIncreasedDamageRune, TalentAction);
VALDRENN_REGISTER_TYPE(WarCryIncreasedDamageRune, RuneAbilityTalentAction);

}  // namespace Valdrenn
