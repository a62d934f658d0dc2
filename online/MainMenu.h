// MainMenu: the title screen. The menu manager shows it when the screens
// are loaded and after every logout; sign-in will start from here. So far
// it is the bare screen (the sign-in flow fills it in). Main thread only.
#pragma once

#include "ui/menus/UIMenu.h"

namespace Valdrenn {

class MainMenu final : public engine::CopyableComponent<MainMenu, UIMenu> {
public:
    // Logouts seen (the title screen keeps per-player state to reset).
    int LogoutCount = 0;
    void OnLogout() override { ++LogoutCount; }
};

} // namespace Valdrenn
