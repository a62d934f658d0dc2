/*
 * Asks the player for one line of text in a popup that is shared between requests. ShowInputPopup
 * fills in the labels, stores the two actions, installs the input rules through ApplyValidation
 * and shows the screen; the coroutine form does the same and then waits until it closes. While the
 * player types, the field's filter decides on single characters and the change listener decides
 * whether confirm is enabled. Because the instance is reused, state from the previous request has
 * to be replaced on each call.
 */
#include "ui/menus/InputPopupMenu.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cctype>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

bool IsGuest(const std::string& text)
{
    // Culture-invariant, case-blind comparison with "guest".
    if (text.size() != 5) {
        return false;
    }
    std::string lowered = text;
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered == "guest";
}

// Counts decoded characters, not bytes: an accented letter stored in two bytes followed by "a" has
// size 3 but length 2.
std::size_t Length(const std::string& text) { return ui::DecodeUtf8(text).size(); }

engine::WaitWhile WhileOpen(Ref<InputPopupMenu> popup)
{
    // The wait also ends when the popup is null or has been destroyed, so a waiting routine is not
    // stuck.
    return engine::WaitWhile([popup] { return popup && popup->IsOpen(); });
}

} // namespace

char32_t InputPopupMenu::TextInputValidate(const std::string& text, int, char32_t addedChar)
{
    // Returning 0 refuses the character. A digit cannot come first: "7" is refused in an empty
    // field but accepted after "a".
    if (ui::IsDecimalDigit(addedChar)) {
        return text.empty() ? 0 : addedChar;
    }
    return ui::IsLetter(addedChar) ? addedChar : 0;
}

char32_t InputPopupMenu::TextInputValidateNumbersOnly(const std::string&, int, char32_t addedChar)
{
    return ui::IsDecimalDigit(addedChar) ? addedChar : 0;
}

// Returns null, with neither action called, when there is no manager or popup, so callers must
// check the result before using it.
InputPopupMenu* InputPopupMenu::ShowInputPopup(TextValidationType validationType, const std::string& titleText,
    const std::optional<std::string>& description, const std::optional<std::string>& inputText,
    const std::string& placeHolderText, ConfirmAction onConfirmAction, CancelAction cancelAction,
    CustomValidation customValidation, Validator validateInput)
{
    UIManager* manager = UIManager::Instance();
    InputPopupMenu* popup = manager == nullptr ? nullptr : manager->GetMenu<InputPopupMenu>();
    if (popup == nullptr) {
        return nullptr;
    }
    if (ui::TextLabel* title = popup->TitleText.get()) {
        title->SetText(titleText);
    }
    if (ui::TextLabel* hint = popup->PlacholderText.get()) {
        hint->SetText(placeHolderText);
    }
    if (ui::InputField* field = popup->InputField.get()) {
        field->SetText(inputText.value_or(""));
    }
    popup->confirmAction = std::move(onConfirmAction);
    // Without a description the label keeps its present text and visibility; an empty one hides
    // it.
    if (description) {
        if (ui::TextLabel* text = popup->DescriptionText.get()) {
            text->SetText(*description);
            text->gameObject()->SetActive(!description->empty());
        }
    }
    if (ui::Button* close = popup->CloseButton.get()) {
        // The close button is shown just when there is something to cancel with. This has to be
        // read before the action is moved away below, as a moved-from std::function has no
        // specified content.
        close->gameObject()->SetActive(static_cast<bool>(cancelAction));
    }
    popup->cancelAction = std::move(cancelAction);
    // Undoes the switch-off that OnConfirm left behind from the previous request.
    popup->SetConfirmInteractable(true);
    popup->ApplyValidation(validationType, std::move(customValidation), std::move(validateInput));
    popup->Show();
    return popup;
}

// The texts are taken by value because the coroutine may start or resume after the caller's
// strings are gone. It passes no custom validation, so type Custom here means any character, with
// confirm enabled for non-empty text.
engine::Routine InputPopupMenu::ShowInputPopupEnumerator(TextValidationType validationType, std::string titleText,
    std::optional<std::string> description, std::optional<std::string> inputText, std::string placeHolderText,
    ConfirmAction onConfirmAction, CancelAction cancelAction)
{
    Ref<InputPopupMenu> popup(ShowInputPopup(validationType, titleText, description, inputText, placeHolderText,
        std::move(onConfirmAction), std::move(cancelAction)));
    auto wait = WhileOpen(popup);
    co_yield wait;
}

