// Dimension modifier sets: the modifier rule base, one weighted set of
// modifiers and the groups the generator walks. Only what map-parameter
// references read and copy so far; the modifier kinds join with the
// dimension code.
#pragma once

#include "framework/VelkoReflectionExtensions.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {

struct DimensionParameterValueData;

// Base of the dimension modifiers (polymorphic rule objects).
class DimensionParameter {
public:
    virtual ~DimensionParameter() = default;
    // The rolled value of the dimension the modifier belongs to; none on a
    // design-data prototype.
    std::optional<float> RollValue;

    // MinValue for a fixed value; else MinValue + (MaxValue - MinValue) ×
    // clamp(roll, 0, 1), the roll being the override, else RollValue, else 1
    // (a prototype reads its upper end). In DimensionParameterKinds.cpp.
    float GetValue(const DimensionParameterValueData& value, std::optional<float> overrideRollFactor = std::nullopt) const;
};
BOOST_DESCRIBE_STRUCT(DimensionParameter, (), (RollValue))

struct MapParameters {
    std::int32_t Id = 0;
    float DropWeight = 0;
    std::shared_ptr<DimensionParameter> MainParameter;
    std::vector<std::shared_ptr<DimensionParameter>> Rewards;

    // A new set with the same Id and DropWeight, a copy of MainParameter
    // (none when this set has none) and copies of the rewards that are not
    // none. Modifiers are copied by their run-time kind; a kind that is not
    // registered under DimensionParameter cannot be copied and is left out
    // (logged).
    std::shared_ptr<MapParameters> Clone() const {
        auto copy = std::make_shared<MapParameters>();
        copy->Id = Id;
        copy->DropWeight = DropWeight;
        copy->MainParameter = VelkoCore::VelkoReflectionExtensions::VelkoDeepClone(MainParameter);
        for (const auto& reward : Rewards)
            if (reward)
                if (auto c = VelkoCore::VelkoReflectionExtensions::VelkoDeepClone(reward)) copy->Rewards.push_back(c);
        return copy;
    }
};
BOOST_DESCRIBE_STRUCT(MapParameters, (), (Id, DropWeight, MainParameter, Rewards))

// A group of modifier sets.
struct MapParameterGroup {
    // The group's sets; none when the group has no list.
    std::optional<std::vector<std::shared_ptr<Valdrenn::MapParameters>>> MapParameters;
};
BOOST_DESCRIBE_STRUCT(MapParameterGroup, (), (MapParameters))

}  // namespace Valdrenn

// Type tables built once, in MapParameters.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DimensionParameter, Valdrenn::MapParameters, Valdrenn::MapParameterGroup)
