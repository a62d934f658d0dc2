// InputPopupMenu: asks the player for one line of text (a player name, a
// friend's name, a loadout name, a confirmation code). The validation kind
// filters typed characters and decides when the confirm button is enabled;
// DisableInput keeps it disabled while the caller's request runs. The popup
// never closes itself: the caller's confirm or cancel action hides it.
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"

namespace engine {
class Sprite;
namespace ui {
class Button;
class Image;
class InputField;
class TextLabel;
} // namespace ui
} // namespace engine

namespace Valdrenn {

class InputPopupMenu final : public engine::CopyableComponent<InputPopupMenu, UIMenu> {
public:
    enum class TextValidationType { Username = 0, LoadoutName = 1, Custom = 2 };
    using ConfirmAction = std::function<void(const std::string&)>;
    using CancelAction = std::function<void()>;
    using CustomValidation = std::function<void(const std::string&)>;
    using Validator = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

    // Pictures of the confirm button (template values).
    engine::Ref<engine::Sprite> InteractableSprite;
    engine::Ref<engine::Sprite> UninteractableSprite;

    static InputPopupMenu* ShowInputPopup(TextValidationType validationType, const std::string& titleText,
        const std::optional<std::string>& description, const std::optional<std::string>& inputText,
        const std::string& placeHolderText, ConfirmAction onConfirmAction, CancelAction cancelAction = nullptr,
        CustomValidation customValidation = nullptr, Validator validateInput = nullptr);
    // Shows the popup and ends when it is no longer open.
    static engine::Routine ShowInputPopupEnumerator(TextValidationType validationType, std::string titleText,
        std::optional<std::string> description, std::optional<std::string> inputText, std::string placeHolderText,
        ConfirmAction onConfirmAction, CancelAction cancelAction = nullptr);

    // The Username rule: letters and digits, no digit first.
    static char32_t TextInputValidate(const std::string& text, int charIndex, char32_t addedChar);
    static char32_t TextInputValidateNumbersOnly(const std::string& text, int charIndex, char32_t addedChar);

    bool DisableInput() const { return _disableInput; }
    void SetDisableInput(bool value) { _disableInput = value; }

    // Enables or disables confirm, custom validators call this.
    void SetConfirmInteractable(bool interactable);
    bool ConfirmInteractable() const;
    engine::ui::InputField* Field() const { return InputField.get(); }
    bool PressConfirm();
    bool PressCancel();
    bool HasCancelButton() const;

    void AddressablesAwake() override;

private:
    void ApplyValidation(TextValidationType type, CustomValidation customValidation, Validator validateInput);
    void UpdateConfirmPicture();
    void OnConfirm();
    void OnCancel();

    engine::Ref<engine::ui::TextLabel> TitleText;
    engine::Ref<engine::ui::TextLabel> PlacholderText;
    engine::Ref<engine::ui::TextLabel> DescriptionText;
    engine::Ref<engine::ui::InputField> InputField;
    engine::Ref<engine::ui::Button> ConfirmButton;
    engine::Ref<engine::ui::Image> ConfirmButtonImage;
    engine::Ref<engine::ui::Button> CloseButton;
    ConfirmAction confirmAction;
    CancelAction cancelAction;
    bool _disableInput = false;
};

} // namespace Valdrenn
