/*
 * Signs the player in with the login_platform request and spreads an accepted answer to
 * GameManager, the REST settings, the server clock and the stored login marker. Of the two routes,
 * PostLoginPlatform returns the user through out and starts the hub, while ProcessLoginPlatform
 * runs a preparation first and goes on to the data loop. They share the running flag, the form and
 * TakeLoginAnswer, which alone decides whether an answer counts. SubmitUsername and ClearCache
 * stand apart from that flow.
 */
#include "online/VelkoLoginHelper.h"

#include "online/SignalRVelkoGameModule.h"

#include "app/GameDataPatch.h"
#include "app/GameManager.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "framework/RESTPost.h"
#include "framework/RequestFailHandler.h"
#include "framework/VelkoEngineManager.h"
#include "framework/VelkoTime.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/PlayerDataHooks.h"
#include "platform/services/DeviceFacts.h"
#include "rewards/GameSession.h"
#include "webapi/Dto/User.h"

#include <fmt/format.h>

#include <array>

namespace Valdrenn {

namespace {

using engine::services::DeviceFacts;

// Both arrays are indexed by the numeric value of LoginType, so their order must follow the enum.
constexpr std::array<std::string_view, 6> kNames{"Google", "Guest", "Editor", "GameCenter", "Apple", "Facebook"};
// Google (index 0) and Editor (index 2) share the marker Login. A new marker also has to be added
// to ClearCache.
constexpr std::array<std::string_view, 6> kMarkers{"Login", "LoginGuest", "Login", "LoginGameCenter", "LoginApple", "LoginFacebook"};

// Unsigned on purpose of the range checks below: a negative enum value becomes a huge index, fails
// the size test and yields an empty name.
std::size_t IndexOf(LoginType type) { return static_cast<std::size_t>(type); }

// Clears the running flag when the routine ends, however it ends.
struct RunningGuard {
    bool& running;
    ~RunningGuard() { running = false; }
};

std::shared_ptr<VelkoCore::RequestFailHandler> LoginFailHandler(std::function<void()> failCallback)
{
    return std::make_shared<VelkoCore::RequestFailHandler>(
        [failCallback = std::move(failCallback)] {
            VelkoLoginHelper::UpdateLoginButton().Invoke(true);
            if (failCallback)
                failCallback();
        },
        true);
}

// The answer is shared between the waiting routine and the request's callback. It stays empty when
// no user arrives, which TakeLoginAnswer treats as a failed sign-in.
VelkoCore::RESTPost<VelkoLoginHelper::User> MakeLoginPost(const VelkoLoginHelper::Form& form,
    std::shared_ptr<std::optional<VelkoLoginHelper::User>> answer, std::function<void()> failCallback)
{
    return VelkoCore::RESTPost<VelkoLoginHelper::User>("login_platform", form,
        [answer](std::optional<VelkoLoginHelper::User> user) { *answer = std::move(user); },
        LoginFailHandler(std::move(failCallback)));
}

// One sign-in at a time: a second start is ignored and logged.
bool RefusedWhileRunning(LoginType type)
{
    if (!VelkoLoginHelper::SignInRunning()) return false;
    VelkoCore::Logger::Login().LogWarning(fmt::format(
        "[ProcessLoginPlatform] A sign-in is already running; the {} sign-in is ignored.", LoginTypeName(type)));
    return true;
}

void LogStart(LoginType type)
{
    VelkoCore::Logger::Login().Log(fmt::format("[ProcessLoginPlatform] Signing in with {} (client version {})",
        LoginTypeName(type), GameDataPatchSettings::ToAndroidVersion(DeviceFacts::ApplicationVersion)));
}

} // namespace

std::string_view LoginTypeName(LoginType type)
{
    return IndexOf(type) < kNames.size() ? kNames[IndexOf(type)] : std::string_view();
}

std::string_view LoginMarkerKey(LoginType type)
{
    return IndexOf(type) < kMarkers.size() ? kMarkers[IndexOf(type)] : std::string_view();
}

engine::Event<bool>& VelkoLoginHelper::UpdateLoginButton()
{
    static engine::Event<bool> event;
    return event;
}

VelkoLoginHelper::Form VelkoLoginHelper::BuildLoginForm(LoginType loginType, const std::optional<std::string>& displayName,
    const std::optional<std::string>& idToken, const std::string& udid, const Extras& extraArguments)
{
    Form form{
        {"udid", udid},
        {"version", std::to_string(GameDataPatchSettings::ToAndroidVersion(DeviceFacts::ApplicationVersion))},
        {"platform", VelkoCore::VelkoEngineManager::GetPlatform(false)},
        {"login_type", std::string(LoginTypeName(loginType))},
        {"installerName", DeviceFacts::InstallerName},
        {"installerMode", DeviceFacts::InstallMode},
        {"identifier", DeviceFacts::BundleIdentifier},
    };
    // An absent optional adds no field at all, rather than a blank one.
    if (idToken)
        form.emplace_back("token", *idToken);
    if (displayName)
        form.emplace_back("displayName", *displayName);
    // Appended, not merged: an extra named version would stand in the form beside the built-in
    // version field, not replace it.
    for (const auto& [key, value] : extraArguments)
        form.emplace_back(key, value);
    return form;
}

// A default DateTime counts as no server time, and an id of 0 or below is refused. Name and role
// are not required; TakeLoginAnswer puts an empty string in their place.
bool VelkoLoginHelper::IsUsableAnswer(const User& user)
{
    return user.session && !user.session->empty() && user.Token && !user.Token->empty()
        && user.FetchedServerTime != engine::DateTime() && user.id > 0;
}

std::shared_ptr<VelkoLoginHelper::User>& VelkoLoginHelper::SignedInUser()
{
    static std::shared_ptr<User> user;
    return user;
}

std::optional<std::int32_t> SignedInReceiptCount()
{
    const std::shared_ptr<VelkoLoginHelper::User>& user = VelkoLoginHelper::SignedInUser();
    // No signed-in user gives nullopt, which keeps that case apart from a user with 0 receipts.
    return user ? std::optional<std::int32_t>(user->ReceiptCount) : std::nullopt;
}

bool VelkoLoginHelper::TakeLoginAnswer(LoginType loginType, const std::optional<User>& user)
{
    GameManager* manager = GameManager::Instance();
    // Everything is checked before anything is changed, so a rejected answer leaves the previous
    // user, session and token in place.
    if (!user || !IsUsableAnswer(*user) || manager == nullptr) {
        if (user && !IsUsableAnswer(*user))
            VelkoCore::Logger::Login().LogWarning("[OnUserLoginCallback] The login answer lacks its session, token or server time.");
        UpdateLoginButton().Invoke(true);
        return false;
    }
    manager->SetUser(UserIdentity{user->id, user->role.value_or(std::string()), user->created_at});
    // A new object for each sign-in: whoever still holds the earlier pointer keeps the earlier
    // record unchanged.
    SignedInUser() = std::make_shared<User>(*user);
    manager->SetUserName(user->name.value_or(std::string()));
    VelkoTime::CalculateTimeDifference(user->FetchedServerTime);
    manager->TimeSinceLogin().emplace().Restart();
    VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    settings.SetSession(*user->session);
    settings.SetToken(*user->Token);
    GameSession::NewSession();
    engine::PlayerPrefs::SetInt(LoginMarkerKey(loginType), 1);
    engine::PlayerPrefs::Save();
    VelkoCore::Logger::Login().Log(fmt::format("[OnUserLoginCallback] Signed in as user {}", user->id));
    return true;
}

engine::Routine VelkoLoginHelper::PostLoginPlatform(LoginType loginType, std::optional<std::string> displayName,
    std::optional<std::string> idToken, std::string udid, Extras extraArguments, std::function<void()> failCallback,
    std::shared_ptr<std::optional<User>> out)
{
    // Must come before the guard exists: a refused call that owned one would clear the flag of the
    // sign-in still running.
    if (RefusedWhileRunning(loginType)) co_return;
    _running = true;
    RunningGuard guard{_running};
    LogStart(loginType);
    UpdateLoginButton().Invoke(false);
    const Form form = BuildLoginForm(loginType, displayName, idToken, udid, extraArguments);
    auto answer = std::make_shared<std::optional<User>>();
    auto post = MakeLoginPost(form, answer, std::move(failCallback));
    co_yield post;
    // out is written only for an accepted answer, so the caller can tell failure by its staying
    // untouched. It must not be null.
    if (TakeLoginAnswer(loginType, *answer)) {
        *out = *answer;
        // The hub connects once the player has a name (the name prompt
        // starts it otherwise).
        GameManager* manager = GameManager::Instance();
        // TakeLoginAnswer has set the name from this answer by now, so a player without one is
        // left to the name prompt.
        if (manager != nullptr && !manager->UserName().empty()) {
            if (SignalRVelkoGameModule* hub = SignalRVelkoGameModule::Active()) hub->Start();
        }
    }
}

// The arguments are taken by value because the routine goes on after the caller has returned;
// references could dangle after the first co_yield.
engine::Routine VelkoLoginHelper::ProcessLoginPlatform(LoginType loginType, std::optional<std::string> displayName,
    std::optional<std::string> idToken, std::string udid, Extras extraArguments, std::function<void()> failCallback)
{
    if (RefusedWhileRunning(loginType)) co_return;
    _running = true;
    RunningGuard guard{_running};
    LogStart(loginType);
    const auto ready = std::make_shared<bool>(false);
    engine::Routine prepare = PrepareSignIn(ready);
    co_yield std::move(prepare);
    if (!*ready) {
        // No request has been sent at this point, so the fail handler that otherwise raises this
        // will not run.
        UpdateLoginButton().Invoke(true);
        co_return;
    }
    const Form form = BuildLoginForm(loginType, displayName, idToken, udid, extraArguments);
    auto answer = std::make_shared<std::optional<User>>();
    auto post = MakeLoginPost(form, answer, std::move(failCallback));
    co_yield post;
    // Cleared ahead of the guard because the request is over; OnUserLoginCallback marks the next
    // phase with _loading instead.
    _running = false;
    OnUserLoginCallback(loginType, *answer);
}

// False means the answer was rejected and no data loop was started.
bool VelkoLoginHelper::OnUserLoginCallback(LoginType loginType, const std::optional<User>& user)
{
    if (!TakeLoginAnswer(loginType, user)) return false;
    if (GameManager* manager = GameManager::Instance()) {
        _loading = true;  // no gap between the answer and the loop
        manager->StartCoroutine(LoadDataLoop());
    }
    return true;
}

namespace {

VelkoCore::RESTPost<VelkoLoginHelper::User> MakeNamePost(const std::string& name, std::function<void(std::optional<VelkoLoginHelper::User>)> done)
{
    return VelkoCore::RESTPost<VelkoLoginHelper::User>("v2/user/name", {{std::string("displayName"), name}}, std::move(done));
}

} // namespace

// Only sends the name: neither SignedInUser nor GameManager is updated here, so done has to take
// the answer over.
engine::Routine VelkoLoginHelper::SubmitUsername(std::string name, std::function<void(std::optional<User>)> done)
{
    auto post = MakeNamePost(name, std::move(done));
    co_yield post;
}

void VelkoLoginHelper::ClearCache()
{
    // Five keys cover the six login types, since two share Login. Only the markers go;
    // SignedInUser and the REST session stay as they are.
    for (const char* key : {"Login", "LoginGuest", "LoginApple", "LoginGameCenter", "LoginFacebook"})
        engine::PlayerPrefs::DeleteKey(key);
}

} // namespace Valdrenn
