// The arithmetic of a compared stat row: which way a difference points and
// how full the bar between two values is. A value is a number or a small
// vector, as the stat rows receive them; `std::monostate` stands for none.
// Pure functions, any thread.
#pragma once

#include "screens/inventory/Fwd.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <variant>

namespace Valdrenn {

using StatValue = std::variant<std::monostate, double, std::int64_t, glm::ivec2, glm::vec2, glm::vec3>;

// none: Neutral; a decimal below 0.001 in size, an integer 0, a zero vector
// (squared length below 1e-10 for decimal vectors): Neutral; above zero (any
// of x and y for vectors; z is not looked at): Up; else Down.
StatTrend StatTrendOf(const StatValue& difference);

// min / max of the two values (vectors: of the sums of their components);
// 1 when `value2` is none, when the kinds differ or are not numbers, and
// for two equal values (two zeros give a full bar). The ratio is always
// finite: a pair whose ratio would not be (a zero maximum) gives 0.
float StatFillBar(const StatValue& value1, const StatValue& value2);

}  // namespace Valdrenn
