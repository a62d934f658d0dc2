// TextMesh: the character mesh of a text label as the renderer draws it:
// one quad per character of the label's visible text (rich-text tags
// removed), each with its box in world units and the four vertex colours of
// its corners. Code that colours single characters (a link under the
// pointer) changes the vertex colours here and pushes them with
// UpdateVertexData; setting the label's text again rebuilds the mesh with
// the text's own colours.
//
// Headless layout: every character is kAdvance × fontSize wide and
// fontSize high; lines start at the label's upper left corner inside its
// margins, break at "\n" and wrap when the next character would pass the
// right margin. Whitespace characters have boxes but are not visible (no
// quad is drawn for them).
//
// TextMesh::Of(label) gives the label's mesh, added to its object on first
// use and rebuilt when the text, the label's rectangle or colour changed.
// Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Color.h"
#include "platform/engine/ui/UIElements.h"

namespace engine::ui {

// A vertex colour as the renderer stores it: one byte per channel.
struct Color32 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    // Each channel clamped to 0..1, times 255, rounded half to even.
    static Color32 From(const Color& color);
    friend bool operator==(const Color32&, const Color32&) = default;
};

class TextMesh final : public CopyableComponent<TextMesh> {
public:
    static constexpr float kAdvance = 0.5f;

    struct Character {
        // The character's bytes in the visible text.
        std::size_t offset = 0;
        std::size_t length = 0;
        bool visible = true;
        Rect box;
        // Lower left, upper left, upper right, lower right.
        std::array<Color32, 4> colors{};
    };

    // Height of a line in world units.
    float fontSize = 36.0f;

    // The mesh of `label`, current with its text; none when the label has
    // no object.
    static TextMesh* Of(TextLabel& label);

    const std::vector<Character>& characters() const { return _characters; }
    // The vertex colours of one character, to change before UpdateVertexData.
    std::array<Color32, 4>& colors(std::size_t index) { return _characters.at(index).colors; }
    // The index of the character whose box holds the point; none elsewhere.
    std::optional<std::size_t> CharacterAt(glm::vec2 point) const;
    // The characters whose bytes lie in [begin, end) of the visible text.
    std::vector<std::size_t> CharactersIn(std::size_t begin, std::size_t end) const;
    // Hands the changed vertex colours to the renderer.
    void UpdateVertexData() { ++_vertexPushes; }
    // How often vertex colours were pushed since the last rebuild (tests).
    int vertexPushes() const { return _vertexPushes; }

private:
    void Rebuild(TextLabel& label);

    std::vector<Character> _characters;
    std::string _builtText;
    Rect _builtRect;
    Color _builtColor;
    float _builtFontSize = 0.0f;
    bool _built = false;
    int _vertexPushes = 0;
};

} // namespace engine::ui
