/*
 * Takes the player from a button press or a stored login marker to the start of the game. The
 * flows hide the buttons first; game services pass their answer to VelkoLoginHelper, while the
 * others go through BeginSignIn, which runs the shared sign-in sequence on the game manager. The
 * outcome returns through events subscribed in AddressablesAwake: OnLoginFail sets the buttons
 * again and OnUserLogin starts the game. PlayerPrefs carries the state between runs: markers
 * choose the automatic sign-in, and remembered Apple and Facebook ids allow a sign-in without the
 * provider's dialogue. Callbacks test their reference to the menu because an answer can arrive
 * after it is gone.
 */
#include "online/ui/MainMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/modules/AppleLoginVelkoGameModule.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "framework/Seam.h"
#include "framework/VelkoEngine.h"
#include "online/VelkoLoginHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/services/AppleAuthentication.h"
#include "platform/services/DeviceFacts.h"
#include "platform/services/SignInProviders.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "tutorials/StartOfPlayTutorials.h"
#include "ui/menus/LoadingMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/settings/SettingsMenu.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Valdrenn {

namespace {

using engine::PlayerPrefs;
using engine::services::AppleAuthenticationManager;
using engine::services::FacebookSdk;
using engine::services::GameServicesSignIn;

bool InEditor() { return VelkoCore::RESTHelper::IsEditor(); }

std::string DeviceId() { return engine::services::DeviceFacts::DeviceUniqueIdentifier(); }

// A button the template lacks is skipped, so callers need no check of their own.
void SetVisible(const engine::Ref<engine::ui::Button>& button, bool visible)
{
    if (button) button->gameObject()->SetActive(visible);
}

// "LoginGuest" is left out on purpose of the list: a device that has only played as guest still
// counts as having no provider, so its guest button stays.
bool HasProviderMarker()
{
    for (const char* key : {"Login", "LoginApple", "LoginGameCenter", "LoginFacebook"}) {
        if (PlayerPrefs::HasKey(key)) return true;
    }
    return false;
}

// Ends at once without a screen manager or hub, so a sign-in that waits for this step still goes
// on. Otherwise the hub's own routine is yielded as a nested one.
engine::Routine LoadCity()
{
    UIManager* screens = UIManager::Instance();
    QuestSelectMenu* hub = screens != nullptr ? screens->GetMenu<QuestSelectMenu>() : nullptr;
    if (hub == nullptr) co_return;
    LoadingMenu* loading = screens->GetMenu<LoadingMenu>();
    engine::Routine city = hub->LoadCityMap(loading);
    co_yield std::move(city);
}

// Without game data or the design record the list is empty, and Facebook is then asked with no
// named permissions.
std::vector<std::string> FacebookPermissions()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<UIManagerData> design = data != nullptr ? data->UIManager() : nullptr;
    return design ? design->FacebookPermissions : std::vector<std::string>{};
}

// Drops both halves of the memory: the stored id, which selects the quick sign-in, and the SDK's
// own session. With the key gone, the next StartFacebookSignIn opens the permission dialogue.
void ForgetFacebook()
{
    PlayerPrefs::DeleteKey(MainMenu::FacebookUserIdKey);
    if (FacebookSdk::IsLoggedIn()) FacebookSdk::LogOut();
}

// The parts {"a", "b"} give "a,b"; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts)
{
    return fmt::format("{}", fmt::join(parts, ","));
}

// The Apple sign-in module's service; null while the module is not running.
AppleAuthenticationManager* AppleService()
{
    AppleLoginVelkoGameModule* module = AppleLoginVelkoGameModule::Active();
    return module != nullptr ? module->AppleAuthenticationManager.get() : nullptr;
}

}  // namespace

// Without a game manager the routine is dropped and nothing runs.
void MainMenu::StartOnGameManager(engine::Routine routine)
{
    if (GameManager* manager = GameManager::Instance()) manager->StartCoroutine(std::move(routine));
}

// Static, so a provider's answer can still be handed on when the menu that asked for it no longer
// exists.
void MainMenu::BeginSignIn(LoginType type, std::optional<std::string> idToken, SignInExtras extras,
    std::function<void()> fail)
{
    // The replacement takes the whole call, so with it set neither the device id nor the game
    // manager is touched.
    if (SignInSequence) {
        SignInSequence(type, idToken, extras, std::move(fail));
        return;
    }
    StartOnGameManager(VelkoLoginHelper::ProcessLoginPlatform(type, std::nullopt, std::move(idToken), DeviceId(),
        std::move(extras), std::move(fail)));
}

