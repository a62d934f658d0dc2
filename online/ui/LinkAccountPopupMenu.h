// LinkAccountPopupMenu: attaches further sign-in providers to the signed-in
// account. One row and toggle per provider; a toggle that is on means the
// account has that provider linked and it is locked. Switching a toggle on
// runs the provider's sign-in and posts its credential to
// "v2/user/link_account" (form login_type, data, platform, editor; Facebook
// adds the access token "fb_token", which the server checks the user id
// against). A linked answer writes the provider's account id into the
// signed-in record (VelkoLoginHelper::SignedInUser); a refusal, a failed or
// malformed answer, a cancelled or failed provider sign-in, and a Game
// Center sign-in (which links nothing) all put the rows and toggles back
// to the account's state.
//
// Widgets by child name: "<Provider>Toggle" and "<Provider>Transform" for
// Guest, Google, Apple, GameCenter and Facebook, and "CloseButton".
// Main thread only.
#pragma once

#include "online/LoginType.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <optional>
#include <string>

namespace engine::services {
struct AppleCredential;
struct AppleError;
}  // namespace engine::services

namespace engine::ui {
class Button;
class Toggle;
}  // namespace engine::ui

namespace Valdrenn {

class LinkAccountPopupMenu final : public engine::CopyableComponent<LinkAccountPopupMenu, UIMenu> {
public:
    static constexpr const char* Path = "v2/user/link_account";

    engine::Ref<engine::ui::Toggle> GuestToggle, GoogleToggle, AppleToggle, GameCenterToggle, FacebookToggle;
    engine::Ref<engine::GameObject> GuestTransform, GoogleTransform, AppleTransform, GameCenterTransform,
        FacebookTransform;
    engine::Ref<engine::ui::Button> CloseButton;

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Close() { Hide(); }

    // Rows from the platform, toggles (on and locked, or off and free) from
    // the signed-in account.
    void UpdateButtons();
    void RequestLinkAccount(LoginType loginType, std::string data, std::string fbToken = {});

    void ToggleGuestChanged(bool on);
    void ToggleGoogleChanged(bool on);
    void ToggleGameCenterChanged(bool on);
    void ToggleAppleChanged(bool on);
    void ToggleFacebookChanged(bool on);
    // The game-services sign-in's answer (acted on only while open).
    void GameServicesSignedIn(bool success);
    // The Apple sign-in's answers: an Apple ID credential links its identity
    // token; another credential or an error refreshes the rows.
    void OnAppleLogin(const engine::services::AppleCredential& credential);
    void AppleErrorCallback(const engine::services::AppleError& error);

private:
    std::optional<LoginType> _pending;
    WidgetSubscriptions _subscriptions;
};

engine::Prefab LinkAccountPopupMenuTemplate();

}  // namespace Valdrenn
