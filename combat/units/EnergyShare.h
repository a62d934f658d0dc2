// The share of its maximum energy a unit holds, for the rules that scale
// with it (damage with energy, the energy blast's multiplier). A maximum of
// 0 or less, or a value that is not finite, gives no share rather than a
// division by zero. Main thread only.
#pragma once

#include "combat/Fwd.h"

namespace Valdrenn {

// energy / maxEnergy; 0 when maxEnergy is not above 0 or the quotient is not finite.
float EnergyShare(float energy, float maxEnergy);
// The unit's current energy over its MaxEnergy stat; 0 before its attributes exist.
float EnergyShare(const Unit& unit);

}  // namespace Valdrenn
