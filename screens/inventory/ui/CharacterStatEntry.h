// CharacterStatEntry: one row of the inventory's stats panel. It shows a
// stat's previewed value, colours it by the change against the current
// value (Up, Down, Neutral), fills its bar by how far the two are apart and
// names the change in a hover tooltip on the row (added at creation when the
// row has none). Main thread only.
#pragma once

#include "items/StatTexts.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/inventory/StatComparison.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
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

    void Awake() override { SetUp(); }
    // The row's hover tooltip: its left text names the change; it is enabled
    // only while the previewed value differs from the current one.
    engine::ui::HoverTooltip* Tooltip() const { return _tooltip.get(); }

    void SetLabel(std::string key);
    void UpdateLabel();
    engine::ui::Color GetColor(const StatValue& value) const;
    static float GetFillBar(const StatValue& value1, const StatValue& value2) { return StatFillBar(value1, value2); }
    // Shows |value| with `roundBy` decimals and `affix`, coloured and
    // explained by previewValue - currentValue.
    void SetValue(double value, std::int32_t roundBy, const std::string& affix, double previewValue, double currentValue);
    // A two-value row ("12 - 30"): each value in the colour of its own
    // change, the bar at the mean of both fills, the row in the colour of
    // the larger change; the tooltip names the Min and the Max change.
    void SetValue2(double value1, const std::string& delim, double value2, std::int32_t roundBy, const std::string& affix,
        double previewValue1, double currentValue1, double previewValue2, double currentValue2);
    // Counts `lerpText` up to the value over `duration` seconds, on the
    // game manager's object (so a hidden row does not stop it): the item
    // stats' own counting text (LerpStatText).
    static void TextLerpValue(engine::Component* lerpText, float duration, float value, std::int32_t roundBy, const std::string& affix)
    {
        LerpStatText(lerpText, duration, value, roundBy, affix);
    }
    static void TextLerpValue(engine::Component* lerpText, float duration, glm::vec2 value,
        std::function<std::string(glm::vec2)> toStringMethod, const std::string& affix)
    {
        LerpStatText(lerpText, duration, value, std::move(toStringMethod), affix);
    }

private:
    // Gives the row its own hover tooltip (a copied row's reference names the
    // original's, so it is looked up again on this object).
    void SetUp();

    engine::Ref<engine::ui::HoverTooltip> _tooltip;
    bool _didAwake = false;
};

// A plainer stat row: label and value, coloured by the caller.
class InventoryStatBlock final : public engine::CopyableComponent<InventoryStatBlock> {
public:
    engine::Ref<engine::ui::TextLabel> LabelText, ValueText;
    std::string Key;

    void SetLabel(std::string key);
    void UpdateLabel();
    void SetValue(std::int64_t value, const engine::ui::Color& color);
    void SetValue(double value, std::int32_t roundBy, const std::string& prefix, const std::string& affix, const engine::ui::Color& color);
    void SetValue(std::int64_t value, const std::string& prefix, const std::string& affix, const engine::ui::Color& color);
    void SetValue2(double value1, const std::string& delim, double value2, std::int32_t roundBy, const std::string& prefix,
        const std::string& affix, const engine::ui::Color& color1, const engine::ui::Color& color2);
};

}  // namespace Valdrenn
