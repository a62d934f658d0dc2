/*
 * Fills, sizes, shows and hides a tooltip panel with two text columns. A VelkoSimpleTooltip pushes
 * its left text and then its right text through the VelkoSTController on its own object. Each push
 * restyles the panel and both labels, swaps tags for rich-text markup, writes one column and
 * recomputes the height. The panel is activated only after both columns are written.
 */
#include "ui/widgets/StyledTooltip.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/Resources.h"
#include "platform/engine/ui/Layout.h"
#include "ui/localization/TextLocalizationDataReference.h"

#include <algorithm>
#include <cstdio>

namespace Valdrenn {

namespace {

// The font reaches only MeshText labels: for other label types, and for null, the cast gives null
// and nothing is set.
void SetFont(engine::ui::TextLabel* label, engine::FontAsset* font)
{
    if (auto* mesh = dynamic_cast<engine::ui::MeshText*>(label)) mesh->SetFont(font);
}

}  // namespace

// ------------------------------------------------------------ the panel ---

void VelkoSTController::TryAwake()
{
    if (_didAwake) return;
    // Set before the work because HideTooltip at the end calls TryAwake again; with the flag still
    // false the two would recurse without end.
    _didAwake = true;
    for (engine::ui::TextLabel* label : GetComponentsInChildren<engine::ui::TextLabel>(true)) {
        if (label->gameObject() == gameObject()) continue;
        // If several children share a name, the last one visited is kept. A column that is not
        // found stays unset, so later code tests the label before using it.
        if (label->gameObject()->name() == "_left") toolTipTextLeft = engine::Ref<engine::ui::TextLabel>(label);
        if (label->gameObject()->name() == "_right") toolTipTextRight = engine::Ref<engine::ui::TextLabel>(label);
    }
    panel = engine::Ref<engine::ui::Image>(GetComponent<engine::ui::Image>());
    rect = engine::Ref<engine::ui::RectTransform>(GetComponent<engine::ui::RectTransform>());
    layoutElement = engine::Ref<engine::ui::LayoutElement>(GetComponent<engine::ui::LayoutElement>());
    // Set-up leaves the panel hidden, even when a text setter triggered it; UpdateTooltip has to
    // be called to show it.
    HideTooltip();
}

std::string VelkoSTController::ColorToHex(const engine::ui::Color& color)
{
    // Six hex digits and the terminating null take seven of these bytes. For example, a channel of
    // 0.5 gives 127.5, is cut to 127 and prints as 7F.
    char text[8];
    auto channel = [](float value) {
        // Truncated as the renderer's byte colour is; clamped so that a
        // colour outside 0..1 still gives two digits.
        const float scaled = std::clamp(value * 255.0f, 0.0f, 255.0f);
        return static_cast<unsigned>(scaled);
    };
    std::snprintf(text, sizeof text, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return text;
}

// With a null style the text is written unchanged and the panel and labels keep their present
// look. Tags are replaced in the order of fontStyles, each pass working on the result of the one
// before.
void VelkoSTController::SetCustomStyledText(const std::string& text, const VelkoTooltipStyle* style, TextAlign align)
{
    TryAwake();
    std::string styled = text;
    if (style != nullptr) {
        if (panel) {
            panel->SetSprite(style->slicedSprite.get());
            panel->SetColor(style->color);
        }
        // Both labels are restyled whichever column is being written.
        for (const engine::Ref<engine::ui::TextLabel>& label : {toolTipTextLeft, toolTipTextRight}) {
            if (!label) continue;
            SetFont(label.get(), style->fontAsset.get());
            label->SetColor(style->defaultColor);
            TextLocalizationDataExtensions::UpdateFontLocalization(*label);
        }
        for (const VelkoTooltipStyle::TagStyle& tag : style->fontStyles) {
            // find matches an empty string at every position, so an empty tag would keep inserting
            // text and the loop below would never end.
            if (tag.tag.empty()) continue;
            // The closing tags switch off the styles of the previous run, so bold, italic and the
            // like last until the next tag. A bold tag with colour (1, 0, 0) becomes
            // "</b></i></u></s><color=#FF0000><b>".
            std::string replacement = "</b></i></u></s><color=#" + ColorToHex(tag.color) + ">";
            if (tag.bold) replacement += "<b>";
            if (tag.italic) replacement += "<i>";
            if (tag.underline) replacement += "<u>";
            if (tag.strikethrough) replacement += "<s>";
            // The search resumes behind the inserted markup. Otherwise a tag such as "b", which
            // occurs in its own replacement, would be replaced again and again.
            for (std::size_t at = styled.find(tag.tag); at != std::string::npos;
                 at = styled.find(tag.tag, at + replacement.size())) {
                styled.replace(at, tag.tag.size(), replacement);
            }
        }
    }
    SetColumn(styled, align);
}

// Tags stay in the text as written, and the labels keep the font and colour they already have.
void VelkoSTController::SetRawText(const std::string& text, TextAlign align)
{
    TryAwake();
    SetColumn(text, align);
}

// Writes one column and leaves the other's text alone. Text for a missing label is dropped, but
// the panel is still resized.
void VelkoSTController::SetColumn(const std::string& text, TextAlign align)
{
    if (align == TextAlign::Left && toolTipTextLeft) toolTipTextLeft->SetText(text);
    if (align == TextAlign::Right && toolTipTextRight) toolTipTextRight->SetText(text);
    ResizeToMatchText();
}

void VelkoSTController::SetTargetRectTransform(engine::ui::RectTransform* target)
{
    TryAwake();
    _targetRectTransform = engine::Ref<engine::ui::RectTransform>(target);
}

void VelkoSTController::UpdateTooltip()
{
    TryAwake();
    if (panel) panel->gameObject()->SetActive(true);
    else gameObject()->SetActive(true);
}

void VelkoSTController::HideTooltip()
{
    TryAwake();
    if (panel) panel->gameObject()->SetActive(false);
    else gameObject()->SetActive(false);
}

// Also runs from Update, so a label height that changes after the text was set is still picked up.
// With heights 40 and 64 and a top margin of 8 the result is 64 + 16 = 80. A missing label counts
// as 0; without the left one the margin is 0 too.
void VelkoSTController::ResizeToMatchText()
{
    TryAwake();
    const float left = toolTipTextLeft ? toolTipTextLeft->preferredHeight : 0.0f;
    const float right = toolTipTextRight ? toolTipTextRight->preferredHeight : 0.0f;
    const float margin = toolTipTextLeft ? toolTipTextLeft->marginTop : 0.0f;
    const float height = std::max(left, right) + 2.0f * margin;
    if (layoutElement) layoutElement->preferredHeight = height;
    if (rect) rect->sizeDelta.y = height;
}

// ------------------------------------------------------- the simple one ---

void VelkoSimpleTooltip::Init()
{
    if (_inited) return;
    // Set before the lookup, so a missing controller is logged once and not searched for again.
    _inited = true;
    auto* controller = GetComponent<VelkoSTController>();
    if (controller == nullptr) {
        engine::Debug::LogError("Could not find the VelkoSTController");
    }
    tooltipController = engine::Ref<VelkoSTController>(controller);
    _tooltipRectTransform = engine::Ref<engine::ui::RectTransform>(GetComponent<engine::ui::RectTransform>());
    // An assigned style is kept. If no default is found either, the style stays null and the texts
    // go through unstyled.
    if (!simpleTooltipStyle) {
        const auto styles = engine::Resources::LoadAll<VelkoTooltipStyle>("STDefault");
        if (!styles.empty()) simpleTooltipStyle = engine::Ref<VelkoTooltipStyle>(styles.front());
    }
}

void VelkoSimpleTooltip::UpdateTooltip()
{
    Init();
    if (!tooltipController) return;
    tooltipController->SetCustomStyledText(infoLeft, simpleTooltipStyle.get(), VelkoSTController::TextAlign::Left);
    tooltipController->SetCustomStyledText(infoRight, simpleTooltipStyle.get(), VelkoSTController::TextAlign::Right);
    tooltipController->SetTargetRectTransform(_tooltipRectTransform.get());
    tooltipController->UpdateTooltip();
}

void VelkoSimpleTooltip::HideTooltip()
{
    Init();
    if (tooltipController) tooltipController->HideTooltip();
}

}  // namespace Valdrenn
