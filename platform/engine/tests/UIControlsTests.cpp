/*
 * Drives the UI controls both directly and through simulated pointer, press, drag and typing
 * calls, and checks what they report back. Most tests build nodes with a rectangle in world units,
 * attach listeners that count or record events, act, and compare the records with the control's
 * state. The pointer tests depend on where the nodes lie, so coordinates decide which control is
 * reached. The text tests need no layout: they check decoding, encoding, rich text spans and links
 * on plain strings.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Tooltip.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A node on the UI layer with a rectangle centred at `at`.
GameObject& Node(const char* name, glm::vec2 at, glm::vec2 size, Transform* parent = nullptr)
{
    GameObject* node = GameObject::Create(name, parent);
    node->SetLayer(kUILayer);
    node->transform()->SetPosition({at.x, at.y, 0.0f});
    node->AddComponent<RectTransform>()->sizeDelta = size;
    return *node;
}

// The button is 100 by 50 around `at`, so two buttons made at the same point cover each other
// fully. Like the other nodes the pointer tests reach, it carries an Image beside the control.
Button& MakeButton(const char* name, glm::vec2 at, Transform* parent = nullptr)
{
    GameObject& node = Node(name, at, {100, 50}, parent);
    node.AddComponent<Image>();
    return *node.AddComponent<Button>();
}

// Each test gets its own engine, made before the body and torn down after it, so tests can reuse
// node names such as "Name".
class UIControlsTest : public ::testing::Test {
protected:
    ScopedEngine engine;
};

TEST_F(UIControlsTest, TheHitTestListsTopmostFirstAndPressReachesOnlyTheTopControl)
{
    GameObject& low = Node("LowCanvas", {500, 500}, {1000, 1000});
    low.AddComponent<Canvas>()->sortingOrder = 0;
    GameObject& high = Node("HighCanvas", {500, 500}, {1000, 1000});
    high.AddComponent<Canvas>()->sortingOrder = 10;
    int lowClicks = 0;
    int highClicks = 0;
    MakeButton("Under", {200, 200}, low.transform()).onClick.AddListener([&] { ++lowClicks; });
    MakeButton("Over", {200, 200}, high.transform()).onClick.AddListener([&] { ++highClicks; });
    MakeButton("Alone", {600, 600}, low.transform()).onClick.AddListener([&] { ++lowClicks; });

    // Both canvases cover this point as well, but only the two buttons are listed: a canvas
    // rectangle alone is no hit.
    const auto hits = EventSystem::RaycastAll({200, 200});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "Over") << "a higher sorting order is on top";
    // Press goes through the hit test and reports whether the named control got it. Here it
    // returns false, yet the press still lands on the button above, so highClicks rises.
    EXPECT_FALSE(UITest::Press("Under")) << "covered: the press goes to the control on top";
    EXPECT_EQ(lowClicks, 0);
    EXPECT_EQ(highClicks, 1);
    EXPECT_TRUE(UITest::Press("Alone"));
    EXPECT_EQ(lowClicks, 1);

    // Within one canvas, what comes later in the hierarchy is on top; a
    // group that stops raycasts hides its subtree; other layers are ignored.
    MakeButton("Later", {600, 600}, low.transform());
    EXPECT_EQ(EventSystem::RaycastAll({600, 600}).front().gameObject->name(), "Later");
    // The group sits on the canvas node, above the button, and takes the whole subtree out of the
    // hit test. That uncovers the button below.
    high.AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::RaycastAll({200, 200}).front().gameObject->name(), "Under");
    // With the upper canvas still out of the hit test, moving this last button off the UI layer
    // leaves nothing at the point.
    GameObject::Find("Under")->SetLayer(0);
    EXPECT_TRUE(EventSystem::RaycastAll({200, 200}).empty());
    EXPECT_FALSE(EventSystem::IsPointerOverUI({200, 200}));
    EXPECT_TRUE(EventSystem::IsPointerOverUI({600, 600}));
}

TEST_F(UIControlsTest, ControlsHonourInteractableAndCanvasGroups)
{
    int clicks = 0;
    Button& button = MakeButton("Button", {100, 100});
    button.onClick.AddListener([&] { ++clicks; });
    button.SetInteractable(false);
    EXPECT_FALSE(button.Press());
    button.SetInteractable(true);
    GameObject& parentless = *button.gameObject();
    parentless.AddComponent<CanvasGroup>()->interactable = false;
    // The group is on the button's own node, which is where IsInteractable starts its walk up the
    // parents. The result only says the press arrived; the click count shows that it was refused.
    EXPECT_TRUE(UITest::Press("Button")) << "reached, but the group keeps it from clicking";
    EXPECT_EQ(clicks, 0);
    parentless.GetComponent<CanvasGroup>()->interactable = true;
    EXPECT_TRUE(UITest::Press("Button"));
    parentless.SetActive(false);
    EXPECT_FALSE(button.Press()) << "an inactive control does nothing";
    // Only the press made while both the button and its group were interactable has counted.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIControlsTest, TogglesInAGroupKeepOneOn)
{
    auto* group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        Toggle* toggle = GameObject::Create("Toggle")->AddComponent<Toggle>();
        toggle->SetGroup(group);
        // The index is captured by value, as the loop variable is gone by the time the listener
        // runs; the vector is captured by reference and outlives the presses.
        toggle->onValueChanged.AddListener([&changes, i](bool) { ++changes[static_cast<std::size_t>(i)]; });
        toggles.push_back(toggle);
    }
    toggles[0]->Press();
    toggles[1]->Press();
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    // This press is taken but changes nothing, so it adds no event to the counts checked below.
    toggles[1]->Press();
    EXPECT_TRUE(toggles[1]->isOn()) << "without switch-off the last one stays on";
    group->allowSwitchOff = true;
    toggles[1]->Press();
    EXPECT_FALSE(group->AnyTogglesOn());
    // The first toggle went on, then off when the second came on: 2. The second went on, then off
    // once switching off was allowed: 2. The third was never touched: 0.
    EXPECT_EQ(changes, (std::vector<int>{2, 2, 0}));
    // Destroying the object runs the toggle's OnDestroy, which takes it out of the group's list.
    Object::DestroyImmediate(toggles[2]->gameObject());
    EXPECT_EQ(group->toggles().size(), 2u) << "a destroyed toggle leaves its group";
}

TEST_F(UIControlsTest, SlidersAndDropdownsClampTheirValues)
{
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // In turn: a value inside the range, one above it, one rounded to a whole number (3.6 to 4),
    // and one below a negative minimum.
    const Case cases[] = {{0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2.0f, 1.0f}, {0, 10, true, 3.6f, 4.0f},
        {-5, 5, false, -9.0f, -5.0f}};
    for (const Case& c : cases) {
        auto* slider = GameObject::Create("Slider")->AddComponent<Slider>();
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.set);
        EXPECT_EQ(slider->value(), c.expected) << c.set;
    }
    GameObject& bar = Node("Bar", {500, 100}, {200, 20});
    auto* slider = bar.AddComponent<Slider>();
    bar.AddComponent<Image>();
    int changes = 0;
    slider->onValueChanged.AddListener([&](float) { ++changes; });
    // The bar spans x from 400 to 600. A drag of 50 from its centre ends at 550, and (550 - 400) /
    // 200 = 0.75, which is also the value on the default range of 0 to 1.
    EXPECT_TRUE(UITest::Drag("Bar", {50, 0}));
    EXPECT_NEAR(slider->value(), 0.75f, 1e-5f) << "dragged to three quarters of the width";
    EXPECT_GT(changes, 0);

    auto* dropdown = GameObject::Create("Dropdown")->AddComponent<Dropdown>();
    auto* caption = GameObject::Create("Caption")->AddComponent<Text>();
    dropdown->captionText = Ref<TextLabel>(caption);
    dropdown->options = {{"Bug"}, {"Other"}};
    // Two options allow the indices 0 and 1, so 5 becomes 1. Assigning the options does not touch
    // the caption; SetValue refreshes it.
    dropdown->SetValue(5);
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(caption->text(), "Other");
}

TEST_F(UIControlsTest, InputFieldsValidateEveryTypedCharacter)
{
    GameObject& node = Node("Name", {300, 300}, {200, 40});
    node.AddComponent<Image>();
    auto* field = node.AddComponent<InputField>();
    field->characterLimit = 4;
    // Returning 0 refuses the character; any other result is what gets inserted.
    field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t { return IsDecimalDigit(c) ? 0 : c; };
    std::vector<std::string> changes;
    std::vector<std::string> submitted;
    std::vector<std::string> ended;
    field->onValueChanged.AddListener([&](const std::string& text) { changes.push_back(text); });
    field->onSubmit.AddListener([&](const std::string& text) { submitted.push_back(text); });
    field->onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });

    // The 1 is refused without using up the limit. After a, b, é and € the field holds four
    // characters in seven bytes, and typing stops at x.
    EXPECT_TRUE(UITest::Type("Name", "a1bé€xyz"));
    EXPECT_EQ(field->text(), "abé€") << "digits refused; four characters at most (not bytes)";
    EXPECT_EQ(changes.size(), 4u) << "one change per inserted character";
    // The last character is three bytes long and must go as a whole. Backspace reports a change
    // too, which is why the changes are counted before it.
    field->Backspace();
    EXPECT_EQ(field->text(), "abé");
    field->Submit();
    EXPECT_EQ(submitted, (std::vector<std::string>{"abé"}));
    // Submitting raises both events with the same text and drops the focus.
    EXPECT_EQ(ended, (std::vector<std::string>{"abé"}));
    EXPECT_FALSE(field->isFocused());
    field->SetInteractable(false);
    EXPECT_EQ(field->TypeText("q"), 0);
}

// Ill-formed UTF-8 reads as U+FFFD, one per maximal ill-formed part, so no
// surrogate or value past U+10FFFF reaches a validator or the field's text.
TEST(Utf8, IllFormedPartsDecodeAsReplacementCharacters)
{
    constexpr char32_t R = 0xFFFD;
    struct Case {
        const char* bytes;
        std::vector<char32_t> expected;
    };
    // A lead byte limits which second byte may follow. After 0xED the highest is 0x9F, so in ED A0
    // 80 the lead stands alone and the other two are stray bytes: three replacements. In E2 82
    // both bytes fit and only the third is absent, so the pair gives one.
    const Case cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {'a', 0xE9, 0x20AC, 0x1F600}},
        {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"\xED\x9F\xBF", {0xD7FF}},
        {"\xED\xA0\x80", {R, R, R}},              // U+D800, a surrogate
        {"\xED\xBF\xBF", {R, R, R}},              // U+DFFF
        {"\xF4\x90\x80\x80", {R, R, R, R}},      // U+110000
        {"\xF7\xBF\xBF\xBF", {R, R, R, R}},      // U+1FFFFF
        {"\xC0\x80", {R, R}},                      // overlong NUL
        {"\xE0\x80\xAF", {R, R, R}},              // overlong '/'
        {"\xF0\x82\x82\xAC", {R, R, R, R}},      // overlong U+20AC
        {"\xE2\x82", {R}},                         // truncated at the end
        {"\xE2\x82x", {R, 'x'}},                   // truncated before a letter
        {"\x80\xBFz", {R, R, 'z'}},                // stray continuation bytes
        {"\xFE\xFF", {R, R}},
    };
    for (const Case& c : cases) {
        // The bytes are printed in escaped form, as many of them are not readable text.
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << testing::PrintToString(std::string(c.bytes));
    }
    // The encoder covers the same gap from the other side: a value without a UTF-8 form comes out
    // as the three bytes of U+FFFD.
    EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(0x10FFFF), "\xF4\x8F\xBF\xBF");
    EXPECT_FALSE(IsLetter(R) || IsDecimalDigit(R) || IsWhiteSpace(R)) << "no character rule admits it";
}

TEST_F(UIControlsTest, InputFieldTypesIllFormedUtf8AsReplacementCharacters)
{
    GameObject& node = Node("Name", {300, 300}, {200, 40});
    node.AddComponent<Image>();
    auto* field = node.AddComponent<InputField>();
    std::vector<char32_t> seen;
    field->onValidateInput = [&](const std::string&, int, char32_t c) -> char32_t {
        // Each character is recorded before it is judged, so the list also shows those that were
        // refused.
        seen.push_back(c);
        return IsLetter(c) ? c : 0;
    };
    // The literal is split before b because b is a hex digit and would otherwise be read as part
    // of the \x80 escape. Nine characters reach the validator, 1 + 3 + 1 + 4, and two are
    // inserted.
    EXPECT_EQ(field->TypeText("a\xED\xA0\x80" "b\xF4\x90\x80\x80"), 2);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(seen, (std::vector<char32_t>{'a', 0xFFFD, 0xFFFD, 0xFFFD, 'b', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));

    // Without a validator every decoded character is inserted. The text is cleared first because
    // TypeText appends.
    field->onValidateInput = nullptr;
    field->SetText("");
    field->TypeText("\xED\xA0\x80");
    EXPECT_EQ(field->text(), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD") << "kept only as U+FFFD, valid UTF-8";
}

TEST_F(UIControlsTest, RichTextSpansAndEscapedOutsideText)
{
    const std::string text = "Player <color=yellow>Bob</color> <color=#46cbe3>reported</color>!";
    EXPECT_EQ(RichText::VisibleText(text), "Player Bob reported!");
    EXPECT_FALSE(RichText::ColorAt(text, 0).has_value());
    // Positions count visible text: "Player " takes 0 to 6, so 8 is inside Bob and 12 is inside
    // "reported".
    ASSERT_TRUE(RichText::ColorAt(text, 8).has_value());
    EXPECT_EQ(*RichText::ColorAt(text, 8), *RichText::ParseColor("yellow"));
    const Color teal = *RichText::ColorAt(text, 12);
    EXPECT_NEAR(teal.r, 0x46 / 255.0f, 1e-6f);
    EXPECT_NEAR(teal.b, 0xe3 / 255.0f, 1e-6f);

    // These inputs try to open a tag, to close a literal block early, or to pass as other markup.
    // Once escaped, each must read back unchanged and give no span colour or bold.
    for (const char* outside : {"<color=red>x</color>", "</noparse><b>y", "$gold$", "a < b and $5", "<noparse>"}) {
        const std::string escaped = RichText::Escape(outside);
        EXPECT_EQ(RichText::VisibleText(escaped), outside) << "shown as it came";
        for (const auto& span : RichText::Parse(escaped)) {
            EXPECT_FALSE(span.color.has_value() || span.bold) << outside;
        }
    }
    EXPECT_EQ(RichText::VisibleText("a <unknown> b"), "a <unknown> b") << "an unknown tag is text";
}

TEST_F(UIControlsTest, RichTextLinksAreFoundByTheirVisibleText)
{
    const std::string text = "<color=red><link='player:QQ'>Ann <b>B</b></link></color>: <link=\"bp:3\">[bp]</link> "
                             "<noparse><link=x>y</link></noparse>";
    EXPECT_EQ(RichText::VisibleText(text), "Ann B: [bp] <link=x>y</link>");
    const auto links = RichText::Links(text);
    ASSERT_EQ(links.size(), 2u) << "a link inside a literal block is text";
    // The id is kept as written, with its quotes, so code that compares ids has to allow for them.
    EXPECT_EQ(links[0].id, "'player:QQ'");
    // The bold tag inside the link neither splits it nor shows up in its text.
    EXPECT_EQ(links[0].text, "Ann B");
    EXPECT_EQ(links[0].begin, 0u);
    EXPECT_EQ(links[1].id, "\"bp:3\"");
    // The visible text begins "Ann B: [bp]", with the colon at 5 and a space at 6, so the second
    // link starts at 7 and position 8 falls inside it.
    EXPECT_EQ(links[1].begin, 7u);
    ASSERT_TRUE(RichText::LinkAt(text, 8));
    EXPECT_EQ(RichText::LinkAt(text, 8)->text, "[bp]");
    EXPECT_FALSE(RichText::LinkAt(text, 5)) << "between links";
}

TEST_F(UIControlsTest, JoystickTooltipAndScreenAreData)
{
    GameObject& pad = Node("Joystick", {100, 100}, {200, 200});
    pad.AddComponent<Image>();
    auto* stick = pad.AddComponent<Joystick>();
    int presses = 0;
    int releases = 0;
    stick->OnPress.AddListener([&] { ++presses; });
    stick->OnRelease.AddListener([&] { ++releases; });
    EventSystem::PointerDown({100, 100});
    // A simulated pointer press is also seen by code that polls the mouse button, until the
    // pointer goes up.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EventSystem::PointerMove({400, 100});
    // The pointer is 300 to the right of the pad's centre, but the handle stops at 100, which
    // reads as a full 1.
    EXPECT_EQ(stick->value(), glm::vec2(1.0f, 0.0f)) << "clamped to the handle range";
    EXPECT_EQ(stick->handlePosition(), glm::vec2(100.0f, 0.0f));
    EventSystem::PointerUp({400, 100});
    EXPECT_EQ(stick->value(), glm::vec2(0.0f));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(Input::GetMouseButton(0));

    GameObject& icon = Node("Icon", {700, 700}, {50, 50});
    icon.AddComponent<Image>();
    auto* tooltip = icon.AddComponent<HoverTooltip>();
    tooltip->showDelay = 0.5f;
    int shows = 0;
    tooltip->OnBeforeShow.AddListener([&] { ++shows; });
    EventSystem::PointerMove({700, 700});
    engine.Step(0.3);
    EXPECT_FALSE(tooltip->isShown());
    // The two steps add up to 0.6 seconds of hovering, past the delay of 0.5; the first alone was
    // not enough.
    engine.Step(0.3);
    EXPECT_TRUE(tooltip->isShown());
    EXPECT_EQ(shows, 1);
    // The icon spans 675 to 725 on both axes, so this point is well outside it.
    EventSystem::PointerMove({10, 900});
    EXPECT_FALSE(tooltip->isShown()) << "leaving hides it";

    Screen::SetSize(2400, -3);
    EXPECT_EQ(Screen::height(), 0) << "never negative";
    // The safe area is built from the corrected height, not from the -3 passed in.
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 2400, 0}));
    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
}

} // namespace