// Finds the widgets by their path below this menu, then subscribes to them, so the lookups must
// stay ahead of the subscriptions. This has to be done before AddressablesStart, whose automatic
// sign-in reports back through the events subscribed here.
void MainMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    GoogleLoginButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("Login/GoogleLoginButton"));
    GameCenterLoginButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("Login/GameCenterLoginButton"));
    AppleLoginButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("Login/AppleLoginButton"));
    FacebookLoginButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("Login/FacebookLoginButton"));
    GuestLoginButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("Login/GuestLoginButton"));
    SettingsButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("SettingsButton"));
    LoginPanelRectTransform = engine::Ref<engine::GameObject>(FindObjectAt("Login"));
    GameUpdatePanelRectTransform = engine::Ref<engine::GameObject>(FindObjectAt("GameUpdate"));
    LoadingSlider = engine::Ref<engine::ui::Slider>(FindWidget<engine::ui::Slider>("LoadingSlider"));
    LoadingText = engine::Ref<engine::ui::TextLabel>(FindWidget<engine::ui::TextLabel>("LoadingSlider/LoadingText"));
    LoadingPercentageText =
        engine::Ref<engine::ui::TextLabel>(FindWidget<engine::ui::TextLabel>("LoadingSlider/LoadingPercentageText"));

    GameUpdateText = engine::Ref<engine::ui::TextLabel>(FindWidget<engine::ui::TextLabel>("GameUpdate/GameUpdateText"));
    MainMenuRoot = engine::Ref<engine::GameObject>(FindObjectAt("MainMenuRoot"));
    EditorInputField = engine::Ref<engine::ui::InputField>(FindWidget<engine::ui::InputField>("EditorInputField"));
    LogoImage = engine::Ref<engine::ui::Image>(FindWidget<engine::ui::Image>("Logo"));
    // Without a logo sprite the image object is switched off, so no blank image is drawn.
    if (LogoImage) {
        const GameManager* game = GameManager::Instance();
        engine::Sprite* logo = game != nullptr ? game->LogoSprite.get() : nullptr;
        LogoImage->SetSprite(logo);
        LogoImage->gameObject()->SetActive(logo != nullptr);
    }
    AttachDownloadHooks();

    AppleAuthEnabled = PlayerPrefs::GetInt("AppleAuthEnabled", 1) == 1;
    const engine::Ref<MainMenu> self(this);
    // The helper captures this only for use within this method. The stored handler captures the
    // reference and the method pointer by value, as it outlives the call.
    auto on = [this, self](const engine::Ref<engine::ui::Button>& button, void (MainMenu::*flow)()) {
        if (button) _subscriptions.Add(button->onClick.Subscribe([self, flow] { if (self) (self.get()->*flow)(); }));
    };
    // Both buttons lead to the same flow; the platform's game services decide which provider
    // answers.
    on(GoogleLoginButton, &MainMenu::LoginGameServices);
    on(GameCenterLoginButton, &MainMenu::LoginGameServices);
    on(AppleLoginButton, &MainMenu::LoginApple);
    on(FacebookLoginButton, &MainMenu::LoginFacebook);
    on(GuestLoginButton, &MainMenu::LoginGuest);
    if (SettingsButton) {
        _subscriptions.Add(SettingsButton->onClick.Subscribe([] {
            UIManager* screens = UIManager::Instance();
            if (SettingsMenu* settings = screens != nullptr ? screens->GetMenu<SettingsMenu>() : nullptr) settings->Show();
        }));
    }
    _subscriptions.Add(VelkoLoginHelper::UpdateLoginButton().Subscribe([self](bool show) {
        if (self) self->OnLoginFail(show);
    }));
    _subscriptions.Add(VelkoLoginHelper::OnUserLogin().Subscribe([self] {
        if (self) self->OnUserLogin();
    }));
    // A single static slot, not a subscription, so it can outlive this menu. If the menu is gone
    // by then, the city is loaded directly, which is the same step.
    VelkoLoginHelper::OnLoadResource = [self]() -> engine::Routine {
        return self ? self->OnLoadResource() : LoadCity();
    };
    if (EditorInputField) {
        EditorInputField->gameObject()->SetActive(InEditor());
        // The saved text is put in silently and before the handler below is attached, so restoring
        // it does not write it back to PlayerPrefs.
        if (PlayerPrefs::HasKey("EditorInputField")) {
            EditorInputField->SetTextWithoutNotify(PlayerPrefs::GetString("EditorInputField"));
        }
        _subscriptions.Add(EditorInputField->onValueChanged.Subscribe(
            [](const std::string& text) { PlayerPrefs::SetString("EditorInputField", text); }));
    }
    InitAppleLogin();
    ShowLoginButton(true);
    if (LoadingSlider) LoadingSlider->gameObject()->SetActive(false);
}

