// MainMenu: the title screen. The menu manager shows it when the screens
// are loaded and after every logout. It offers one sign-in button per
// provider (game services, Facebook, guest; Apple where the platform has
// Sign in with Apple), signs in automatically with the provider of the
// login markers, runs each provider's dialogue through the platform's
// stand-ins and hands the credentials to the sign-in sequence
// (VelkoLoginHelper::ProcessLoginPlatform), shows its progress on the
// loading slider and starts the game once the player's data is loaded.
// Main thread only.
#pragma once

#include "online/LoginType.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
struct ResourceLocation;
}  // namespace engine

namespace engine::services {
struct AppleCredential;
struct AppleError;
}  // namespace engine::services

namespace engine::ui {
class InputField;
class Button;
class Image;
class Slider;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class VelkoMapExporter;

class MainMenu final : public engine::CopyableComponent<MainMenu, UIMenu> {
public:
    // Device keys of the remembered provider accounts.
    static constexpr const char* AppleUserIdKey = "AppleUserId";
    static constexpr const char* FacebookUserIdKey = "FBID";

    // Sign in automatically on devices, and inside the development editor.
    bool AutoLoginEnabled = true;
    bool AutoLoginEditorEnabled = false;
    // Seconds of the fade-out at the hand-over.
    float MainMenuFadeOutTime = 2.0f;

    engine::Ref<engine::ui::Button> GoogleLoginButton, GameCenterLoginButton, AppleLoginButton, FacebookLoginButton,
        GuestLoginButton, SettingsButton;
    engine::Ref<engine::GameObject> LoginPanelRectTransform, GameUpdatePanelRectTransform;
    engine::Ref<engine::ui::Slider> LoadingSlider;
    engine::Ref<engine::ui::TextLabel> LoadingText, LoadingPercentageText;
    engine::Ref<engine::ui::TextLabel> GameUpdateText;
    // The game logo ("Logo", optional): the game manager's LogoSprite,
    // visible only when that is set.
    engine::Ref<engine::ui::Image> LogoImage;
    // Shown only inside the development editor; its text is kept under
    // the device key "EditorInputField".
    engine::Ref<engine::ui::InputField> EditorInputField;
    // The title scene lives under MainMenuRoot (active while the screen is
    // open); its template is MainMenuVisualAssetReference (none: no scene).
    engine::Ref<engine::GameObject> MainMenuRoot;
    engine::AssetReferenceGameObjectPtr MainMenuVisualAssetReference;
    // The map exporter of the loaded title scene, or none.
    engine::Ref<VelkoMapExporter> MainMenuVisualExporter;

    // An automatic sign-in was started and the game has not started since.
    bool AutoLoginInProgress = false;
    // From the device key "AppleAuthEnabled" (1 by default).
    bool AppleAuthEnabled = true;
    // Logouts seen (the title screen keeps per-player state to reset).
    int LogoutCount = 0;

    void AddressablesAwake() override;
    void AddressablesStart() override;
    void Show() override;
    void Hide() override;
    // Deletes the login markers and shows the buttons again.
    void OnLogout() override;

    // The provider of the last sign-in from the device's login markers, in
    // this priority: "Login" or "LoginGameCenter" (GameCenter; Google on
    // Android), "LoginApple", "LoginGuest", "LoginFacebook"; none without
    // a marker. Reads only.
    static std::optional<LoginType> GetLastLoginMethod();
    // Starts that provider's flow on the title screen (nothing for Editor).
    static void TryLoginUsingMethod(LoginType loginType);
    // Replaces the title screen's flows (tests of the callers).
    static inline std::function<void(LoginType)> LoginFlow;
    // Replaces the sign-in sequence the flows hand their credentials to
    // (tests of the flows): login type, id token, extras, fail action.
    using SignInExtras = std::vector<std::pair<std::string, std::string>>;
    static inline std::function<void(LoginType, const std::optional<std::string>&, const SignInExtras&,
        std::function<void()>)> SignInSequence;

    // The provider flows.
    void LoginGameServices();
    void LoginGuest();
    void LoginApple();
    void LoginFacebook();
    // Button visibility: game services and Facebook as `active`; Game Center
    // and Apple hidden; guest only while no provider marker is stored.
    void ShowLoginButton(bool active);
    // The sign-in sequence's answers.
    void OnLoginFail(bool show);
    void OnUserLogin();
    // The start of the game after a sign-in, through the start-of-play
    // tutorials: the direct intro tutorial when it may start (then the hub
    // once it ended), else the hub.
    void StartGame();
    // The sign-in's extra loading step: the hub city with the loading screen.
    engine::Routine OnLoadResource();
    // The sign-in sequence's loading hook: the slider at `fraction`, the
    // text, and the percentage without decimals.
    void LoadingMenuLoadingHook(float fraction, const std::string& text);
    // The title scene: instantiated once (when the asset manager is ready)
    // under MainMenuRoot; while the screen is open its un-parenting object
    // is remembered and switched off, once it is closed its visuals are
    // cleared. Nothing without a valid template reference.
    void UpdateMainMenuVisualAsset();

    // The Apple prompt's answers (deferred through the main dispatch queue).
    void OnAppleLogin(const engine::services::AppleCredential& credential);
    void AppleErrorCallback(const engine::services::AppleError& error);
    // The two warnings of a failed Apple sign-in (shared with the linking
    // popup).
    static void LogAppleError(const engine::services::AppleError& error);

    // The content-update panel, fed by the asset manager's download hooks:
    // the list and sizes, each bundle's start, progress (0..1) and end, and
    // the end of the download (panel hidden). Keys that are not text name
    // no bundle and are ignored.
    void InitializeAddressableDownload(const std::vector<engine::ResourceLocation>& locations,
        const std::map<std::string, std::int64_t>& remoteKeySizes);
    void StartAddressableDownload(const std::any& key);
    void UpdateAddressableDownload(const std::any& key, float fraction);
    void CompleteAddressableDownload(const std::any& key);
    void EndDownload();

    // Starts the routines of the flows on the game manager's object.
    static void StartOnGameManager(engine::Routine routine);

private:
    void InitAppleLogin();
    void PromptAppleSignIn();
    // Starts the sign-in sequence with the device id and no display name.
    static void BeginSignIn(LoginType type, std::optional<std::string> idToken, SignInExtras extras,
        std::function<void()> fail);
    void StartFacebookSignIn();
    void SignInFacebookWithPermissions();

    void AttachDownloadHooks();
    engine::Routine FindUnparentObject();
    void ShowDownloadText(double percentage, bool withRemaining);

    WidgetSubscriptions _subscriptions;
    bool _visualRequested = false;
    engine::Ref<engine::GameObject> _visual;
    engine::Ref<engine::GameObject> _unparentObject;
    // The content update's counters.
    std::int64_t _downloadTotalBytes = 0;
    std::int64_t _downloadedBytes = 0;
    std::int64_t _currentBundleSize = 0;
    std::string _currentBundle;
    std::int32_t _totalBundles = 0;
    std::int32_t _finishedBundles = 0;
    std::vector<engine::ResourceLocation> _downloadLocations;
    std::map<std::string, std::int64_t> _downloadSizes;
};

}  // namespace Valdrenn
