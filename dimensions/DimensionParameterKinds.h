// The dimension modifiers a unit reads while its stats are computed: stat
// boosts and talent-value boosts, with their number record. The other kinds
// join with the dimension code. Design data; copies live in
// Unit::DimensionParams. Main thread only.
#pragma once

#include "abilities/records/AbilityData.h"
#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/records/TalentValueData.h"
#include "combat/records/UnitStatsData.h"
#include "dimensions/MapParameters.h"
#include "platform/serializer/Describe.h"

#include <optional>
#include <string>

namespace Valdrenn {

struct DimensionParameterValueData {
    float MinValue = 0;
    float MaxValue = 0;
    Valdrenn::ValueType ValueType = Valdrenn::ValueType::Fixed;
    BoostType Type = BoostType::Flat;

    friend bool operator==(const DimensionParameterValueData&, const DimensionParameterValueData&) = default;
};
BOOST_DESCRIBE_STRUCT(DimensionParameterValueData, (), (MinValue, MaxValue, ValueType, Type))

// Adds its rolled value to one stat kind (BoostValue.Type says how).
class StatsBoostDimensionParameter : public DimensionParameter {
public:
    StatsBoostTypes Type = StatsBoostTypes::Damage;
    DimensionParameterValueData BoostValue;
};
BOOST_DESCRIBE_STRUCT(StatsBoostDimensionParameter, (DimensionParameter), (Type, BoostValue))

// Overrides the talent values boosted under TalentBoostValue's identifier,
// with the rolled value as their StartValue.
class TalentBoostDimensionParameter : public DimensionParameter {
public:
    TalentValueData TalentBoostValue;
    DimensionParameterValueData BoostValue;
};
BOOST_DESCRIBE_STRUCT(TalentBoostDimensionParameter, (DimensionParameter), (TalentBoostValue, BoostValue))

// Raises (or lowers) a standard value of one skill class, or of every skill,
// on the dimension's units (BoostValue.Type says how).
class SkillBoostDimensionParameter : public DimensionParameter {
public:
    Valdrenn::ModifierType ModifierType = Valdrenn::ModifierType::Increase;
    // The ability class boosted (its TypeName); none: every skill.
    std::optional<std::string> SkillType;
    SkillBoostTypes BoostType = SkillBoostTypes::Damage;
    DimensionParameterValueData BoostValue;
};
BOOST_DESCRIBE_STRUCT(SkillBoostDimensionParameter, (DimensionParameter), (ModifierType, SkillType, BoostType, BoostValue))

// The units of the dimension never receive status effects of EffectType
// (beneficial ones neither).
class EffectImmunityDimensionParameter : public DimensionParameter {
public:
    // A registered status-effect type name.
    std::string EffectType;
};
BOOST_DESCRIBE_STRUCT(EffectImmunityDimensionParameter, (DimensionParameter), (EffectType))

}  // namespace Valdrenn

// Type tables built once, in DimensionParameterKinds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DimensionParameterValueData, Valdrenn::StatsBoostDimensionParameter,
                        Valdrenn::TalentBoostDimensionParameter, Valdrenn::SkillBoostDimensionParameter,
                        Valdrenn::EffectImmunityDimensionParameter)
