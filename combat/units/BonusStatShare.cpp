#include "combat/units/BonusStatShare.h"

#include "combat/units/Unit.h"

namespace Valdrenn {

float BonusStatShare::Held(const Unit& unit) const
{
    return _generation == unit.BonusUnitStatsGeneration() ? _amount : 0.0f;
}

void BonusStatShare::Add(Unit& unit, float& field, float amount)
{
    const float held = Held(unit);
    field += amount;
    _amount = held + amount;
    _generation = unit.BonusUnitStatsGeneration();
}

void BonusStatShare::Remove(Unit& unit, float& field)
{
    const float held = Held(unit);
    if (held != 0) {
        const float left = field - held;
        // What is held is at most what the field shows: a field that was
        // not negative is never made negative.
        field = field >= 0 && left < 0 ? 0.0f : left;
    }
    _amount = 0;
    _generation = unit.BonusUnitStatsGeneration();
}

}  // namespace Valdrenn
