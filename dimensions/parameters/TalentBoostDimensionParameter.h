// Boosts the talent values that carry TalentBoostValue's identifier, with
// the rolled value as the boost's StartValue (Unit::DimensionParamsInitialized
// builds the unit's boost table; the first per identifier wins).
#pragma once

#include "abilities/ItemPerkAction.h"
#include "abilities/records/TalentValueData.h"
#include "dimensions/DimensionParameter.h"

#include <optional>
#include <string>

namespace Valdrenn {

class TalentBoostDimensionParameter : public DimensionParameter {
public:
    Valdrenn::ModifierType ModifierType = Valdrenn::ModifierType::Increase;
    // The talent class named in the text (its registered name); none: "Skill".
    std::optional<std::string> TalentType;
    TalentValueData TalentBoostValue;
    DimensionParameterValueData BoostValue;
    std::string CustomBoostType;
    std::string CustomModifierType;
    std::string CustomTalentName;

    std::int32_t GetHashCode() const override;
    void MergeWith(const DimensionParameter& parameter) override;
    std::string HandleRuntimeDescription(const std::string& description) const override;

protected:
    bool EqualMembers(const DimensionParameter& other) const override;
};
BOOST_DESCRIBE_STRUCT(TalentBoostDimensionParameter, (DimensionParameter),
                      (ModifierType, TalentType, TalentBoostValue, BoostValue, CustomBoostType, CustomModifierType,
                       CustomTalentName))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::TalentBoostDimensionParameter)
