// UnitWeapon: every unit's weapon state and weapon events. Only the events
// and the range bonus exist so far; ammunition, clip, use rate and reloads
// join with the weapon code. Owned by its unit. Main thread only.
#pragma once

#include "combat/units/CombatEvents.h"
#include "framework/EngineEvents.h"

namespace Valdrenn {

class UnitWeapon {
public:
    virtual ~UnitWeapon() = default;

    // Share added to the attack range (0.1 is +10 %).
    float RangeBonus = 0;

    VelkoCore::EngineBoolEvent FireWeaponEvent;
    EngineProjectileEvent FireProjectileEvent;
    PostHitInfoEngineEvent KillUnitEvent;
    PreHitInfoEvent PreImpactEvent;
    PostHitInfoEngineEvent PostImpactEvent;
    engine::Event<> ReloadCompleteEvent;

    // Refills the clip; raises ReloadCompleteEvent when `executeEvent`.
    // Nothing yet: the clip rules join with the weapon code.
    virtual void Reload(bool executeEvent) { (void)executeEvent; }
};

}  // namespace Valdrenn
