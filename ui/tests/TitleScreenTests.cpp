// The title screen's sign-in buttons and its automatic sign-in by the login
// markers, with the sign-in provider stand-ins.
#include "ui/tests/MenuFixture.h"

#include "online/VelkoLoginHelper.h"
#include "online/ui/MainMenu.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Controls.h"
#include "platform/services/SignInProviders.h"
#include "ui/menus/ModalPopupMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace Valdrenn::testing {
namespace {

using engine::PlayerPrefs;
using engine::services::FacebookSdk;
using engine::services::GameServicesSignIn;
using engine::services::ProviderOutcome;

class TitleScreen : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        GameServicesSignIn::Reset();
        FacebookSdk::Reset();
        VelkoLoginHelper::ClearCache();
    }
    void TearDown() override
    {
        VelkoLoginHelper::ClearCache();
        GameServicesSignIn::Reset();
        FacebookSdk::Reset();
        MenuFixture::TearDown();
    }

    static bool Shown(const engine::Ref<engine::ui::Button>& button) { return button && button->gameObject()->activeSelf(); }
};

TEST_F(TitleScreen, TheGuestButtonIsOfferedOnlyWhileNoProviderMarkerIsStored)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    const struct {
        std::vector<const char*> markers;
        bool active;
        bool providers, guest;
    } cases[] = {
        {{}, true, true, true},
        {{"LoginGuest"}, true, true, true},
        {{"LoginFacebook"}, true, true, false},
        {{"Login"}, true, true, false},
        {{"LoginApple", "LoginGuest"}, true, true, false},
        {{}, false, false, false},
    };
    for (const auto& c : cases) {
        VelkoLoginHelper::ClearCache();
        for (const char* key : c.markers) PlayerPrefs::SetInt(key, 1);
        title->ShowLoginButton(c.active);
        const std::string label = std::to_string(c.markers.size()) + " markers, active " + std::to_string(c.active);
        EXPECT_EQ(Shown(title->GoogleLoginButton), c.providers) << label;
        EXPECT_EQ(Shown(title->FacebookLoginButton), c.providers) << label;
        EXPECT_EQ(Shown(title->GuestLoginButton), c.guest) << label;
        EXPECT_FALSE(Shown(title->GameCenterLoginButton)) << label;
        EXPECT_FALSE(Shown(title->AppleLoginButton)) << label;
    }
}

TEST_F(TitleScreen, TheMarkersStartTheirProvidersFlowsWhenTheScreenComesUp)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    PlayerPrefs::SetInt("Login", 1);
    PlayerPrefs::SetInt("LoginFacebook", 1);
    title->AddressablesStart();  // what the menu manager runs once the screen is set up
    EXPECT_TRUE(title->AutoLoginInProgress);
    EXPECT_EQ(GameServicesSignIn::Attempts(), 1);
    EXPECT_EQ(FacebookSdk::Attempts(), 1) << "no remembered Facebook account: Facebook is asked";
    EXPECT_FALSE(Shown(title->GoogleLoginButton)) << "the buttons hide while a flow runs";
}

TEST_F(TitleScreen, WithoutAMarkerNothingStartsAndAFailedGameServicesSignInShowsTheButtonsAgain)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->AutoLoginInProgress);
    EXPECT_EQ(GameServicesSignIn::Attempts(), 0);
    EXPECT_TRUE(Shown(title->GuestLoginButton));

    title->Show();
    engine::services::ProviderScript refused;
    refused.outcome = ProviderOutcome::Failure;
    GameServicesSignIn::Script(refused);
    title->GoogleLoginButton->onClick.Invoke();
    EXPECT_FALSE(Shown(title->GoogleLoginButton));
    GameServicesSignIn::Update();
    EXPECT_TRUE(Shown(title->GoogleLoginButton)) << "the failure brings the buttons back";
    EXPECT_TRUE(logs.Contains(engine::LogType::Log, "[GameServicesOnUserLoginFailed] Android"));
}

TEST_F(TitleScreen, ACancelledFacebookSignInSaysSoAndForgetsTheAccount)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    engine::services::ProviderScript cancelled;
    cancelled.outcome = ProviderOutcome::Cancel;
    FacebookSdk::Script(cancelled);
    title->FacebookLoginButton->onClick.Invoke();
    EXPECT_FALSE(Shown(title->GoogleLoginButton));
    FacebookSdk::Update();
    engine.StepFrames(2);
    ModalPopupMenu* popup = ModalPopupMenu::Current();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Title(), "Error");
    EXPECT_EQ(popup->Description(), "Facebook login cancelled by user.");
    EXPECT_FALSE(Shown(title->GoogleLoginButton)) << "the buttons wait for the popup's Ok";
    ASSERT_TRUE(popup->PressConfirm());
    EXPECT_TRUE(Shown(title->GoogleLoginButton));
    EXPECT_FALSE(PlayerPrefs::HasKey(MainMenu::FacebookUserIdKey));
}

}  // namespace
}  // namespace Valdrenn::testing
