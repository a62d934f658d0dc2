// MainMenu: the title screen. The menu manager shows it when the screens
// are loaded and after every logout; sign-in will start from here. So far
// it is the bare screen with the last sign-in provider (the sign-in flow
// fills in the rest). Main thread only.
#pragma once

#include "online/LoginType.h"
#include "ui/menus/UIMenu.h"

#include <functional>
#include <optional>

namespace Valdrenn {

class MainMenu final : public engine::CopyableComponent<MainMenu, UIMenu> {
public:
    // Logouts seen (the title screen keeps per-player state to reset).
    int LogoutCount = 0;
    // Deletes the login markers, so the next start signs in with nothing
    // automatically.
    void OnLogout() override;

    // The provider of the last sign-in from the device's login markers, in
    // this priority: "Login" or "LoginGameCenter" (GameCenter; Google on
    // Android), "LoginApple", "LoginGuest", "LoginFacebook"; none without
    // a marker. Reads only.
    static std::optional<LoginType> GetLastLoginMethod();
    // Starts a sign-in with the provider through the installed sign-in
    // flow (nothing for Editor or without a flow).
    static void TryLoginUsingMethod(LoginType loginType);
    // The sign-in flow of each provider, installed by the sign-in code.
    static inline std::function<void(LoginType)> LoginFlow;
};

} // namespace Valdrenn
