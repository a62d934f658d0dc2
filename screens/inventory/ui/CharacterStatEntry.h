// CharacterStatEntry: one row of the inventory's stats panel. It shows a
// stat's previewed value, colours it by the change against the current
// value (Up, Down, Neutral), fills its bar by how far the two are apart and
// names the change in its tooltip text. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/inventory/StatComparison.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

class CharacterStatEntry final : public engine::CopyableComponent<CharacterStatEntry> {
public:
    engine::Ref<engine::ui::TextLabel> LabelText, ValueText;
    engine::Ref<engine::ui::Image> ProgressBar, ProgressBarColorImage;
    engine::ui::Color Up{0.0f, 1.0f, 0.0f, 1.0f};
    engine::ui::Color Down{0.89f, 0.18f, 0.18f, 1.0f};
    engine::ui::Color Neutral = engine::ui::Color::white();
    std::string Key;

    // The tooltip's text, and whether it is enabled.
    std::string TooltipText;
    bool TooltipEnabled = false;

    void SetLabel(std::string key);
    void UpdateLabel();
    engine::ui::Color GetColor(const StatValue& value) const;
    static float GetFillBar(const StatValue& value1, const StatValue& value2) { return StatFillBar(value1, value2); }
    // Shows |value| with `roundBy` decimals and `affix`, coloured and
    // explained by previewValue - currentValue.
    void SetValue(double value, std::int32_t roundBy, const std::string& affix, double previewValue, double currentValue);
};

}  // namespace Valdrenn
