// ModalPopupMenu: the one popup through which the game asks the player
// (headless: it keeps the texts and buttons a screen would show; tests read
// them and press the buttons).
//
// Requests made while the popup is open, or before it exists, wait in one
// first-in first-out queue; a request equal to the head of the queue (same
// title, description and button texts) is dropped. Pressing a button hides
// the popup, runs the button's action, then shows the next queued request.
//
// The asset manager's update question and the REST module's error popups
// come here. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"

namespace Valdrenn {

enum class PopupType { Ok = 0, YesNo = 1, ButtonModal = 2 };

class ModalPopupMenu final : public engine::Component {
public:
    using Action = std::function<void()>;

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
        // Same title, description and button texts (missing equals missing).
        bool IsSame(const PopupQueueData& other) const;
    };

    // Descriptions longer than this are cut.
    int MaxTextLength = 2500;
    bool HideOnResponseClicked = true;

    static void ShowOkModal(std::optional<std::string> title, std::optional<std::string> description,
        std::optional<std::string> okText, Action okAction = nullptr);
    static void ShowYesNoModal(std::optional<std::string> title, std::optional<std::string> description,
        std::optional<std::string> yesText, std::optional<std::string> noText, Action yesAction = nullptr,
        Action noAction = nullptr);

    // The live popup, or null.
    static ModalPopupMenu* Current();
    static const std::deque<PopupQueueData>& PopupQueueDatas();
    // Forgets the waiting requests (tests).
    static void ClearQueue();

    bool IsOpen() const { return _open; }
    const std::string& Title() const { return _title; }
    const std::string& Description() const { return _description; }
    // A button's label, or none when the button is hidden.
    const std::optional<std::string>& ConfirmButtonText() const { return _confirmText; }
    const std::optional<std::string>& CancelButtonText() const { return _cancelText; }
    // Sets the description unchanged (no cut).
    void SetDescription(std::string text) { _description = std::move(text); }

    // Presses a shown button of the open popup; false when there is none.
    bool PressConfirm();
    bool PressCancel();

    void Awake() override;
    void OnDestroy() override;

private:
    static void Request(PopupQueueData request);
    void Fill(const PopupQueueData& request);
    bool Press(Action action);
    void Hide();

    bool _open = false;
    std::string _title;
    std::string _description;
    std::optional<std::string> _confirmText;
    std::optional<std::string> _cancelText;
    Action _confirmAction;
    Action _cancelAction;
};

} // namespace Valdrenn