void MainMenu::AddressablesStart()
{
    // Inside the editor only AutoLoginEditorEnabled counts, elsewhere only AutoLoginEnabled. With
    // the defaults a device goes on to the markers and the editor stops here.
    if (!(InEditor() ? AutoLoginEditorEnabled : AutoLoginEnabled)) return;
    if (PlayerPrefs::HasKey("Login") || PlayerPrefs::HasKey("LoginGameCenter")) {
        LoginGameServices();
        AutoLoginInProgress = true;
    }
    if (PlayerPrefs::HasKey("LoginApple")) {
        LoginApple();
        AutoLoginInProgress = true;
    }
    if (PlayerPrefs::HasKey("LoginGuest")) {
        LoginGuest();
        AutoLoginInProgress = true;
    }
    if (PlayerPrefs::HasKey("LoginFacebook")) {
        LoginFacebook();
        AutoLoginInProgress = true;
    }
}

void MainMenu::OnLogout()
{
    ++LogoutCount;
    VelkoLoginHelper::ClearCache();
    // The record of the account that left (its receipts and linked providers).
    VelkoLoginHelper::SignedInUser().reset();
    // Comes after ClearCache because the guest button's visibility is worked out from the markers
    // stored at the moment of this call.
    ShowLoginButton(true);
}

// Called once, from AddressablesAwake. The revocation event is subscribed only if the Apple module
// is already running at that point; a module that starts later is not picked up.
void MainMenu::InitAppleLogin()
{
    // Only the value 1 enables Apple sign-in. A missing key reads as 1, while a stored 0 or 2
    // disables it.
    AppleAuthEnabled = PlayerPrefs::GetInt("AppleAuthEnabled", 1) == 1;
    VelkoCore::Logger::Login().Log(fmt::format("InitAppleLogin : (AppleAuthEnabled={})", AppleAuthEnabled));
    if (!AppleAuthenticationManager::IsCurrentPlatformSupported()) {
        VelkoCore::Logger::Login().Log("InitAppleLogin: IsCurrentPlatformSupported is NOT supported!");
        SetVisible(AppleLoginButton, false);
        return;
    }
    VelkoCore::Logger::Login().Log("InitAppleLogin: IsCurrentPlatformSupported is supported!");
    SetVisible(AppleLoginButton, AppleAuthEnabled);
    if (AppleLoginVelkoGameModule* module = AppleLoginVelkoGameModule::Active()) {
        const engine::Ref<MainMenu> self(this);
        // When Apple reports the credential revoked, the buttons return so the player can choose a
        // provider again.
        _subscriptions.Add(module->CredentialRevokedEvent.Subscribe([self](const std::string&) {
            if (self) self->ShowLoginButton(true);
        }));
    }
}

// Also settles the panels: whatever the argument, the update panel goes off and the login panel
// comes on. With false the panel is therefore visible but its sign-in buttons are not.
void MainMenu::ShowLoginButton(bool active)
{
    SetVisible(GoogleLoginButton, active);
    SetVisible(FacebookLoginButton, active);
    SetVisible(GameCenterLoginButton, false);
    SetVisible(AppleLoginButton, false);
    // With "LoginFacebook" stored, a device hides the guest button even when active is true,
    // whereas the editor shows it. With only "LoginGuest" stored both show it.
    SetVisible(GuestLoginButton, active && (!HasProviderMarker() || InEditor()));
    if (GameUpdatePanelRectTransform) GameUpdatePanelRectTransform->SetActive(false);
    if (LoginPanelRectTransform) LoginPanelRectTransform->SetActive(true);
}

