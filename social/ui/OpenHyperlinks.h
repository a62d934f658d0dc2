// OpenHyperlinks: the links of a rich-text label (a chat line's text). The
// link under the pointer is drawn in hoverColor while the pointer stays on
// it (the label's character mesh, platform/engine/ui/TextMesh.h, is
// recoloured and the old colours put back when the pointer leaves); a tap
// on a link opens it through ChatChannels::OpenLink (a blueprint, a shared
// item, a player's options, the monthly-card or pass tab). Placed on the
// label's object. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Color.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/TextMesh.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine::ui {
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class OpenHyperlinks final : public engine::CopyableComponent<OpenHyperlinks>, public engine::ui::IPointerHandler {
public:
    bool doesColorChangeOnHover = true;
    engine::ui::Color hoverColor{60.0f / 255.0f, 120.0f / 255.0f, 1.0f, 1.0f};
    // The highlighted link's index among the label's links; -1 for none.
    int pCurrentLink = -1;
    bool isLinkHighlighted() const { return pCurrentLink != -1; }

    void Start() override;
    void LateUpdate() override;
    void OnPointerClick(const engine::ui::PointerEventData& data) override;

    // The index of the link whose character is under the point; none
    // outside the label or off its links.
    std::optional<int> LinkIndexAt(glm::vec2 point);
    // Opens the link whose visible text holds the byte offset of `label`'s
    // visible text; false when no link is there or it opens nothing.
    static bool OpenAt(const engine::ui::TextLabel& label, std::size_t visibleOffset);

private:
    engine::ui::TextLabel* Label();
    void Restore();
    void Highlight(int link);

    engine::Ref<engine::ui::TextLabel> _text;
    // The highlighted characters and their colours before highlighting.
    std::vector<std::size_t> _highlighted;
    std::vector<std::array<engine::ui::Color32, 4>> _savedColors;
    // The text the highlight was drawn on: a new text is a new mesh.
    std::string _highlightedText;
};

}  // namespace Valdrenn
