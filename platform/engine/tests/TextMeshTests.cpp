// The character mesh of a text label: vertex colours from the rich text,
// the byte rounding of colours, boxes laid out by line with wrapping and
// margins, the lookup by point, and the rebuild when the text changes.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/ui/TextMesh.h"
#include "platform/engine/ui/UIElements.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Googletest builds a new fixture for each test, so the engine is up before Label adds nodes and
// every test begins with its own.
class TextMeshTest : public ::testing::Test {
protected:
    // A label 100 wide and 40 high with its lower left corner at (0, 0).
    MeshText& Label(const std::string& text)
    {
        GameObject* node = GameObject::Create("Label");
        // The rectangle is centred on the position: 50 - 100 / 2 = 0 and 20 - 40 / 2 = 0 put its
        // lower left corner at the origin.
        node->transform()->SetPosition({50.0f, 20.0f, 0.0f});
        node->AddComponent<RectTransform>()->sizeDelta = {100, 40};
        auto* label = node->AddComponent<MeshText>();
        label->SetText(text);
        return *label;
    }
    ScopedEngine engine;
};

TEST(Color32, ChannelsAreClampedScaledAndRoundedHalfToEven)
{
    struct Case {
        float value;
        // 0.5 * 255 = 127.5 lies halfway between two bytes and goes to the even one, 128. 60 / 255
        // checks that a byte turned into a float comes back as the same byte.
        std::uint8_t expected;
    } cases[] = {{0.0f, 0}, {1.0f, 255}, {-0.5f, 0}, {2.0f, 255}, {0.5f, 128}, {60.0f / 255.0f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Color32::From(Color{c.value, 0, 0, 1}).r, c.expected);
    }
}

TEST_F(TextMeshTest, CharactersTakeTheirRichTextColourAndWhitespaceIsNotDrawn)
{
    // The visible text is six bytes long: a at 0, b at 1, the space at 2, c at 3, and the last
    // character at 4 and 5. Tags take up no offsets.
    MeshText& label = Label("a<color=#FF0000>b c</color>\xC3\xA9");
    label.SetColor(Color{0, 0, 1, 1});
    TextMesh* mesh = TextMesh::Of(label);
    ASSERT_NE(mesh, nullptr);
    const auto& chars = mesh->characters();
    ASSERT_EQ(chars.size(), 5u) << "a, b, space, c and one two-byte character";
    EXPECT_EQ(chars[0].colors[0], (Color32{0, 0, 255, 255})) << "the label's own colour";
    // The range includes the space at index 2: it carries the tag's colour even though it is not
    // visible.
    for (std::size_t i = 1; i <= 3; ++i) {
        for (const Color32& corner : chars[i].colors) EXPECT_EQ(corner, (Color32{255, 0, 0, 255}));
    }
    EXPECT_FALSE(chars[2].visible);
    EXPECT_TRUE(chars[3].visible);
    EXPECT_EQ(chars[4].offset, 4u);
    EXPECT_EQ(chars[4].length, 2u);
    // The range is in visible bytes and its end is exclusive, so the character starting at byte 4
    // is left out.
    EXPECT_EQ(mesh->CharactersIn(1, 4), (std::vector<std::size_t>{1, 2, 3}));
}

TEST_F(TextMeshTest, BoxesRunByLineInsideTheMarginsAndAPointFindsItsCharacter)
{
    MeshText& label = Label("abcd\nef");
    label.marginLeft = 10.0f;
    label.marginRight = 36.0f;  // room for three characters of 18
    label.marginTop = 4.0f;
    TextMesh* mesh = TextMesh::Of(label);
    ASSERT_NE(mesh, nullptr);
    // The size is set on the mesh itself, so Of is called again before any box is read.
    mesh->fontSize = 36.0f;
    mesh = TextMesh::Of(label);
    const auto& chars = mesh->characters();
    ASSERT_EQ(chars.size(), 7u);
    // The top line sits at 40 - 4 - 36 = 0: label height less the top margin less one line. Later
    // lines go down by 36 each and are not cut off at the label's lower edge.
    EXPECT_EQ(chars[0].box, (Rect{10, 0, 18, 36}));
    EXPECT_EQ(chars[2].box, (Rect{46, 0, 18, 36}));
    EXPECT_EQ(chars[3].box, (Rect{10, -36, 18, 36})) << "d wraps";
    // The line break keeps its own entry at index 4, so e is at index 5.
    EXPECT_EQ(chars[5].box, (Rect{10, -72, 18, 36})) << "a new line after the line break";
    EXPECT_EQ(mesh->CharacterAt({30, 10}), std::optional<std::size_t>(1));
    // Boxes include their left edge and not their right one: a covers 10 up to 28, b covers 28 up
    // to 46.
    EXPECT_EQ(mesh->CharacterAt({28, 10}), std::optional<std::size_t>(1)) << "the left edge belongs to b";
    EXPECT_EQ(mesh->CharacterAt({5, 10}), std::nullopt) << "in the margin";
}

TEST_F(TextMeshTest, ChangedColoursArePushedAndANewTextRebuildsTheMesh)
{
    MeshText& label = Label("ab");
    TextMesh* mesh = TextMesh::Of(label);
    ASSERT_NE(mesh, nullptr);
    mesh->colors(0).fill(Color32{1, 2, 3, 4});
    mesh->UpdateVertexData();
    EXPECT_EQ(mesh->vertexPushes(), 1);
    EXPECT_EQ(TextMesh::Of(label), mesh) << "one mesh per label";
    EXPECT_EQ(mesh->characters()[0].colors[0], (Color32{1, 2, 3, 4})) << "the same text keeps the change";
    label.SetText("xyz");
    mesh = TextMesh::Of(label);
    EXPECT_EQ(mesh->characters().size(), 3u);
    // The new text drops the pushed colours and the push count, and the characters are back to the
    // label's white.
    EXPECT_EQ(mesh->characters()[0].colors[0], (Color32{255, 255, 255, 255}));
    EXPECT_EQ(mesh->vertexPushes(), 0);
}

TEST_F(TextMeshTest, APlainLabelKeepsItsTagsAsCharacters)
{
    GameObject* node = GameObject::Create("Plain");
    auto* label = node->AddComponent<Text>();
    label->supportRichText = false;
    label->SetText("<b>");
    EXPECT_EQ(TextMesh::Of(*label)->characters().size(), 3u);
}

}  // namespace