// The argument is passed straight on, so false hides the buttons. The slider is switched off only
// when they return, since a running sign-in may still need it.
void MainMenu::OnLoginFail(bool show)
{
    ShowLoginButton(show);
    if (show && LoadingSlider) LoadingSlider->gameObject()->SetActive(false);
}

void MainMenu::OnUserLogin()
{
    // Cleared before the start of the game, so code reached from StartGame no longer sees an
    // automatic sign-in as pending.
    AutoLoginInProgress = false;
    StartGame();
}

void MainMenu::StartGame() { StartOnGameManager(VelkoCore::Seam<IStartOfPlayTutorial>::Get().StartGame()); }

engine::Routine MainMenu::OnLoadResource() { return LoadCity(); }

// The slider takes the fraction as it is and the label a rounded percentage: 0.426 shows as "43%".
// Nothing is clamped here, so callers keep the fraction within 0 to 1.
void MainMenu::LoadingMenuLoadingHook(float fraction, const std::string& text)
{
    if (LoadingSlider) LoadingSlider->SetValue(fraction);
    if (LoadingText) LoadingText->SetText(text);
    if (LoadingPercentageText) LoadingPercentageText->SetText(fmt::format("{:.0f}%", fraction * 100.0f));
}

// The first match wins: with both "LoginApple" and "LoginGuest" stored the answer is Apple. The
// game-services provider is fixed when the program is built, not read from the device.
std::optional<LoginType> MainMenu::GetLastLoginMethod()
{
    if (PlayerPrefs::HasKey("Login") || PlayerPrefs::HasKey("LoginGameCenter")) {
#if defined(__ANDROID__)
        return LoginType::Google;
#else
        return LoginType::GameCenter;
#endif
    }
    if (PlayerPrefs::HasKey("LoginApple")) return LoginType::Apple;
    if (PlayerPrefs::HasKey("LoginGuest")) return LoginType::Guest;
    if (PlayerPrefs::HasKey("LoginFacebook")) return LoginType::Facebook;
    return std::nullopt;
}

// Editor is turned away before the replacement is consulted, so LoginFlow never receives it. The
// replacement in turn comes before the screen lookup and works without any screens.
void MainMenu::TryLoginUsingMethod(LoginType loginType)
{
    if (loginType == LoginType::Editor) return;
    if (LoginFlow) {
        LoginFlow(loginType);
        return;
    }
    UIManager* screens = UIManager::Instance();
    MainMenu* title = screens != nullptr ? screens->FindInstantiatedMenu<MainMenu>() : nullptr;
    // No title screen means no flow to run, and the request is dropped.
    if (title == nullptr) return;
    switch (loginType) {
    case LoginType::Google:
    case LoginType::GameCenter: title->LoginGameServices(); break;
    case LoginType::Guest: title->LoginGuest(); break;
    case LoginType::Apple: title->LoginApple(); break;
    case LoginType::Facebook: title->LoginFacebook(); break;
    case LoginType::Editor: break;
    }
}

void MainMenu::LoginGameServices()
{
    // Hidden before the request goes out, so a second press cannot start another sign-in while
    // this one is pending. The other flows begin the same way.
    ShowLoginButton(false);
    const engine::Ref<MainMenu> self(this);
    GameServicesSignIn::Authenticate([self](bool success) {
        // Closed, the title screen leaves the answer to the linking popup.
        if (!self || !self->IsOpen()) return;
        if (success) {
            VelkoLoginHelper::GameServicesOnUserLoginSucceeded();
        } else {
            // The helper gets the way back to the buttons as a callback and decides when to use
            // it.
            VelkoLoginHelper::GameServicesOnUserLoginFailed([self] {
                if (self) self->ShowLoginButton(true);
            });
        }
    });
}

void MainMenu::LoginGuest()
{
    ShowLoginButton(false);
    // Guests have no token or extras; the device id added by BeginSignIn is what identifies them.
    // A refusal is only logged here, and the buttons are left to OnLoginFail.
    BeginSignIn(LoginType::Guest, std::nullopt, {}, [] { VelkoCore::Logger::Login().Log("Guest rejected"); });
}

