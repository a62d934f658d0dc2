/*
 * Checks the text input popup: which characters each kind of text lets in, when the confirm button
 * works, and how the popup reports back to its caller. A helper opens the popup with fixed labels
 * and collects confirmed texts, and the tests then type and press as a player would. Confirming or
 * cancelling leaves the popup open, so closing it is the caller's job, and the coroutine form ends
 * only after that.
 */
#include "ui/tests/MenuFixture.h"

#include "platform/engine/ui/Controls.h"
#include "ui/menus/InputPopupMenu.h"

namespace Valdrenn {
namespace {

namespace ui = engine::ui;
using Kind = InputPopupMenu::TextValidationType;

class InputPopupMenuTest : public testing::MenuFixture {
protected:
    InputPopupMenu* Show(Kind kind, InputPopupMenu::CancelAction cancel = nullptr,
        InputPopupMenu::CustomValidation custom = nullptr, InputPopupMenu::Validator validator = nullptr)
    {
        // The nullopt is the starting text, so the field opens empty; the last test passes "Bob"
        // in that place.
        return InputPopupMenu::ShowInputPopup(kind, "Name", std::string("Choose a name"), std::nullopt, "Type here",
            [this](const std::string& text) { confirmed.push_back(text); }, std::move(cancel), std::move(custom),
            std::move(validator));
    }
    std::vector<std::string> confirmed;
};

TEST_F(InputPopupMenuTest, EachKindFiltersCharactersAndGatesConfirm)
{
    struct Case {
        Kind kind;
        const char* typed;
        const char* expectedText;
        bool confirmEnabled;
    };
    // A username needs three characters: "ab" is refused, "abc" passes. A leading digit is dropped
    // but a later one stays, so "1a1" becomes "a1" and is too short, while "a b$c1" loses the
    // space and the dollar sign and passes as "abc1". "GuEsT" is long enough and still refused, in
    // mixed case too.
    const Case cases[] = {
        {Kind::Username, "ab", "ab", false},
        {Kind::Username, "abc", "abc", true},
        {Kind::Username, "GuEsT", "GuEsT", false},
        {Kind::Username, "1a1", "a1", false},
        {Kind::Username, "a b$c1", "abc1", true},
        {Kind::Username, "Jürgen", "Jürgen", true},
        {Kind::LoadoutName, "a", "a", true},
        // Nothing was inserted, so no change was seen: confirm keeps its
        // enabled start.
        {Kind::LoadoutName, " !", "", true},
        {Kind::LoadoutName, "Set 2", "Set2", true},
        {Kind::Custom, "$ &", "$ &", true},
    };
    for (const Case& c : cases) {
        InputPopupMenu* popup = Show(c.kind);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->ConfirmInteractable()) << "confirm starts enabled whatever the text";
        ASSERT_TRUE(ui::UITest::Type("InputField", c.typed)) << c.typed;
        EXPECT_EQ(popup->Field()->text(), c.expectedText) << c.typed;
        EXPECT_EQ(popup->ConfirmInteractable(), c.confirmEnabled) << c.typed;
        // Each case opens its own popup, so no text carries over from the case before.
        popup->Hide();
    }
}

TEST_F(InputPopupMenuTest, ConfirmHandsOverTheTextAndDisablesItselfUntilTheTextChanges)
{
    InputPopupMenu* popup = Show(Kind::Username);
    ui::UITest::Type("InputField", "Alice");
    EXPECT_TRUE(ui::UITest::Press("ConfirmButton"));
    EXPECT_EQ(confirmed, (std::vector<std::string>{"Alice"}));
    EXPECT_TRUE(popup->IsOpen()) << "the popup never closes itself";
    EXPECT_FALSE(popup->ConfirmInteractable());
    EXPECT_FALSE(popup->PressConfirm());
    // A lone "x" would be too short for a username, so the enabled button also shows that the
    // letter joined "Alice".
    ui::UITest::Type("InputField", "x");
    EXPECT_TRUE(popup->ConfirmInteractable());

    popup->SetDisableInput(true);
    ui::UITest::Type("InputField", "yz");
    EXPECT_FALSE(popup->ConfirmInteractable()) << "DisableInput holds it off whatever is typed";
    popup->SetDisableInput(false);
}

TEST_F(InputPopupMenuTest, TheCancelButtonExistsOnlyWithACancelAction)
{
    InputPopupMenu* popup = Show(Kind::LoadoutName);
    EXPECT_FALSE(popup->HasCancelButton());
    int cancels = 0;
    // Opened again without hiding the first; the cancel action of the new call counts.
    popup = Show(Kind::LoadoutName, [&] { ++cancels; });
    EXPECT_TRUE(popup->HasCancelButton());
    EXPECT_TRUE(popup->PressCancel());
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(popup->IsOpen()) << "the action decides when it closes";
}

TEST_F(InputPopupMenuTest, CustomValidationAndValidatorsComeFromTheCaller)
{
    // Declared before the call and captured by reference, because the pointer gets its value only
    // when Show returns; a copy would still be null.
    InputPopupMenu* popup = nullptr;
    popup = Show(Kind::Custom, nullptr, [&](const std::string& text) { popup->SetConfirmInteractable(text == "RESET"); },
        &InputPopupMenu::TextInputValidateNumbersOnly);
    ui::UITest::Type("InputField", "R3 4x");
    // The validator drops R, the space and x before the callback sees the text, so it can never
    // equal "RESET" here.
    EXPECT_EQ(popup->Field()->text(), "34");
    EXPECT_FALSE(popup->ConfirmInteractable());

    popup = Show(Kind::Custom, nullptr, [&](const std::string& text) { popup->SetConfirmInteractable(text == "RESET"); });
    ui::UITest::Type("InputField", "RESET");
    EXPECT_TRUE(popup->ConfirmInteractable());
}

TEST_F(InputPopupMenuTest, TheWaitingFormEndsWhenThePopupHides)
{
    bool ended = false;
    // Kept in a named variable because a coroutine lambda reaches its captures through the closure
    // object, which must still exist when the routine resumes.
    auto wait = [&]() -> engine::Routine {
        engine::Routine show = InputPopupMenu::ShowInputPopupEnumerator(Kind::Username, "Name", std::nullopt, "Bob", "",
            [](const std::string&) {});
        co_yield std::move(show);
        ended = true;
    };
    engine::Routines::StartFree(wait());
    // No step is needed first: StartFree runs the routine up to its first wait, and by then the
    // popup is open.
    auto* popup = ui->FindInstantiatedMenu<InputPopupMenu>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Field()->text(), "Bob");
    engine.StepFrames(3);
    EXPECT_FALSE(ended);
    popup->Hide();
    // The waiting routine notices the hidden popup on the next step, not inside Hide.
    engine.Step();
    EXPECT_TRUE(ended);
}

} // namespace
} // namespace Valdrenn
