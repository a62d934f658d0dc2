// The popup screens' answer to IPopupNotices: every notice goes to the
// modal popup's queue (ModalPopupMenu::ShowOkModal / ShowYesNoModal), which
// shows it once the popup screen exists. Installed at start-up in every
// program that links the screens, so rules reach the popups without
// including a screen.
#include "ui/menus/ModalPopupMenu.h"
#include "app/PopupNotices.h"

namespace Valdrenn {

namespace {

class ModalPopupPresenter final : public IPopupNotices {
public:
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description,
        std::optional<std::string> okText, Action okAction) override
    {
        ModalPopupMenu::ShowOkModal(std::move(title), std::move(description), std::move(okText), std::move(okAction));
    }
    void ShowYesNo(std::optional<std::string> title, std::optional<std::string> description,
        std::optional<std::string> yesText, std::optional<std::string> noText, Action yesAction,
        Action noAction) override
    {
        ModalPopupMenu::ShowYesNoModal(std::move(title), std::move(description), std::move(yesText),
            std::move(noText), std::move(yesAction), std::move(noAction));
    }
    bool AnyOpen() override
    {
        const ModalPopupMenu* popup = ModalPopupMenu::Current();
        return (popup != nullptr && popup->IsOpen()) || !ModalPopupMenu::PopupQueueDatas().empty();
    }
};

ModalPopupPresenter modalPopupPresenter;
[[maybe_unused]] const bool modalPopupPresenterInstalled = (VelkoCore::Seam<IPopupNotices>::Install(&modalPopupPresenter), true);

}  // namespace

}  // namespace Valdrenn
