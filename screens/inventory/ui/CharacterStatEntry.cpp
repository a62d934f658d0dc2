/*
 * Turns stat numbers into the text, colours, bar fill and tooltip of a stats row. In
 * CharacterStatEntry, both value setters first run SetUp to make sure the row has its own tooltip,
 * then derive everything from preview minus current. They finish with UpdateLabel, which measures
 * the value text just written. InventoryStatBlock does the same text work without bar or tooltip
 * and takes its colours from the caller. Label or image references that are not set are skipped,
 * so a partly bound row still shows what it can.
 */
#include "screens/inventory/ui/CharacterStatEntry.h"

#include "platform/engine/GameObject.h"
#include "framework/CoroutineExtensions.h"
#include "items/RaritiesExtensions.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

void CharacterStatEntry::SetUp()
{
    // The flag alone is not enough: a copied row can carry it as true, so the tooltip's object is
    // compared with this one as well.
    if (_didAwake && _tooltip && _tooltip->gameObject() == gameObject()) return;
    engine::GameObject* object = gameObject();
    // Leaves _didAwake unset, so the next value setter tries again.
    if (object == nullptr) return;
    engine::ui::HoverTooltip* tooltip = object->GetComponent<engine::ui::HoverTooltip>();
    if (tooltip == nullptr) {
        tooltip = object->AddComponent<engine::ui::HoverTooltip>();
        // Nothing to name until a value differs.
        if (tooltip != nullptr) tooltip->SetEnabled(false);
    }
    _tooltip = engine::Ref<engine::ui::HoverTooltip>(tooltip);
    _didAwake = true;
}

void CharacterStatEntry::SetLabel(std::string key)
{
    Key = std::move(key);
    if (engine::ui::TextLabel* label = LabelText.get()) label->SetText(Key);
}

// Pads the label to two lines when the value text is tall enough to take two, so both columns keep
// the same height. It builds from Key, not from the shown text, so repeated calls don't pile up
// line breaks.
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
    SetUp();
    const std::string format = "F" + std::to_string(roundBy);
    // The sign is dropped here: -12.5 with roundBy 1 and affix "%" shows as "12.5%". The direction
    // of a change is told by colour and tooltip.
    if (engine::ui::TextLabel* text = ValueText.get()) text->SetText(engine::FormatNumber(std::abs(value), format) + affix);
    const double d = previewValue - currentValue;
    const engine::ui::Color color = GetColor(d);
    if (ValueText) ValueText->SetColor(color);
    if (ProgressBarColorImage) ProgressBarColorImage->SetColor(color);
    // The bar moves to its new fill over half a second.
    if (ProgressBar) VelkoCore::CoroutineExtensions::ProgressBarLerpValue(ProgressBar.get(), 0.5f, GetFillBar(previewValue, currentValue));
    engine::ui::HoverTooltip* tooltip = _tooltip.get();
    // Written as a negated test so that a NaN difference also lands here and turns the tooltip
    // off.
    if (!(std::abs(d) >= 0.001)) {
        if (tooltip != nullptr) tooltip->SetEnabled(false);
    } else if (tooltip != nullptr) {
        const std::string label = LabelText ? LabelText->text() : Key;
        std::string signedDifference = engine::FormatNumber(d, format);
        // A negative number brings its own minus, so just the plus is added: 3.25 gives "+3.25",
        // -3.25 stays as it is.
        if (d > 0.0) signedDifference = "+" + signedDifference;
        tooltip->leftText = "<b>" + label
            + (d > 0.0 ? "</b> is increased by <color=#00ff00ff>" : "</b> is decreased by <color=#e32d2dff>") + signedDifference
            + affix + "</color>";
        tooltip->SetEnabled(true);
    }
    UpdateLabel();
}

namespace {

// Keeps the sign; callers that want a magnitude pass std::abs.
std::string Fixed(double value, std::int32_t roundBy) { return engine::FormatNumber(value, "F" + std::to_string(roundBy)); }

// "is increased by <green>+d" or "is decreased by <red>d", d with its sign.
std::string ChangePart(double d, std::int32_t roundBy)
{
    const std::string number = (d > 0.0 ? "+" : "") + Fixed(d, roundBy);
    // The piece closes the caller's bold tag and leaves its colour tag open, so the caller must
    // append the affix and "</color>".
    return (d > 0.0 ? "</b> is increased by <color=#00ff00ff>" : "</b> is decreased by <color=#e32d2dff>") + number;
}

void TwoLineLabel(engine::ui::TextLabel* label, const engine::ui::TextLabel* value, const std::string& key)
{
    if (label == nullptr) return;
    const bool twoLines = value != nullptr && value->preferredHeight >= 50.0f;
    label->SetText(twoLines ? key + "\n " : key);
}

}  // namespace

