/*
 * Finds which link of a rich-text label lies under a point, recolours it while the mouse is over
 * it and opens it on a click. LateUpdate hit-tests the mouse position and moves the highlight
 * through Restore and then Highlight, which share pCurrentLink, the saved colours and the text
 * those were taken from. Two kinds of position are in play: character indexes address the mesh,
 * while byte offsets into the visible text decide which link a character belongs to.
 */
#include "social/ui/OpenHyperlinks.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "social/ChatChannels.h"
#include "social/ChatLinks.h"

namespace Valdrenn {

namespace ui = engine::ui;

void OpenHyperlinks::Start() { Label(); }

ui::TextLabel* OpenHyperlinks::Label()
{
    if (!_text) _text = engine::Ref<ui::TextLabel>(GetComponent<ui::TextLabel>());
    return _text.get();
}

std::optional<int> OpenHyperlinks::LinkIndexAt(glm::vec2 point)
{
    ui::TextLabel* label = Label();
    if (label == nullptr || !label->rectTransform()->WorldRect().Contains(point)) return std::nullopt;
    ui::TextMesh* mesh = ui::TextMesh::Of(*label);
    if (mesh == nullptr) return std::nullopt;
    const std::optional<std::size_t> character = mesh->CharacterAt(point);
    if (!character) return std::nullopt;
    const std::size_t offset = mesh->characters()[*character].offset;
    const std::vector<ui::RichText::Link> links = ui::RichText::Links(label->text());
    for (std::size_t i = 0; i < links.size(); ++i) {
        // The range is half open: for a link with begin 5 and end 9, offset 8 hits it and offset 9
        // does not.
        if (offset >= links[i].begin && offset < links[i].end) return static_cast<int>(i);
    }
    return std::nullopt;
}

void OpenHyperlinks::LateUpdate()
{
    if (!doesColorChangeOnHover || Label() == nullptr) return;
    const std::optional<int> link = LinkIndexAt(engine::Input::mousePosition());
    // An empty optional compares unequal to an int, so leaving all links restores too. Restore
    // resets pCurrentLink to -1, which lets a move from link 0 to link 1 finish both steps in one
    // frame.
    if (isLinkHighlighted() && link != pCurrentLink) Restore();
    if (link && *link != pCurrentLink) Highlight(*link);
}

void OpenHyperlinks::Restore()
{
    ui::TextLabel* label = Label();
    ui::TextMesh* mesh = label != nullptr ? ui::TextMesh::Of(*label) : nullptr;
    // A text set since the highlight was drawn rebuilt the mesh in its own colours.
    if (mesh != nullptr && label->text() == _highlightedText) {
        // _savedColors[i] belongs to _highlighted[i]; the loop ends at the first index the mesh
        // does not have.
        for (std::size_t i = 0; i < _highlighted.size() && _highlighted[i] < mesh->characters().size(); ++i) {
            mesh->colors(_highlighted[i]) = _savedColors[i];
        }
        mesh->UpdateVertexData();
    }
    // Cleared even when the mesh was not repainted, because Highlight appends to both lists and
    // relies on them starting empty.
    _highlighted.clear();
    _savedColors.clear();
    pCurrentLink = -1;
}

void OpenHyperlinks::Highlight(int link)
{
    ui::TextLabel* label = Label();
    ui::TextMesh* mesh = label != nullptr ? ui::TextMesh::Of(*label) : nullptr;
    if (mesh == nullptr) return;
    const std::vector<ui::RichText::Link> links = ui::RichText::Links(label->text());
    if (link < 0 || static_cast<std::size_t>(link) >= links.size()) return;
    // Set only after the checks above, so a highlight that could not be drawn is tried again on
    // the next LateUpdate.
    pCurrentLink = link;
    _highlightedText = label->text();
    const ui::Color32 color = ui::Color32::From(hoverColor);
    const ui::RichText::Link& target = links[static_cast<std::size_t>(link)];
    for (const std::size_t character : mesh->CharactersIn(target.begin, target.end)) {
        _highlighted.push_back(character);
        // Saved for invisible characters too, which keeps the two lists the same length.
        _savedColors.push_back(mesh->colors(character));
        if (mesh->characters()[character].visible) mesh->colors(character).fill(color);
    }
    mesh->UpdateVertexData();
}

void OpenHyperlinks::OnPointerClick(const ui::PointerEventData& data)
{
    ui::TextLabel* label = Label();
    if (label == nullptr) return;
    ui::TextMesh* mesh = ui::TextMesh::Of(*label);
    const std::optional<std::size_t> character = mesh != nullptr ? mesh->CharacterAt(data.position) : std::nullopt;
    if (character) OpenAt(*label, mesh->characters()[*character].offset);
}

bool OpenHyperlinks::OpenAt(const ui::TextLabel& label, std::size_t visibleOffset)
{
    const std::string& text = label.text();
    const std::optional<ui::RichText::Link> link = ui::RichText::LinkAt(text, visibleOffset);
    if (!link) return false;
    const std::string id = StripLinkQuotes(link->id);
    engine::Debug::Log("id: " + id + ", text: " + link->text);
    // The id picks what to open, and the label's whole visible text goes with it, not just the
    // link's own.
    return ChatChannels::Instance().OpenLink(id, ui::RichText::VisibleText(text));
}

}  // namespace Valdrenn
