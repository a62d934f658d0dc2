// The one counting text of the item and stats screens: the item stats'
// LerpValue and TextLerpValue and the inventory's stat rows all count
// through these (StatTexts.cpp). Main thread only.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Component;
}

namespace Valdrenn {

// Counts `lerpText` up to `value` over `duration` seconds with `roundBy`
// decimals followed by `affix` (the pair form writes the pair through
// `toString`), as a routine on the game manager's object so that it
// outlives the screen. Nothing without a game manager or a text.
void LerpStatText(engine::Component* lerpText, float duration, float value, std::int32_t roundBy,
                  const std::string& affix);
void LerpStatText(engine::Component* lerpText, float duration, glm::vec2 value,
                  std::function<std::string(glm::vec2)> toString, const std::string& affix);

}  // namespace Valdrenn
