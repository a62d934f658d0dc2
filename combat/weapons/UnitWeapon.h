// UnitWeapon: every unit's weapon state and weapon events: the clip and its
// rounds, the time between shots and the range bonus the stat refresh sets,
// and the reload that refills the clip. Firing and the reload routine join
// with the weapon code. Owned by its unit. Main thread only.
#pragma once

#include "combat/units/CombatEvents.h"
#include "framework/EngineEvents.h"

#include <cstdint>

namespace Valdrenn {

class UnitWeapon {
public:
    virtual ~UnitWeapon() = default;

    // Share added to the attack range (0.1 is +10 %).
    float RangeBonus = 0;
    // Rounds left in the clip.
    std::int32_t Ammo = 0;
    // Seconds between two shots; the stat refresh sets 1 / FireRate.
    float UseRate = 0;
    // Added to the speed of this unit's projectiles; raised by talents.
    float ProjectileSpeedBonus = 0;
    bool IsReloading = false;

    // Clip capacity. Setting it lowers Ammo to the new capacity when Ammo
    // is above it; it never raises Ammo.
    std::int32_t MaxClipSize() const { return _maxClipSize; }
    void SetMaxClipSize(std::int32_t value)
    {
        _maxClipSize = value;
        if (Ammo > value) {
            Ammo = value;
        }
    }

    // Raised once per projectile fired, with its fire id.
    VelkoCore::EngineIntEvent FireWeaponEvent;
    EngineProjectileEvent FireProjectileEvent;
    PostHitInfoEngineEvent KillUnitEvent;
    PreHitInfoEvent PreImpactEvent;
    PostHitInfoEngineEvent PostImpactEvent;
    engine::Event<> ReloadCompleteEvent;

    // Refills the clip (not reloading any more); raises ReloadCompleteEvent
    // when `executeEvent`.
    virtual void Reload(bool executeEvent)
    {
        IsReloading = false;
        Ammo = _maxClipSize;
        if (executeEvent) {
            ReloadCompleteEvent.Invoke();
        }
    }

private:
    std::int32_t _maxClipSize = 0;
};

}  // namespace Valdrenn
