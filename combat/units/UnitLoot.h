// The arithmetic of a kill reward that the death handling's loot step
// (Unit::DropRandomItem, UnitLoot.cpp) shares with its tests.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>

namespace Valdrenn::UnitLoot {

// The most coins one currency drop bursts out.
inline constexpr std::int32_t MaxCoinBurst = 8;

// `value` truncated towards zero; none when it is not finite or outside
// the int32 range (bad design-data curves never reach a conversion).
std::optional<std::int32_t> Truncate(float value);

// The coin burst of a currency drop of `amount` in the range `minMax`
// (x = min, y = max) with the emission range `emission` (x, y):
// α = (amount − min) / (max − min) clamped to [0, 1], count =
// truncate(x + (y − x) × α), at most MaxCoinBurst and never below 0. A range
// with equal ends gives α = 0 (the engine's inverse-lerp convention), so
// the burst is x.
std::int32_t CoinBurstCount(std::int32_t amount, glm::ivec2 minMax, glm::ivec2 emission);

}  // namespace Valdrenn::UnitLoot