void CharacterStatEntry::SetValue2(double value1, const std::string& delim, double value2, std::int32_t roundBy,
    const std::string& affix, double previewValue1, double currentValue1, double previewValue2, double currentValue2)
{
    SetUp();
    const double d1 = previewValue1 - currentValue1;
    const double d2 = previewValue2 - currentValue2;
    const engine::ui::Color c1 = GetColor(d1);
    const engine::ui::Color c2 = GetColor(d2);
    // The bar shows the mean: fills of 0.4 and 0.8 give 0.6.
    const float fill = (GetFillBar(previewValue1, currentValue1) + GetFillBar(previewValue2, currentValue2)) / 2.0f;
    if (engine::ui::TextLabel* text = ValueText.get()) {
        text->SetText("<color=#" + ColorToHex(c1) + ">" + Fixed(std::abs(value1), roundBy) + "</color>" + delim + "<color=#"
            + ColorToHex(c2) + ">" + Fixed(std::abs(value2), roundBy) + "</color>" + affix);
    }
    // The comparison is signed, not by magnitude: changes of +3 and -8 give the first colour. A
    // tie takes the second.
    const engine::ui::Color rowColor = d2 < d1 ? c1 : c2;
    if (ValueText) ValueText->SetColor(rowColor);
    if (ProgressBarColorImage) ProgressBarColorImage->SetColor(rowColor);
    if (ProgressBar) VelkoCore::CoroutineExtensions::ProgressBarLerpValue(ProgressBar.get(), 0.5f, fill);
    const std::string label = LabelText ? LabelText->text() : Key;
    std::string tooltip;
    if (std::abs(d1) >= 0.001) tooltip = "<b>Min " + label + ChangePart(d1, roundBy) + affix + "</color>";
    if (std::abs(d2) >= 0.001) tooltip += "\n<b>Max " + label + ChangePart(d2, roundBy) + affix + "</color>";
    if (engine::ui::HoverTooltip* hover = _tooltip.get()) {
        hover->leftText = tooltip;
        // With both changes below 0.001 the text stays empty and the tooltip goes off.
        hover->SetEnabled(!tooltip.empty());
    }
    UpdateLabel();
}

void InventoryStatBlock::SetLabel(std::string key)
{
    Key = std::move(key);
    if (engine::ui::TextLabel* label = LabelText.get()) label->SetText(Key);
}

void InventoryStatBlock::UpdateLabel() { TwoLineLabel(LabelText.get(), ValueText.get(), Key); }

// Four arguments select the integer overload below, so the value is shown without decimals.
void InventoryStatBlock::SetValue(std::int64_t value, const engine::ui::Color& color) { SetValue(value, "", "", color); }

void InventoryStatBlock::SetValue(double value, std::int32_t roundBy, const std::string& prefix, const std::string& affix,
    const engine::ui::Color& color)
{
    if (engine::ui::TextLabel* text = ValueText.get()) {
        text->SetText(prefix + Fixed(std::abs(value), roundBy) + affix);
        text->SetColor(color);
    }
    UpdateLabel();
}

// Negating in unsigned arithmetic wraps instead of overflowing: -5 gives 5, and the lowest value
// gives 9223372036854775808, which a signed 64-bit integer cannot hold.
void InventoryStatBlock::SetValue(std::int64_t value, const std::string& prefix, const std::string& affix,
    const engine::ui::Color& color)
{
    if (engine::ui::TextLabel* text = ValueText.get()) {
        // The magnitude, also of the lowest 64-bit value.
        const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        text->SetText(prefix + std::to_string(magnitude) + affix);
        text->SetColor(color);
    }
    UpdateLabel();
}

// Sets no base colour, so prefix, delimiter and affix keep the colour the label already has.
void InventoryStatBlock::SetValue2(double value1, const std::string& delim, double value2, std::int32_t roundBy,
    const std::string& prefix, const std::string& affix, const engine::ui::Color& color1, const engine::ui::Color& color2)
{
    if (engine::ui::TextLabel* text = ValueText.get()) {
        text->SetText(prefix + "<color=#" + ColorToHex(color1) + ">" + Fixed(std::abs(value1), roundBy) + "</color>" + delim
            + "<color=#" + ColorToHex(color2) + ">" + Fixed(std::abs(value2), roundBy) + "</color>" + affix);
    }
    UpdateLabel();
}

}  // namespace Valdrenn
