// IPopupNotices: how the application core and rules put a modal notice in
// front of the player (an acknowledgement, or a yes/no question) without
// knowing the popup screens. The popup screens' family answers it
// (ui/menus/ModalPopupPresenter.cpp, installed at start-up wherever the
// screens are linked); tests install fakes with VelkoCore::ScopedSeam.
// With nothing installed the notice is not shown: an acknowledgement runs its
// action as if confirmed, a question takes its "no" path, and the first such
// call of a process logs that the popup screens are not installed.
// Main thread only.
#pragma once

#include "framework/Seam.h"

#include <functional>
#include <optional>
#include <string>

namespace Valdrenn {

class IPopupNotices {
public:
    using Action = std::function<void()>;
    virtual ~IPopupNotices() = default;

    // A notice with one button; `okAction` runs when the player presses it.
    virtual void ShowOk(std::optional<std::string> title, std::optional<std::string> description,
        std::optional<std::string> okText, Action okAction = nullptr);
    // A question; `yesAction` or `noAction` runs with the player's answer.
    virtual void ShowYesNo(std::optional<std::string> title, std::optional<std::string> description,
        std::optional<std::string> yesText, std::optional<std::string> noText, Action yesAction = nullptr,
        Action noAction = nullptr);
    // A popup is open or waits to be shown; the default shows none.
    virtual bool AnyOpen() { return false; }
};

// The installed popup notices (or the default above).
inline IPopupNotices& PopupNotices() { return VelkoCore::Seam<IPopupNotices>::Get(); }

}  // namespace Valdrenn