void MainMenu::LoginApple()
{
    ShowLoginButton(false);
    if (InEditor()) return;
    VelkoCore::Logger::Login().Log(fmt::format("v2 LoginApple: QuickLogin - Platform supported: {}",
        AppleAuthenticationManager::IsCurrentPlatformSupported() ? "True" : "False"));
    AppleAuthenticationManager* service = AppleService();
    // A missing module takes this way too: PromptAppleSignIn logs it and brings the buttons back.
    if (service == nullptr || !PlayerPrefs::HasKey(AppleUserIdKey)) {
        PromptAppleSignIn();
        return;
    }
    // Quick sign-in with the remembered account while Apple still authorises it.
    const std::string user = PlayerPrefs::GetString(AppleUserIdKey);
    const engine::Ref<MainMenu> self(this);
    // Three ways lead to the full prompt: a state other than Authorized, an error from the state
    // query, and a refusal by the sign-in sequence.
    service->GetCredentialState(user,
        [self, user](engine::services::AppleCredentialState state) {
            if (!self) return;
            if (state != engine::services::AppleCredentialState::Authorized) {
                self->PromptAppleSignIn();
                return;
            }
            // There is no identity token on this path. The sequence gets the remembered user id
            // and the flag that marks the quick sign-in.
            VelkoLoginHelper::Extras extras{{"apple_user", user}, {"apple_user_quick", "true"}};
            BeginSignIn(LoginType::Apple, std::nullopt, std::move(extras), [self] {
                // PromptAppleSignIn deletes the key as well, but it is skipped when the menu is
                // gone. Deleting it here makes sure the refused id is not tried again.
                PlayerPrefs::DeleteKey(AppleUserIdKey);
                if (self) self->PromptAppleSignIn();
            });
        },
        [self](const engine::services::AppleError&) {
            if (self) self->PromptAppleSignIn();
        });
}

// Forgets the remembered account before asking, so a cancelled or failed prompt leaves no id
// behind and the next LoginApple prompts again.
void MainMenu::PromptAppleSignIn()
{
    PlayerPrefs::DeleteKey(AppleUserIdKey);
    AppleAuthenticationManager* service = AppleService();
    if (service == nullptr) {
        VelkoCore::Logger::Login().LogWarning("Sign in with Apple failed: the Apple sign-in module is not running.");
        ShowLoginButton(true);
        return;
    }
    const engine::Ref<MainMenu> self(this);
    service->LoginWithAppleId(true,
        [self](const engine::services::AppleCredential& credential) {
            // The credential is captured by value because the queued work runs after this callback
            // has returned, when the reference may no longer be valid. The error below is treated
            // alike.
            VelkoCore::VelkoEngine::SimpleDispatch([self, credential] {
                if (self) self->OnAppleLogin(credential);
            });
        },
        [self](const engine::services::AppleError& error) {
            VelkoCore::VelkoEngine::SimpleDispatch([self, error] {
                if (self) self->AppleErrorCallback(error);
            });
        });
}

void MainMenu::OnAppleLogin(const engine::services::AppleCredential& credential)
{
    VelkoCore::Logger::Login().Log("Sign in with Apple: " + credential.Kind);
    // A credential of another kind has no Apple user to sign in with: nothing is stored and the
    // player may choose again.
    if (!credential.IsAppleIdCredential) {
        ShowLoginButton(true);
        return;
    }
    // Stored before the sign-in is accepted. If the account turns out to be refused, the quick
    // path of the next LoginApple deletes the id.
    PlayerPrefs::SetString(AppleUserIdKey, credential.User);
    std::optional<std::string> idToken;
    // The token arrives as bytes and is passed on as text. Without one idToken stays empty, which
    // the sequence can tell from an empty string.
    if (credential.IdentityToken) idToken = std::string(credential.IdentityToken->begin(), credential.IdentityToken->end());
    VelkoLoginHelper::Extras extras{{"apple_user", credential.User}};
    // Apple shares the email only when the user first authorises the app, so it is normally absent
    // later and then left out altogether.
    if (credential.Email) extras.emplace_back("apple_email", *credential.Email);
    if (!credential.AuthorizedScopes.empty()) extras.emplace_back("apple_scopes", Joined(credential.AuthorizedScopes));
    BeginSignIn(LoginType::Apple, std::move(idToken), std::move(extras), [] {});
}

