/*
 * Answers the weapon attacks' questions from the item effects and perks cached on the owner. Each
 * method finds the first entry of its kind, returns nullopt when there is none, and otherwise
 * hands back plain values read through GetValue. The pierce and bounce methods also run the proc
 * test, so their answer holds for that one call.
 */
#include "abilities/weapons/WeaponItemRules.h"

#include "abilities/itemeffects/ItemEffectKinds.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "combat/units/Unit.h"

namespace Valdrenn {

namespace {

// Only the front entry counts: with two copies of an effect the second is ignored. Null when the
// list is empty.
template <class T>
std::shared_ptr<T> FirstEffect(const Unit& owner)
{
    const auto effects = owner.GetCachedItemEffects<T>();
    return effects.empty() ? nullptr : effects.front();
}

}  // namespace

std::optional<bool> OwnedItemWeaponRules::PierceItemEffectProcced(Unit& owner)
{
    const auto effect = FirstEffect<PierceItemEffect>(owner);
    if (!effect) return std::nullopt;
    // Callers get three answers: nullopt for no effect, false for a failed test and true for a
    // passed one.
    return effect->CheckProcced();
}

std::optional<float> OwnedItemWeaponRules::PiercePerkChance(Unit& owner)
{
    // The pointer's type selects the perk to look for, and the lookup fills it in.
    std::shared_ptr<ProjectilePierceItemPerkAction> perk;
    if (!owner.GetCachedPerk(perk)) return std::nullopt;
    return perk->GetValue(perk->PierceChance);
}

std::optional<std::pair<bool, BounceShotValues>> OwnedItemWeaponRules::BounceShotProcced(Unit& owner)
{
    const auto effect = FirstEffect<BounceShotItemEffect>(owner);
    if (!effect) return std::nullopt;
    // Tested once per call; the values are returned even when the test fails.
    const bool procced = effect->Procced();
    return std::pair{procced, BounceShotValues{effect->GetValue(effect->BounceRange), effect->GetValue(effect->BounceAmount),
                                               effect->GetValue(effect->BounceReduction)}};
}

std::optional<DualBarettasChargeValues> OwnedItemWeaponRules::DualBarettasCharge(Unit& owner)
{
    const auto effect = FirstEffect<DualBarettasItemEffect>(owner);
    if (!effect) return std::nullopt;
    DualBarettasChargeValues values;
    values.ChargeEffect = effect->ChargeEffect;
    values.ChargedProjectile = effect->ChargedProjectile;
    values.ChargedImpact = effect->ChargedImpact;
    values.ChargeDamage = effect->GetValue(effect->ChargeDamage);
    values.ChargedDamageAreaMultiplier = effect->GetValue(effect->ChargedDamageAreaMultiplier);
    values.ChargeTime = effect->GetValue(effect->ChargeTime);
    values.ChargeCooldown = effect->GetValue(effect->ChargeCooldown);
    values.ChargedDamageRange = effect->GetValue(effect->ChargedDamageRange);
    return values;
}

}  // namespace Valdrenn
