// BonusStatShare: what one rule object added to a field of its unit's
// bonus stat block (Unit::BonusUnitStats), so that it can take back exactly
// that and nothing more. A respawn clears the block and starts a new
// generation; a share recorded in an earlier generation is no longer held
// and takes nothing back. Taking back never drives the field below 0.
// Main thread only.
#pragma once

#include "combat/Fwd.h"

#include <cstdint>

namespace Valdrenn {

class BonusStatShare {
public:
    // Adds `amount` to `field` of `unit`'s bonus block and records it (on
    // top of a share still held in this generation).
    void Add(Unit& unit, float& field, float amount);
    // Takes back what is still held (at most the field's value when the
    // field is positive) and forgets the share.
    void Remove(Unit& unit, float& field);
    // The amount held in `unit`'s current generation.
    float Held(const Unit& unit) const;

private:
    float _amount = 0;
    std::uint32_t _generation = 0;
};

}  // namespace Valdrenn
