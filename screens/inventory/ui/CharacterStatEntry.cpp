#include "screens/inventory/ui/CharacterStatEntry.h"

#include "platform/engine/GameObject.h"
#include "platform/system/NumberFormat.h"

#include <cmath>

namespace Valdrenn {

void CharacterStatEntry::SetLabel(std::string key)
{
    Key = std::move(key);
    if (engine::ui::TextLabel* label = LabelText.get()) label->SetText(Key);
}

void CharacterStatEntry::UpdateLabel()
{
    engine::ui::TextLabel* label = LabelText.get();
    if (label == nullptr) return;
    const bool twoLines = ValueText && ValueText->preferredHeight >= 50.0f;
    label->SetText(twoLines ? Key + "\n " : Key);
}

engine::ui::Color CharacterStatEntry::GetColor(const StatValue& value) const
{
    switch (StatTrendOf(value)) {
    case StatTrend::Up: return Up;
    case StatTrend::Down: return Down;
    default: return Neutral;
    }
}

void CharacterStatEntry::SetValue(double value, std::int32_t roundBy, const std::string& affix, double previewValue,
    double currentValue)
{
    const std::string format = "F" + std::to_string(roundBy);
    if (engine::ui::TextLabel* text = ValueText.get()) text->SetText(engine::FormatNumber(std::abs(value), format) + affix);
    const double d = previewValue - currentValue;
    const engine::ui::Color color = GetColor(d);
    if (ValueText) ValueText->SetColor(color);
    if (ProgressBarColorImage) ProgressBarColorImage->SetColor(color);
    if (ProgressBar) ProgressBar->SetFillAmount(GetFillBar(previewValue, currentValue));
    if (!(std::abs(d) >= 0.001)) {
        TooltipEnabled = false;
    } else {
        const std::string label = LabelText ? LabelText->text() : Key;
        std::string signedDifference = engine::FormatNumber(d, format);
        if (d > 0.0) signedDifference = "+" + signedDifference;
        TooltipText = "<b>" + label + (d > 0.0 ? "</b> is increased by <color=#00ff00ff>" : "</b> is decreased by <color=#e32d2dff>")
            + signedDifference + affix + "</color>";
        TooltipEnabled = true;
    }
    UpdateLabel();
}

}  // namespace Valdrenn
