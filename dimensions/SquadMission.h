// The squad mission: the dimension a squad's current progression stands
// for. Every member generates the same one from the progression and the
// active pass season alone, so the squad fights the same dimension.
#pragma once

#include "items/records/ItemEnums.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Valdrenn {

struct DimensionData;

class SquadMission {
public:
    // (progression threshold, rarity) pairs in design order.
    using RarityThresholds = std::vector<std::pair<std::int32_t, Rarities>>;

    // Rare, else the rarity of the last pair whose threshold the
    // progression reaches.
    static Rarities Rarity(std::int32_t progression, const RarityThresholds& thresholds);
    // The generator's seed: progression times the season number (the
    // progression alone without a season), as a 32-bit product that wraps
    // around, never an overflow.
    static std::int32_t Seed(std::int32_t progression, std::int32_t season);
    // The design data's thresholds (Game.StageSquadDimensionRarity).
    static RarityThresholds DesignThresholds();
    // The active pass season's number, 0 without one.
    static std::int32_t ActiveSeason();
    // The mission's dimension for `progression`: generated (Unstable) at
    // that level and rarity, no random level offset, seeded by Seed; no try
    // limit and rewards at the player's level. An empty dimension without
    // dimension design data.
    static DimensionData Generate(std::int32_t progression, std::int32_t season, const RarityThresholds& thresholds,
                                  std::int32_t playerLevel);
};

}  // namespace Valdrenn