void InputPopupMenu::ApplyValidation(TextValidationType type, CustomValidation customValidation, Validator validateInput)
{
    ui::InputField* field = InputField.get();
    if (field == nullptr) {
        return;
    }
    if (type != TextValidationType::Username && type != TextValidationType::LoadoutName && type != TextValidationType::Custom) {
        return;
    }
    // The popup is reused, so the listener of an earlier request would otherwise keep running
    // beside the new one.
    field->onValueChanged.RemoveAllListeners();
    const Ref<InputPopupMenu> self(this);
    switch (type) {
    case TextValidationType::Username:
        field->onValueChanged.AddListener([self](const std::string& text) {
            if (InputPopupMenu* popup = self.get()) {
                // "ab" is too short, "abc" is accepted, and "Guest" is refused in any casing.
                // _disableInput keeps confirm off whatever the text is.
                popup->SetConfirmInteractable(Length(text) >= 3 && !IsGuest(text) && !popup->_disableInput);
            }
        });
        field->onValidateInput = &TextInputValidate;
        break;
    case TextValidationType::LoadoutName:
        field->onValueChanged.AddListener([self](const std::string& text) {
            if (InputPopupMenu* popup = self.get()) {
                popup->SetConfirmInteractable(!text.empty() && !popup->_disableInput);
            }
        });
        // Unlike the username filter, this one allows a digit in first place.
        field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
            return ui::IsLetter(c) || ui::IsDecimalDigit(c) ? c : 0;
        };
        break;
    case TextValidationType::Custom:
        field->onValueChanged.AddListener([self, customValidation](const std::string& text) {
            InputPopupMenu* popup = self.get();
            if (popup == nullptr) {
                return;
            }
            // A custom callback takes over the decision, so it has to set the confirm state
            // itself; the non-empty rule is just the fallback.
            if (customValidation) {
                customValidation(text);
            } else {
                popup->SetConfirmInteractable(!text.empty() && !popup->_disableInput);
            }
            // The callback may have changed the button directly, so the picture is brought in line
            // afterwards.
            popup->UpdateConfirmPicture();
        });
        // Without a validator of its own, the request accepts characters unchanged. Assigning one
        // here also replaces the filter left by an earlier request.
        field->onValidateInput = validateInput ? validateInput : Validator([](const std::string&, int, char32_t c) { return c; });
        break;
    }
}

void InputPopupMenu::SetConfirmInteractable(bool interactable)
{
    if (ui::Button* confirm = ConfirmButton.get()) {
        confirm->SetInteractable(interactable);
    }
    UpdateConfirmPicture();
}

bool InputPopupMenu::ConfirmInteractable() const { return ConfirmButton && ConfirmButton->interactable(); }

void InputPopupMenu::UpdateConfirmPicture()
{
    if (ui::Image* image = ConfirmButtonImage.get()) {
        // The picture follows the button's actual state, not a value passed in; with no button it
        // shows the uninteractable sprite.
        image->SetSprite(ConfirmInteractable() ? InteractableSprite.get() : UninteractableSprite.get());
    }
}

bool InputPopupMenu::HasCancelButton() const { return CloseButton && CloseButton->gameObject()->activeSelf(); }

// Gives false without pressing when the popup is closed or has no button; otherwise the result is
// that of Press.
bool InputPopupMenu::PressConfirm() { return IsOpen() && ConfirmButton && ConfirmButton->Press(); }

bool InputPopupMenu::PressCancel() { return IsOpen() && CloseButton && CloseButton->Press(); }

void InputPopupMenu::OnConfirm()
{
    if (confirmAction) {
        // The action receives the text as it stands at the press, or an empty string without a
        // field.
        confirmAction(InputField ? InputField->text() : std::string());
    }
    // Keeps a second tap from submitting again. The popup is not hidden here, nor in OnCancel, so
    // closing it is up to the actions.
    SetConfirmInteractable(false);
}

void InputPopupMenu::OnCancel()
{
    if (cancelAction) {
        cancelAction();
    }
}

void InputPopupMenu::AddressablesAwake()
{
    // Own set-up only (the base set-up does not run).
    TitleText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("Title"));
    PlacholderText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("InputField/Placeholder"));
    DescriptionText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("Description"));
    InputField = Ref<ui::InputField>(FindWidget<ui::InputField>("InputField"));
    if (ui::InputField* field = InputField.get()) {
        // The field draws through separate child labels, so it must be told which one shows the
        // typed text and which the placeholder.
        field->textComponent = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("InputField/Text"));
        field->placeholder = Ref<ui::Graphic>(PlacholderText.get());
    }
    ConfirmButton = Ref<ui::Button>(FindWidget<ui::Button>("ConfirmButton"));
    // The same widget is looked up twice because its button and its image are separate components.
    ConfirmButtonImage = Ref<ui::Image>(FindWidget<ui::Image>("ConfirmButton"));
    CloseButton = Ref<ui::Button>(FindWidget<ui::Button>("CloseButton"));
    const Ref<InputPopupMenu> self(this);
    if (ConfirmButton) {
        // The listener reads confirmAction at the press by way of OnConfirm, so this one wiring
        // serves all later requests.
        ConfirmButton->onClick.AddListener([self] {
            if (InputPopupMenu* popup = self.get()) {
                popup->OnConfirm();
            }
        });
    }
    if (CloseButton) {
        CloseButton->onClick.AddListener([self] {
            if (InputPopupMenu* popup = self.get()) {
                popup->OnCancel();
            }
        });
    }
}

} // namespace Valdrenn
