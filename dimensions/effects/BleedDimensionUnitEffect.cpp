/*
 * Puts a BleedEffect on a hit's target, lasting Duration as read at the owning modifier's roll.
 */
#include "dimensions/effects/BleedDimensionUnitEffect.h"

#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"

VALDRENN_RECORD_TABLES(Valdrenn::BleedDimensionUnitEffect)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(BleedDimensionUnitEffect, DimensionUnitEffect);

void BleedDimensionUnitEffect::Apply(const HitInfo* hit, UnitAbility* ability)
{
    (void)ability;
    // Casts and respawns arrive with a null hit and do nothing here; a hit dealt by a status
    // effect adds no further bleed.
    if (hit == nullptr || !hit->Target || HitInfoExtensions::IsFromEffect(*hit)) return;
    hit->Target->AddEffect<BleedEffect>(hit->Attacker.get(), ValueOf(Duration));
}

void BleedDimensionUnitEffect::MergeWith(const DimensionUnitEffect& effect)
{
    if (const auto* other = dynamic_cast<const BleedDimensionUnitEffect*>(&effect)) Duration += other->Duration;
}

}  // namespace Valdrenn
