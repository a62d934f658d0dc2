#include "online/ui/MainMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "framework/Seam.h"
#include "online/VelkoLoginHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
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
using engine::services::FacebookSdk;
using engine::services::GameServicesSignIn;

bool InEditor() { return VelkoCore::RESTHelper::IsEditor(); }

std::string DeviceId() { return engine::services::DeviceFacts::DeviceUniqueIdentifier(); }

void SetVisible(const engine::Ref<engine::ui::Button>& button, bool visible)
{
    if (button) button->gameObject()->SetActive(visible);
}

bool HasProviderMarker()
{
    for (const char* key : {"Login", "LoginApple", "LoginGameCenter", "LoginFacebook"}) {
        if (PlayerPrefs::HasKey(key)) return true;
    }
    return false;
}

engine::Routine LoadCity()
{
    UIManager* screens = UIManager::Instance();
    QuestSelectMenu* hub = screens != nullptr ? screens->GetMenu<QuestSelectMenu>() : nullptr;
    if (hub == nullptr) co_return;
    LoadingMenu* loading = screens->GetMenu<LoadingMenu>();
    engine::Routine city = hub->LoadCityMap(loading);
    co_yield std::move(city);
}

std::vector<std::string> FacebookPermissions()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<UIManagerData> design = data != nullptr ? data->UIManager() : nullptr;
    return design ? design->FacebookPermissions : std::vector<std::string>{};
}

void ForgetFacebook()
{
    PlayerPrefs::DeleteKey(MainMenu::FacebookUserIdKey);
    if (FacebookSdk::IsLoggedIn()) FacebookSdk::LogOut();
}

std::string Joined(const std::vector<std::string>& parts)
{
    return fmt::format("{}", fmt::join(parts, ","));
}

}  // namespace

void MainMenu::StartOnGameManager(engine::Routine routine)
{
    if (GameManager* manager = GameManager::Instance()) manager->StartCoroutine(std::move(routine));
}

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

    AppleAuthEnabled = PlayerPrefs::GetInt("AppleAuthEnabled", 1) == 1;
    const engine::Ref<MainMenu> self(this);
    auto on = [this, self](const engine::Ref<engine::ui::Button>& button, void (MainMenu::*flow)()) {
        if (button) _subscriptions.Add(button->onClick.Subscribe([self, flow] { if (self) (self.get()->*flow)(); }));
    };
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
    VelkoLoginHelper::OnLoadResource = [self]() -> engine::Routine {
        return self ? self->OnLoadResource() : LoadCity();
    };
    InitAppleLogin();
    ShowLoginButton(true);
    if (LoadingSlider) LoadingSlider->gameObject()->SetActive(false);
}

