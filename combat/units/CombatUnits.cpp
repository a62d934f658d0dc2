/*
 * Filters newly created pool objects by dynamic cast; null and anything but a Unit is left
 * untouched.
 */
#include "combat/units/CombatUnits.h"

#include "combat/units/Unit.h"

namespace Valdrenn {

void CombatUnits::OnPoolObjectCreated(IVelkoPool* instance)
{
    if (auto* unit = dynamic_cast<Unit*>(instance)) {
        Unit::CustomCreateAction(*unit);
        unit->UpdateUnitStats(true);
    }
}

}  // namespace Valdrenn
