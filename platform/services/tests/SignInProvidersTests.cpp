// The provider stand-ins answer as scripted, after the scripted number of
// pumps, with the development-only token of the scripted account; the
// device id is kept in the user folder.
#include "platform/services/DeviceFacts.h"
#include "platform/services/SignInProviders.h"
#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine::services {
namespace {

TEST(SignInProviders, GameServicesAndFacebookAnswerAsScriptedAfterTheirDelay)
{
    struct Case {
        ProviderOutcome outcome;
        int delay;
    } cases[] = {{ProviderOutcome::Success, 0}, {ProviderOutcome::Success, 2}, {ProviderOutcome::Failure, 1},
        {ProviderOutcome::Cancel, 0}};
    for (const Case& c : cases) {
        GameServicesSignIn::Reset();
        FacebookSdk::Reset();
        ProviderScript script{c.outcome, "acct-7", "Mira", "boom", c.delay};
        GameServicesSignIn::Script(script);
        FacebookSdk::Script(script);
        int games = -1;
        std::optional<FacebookLoginResult> fb;
        GameServicesSignIn::Authenticate([&](bool ok) { games = ok ? 1 : 0; });
        FacebookSdk::LogInWithReadPermissions({"public_profile"}, [&](const FacebookLoginResult& r) { fb = r; });
        for (int i = 0; i < c.delay; ++i) {
            GameServicesSignIn::Update();
            FacebookSdk::Update();
        }
        EXPECT_EQ(games, -1) << "nothing before the delay";
        EXPECT_FALSE(fb);
        GameServicesSignIn::Update();
        FacebookSdk::Update();
        const bool ok = c.outcome == ProviderOutcome::Success;
        EXPECT_EQ(games, ok ? 1 : 0);
        EXPECT_EQ(GameServicesSignIn::IdToken(), ok ? DevProviderToken("google", "acct-7") : "");
        EXPECT_EQ(GameServicesSignIn::DisplayName(), ok ? "Mira" : "");
        ASSERT_TRUE(fb);
        EXPECT_EQ(fb->loggedIn, c.outcome != ProviderOutcome::Cancel);
        EXPECT_EQ(fb->error, c.outcome == ProviderOutcome::Failure ? "boom" : "");
        EXPECT_EQ(fb->accessToken, ok ? DevProviderToken("facebook", "acct-7") : "");
        EXPECT_EQ(DevProviderTokenSubject(fb->accessToken, "facebook"), ok ? std::optional<std::string>("acct-7") : std::nullopt);
    }
    EXPECT_FALSE(DevProviderTokenSubject(DevProviderToken("facebook", "x"), "face"));
    EXPECT_FALSE(DevProviderTokenSubject(DevProviderToken("google", ""), "google"));
}

TEST(DeviceFacts, TheDeviceIdIsKeptInTheUserFolderAndReplacedWhenDamaged)
{
    TemporaryFolder folder;
    const std::string id = DeviceFacts::ReadOrCreateDeviceId(folder.path());
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(DeviceFacts::ReadOrCreateDeviceId(folder.path()), id) << "the same id on the next start";
    std::ofstream(folder.path() / "device-id") << "not an id";
    const std::string fresh = DeviceFacts::ReadOrCreateDeviceId(folder.path());
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, id);
    DeviceFacts::SetDeviceUniqueIdentifier("configured");
    EXPECT_EQ(DeviceFacts::DeviceUniqueIdentifier(), "configured");
    DeviceFacts::Reset();
}

} // namespace
} // namespace engine::services