void MainMenu::AddressablesStart()
{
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

void MainMenu::Show()
{
    UIMenu::Show();
    if (!AutoLoginInProgress) ShowLoginButton(true);
    if (auto* group = GetComponent<engine::ui::CanvasGroup>()) group->SetAlpha(1.0f);
}

void MainMenu::OnLogout()
{
    ++LogoutCount;
    VelkoLoginHelper::ClearCache();
    ShowLoginButton(true);
}

void MainMenu::InitAppleLogin()
{
    AppleAuthEnabled = PlayerPrefs::GetInt("AppleAuthEnabled", 1) == 1;
    VelkoCore::Logger::Login().Log(fmt::format("InitAppleLogin : (AppleAuthEnabled={})", AppleAuthEnabled));
    // No Sign in with Apple service on this platform.
    VelkoCore::Logger::Login().Log("InitAppleLogin: IsCurrentPlatformSupported is NOT supported!");
    SetVisible(AppleLoginButton, false);
}

void MainMenu::ShowLoginButton(bool active)
{
    SetVisible(GoogleLoginButton, active);
    SetVisible(FacebookLoginButton, active);
    SetVisible(GameCenterLoginButton, false);
    SetVisible(AppleLoginButton, false);
    SetVisible(GuestLoginButton, active && (!HasProviderMarker() || InEditor()));
    if (GameUpdatePanelRectTransform) GameUpdatePanelRectTransform->SetActive(false);
    if (LoginPanelRectTransform) LoginPanelRectTransform->SetActive(true);
}

void MainMenu::OnLoginFail(bool show)
{
    ShowLoginButton(show);
    if (show && LoadingSlider) LoadingSlider->gameObject()->SetActive(false);
}

void MainMenu::OnUserLogin()
{
    AutoLoginInProgress = false;
    StartGame();
}

void MainMenu::StartGame() { StartOnGameManager(VelkoCore::Seam<IStartOfPlayTutorial>::Get().StartGame()); }

engine::Routine MainMenu::OnLoadResource() { return LoadCity(); }

void MainMenu::LoadingMenuLoadingHook(float fraction, const std::string& text)
{
    if (LoadingSlider) LoadingSlider->SetValue(fraction);
    if (LoadingText) LoadingText->SetText(text);
    if (LoadingPercentageText) LoadingPercentageText->SetText(fmt::format("{:.0f}%", fraction * 100.0f));
}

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

void MainMenu::TryLoginUsingMethod(LoginType loginType)
{
    if (loginType == LoginType::Editor) return;
    if (LoginFlow) {
        LoginFlow(loginType);
        return;
    }
    UIManager* screens = UIManager::Instance();
    MainMenu* title = screens != nullptr ? screens->FindInstantiatedMenu<MainMenu>() : nullptr;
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
    ShowLoginButton(false);
    const engine::Ref<MainMenu> self(this);
    GameServicesSignIn::Authenticate([self](bool success) {
        // Closed, the title screen leaves the answer to the linking popup.
        if (!self || !self->IsOpen()) return;
        if (success) {
            VelkoLoginHelper::GameServicesOnUserLoginSucceeded();
        } else {
            VelkoLoginHelper::GameServicesOnUserLoginFailed([self] {
                if (self) self->ShowLoginButton(true);
            });
        }
    });
}

void MainMenu::LoginGuest()
{
    ShowLoginButton(false);
    StartOnGameManager(VelkoLoginHelper::ProcessLoginPlatform(LoginType::Guest, std::nullopt, std::nullopt, DeviceId(),
        {}, [] { VelkoCore::Logger::Login().Log("Guest rejected"); }));
}

void MainMenu::LoginApple()
{
    ShowLoginButton(false);
    if (InEditor()) return;
    VelkoCore::Logger::Login().Log("v2 LoginApple: QuickLogin - Platform supported: False");
    // Without a Sign in with Apple service nothing can answer: the buttons
    // come back.
    PlayerPrefs::DeleteKey(AppleUserIdKey);
    ShowLoginButton(true);
}

void MainMenu::LoginFacebook()
{
    ShowLoginButton(false);
    if (InEditor()) return;
    VelkoCore::Logger::Login().Log("v2 LoginFacebook - Platform supported: True");
    const engine::Ref<MainMenu> self(this);
    if (FacebookSdk::IsInitialized()) {
        StartFacebookSignIn();
    } else {
        FacebookSdk::Init([self] {
            if (self) self->StartFacebookSignIn();
        });
    }
}

void MainMenu::StartFacebookSignIn()
{
    if (!PlayerPrefs::HasKey(FacebookUserIdKey)) {
        SignInFacebookWithPermissions();
        return;
    }
    const engine::Ref<MainMenu> self(this);
    VelkoLoginHelper::Extras extras{{"fb_user_id", PlayerPrefs::GetString(FacebookUserIdKey)}, {"login_only", "1"}};
    StartOnGameManager(VelkoLoginHelper::ProcessLoginPlatform(LoginType::Facebook, std::nullopt, std::nullopt, DeviceId(),
        std::move(extras), [self] {
            // The remembered account no longer signs in: ask Facebook again.
            ForgetFacebook();
            if (self) self->StartFacebookSignIn();
        }));
}

void MainMenu::SignInFacebookWithPermissions()
{
    const engine::Ref<MainMenu> self(this);
    FacebookSdk::LogInWithReadPermissions(FacebookPermissions(), [self](const engine::services::FacebookLoginResult& result) {
        if (result.loggedIn && result.error.empty()) {
            PlayerPrefs::SetString(FacebookUserIdKey, result.userId);
            VelkoLoginHelper::Extras extras{{"fb_user_id", result.userId}, {"fb_token", result.accessToken},
                {"fb_graph_domain", result.graphDomain}, {"fb_permissions", Joined(result.permissions)}};
            StartOnGameManager(VelkoLoginHelper::ProcessLoginPlatform(LoginType::Facebook, std::nullopt, std::nullopt,
                DeviceId(), std::move(extras), [] {}));
            return;
        }
        const std::string text = result.loggedIn ? "Failed to login with Facebook. Message: " + result.error + "."
                                                 : std::string("Facebook login cancelled by user.");
        const bool loggedIn = result.loggedIn;
        ModalPopupMenu::ShowOkModal("Error", text, "Ok", [self, loggedIn] {
            if (self) self->ShowLoginButton(true);
            if (loggedIn) {
                ForgetFacebook();
            } else {
                PlayerPrefs::DeleteKey(FacebookUserIdKey);
            }
        });
    });
}

}  // namespace Valdrenn
