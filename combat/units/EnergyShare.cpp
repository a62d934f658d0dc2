/*
 * Divides energy by its maximum; the unit overload goes through the plain one, so both share its
 * guards.
 */
#include "combat/units/EnergyShare.h"

#include "combat/units/Unit.h"

#include <cmath>

namespace Valdrenn {

float EnergyShare(float energy, float maxEnergy)
{
    // Written negated so that a maximum that is not a number also gives 0.
    if (!(maxEnergy > 0)) {
        return 0;
    }
    const float share = energy / maxEnergy;
    return std::isfinite(share) ? share : 0.0f;
}

float EnergyShare(const Unit& unit)
{
    const AttributeValueFloat* energy = unit.Energy();
    return energy != nullptr ? EnergyShare(energy->Value(), unit.UnitStats.MaxEnergy) : 0.0f;
}

}  // namespace Valdrenn
