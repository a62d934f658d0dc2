// ModalPopupMenu: the one popup screen through which the game asks the
// player: errors ("Error" / "Ok"), yes-or-no questions and three-way
// choices.
//
// Requests that arrive while the popup is open wait in one static
// first-in first-out queue; a request equal to the head of the queue (same
// title, description, ok, yes and no texts) is dropped. Requests made before
// the screens are loaded wait there too and show once the menu manager has
// loaded them (ServeQueue). Pressing a button hides the popup (when
// HideOnResponseClicked), runs the button's action, then issues the head of
// the queue again. Logout empties the queue and closes the popup, so nothing
// queued for one account reaches the next.
//
// Every text goes through LocalizationManager::ParseForLocalization, so
// callers may pass "$id$" markers. Text from outside the game (server
// messages, player names) must be escaped first
// (engine::ui::RichText::Escape): it then shows as it came, neither
// formatted nor expanded.
//
// ButtonGroupModalPopupMenu is the option popup: a title and a list of
// option buttons (ButtonGroupModalEntry) built from entries. Main thread
// only.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/records/VelkoLocalizationId.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"

namespace engine::ui {
class Button;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

enum class PopupType { Ok = 0, YesNo = 1, ButtonModal = 2 };

class ModalPopupMenu final : public engine::CopyableComponent<ModalPopupMenu, UIMenu> {
public:
    using Action = std::function<void()>;
    // Receives the description as the caller passed it and returns a
    // routine that keeps it current (usually through SetDescription).
    using DescriptionUpdater = std::function<engine::Routine(const std::string& description)>;

    struct ModalPopupData {
        std::optional<std::string> Text;
        std::function<void()> Action;
    };

    struct PopupQueueData {
        std::optional<std::string> Title;
        std::optional<std::string> Description;
        std::optional<std::string> OkText;
        Action OkAction;
        std::optional<std::string> YesText;
        std::optional<std::string> NoText;
        Action YesAction;
        Action NoAction;
        PopupType Popup = PopupType::Ok;
        ModalPopupData Button1;
        ModalPopupData Button2;
        ModalPopupData Button3;
        DescriptionUpdater Updater;
        // Same title, description, ok, yes and no texts (missing equals
        // missing); kind, actions and three-button texts take no part.
        bool IsSame(const PopupQueueData& other) const;
    };

    // Template values. Descriptions shown through the Show calls are cut to
    // this many characters (code points; a UTF-8 sequence is never split).
    int MaxTextLength = 2500;
    bool HideOnResponseClicked = true;

    static void ShowOkModal(std::optional<std::string> title, std::optional<std::string> description,
        std::optional<std::string> okText, Action okAction = nullptr, DescriptionUpdater descriptionUpdater = nullptr);
    static void ShowYesNoModal(std::optional<std::string> title, std::optional<std::string> description,
        std::optional<std::string> yesText, std::optional<std::string> noText, Action yesAction = nullptr,
        Action noAction = nullptr, DescriptionUpdater descriptionUpdater = nullptr);
    // Button 1 on the cancel button, 2 on the confirm button, 3 on the
    // second confirm button.
    static void ShowButtonsModal(std::optional<std::string> title, std::optional<std::string> description,
        ModalPopupData button1, ModalPopupData button2, ModalPopupData button3,
        DescriptionUpdater descriptionUpdater = nullptr);

    // The popup screen: the manager's instance once the screens are loaded,
    // else the last popup that was set up; null when there is none.
    static ModalPopupMenu* Current();
    static const std::deque<PopupQueueData>& PopupQueueDatas();
    static void ClearQueue();
    // Shows the head of the queue when a popup exists and is closed.
    static void ServeQueue();
    // Requests shown (filled into the popup) since the process started.
    static int ShownCount();

    // Sets the description element to the text unchanged (no cut).
    void SetDescription(const std::string& text);
    // 0 cancel, 1 confirm, 2 second confirm; other indices do nothing.
    void EnableButton(int index, bool enable);

    // What the popup shows.
    std::string Title() const;
    std::string Description() const;
    // A button's label, or none when the button is hidden.
    std::optional<std::string> ConfirmButtonText() const;
    std::optional<std::string> Confirm2ButtonText() const;
    std::optional<std::string> CancelButtonText() const;
    // Presses a button through the control (false when it is hidden or not
    // interactable, or the popup is closed).
    bool PressConfirm();
    bool PressConfirm2();
    bool PressCancel();
    // The buttons themselves (a step that points at one); null before set-up.
    engine::ui::Button* ConfirmButton() const;
    engine::ui::Button* CancelButton() const;

    void AddressablesAwake() override;
    void AddressablesStart() override;
    void Show() override;
    void Hide() override;
    void OnLogout() override;

private:
    static void Request(PopupQueueData request);
    void Fill(const PopupQueueData& request);
    void OnButton(int index);
    void SetButton(engine::ui::Button* button, engine::ui::TextLabel* label, const std::optional<std::string>& text);
    void SetElement(engine::ui::TextLabel* element, const std::optional<std::string>& text, bool cut);

    engine::Ref<engine::GameObject> Content;
    engine::Ref<engine::ui::TextLabel> m_Text1;
    engine::Ref<engine::ui::TextLabel> m_Text2;
    engine::Ref<engine::ui::Button> m_ConfirmButton;
    engine::Ref<engine::ui::TextLabel> m_ConfirmButtonText;
    engine::Ref<engine::ui::Button> m_Confirm2Button;
    engine::Ref<engine::ui::TextLabel> m_Confirm2ButtonText;
    engine::Ref<engine::ui::Button> m_CancelButton;
    engine::Ref<engine::ui::TextLabel> m_CancelButtonText;
    Action confirmAction;
    Action confirm2Action;
    Action cancelAction;
};

class ButtonGroupModalEntry final : public engine::CopyableComponent<ButtonGroupModalEntry> {
public:
    engine::Ref<engine::ui::TextLabel> Text;
    engine::Ref<engine::ui::Button> Button;
    VelkoLocalizationId CurrentLocalizationId;

    // Relabels the option from another id.
    void UpdateText(const VelkoLocalizationId& localizationId);
    // Finds its label (child "Text") and its button (on itself) when unset.
    void Resolve();
};

class ButtonGroupModalPopupMenu final : public engine::CopyableComponent<ButtonGroupModalPopupMenu, UIMenu> {
public:
    struct ButtonGroupEntryData {
        std::string Text;
        VelkoLocalizationId LocalizationId;
        std::function<void(ButtonGroupModalEntry&)> ButtonClickedAction;
        bool AutoHideModal = false;
    };

    // Template of one option button.
    engine::Prefab ButtonGroupModalEntryPrefab;

    static ButtonGroupModalPopupMenu* ShowButtons(const std::string& title, const std::vector<ButtonGroupEntryData>& entries);
    static ButtonGroupModalPopupMenu* ShowButtons(const VelkoLocalizationId& title,
        const std::vector<ButtonGroupEntryData>& entries);

    std::string Title() const;
    // The option entries now listed, in order.
    std::vector<ButtonGroupModalEntry*> Entries() const;
    bool PressClose();

    void AddressablesAwake() override;

private:
    void Load(const std::vector<ButtonGroupEntryData>& entries);

    engine::Ref<engine::ui::TextLabel> TitleText;
    engine::Ref<engine::Transform> ButtonGroupContentTransform;
    engine::Ref<engine::ui::Button> CloseButton;
    engine::Ref<engine::ui::Button> BackgroundButton;
};

} // namespace Valdrenn