// Static and free of menu state, so it can be called without a title screen.
void MainMenu::LogAppleError(const engine::services::AppleError& error)
{
    VelkoCore::Logger::Login().LogWarning(fmt::format("Sign in with Apple failed {}", error.LocalizedDescription));
    VelkoCore::Logger::Login().LogWarning(fmt::format("Code: {}\nDomain: {}\nLocalizedDescription: {}\nLocalizedFailureReason: "
        "{}\nLocalizedRecoveryOptions: {}\nLocalizedRecoverySuggestion: {}",
        error.Code, error.Domain, error.LocalizedDescription, error.LocalizedFailureReason,
        Joined(error.LocalizedRecoveryOptions), error.LocalizedRecoverySuggestion));
}

void MainMenu::AppleErrorCallback(const engine::services::AppleError& error)
{
    LogAppleError(error);
    ShowLoginButton(true);
}

void MainMenu::LoginFacebook()
{
    ShowLoginButton(false);
    if (InEditor()) return;
    VelkoCore::Logger::Login().Log("v2 LoginFacebook - Platform supported: True");
    const engine::Ref<MainMenu> self(this);
    // The SDK must be initialised before any sign-in call. Init answers later, so the flow
    // continues from its callback; an SDK that is already up goes straight on.
    if (FacebookSdk::IsInitialized()) {
        StartFacebookSignIn();
    } else {
        FacebookSdk::Init([self] {
            if (self) self->StartFacebookSignIn();
        });
    }
}

// Tries the remembered Facebook id first and falls back to the dialogue. It calls itself at most
// once more, because the refusal handler removes the key that leads into the quick branch.
void MainMenu::StartFacebookSignIn()
{
    if (!PlayerPrefs::HasKey(FacebookUserIdKey)) {
        SignInFacebookWithPermissions();
        return;
    }
    const engine::Ref<MainMenu> self(this);
    // No access token is sent here, only the remembered id and the mark that this is a plain
    // login.
    VelkoLoginHelper::Extras extras{{"fb_user_id", PlayerPrefs::GetString(FacebookUserIdKey)}, {"login_only", "1"}};
    BeginSignIn(LoginType::Facebook, std::nullopt, std::move(extras), [self] {
        // The remembered account no longer signs in: ask Facebook again.
        ForgetFacebook();
        if (self) self->StartFacebookSignIn();
    });
}

void MainMenu::SignInFacebookWithPermissions()
{
    const engine::Ref<MainMenu> self(this);
    FacebookSdk::LogInWithReadPermissions(FacebookPermissions(), [self](const engine::services::FacebookLoginResult& result) {
        // Both conditions are needed, as the SDK can report a logged-in user together with an
        // error. Only a full success stores the id.
        if (result.loggedIn && result.error.empty()) {
            PlayerPrefs::SetString(FacebookUserIdKey, result.userId);
            VelkoLoginHelper::Extras extras{{"fb_user_id", result.userId}, {"fb_token", result.accessToken},
                {"fb_graph_domain", result.graphDomain}, {"fb_permissions", Joined(result.permissions)}};
            // Needs no menu, so a dialogue that ends after the title screen is gone still signs
            // the player in.
            BeginSignIn(LoginType::Facebook, std::nullopt, std::move(extras), [] {});
            return;
        }
        const std::string text = result.loggedIn ? "Failed to login with Facebook. Message: " + result.error + "."
                                                 : std::string("Facebook login cancelled by user.");
        // Copied out because the result is only a reference and the popup's button is pressed long
        // after this callback returns.
        const bool loggedIn = result.loggedIn;
        // The sign-in buttons come back only once the player confirms the message, so no new
        // attempt can start behind the popup.
        ModalPopupMenu::ShowOkModal("Error", text, "Ok", [self, loggedIn] {
            if (self) self->ShowLoginButton(true);
            // A login that came with an error leaves an SDK session open, which has to be closed
            // too. After a cancelled dialogue it is enough to remove the stored id.
            if (loggedIn) {
                ForgetFacebook();
            } else {
                PlayerPrefs::DeleteKey(FacebookUserIdKey);
            }
        });
    });
}

}  // namespace Valdrenn
