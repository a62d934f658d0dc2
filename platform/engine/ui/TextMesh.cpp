/*
 * Lays a label's visible text out into one box per character and finds characters again by point
 * or by byte range. Of is the way in: it compares the label with what the last build recorded and
 * calls Rebuild when something differs. Rebuild refills the character list, which discards colours
 * changed through it. CharacterAt and CharactersIn read the list as the last build left it.
 */
#include "platform/engine/ui/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RichText.h"

namespace engine::ui {

namespace {

std::uint8_t Channel(float value)
{
    // std::nearbyint rounds half to even in the default rounding mode.
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead)
{
    // The lead byte alone decides: 0xC3 gives 2, 0xE2 gives 3, and a continuation byte such as
    // 0x80 gives 1.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

Color32 Color32::From(const Color& color)
{
    return Color32{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
}

TextMesh* TextMesh::Of(TextLabel& label)
{
    GameObject* object = label.gameObject();
    if (object == nullptr) return nullptr;
    TextMesh* mesh = object->GetComponent<TextMesh>();
    if (mesh == nullptr) mesh = object->AddComponent<TextMesh>();
    const Rect rect = label.rectTransform()->WorldRect();
    // The _built flag forces the first build even when the label happens to match the default
    // values of the other fields.
    if (!mesh->_built || mesh->_builtText != label.text() || !(mesh->_builtRect == rect)
        || !(mesh->_builtColor == label.color()) || mesh->_builtFontSize != mesh->fontSize) {
        mesh->Rebuild(label);
    }
    return mesh;
}

void TextMesh::Rebuild(TextLabel& label)
{
    _built = true;
    _builtText = label.text();
    _builtRect = label.rectTransform()->WorldRect();
    _builtColor = label.color();
    _builtFontSize = fontSize;
    _vertexPushes = 0;
    _characters.clear();

    std::vector<RichText::Span> spans;
    if (label.richText()) {
        spans = RichText::Parse(_builtText);
    } else {
        RichText::Span whole;
        whole.text = _builtText;
        spans.push_back(std::move(whole));
    }
    const float size = std::max(fontSize, 0.0f);
    const float advance = size * kAdvance;
    const float left = _builtRect.x + label.marginLeft;
    const float right = _builtRect.x + _builtRect.width - label.marginRight;
    const float top = _builtRect.y + _builtRect.height - label.marginTop;
    float x = left;
    int line = 0;
    std::size_t offset = 0;
    for (const RichText::Span& span : spans) {
        const Color32 color = Color32::From(span.color.value_or(_builtColor));
        for (std::size_t i = 0; i < span.text.size();) {
            // Cut to the bytes left in the run, so a sequence broken off at its end does not reach
            // past the text.
            const std::size_t length =
                std::min(SequenceLength(static_cast<unsigned char>(span.text[i])), span.text.size() - i);
            const char c = span.text[i];
            // The test x > left keeps the first character of a line in place even when it is wider
            // than the label, which avoids an empty line before it. With left 0, right 50 and an
            // advance of 18, the third character would end at 54 and wraps.
            if (c != '\n' && x > left && x + advance > right) {
                x = left;
                ++line;
            }
            Character character;
            character.offset = offset + i;
            character.length = length;
            character.visible = !IsSpace(c);
            character.box = Rect{x, top - size * static_cast<float>(line + 1), advance, size};
            character.colors.fill(color);
            _characters.push_back(character);
            if (c == '\n') {
                x = left;
                ++line;
            } else {
                x += advance;
            }
            i += length;
        }
        // Offsets run on across spans, so they index the whole visible text.
        offset += span.text.size();
    }
}

std::optional<std::size_t> TextMesh::CharacterAt(glm::vec2 point) const
{
    for (std::size_t i = 0; i < _characters.size(); ++i) {
        const Rect& box = _characters[i].box;
        // Half-open on the right and top so that neighbours never share a point.
        if (point.x >= box.x && point.x < box.x + box.width && point.y >= box.y && point.y < box.y + box.height) {
            return i;
        }
    }
    return std::nullopt;
}

std::vector<std::size_t> TextMesh::CharactersIn(std::size_t begin, std::size_t end) const
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < _characters.size(); ++i) {
        if (_characters[i].offset >= begin && _characters[i].offset < end) out.push_back(i);
    }
    return out;
}

} // namespace engine::ui
