// Dimension modifier sets: one weighted set of modifiers (a main modifier
// taking the dimension's roll and further ones with their own rolls) and the
// groups the generator draws sets from. Design data.
#pragma once

#include "dimensions/DimensionParameter.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {

struct MapParameters : std::enable_shared_from_this<MapParameters> {
    MapParameters() = default;

    std::int32_t Id = 0;
    // The dimension rarities the set may be drawn for (Rare to Mythic).
    Valdrenn::Rarities Rarities = static_cast<Valdrenn::Rarities>(30);
    std::shared_ptr<DimensionParameter> MainParameter;
    std::vector<std::shared_ptr<DimensionParameter>> Rewards;
    float DropWeight = 1;

    // The main modifier, then the rewards that are not none. For play a
    // grouped modifier is replaced by its members (appended at the end); for
    // display it stays and only its reward members are added. Every listed
    // modifier remembers this set (when the set is owned by a shared pointer).
    std::vector<std::shared_ptr<DimensionParameter>> GetAllParameters(bool forVisualization);
    // A new set with the same Id and DropWeight and copies of the main
    // modifier and of the rewards that are not none; Rarities keeps its
    // default. A modifier that cannot be copied is left out (logged).
    std::shared_ptr<MapParameters> Clone() const;
};
BOOST_DESCRIBE_STRUCT(MapParameters, (), (Id, Rarities, MainParameter, Rewards, DropWeight))

// A group of modifier sets the generator picks from.
struct MapParameterGroup {
    // The group's sets; none when the group has no list.
    std::optional<std::vector<std::shared_ptr<Valdrenn::MapParameters>>> MapParameters;
    // Per map rarity: the chance in percent of each pick beyond the minimum.
    std::map<Rarities, float> PickChanceByRarity;
    // Per map rarity: the least and most picks (x, y).
    std::map<Rarities, glm::ivec2> AmountRangeByRarity;
};
BOOST_DESCRIBE_STRUCT(MapParameterGroup, (), (MapParameters, PickChanceByRarity, AmountRangeByRarity))

}  // namespace Valdrenn

// Type tables built once, in MapParameters.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::MapParameters, Valdrenn::MapParameterGroup)
