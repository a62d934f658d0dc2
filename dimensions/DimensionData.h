// DimensionData: one generated dimension (the player's active dimension).
// Only the members the content references and the application core read so
// far; the slot, modifiers and rewards join with the dimension code.
#pragma once

#include "dimensions/DimensionIds.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

struct DimensionData {
    // The stage (map) the dimension is played on.
    VelkoDimensionStageId DimensionStageId;
    Rarities Rarity = Rarities::None;
    // 0: the record is empty.
    std::int32_t Level = 0;
    // The roll in the rarity's roll range; drives the modifier values.
    float RollValue = 0;
    // Tries left.
    std::int32_t Durability = 0;

    // True when Level is 0, or, with checkDurability, when Durability is below 1.
    bool IsEmpty(bool checkDurability) const { return Level == 0 || (checkDurability && Durability < 1); }
    // Level plus the level increase of the applied slot currency; no slot
    // currency is applied so far, so the level itself.
    std::int32_t GetEvaluatedDimensionLevel(bool applyItemLevelMultiplier) const
    {
        (void)applyItemLevelMultiplier;
        return Level;
    }
};
BOOST_DESCRIBE_STRUCT(DimensionData, (), (DimensionStageId, Rarity, Level, RollValue, Durability))

inline void DescribeMarks(engine::serializer::Marks<DimensionData>& m) {
    m["DimensionStageId"].JsonProperty("dsi");
    m["Rarity"].JsonProperty("rar");
    m["Level"].JsonProperty("lvl");
    m["RollValue"].JsonProperty("roll");
    m["Durability"].JsonProperty("dur");
}

}  // namespace Valdrenn

// Type tables built once, in DimensionData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DimensionData)
