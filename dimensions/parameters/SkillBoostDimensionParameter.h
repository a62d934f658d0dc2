// Raises (or lowers) one skill value of one ability class, or of every
// skill, on the targeted units (BoostValue.Type says how); the skill-value
// rule reads it from the owner's Unit::DimensionParams.
#pragma once

#include "abilities/ItemPerkAction.h"
#include "abilities/records/AbilityData.h"
#include "dimensions/DimensionParameter.h"

#include <optional>
#include <string>

namespace Valdrenn {

class SkillBoostDimensionParameter : public DimensionParameter {
public:
    Valdrenn::ModifierType ModifierType = Valdrenn::ModifierType::Increase;
    // Carried and compared; the skill-value rule does not consult it.
    bool DefaultAttack = false;
    // The ability class boosted (its registered name); none: every skill.
    std::optional<std::string> SkillType;
    SkillBoostTypes BoostType = SkillBoostTypes::Damage;
    DimensionParameterValueData BoostValue;
    std::string CustomModifierType;
    std::string CustomSkillBoostType;
    std::string CustomSkillName;

    std::int32_t GetHashCode() const override;
    void MergeWith(const DimensionParameter& parameter) override;
    std::string HandleRuntimeDescription(const std::string& description) const override;

protected:
    bool EqualMembers(const DimensionParameter& other) const override;
};
BOOST_DESCRIBE_STRUCT(SkillBoostDimensionParameter, (DimensionParameter),
                      (ModifierType, DefaultAttack, SkillType, BoostType, BoostValue, CustomModifierType,
                       CustomSkillBoostType, CustomSkillName))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::SkillBoostDimensionParameter)
