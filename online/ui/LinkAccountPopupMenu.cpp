#include "online/ui/LinkAccountPopupMenu.h"

#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "framework/RESTPost.h"
#include "framework/RequestFailHandler.h"
#include "framework/VelkoEngineManager.h"
#include "app/GameManager.h"
#include "app/modules/AppleLoginVelkoGameModule.h"
#include "online/VelkoLoginHelper.h"
#include "online/ui/MainMenu.h"
#include "online/records/OnlineAnswers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/services/AppleAuthentication.h"
#include "platform/services/DeviceFacts.h"
#include "platform/services/SignInProviders.h"
#include "ui/menus/MenuTemplates.h"
#include "webapi/Dto/User.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <memory>

namespace Valdrenn {

namespace {

using User = HalvaneWebAPIShared::Dto::User;

std::optional<std::string>* MemberOf(User& user, LoginType type)
{
    switch (type) {
    case LoginType::Guest: return &user.guest_id;
    case LoginType::Google: return &user.google_id;
    case LoginType::GameCenter: return &user.gc_id;
    case LoginType::Apple: return &user.apple_id;
    case LoginType::Facebook: return &user.fb_id;
    case LoginType::Editor: return nullptr;
    }
    return nullptr;
}

bool Linked(LoginType type)
{
    const std::shared_ptr<User>& user = VelkoLoginHelper::SignedInUser();
    if (!user) return false;
    const std::optional<std::string>* member = MemberOf(*user, type);
    return member != nullptr && *member && !(*member)->empty();
}

void Lock(const engine::Ref<engine::ui::Toggle>& toggle)
{
    if (toggle) toggle->SetInteractable(false);
}

}  // namespace

void LinkAccountPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    using engine::ui::Toggle;
    const auto toggle = [this](const char* path) { return engine::Ref<Toggle>(FindWidget<Toggle>(path)); };
    const auto object = [this](const char* path) { return engine::Ref<engine::GameObject>(FindObjectAt(path)); };
    GuestTransform = object("GuestTransform");
    GoogleTransform = object("GoogleTransform");
    AppleTransform = object("AppleTransform");
    GameCenterTransform = object("GameCenterTransform");
    FacebookTransform = object("FacebookTransform");
    GuestToggle = toggle("GuestTransform/GuestToggle");
    GoogleToggle = toggle("GoogleTransform/GoogleToggle");
    AppleToggle = toggle("AppleTransform/AppleToggle");
    GameCenterToggle = toggle("GameCenterTransform/GameCenterToggle");
    FacebookToggle = toggle("FacebookTransform/FacebookToggle");
    CloseButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("CloseButton"));

    _subscriptions.Clear();
    const engine::Ref<LinkAccountPopupMenu> self(this);
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([self] { if (self) self->Close(); }));
    const auto bind = [&](const engine::Ref<Toggle>& t, void (LinkAccountPopupMenu::*handler)(bool)) {
        if (t) _subscriptions.Add(t->onValueChanged.Subscribe([self, handler](bool on) { if (self) (self.get()->*handler)(on); }));
    };
    bind(GuestToggle, &LinkAccountPopupMenu::ToggleGuestChanged);
    bind(GoogleToggle, &LinkAccountPopupMenu::ToggleGoogleChanged);
    bind(AppleToggle, &LinkAccountPopupMenu::ToggleAppleChanged);
    bind(GameCenterToggle, &LinkAccountPopupMenu::ToggleGameCenterChanged);
    bind(FacebookToggle, &LinkAccountPopupMenu::ToggleFacebookChanged);
}

void LinkAccountPopupMenu::Show()
{
    UIMenu::Show();
    UpdateButtons();
}

