#include "online/ui/MainMenu.h"

#include "online/VelkoLoginHelper.h"
#include "platform/engine/PlayerPrefs.h"

namespace Valdrenn {

void MainMenu::OnLogout()
{
    ++LogoutCount;
    VelkoLoginHelper::ClearCache();
}

std::optional<LoginType> MainMenu::GetLastLoginMethod()
{
    using engine::PlayerPrefs;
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
    if (loginType == LoginType::Editor || !LoginFlow) {
        return;
    }
    LoginFlow(loginType);
}

} // namespace Valdrenn
