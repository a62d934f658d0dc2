/*
 * Splits an incoming hit evenly between its target and the target's allies of the same concrete
 * class. Setup admits only units whose asset guid matches UnitId, and the base handlers then call
 * ApplyRef, which shrinks the hit in place and sends each ally a copy through Damage or Heal.
 * Since Apply is empty, only the flags for damage or healing about to be taken have a result.
 */
#include "dimensions/effects/UnitHealthLinkDimensionUnitEffect.h"

#include "combat/behaviour/TeamManager.h"
#include "combat/records/UnitData.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"

#include <typeinfo>

VALDRENN_RECORD_TABLES(Valdrenn::UnitHealthLinkDimensionUnitEffect)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(UnitHealthLinkDimensionUnitEffect, DimensionUnitEffect);

void UnitHealthLinkDimensionUnitEffect::Setup(Unit& unit)
{
    const auto& reference = unit.AssetReferenceGameObject();
    if (!reference || reference->AssetGUID().empty() || reference->AssetGUID() != UnitId.UnitGuid) return;
    DimensionUnitEffect::Setup(unit);
}

void UnitHealthLinkDimensionUnitEffect::ApplyRef(HitInfo& hit)
{
    // A share can trigger the ally's own link; without this mark, linked allies would keep
    // splitting each other's shares.
    if (hit.InfoObject2 && hit.InfoObject2 == HealthLinkEffectType()) return;
    Unit* target = hit.Target.get();
    TeamManager* teams = TeamManager::Instance();
    if (target == nullptr || teams == nullptr) return;
    std::vector<Unit*> allies;
    for (Unit* ally : teams->GetAllies(target, false))
        if (ally != nullptr && ally != target && typeid(*ally) == typeid(*target)) allies.push_back(ally);
    // The target counts as one: with two matching allies, 90 damage leaves 30 on the hit. The
    // division must come before the loops, because each copy takes the reduced amount.
    const float count = static_cast<float>(allies.size() + 1);
    hit.AmountDamage /= count;
    hit.AmountHeal /= count;
    if (hit.AmountDamage > 0) {
        for (Unit* ally : allies) {
            HitInfo share = hit.Copy(ally);
            share.InfoObject2 = HealthLinkEffectType();
            ally->Damage(share);
        }
    }
    if (hit.AmountHeal > 0) {
        for (Unit* ally : allies) {
            HitInfo share = hit.Copy(ally);
            share.InfoObject2 = HealthLinkEffectType();
            ally->Heal(share);
        }
    }
}

std::string UnitHealthLinkDimensionUnitEffect::GetDescription(const std::string& description,
                                                              const DimensionEffectDimensionParameter& param,
                                                              DescriptionValueList& values) const
{
    std::string text = DimensionUnitEffect::GetDescription(description, param, values);
    const std::shared_ptr<UnitData> unit = UnitId.GetData();
    return ReplaceText(std::move(text), "{UnitId}", unit ? unit->FriendlyName : std::string("{UnitType}"));
}

}  // namespace Valdrenn
