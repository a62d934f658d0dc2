// The targeted units refuse status effects of exactly EffectType while they
// carry the modifier (Unit::AddEffectByType reads it).
#pragma once

#include "dimensions/DimensionParameter.h"

#include <string>

namespace Valdrenn {

class EffectImmunityDimensionParameter : public DimensionParameter {
public:
    // A registered status-effect type name; empty: none.
    std::string EffectType;
    // The name the description uses instead of the type's.
    std::string CustomEffectName;

    std::int32_t GetHashCode() const override;
    void MergeWith(const DimensionParameter& parameter) override { (void)parameter; }
    std::string HandleRuntimeDescription(const std::string& description) const override;

protected:
    bool EqualMembers(const DimensionParameter& other) const override;
};
BOOST_DESCRIBE_STRUCT(EffectImmunityDimensionParameter, (DimensionParameter), (EffectType, CustomEffectName))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::EffectImmunityDimensionParameter)
