/*
 * Builds a unit hit that also carries the unit's transform.
 */
#include "combat/projectiles/ProjectileData.h"

#include "combat/units/Unit.h"

namespace Valdrenn {

HitObject HitObject::OfUnit(Valdrenn::Unit* unit)
{
    HitObject object;
    object.Unit = engine::Ref<Valdrenn::Unit>(unit);
    // With a null unit, Transform stays unset, so IsNothing() holds.
    if (unit != nullptr) {
        object.Transform = engine::Ref<engine::Transform>(unit->transform());
    }
    return object;
}

}  // namespace Valdrenn