void LinkAccountPopupMenu::UpdateButtons()
{
    const bool editor = VelkoCore::RESTHelper::IsEditor();
    const std::string platform = VelkoCore::VelkoEngineManager::GetPlatform(false);
    const bool android = platform == "android";
    const bool appleShown = platform == "ios" && engine::services::AppleAuthenticationManager::IsCurrentPlatformSupported()
        && engine::PlayerPrefs::GetInt("AppleAuthEnabled", 1) == 1;
    const auto row = [](const engine::Ref<engine::GameObject>& node, bool shown) {
        if (node) node->SetActive(shown);
    };
    row(GuestTransform, true);
    row(GoogleTransform, editor || android);
    // Sign in with Apple and Game Center exist only on Apple devices.
    row(AppleTransform, editor || appleShown);
    row(GameCenterTransform, editor || platform == "ios");
    row(FacebookTransform, true);
    const auto set = [](const engine::Ref<engine::ui::Toggle>& toggle, LoginType type) {
        if (!toggle) return;
        const bool linked = Linked(type);
        toggle->SetIsOnWithoutNotify(linked);
        toggle->SetInteractable(!linked);
    };
    set(GuestToggle, LoginType::Guest);
    set(GoogleToggle, LoginType::Google);
    set(AppleToggle, LoginType::Apple);
    set(GameCenterToggle, LoginType::GameCenter);
    set(FacebookToggle, LoginType::Facebook);
}

void LinkAccountPopupMenu::ToggleGuestChanged(bool on)
{
    if (!on) return;
    Lock(GuestToggle);
    RequestLinkAccount(LoginType::Guest, engine::services::DeviceFacts::DeviceUniqueIdentifier());
}

void LinkAccountPopupMenu::ToggleGoogleChanged(bool on)
{
    if (!on) return;
    Lock(GoogleToggle);
    _pending = LoginType::Google;
    const engine::Ref<LinkAccountPopupMenu> self(this);
    engine::services::GameServicesSignIn::Authenticate([self](bool ok) { if (self) self->GameServicesSignedIn(ok); });
}

void LinkAccountPopupMenu::ToggleGameCenterChanged(bool on)
{
    if (!on) return;
    Lock(GameCenterToggle);
    _pending = LoginType::GameCenter;
    const engine::Ref<LinkAccountPopupMenu> self(this);
    engine::services::GameServicesSignIn::Authenticate([self](bool ok) { if (self) self->GameServicesSignedIn(ok); });
}

void LinkAccountPopupMenu::ToggleAppleChanged(bool on)
{
    if (!on) return;
    Lock(AppleToggle);
    _pending = LoginType::Apple;
    AppleLoginVelkoGameModule* module = AppleLoginVelkoGameModule::Active();
    if (module == nullptr || !module->AppleAuthenticationManager) {
        VelkoCore::Logger::Login().LogWarning("Sign in with Apple failed: the Apple sign-in module is not running.");
        UpdateButtons();
        return;
    }
    const engine::Ref<LinkAccountPopupMenu> self(this);
    module->AppleAuthenticationManager->LoginWithAppleId(true,
        [self](const engine::services::AppleCredential& credential) { if (self) self->OnAppleLogin(credential); },
        [self](const engine::services::AppleError& error) { if (self) self->AppleErrorCallback(error); });
}

void LinkAccountPopupMenu::OnAppleLogin(const engine::services::AppleCredential& credential)
{
    engine::PlayerPrefs::SetString(MainMenu::AppleUserIdKey, credential.User);
    VelkoCore::Logger::Login().Log("Sign in with Apple: " + credential.User);
    if (!credential.IsAppleIdCredential) {
        VelkoCore::Logger::Login().LogError("Credentials is not AppleIDCredential!");
        UpdateButtons();
        return;
    }
    // The identity token is a credential: it is sent, never logged.
    VelkoCore::Logger::Login().Log(fmt::format("Email: {}, User: {}, State: {}, Scopes: {}",
        credential.Email.value_or(std::string()), credential.User, credential.State,
        fmt::join(credential.AuthorizedScopes, ",")));
    std::string token;
    if (credential.IdentityToken) token.assign(credential.IdentityToken->begin(), credential.IdentityToken->end());
    RequestLinkAccount(LoginType::Apple, std::move(token));
}

void LinkAccountPopupMenu::AppleErrorCallback(const engine::services::AppleError& error)
{
    MainMenu::LogAppleError(error);
    UpdateButtons();
}

