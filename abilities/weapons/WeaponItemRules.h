// IWeaponItemRules: what the weapon attacks ask of the owner's item effects
// and perks (the pierce and bounce procs, the pierce perk's chance and the
// dual-pistol charge values). The item effect kinds answer it once they are
// installed; the default answers "the owner has none of them", so an attack
// fires plain shots. Reached through VelkoCore::Seam<IWeaponItemRules>.
// Main thread only.
#pragma once

#include "abilities/records/AbilityData.h"
#include "app/records/AssetReference.h"
#include "combat/Fwd.h"

#include <optional>

namespace Valdrenn {

struct BounceShotValues {
    float BounceRange = 0;
    float BounceAmount = 0;
    float BounceReduction = 0;
};

struct DualBarettasChargeValues {
    AssetReference ChargeEffect;
    AssetReference ChargedProjectile;
    VelkoImpactAssetData ChargedImpact;
    float ChargeDamage = 1;
    float ChargedDamageAreaMultiplier = 0;
    float ChargeTime = 0;
    float ChargeCooldown = 0;
    float ChargedDamageRange = 0;
};

class IWeaponItemRules {
public:
    virtual ~IWeaponItemRules() = default;
    // The owner's first pierce item effect passed its proc test now; none:
    // the owner has no pierce item effect.
    virtual std::optional<bool> PierceItemEffectProcced(Unit& owner) { return (void)owner, std::nullopt; }
    // The owner's pierce perk's chance; none without the perk.
    virtual std::optional<float> PiercePerkChance(Unit& owner) { return (void)owner, std::nullopt; }
    // The owner's first bounce-shot item effect: whether it procced now and its values.
    virtual std::optional<std::pair<bool, BounceShotValues>> BounceShotProcced(Unit& owner)
    {
        return (void)owner, std::nullopt;
    }
    // The owner's first dual-pistol charge effect; none without one.
    virtual std::optional<DualBarettasChargeValues> DualBarettasCharge(Unit& owner) { return (void)owner, std::nullopt; }
};

// The answers of the owner's own item effects (Unit::CachedItemEffects, the
// first copy of each kind) and item perks (Unit::ItemPerks, the first of the
// kind), each value at its item's roll. The client installs it.
class OwnedItemWeaponRules final : public IWeaponItemRules {
public:
    std::optional<bool> PierceItemEffectProcced(Unit& owner) override;
    std::optional<float> PiercePerkChance(Unit& owner) override;
    std::optional<std::pair<bool, BounceShotValues>> BounceShotProcced(Unit& owner) override;
    std::optional<DualBarettasChargeValues> DualBarettasCharge(Unit& owner) override;
};

}  // namespace Valdrenn
