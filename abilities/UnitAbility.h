// UnitAbility: the component of one castable ability on a unit. Only what
// the unit's life cycle and the hit records read exists so far; casting,
// cooldowns and the kinds join with the ability code.
#pragma once

#include "combat/Fwd.h"
#include "platform/engine/Component.h"

#include <cstdint>

namespace Valdrenn {

class UnitAbility : public engine::Component {
public:
    // The unit's default (weapon) attack.
    bool IsDefaultWeaponAbility() const { return _isDefaultWeaponAbility; }
    void SetIsDefaultWeaponAbility(bool value) { _isDefaultWeaponAbility = value; }

    // The id of the spell the ability casts (its spell info's id); 0 for none.
    virtual std::int32_t SpellId() const { return 0; }
    // The granting talent keeps the ability out of the skill slots.
    virtual bool HideFromSkillSlot() const { return false; }

    // The cast is in its ending phase; the casting code fills it in.
    virtual bool IsEnding() const { return false; }

    // Animation events of the cast, forwarded by the unit.
    virtual void EventFireProjectile() {}
    virtual void EventEndTime() {}

    // Run once by the unit's LateInit, after its rule objects.
    virtual void LateInit(Unit& unit) { (void)unit; }
    // Puts the ability on its starting cooldown (run at every respawn).
    virtual void SetStartCooldown() {}

private:
    bool _isDefaultWeaponAbility = false;
};

}  // namespace Valdrenn