void LinkAccountPopupMenu::GameServicesSignedIn(bool success)
{
    if (!IsOpen()) return;
    if (success && _pending == LoginType::Google) {
        RequestLinkAccount(LoginType::Google, engine::services::GameServicesSignIn::IdToken());
        return;
    }
    // A failed sign-in, or a Game Center one (which links nothing).
    UpdateButtons();
}

void LinkAccountPopupMenu::ToggleFacebookChanged(bool on)
{
    if (!on) return;
    Lock(FacebookToggle);
    using engine::services::FacebookSdk;
    if (!FacebookSdk::IsInitialized()) FacebookSdk::Init({});
    std::vector<std::string> permissions;
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        if (const auto ui = data->UIManager()) permissions = ui->FacebookPermissions;
    }
    const engine::Ref<LinkAccountPopupMenu> self(this);
    const auto reset = [self] { if (self) self->UpdateButtons(); };
    FacebookSdk::LogInWithReadPermissions(permissions, [self, reset](const engine::services::FacebookLoginResult& result) {
        if (!self) return;
        if (result.cancelled) {
            PopupNotices().ShowOk("Error", "Facebook login cancelled by user.", "Ok", reset);
        } else if (!result.error.empty() || result.userId.empty()) {
            PopupNotices().ShowOk("Error", "Failed to login with Facebook. Message: " + result.error + ".", "Ok", reset);
        } else {
            engine::PlayerPrefs::SetString("FBID", result.userId);
            self->RequestLinkAccount(LoginType::Facebook, result.userId, result.accessToken);
            return;
        }
        self->UpdateButtons();
    });
}

void LinkAccountPopupMenu::RequestLinkAccount(LoginType loginType, std::string data, std::string fbToken)
{
    const engine::Ref<LinkAccountPopupMenu> self(this);
    auto routine = [](engine::Ref<LinkAccountPopupMenu> self, LoginType type, std::string data,
                      std::string fbToken) -> engine::Routine {
        VelkoCore::RESTParams form{{std::string("login_type"), std::string(LoginTypeName(type))},
                                   {std::string("data"), data},
                                   {std::string("platform"), std::string("android")},
                                   {std::string("editor"), std::string(VelkoCore::RESTHelper::IsEditor() ? "True" : "False")}};
        if (!fbToken.empty()) form.push_back({std::string("fb_token"), fbToken});
        auto refresh = [self] { if (self) self->UpdateButtons(); };
        auto handler = std::make_shared<VelkoCore::RequestFailHandler>(refresh, true);
        auto answer = [self, type](std::optional<LinkAccountResult> result) {
            if (!self) return;
            const std::shared_ptr<User>& user = VelkoLoginHelper::SignedInUser();
            if (!result || !result->Succeed || !result->AccountId || result->AccountId->empty() || !user) {
                self->UpdateButtons();
                return;
            }
            if (std::optional<std::string>* member = MemberOf(*user, type)) *member = *result->AccountId;
        };
        VelkoCore::RESTPost<LinkAccountResult> post(LinkAccountPopupMenu::Path, form, std::move(answer), std::move(handler));
        co_yield post;
    };
    StartOnGameManager(routine(self, loginType, std::move(data), std::move(fbToken)));
}

engine::Prefab LinkAccountPopupMenuTemplate()
{
    return engine::Prefab("LinkAccountPopupMenu", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 60;
        float y = 300.0f;
        for (const char* provider : {"Guest", "Google", "Apple", "GameCenter", "Facebook"}) {
            const std::string rowName = std::string(provider) + "Transform";
            const std::string toggleName = std::string(provider) + "Toggle";
            engine::GameObject& row = TemplateNode(root, rowName.c_str(), {0, y}, {900, 120});
            TemplateLabel(row, "Text", {-200, 0}, {500, 120}).SetText(provider);
            TemplateNode(row, toggleName.c_str(), {300, 0}, {120, 120}).AddComponent<engine::ui::Toggle>();
            y -= 140.0f;
        }
        TemplateButton(root, "CloseButton", {500, 420}, {100, 100});
        root.AddComponent<LinkAccountPopupMenu>();
    });
}

}  // namespace Valdrenn
