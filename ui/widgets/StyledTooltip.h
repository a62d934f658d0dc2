// The fixed tooltip panel with a left and a right text column that some
// screens show instead of a hover tooltip.
//  - VelkoTooltipStyle: a style asset: panel sprite and colour, font,
//    default text colour, and tag styles that turn short tags in the text
//    into coloured, bold, italic, underlined or struck-through runs.
//  - VelkoSTController: the panel; styles texts into its "_left" and
//    "_right" labels and sizes itself to the taller one.
//  - VelkoSimpleTooltip: holds the two texts and a style and pushes them
//    into the controller on the same object ("STDefault" when no style).
// Every operation first runs its component's one-time set-up. Main thread
// only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/ui/UIElements.h"

#include <string>
#include <vector>

namespace engine::ui {
class LayoutElement;
}

namespace Valdrenn {

class VelkoTooltipStyle final : public engine::Asset {
public:
    struct TagStyle {
        std::string tag;
        engine::ui::Color color = engine::ui::Color::white();
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikethrough = false;
    };
    engine::Ref<engine::Sprite> slicedSprite;
    engine::ui::Color color = engine::ui::Color::white();
    engine::Ref<engine::FontAsset> fontAsset;
    engine::ui::Color defaultColor = engine::ui::Color::white();
    std::vector<TagStyle> fontStyles;
};

class VelkoSTController final : public engine::CopyableComponent<VelkoSTController> {
public:
    enum class TextAlign { Left = 0, Right = 1 };

    engine::Ref<engine::ui::Image> panel;
    engine::Ref<engine::ui::TextLabel> toolTipTextLeft;
    engine::Ref<engine::ui::TextLabel> toolTipTextRight;
    engine::Ref<engine::ui::RectTransform> rect;
    engine::Ref<engine::ui::LayoutElement> layoutElement;

    void Awake() override { TryAwake(); }
    void Update() override { ResizeToMatchText(); }

    void TryAwake();
    // Styles `text` (tags replaced by their runs) into the column.
    void SetCustomStyledText(const std::string& text, const VelkoTooltipStyle* style, TextAlign align);
    void SetRawText(const std::string& text, TextAlign align);
    void SetTargetRectTransform(engine::ui::RectTransform* target);
    engine::ui::RectTransform* TargetRectTransform() const { return _targetRectTransform.get(); }
    void UpdateTooltip();
    void HideTooltip();
    // Height = the taller text + twice the left text's top margin.
    void ResizeToMatchText();
    // "RRGGBB": each channel x 255, truncated; alpha ignored.
    static std::string ColorToHex(const engine::ui::Color& color);

private:
    void SetColumn(const std::string& text, TextAlign align);
    engine::Ref<engine::ui::RectTransform> _targetRectTransform;
    bool _didAwake = false;
};

class VelkoSimpleTooltip final : public engine::CopyableComponent<VelkoSimpleTooltip> {
public:
    engine::Ref<VelkoTooltipStyle> simpleTooltipStyle;
    std::string infoLeft = "Hello";
    std::string infoRight;
    engine::Ref<VelkoSTController> tooltipController;

    void Awake() override { Init(); }
    void UpdateTooltip();
    void HideTooltip();

private:
    void Init();
    engine::Ref<engine::ui::RectTransform> _tooltipRectTransform;
    bool _inited = false;
};

}  // namespace Valdrenn
