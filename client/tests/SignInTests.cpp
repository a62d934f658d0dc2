// The client's sign-in through "login_platform" against the in-process dev
// server: the guest account of the device, one sign-in at a time, no token in
// the log, the login form per provider and the answers that count as none.
#include "client/ClientRun.h"
#include "devserver/routes/LoginRoutes.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/VelkoEngineManager.h"
#include "online/VelkoLoginHelper.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/services/DeviceFacts.h"
#include "playerdata/PlayerSaveData.h"
#include "webapi/Dto/User.h"

#include <gtest/gtest.h>

#include <memory>

namespace Valdrenn::testing {
namespace {

using HalvaneWebAPIShared::Dto::User;
using Form = VelkoLoginHelper::Form;

class SignInTest : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        // Tables another test loaded would be kept, and nothing asked for.
        PlayerSaveData::DestroyInstance();
        patch = std::make_unique<devserver::PatchRoutes>(Server());
    }
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        patch.reset();
        DevServerFixture::TearDown();
    }

    ClientResult Run()
    {
        ClientOptions options;
        options.frames = 100000;
        options.userDir = userDir.path().string();
        options.server = &Server();
        return RunClient(options);
    }

    engine::TemporaryFolder userDir;
    std::unique_ptr<devserver::PatchRoutes> patch;
};

TEST_F(SignInTest, TheClientSignsInAsTheDevicesGuestOnceAndNeverLogsItsSecrets)
{
    // A second sign-in started while the first runs is ignored and logged.
    int starts = 0;
    engine::EventToken token = VelkoLoginHelper::UpdateLoginButton().AddListener([&starts](bool show) {
        if (show || starts++ > 0)
            return;
        auto ignored = std::make_shared<std::optional<User>>();
        VelkoCore::VelkoEngineManager::Instance()->StartCoroutine(VelkoLoginHelper::PostLoginPlatform(
            LoginType::Guest, std::nullopt, std::nullopt, "another-device", {}, nullptr, ignored));
    });
    engine::LogCapture capture;
    const ClientResult result = Run();
    VelkoLoginHelper::UpdateLoginButton().RemoveListener(token);
    EXPECT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_TRUE(result.report.signedIn) << result.SummaryLine();
    EXPECT_NE(result.SummaryLine().find("in-process dev server, guest sign-in"), std::string::npos) << result.SummaryLine();
    EXPECT_EQ(Server().RequestCount("login_platform"), 1) << "the second start sent nothing";
    EXPECT_TRUE(capture.Contains(engine::LogType::Warning, "A sign-in is already running"));
    EXPECT_FALSE(VelkoLoginHelper::SignInRunning());

    // The account is the guest account of the device id kept in the user folder.
    const std::string udid = engine::services::DeviceFacts::ReadOrCreateDeviceId(userDir.path());
    EXPECT_EQ(devserver::routes::GuestAccountOf(Server(), udid), result.report.userId);
    engine::KeyValueStore store(userDir.path());
    EXPECT_EQ(store.GetInt("LoginGuest"), 1) << "the guest marker";

    // The bearer token and session of the run appear in no log line.
    std::string bearer, session;
    for (const devserver::Request& request : Server().Requests()) {
        if (const auto header = request.Header("Authorization"))
            bearer = header->substr(header->find(' ') + 1);
        if (const auto ssid = request.Param("ssid"))
            session = *ssid;
    }
    ASSERT_FALSE(bearer.empty()) << [this] {
        std::string paths;
        for (const devserver::Request& request : Server().Requests())
            paths += request.Path + "(" + std::to_string(request.Headers.size()) + ") ";
        return paths;
    }();
    ASSERT_FALSE(session.empty());
    for (const engine::LogMessage& line : capture.messages()) {
        EXPECT_EQ(line.message.find(bearer), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find(session), std::string::npos) << line.message;
    }
}

TEST_F(SignInTest, ARefusedSignInLeavesTheClientWithoutASession)
{
    Server().InjectFault("login_platform", devserver::Fault::Envelope(401, "Invalid login"));
    const ClientResult result = Run();
    EXPECT_FALSE(result.report.signedIn);
    EXPECT_NE(result.SummaryLine().find("in-process dev server, not signed in"), std::string::npos) << result.SummaryLine();
    engine::KeyValueStore store(userDir.path());
    EXPECT_FALSE(store.HasKey("LoginGuest")) << "no marker without a session";
}

TEST(LoginForm, EachProviderSendsItsFieldsInOrder)
{
    engine::services::DeviceFacts::ApplicationVersion = "1.45";
    struct Case {
        const char* name;
        LoginType type;
        std::optional<std::string> displayName, idToken;
        VelkoLoginHelper::Extras extras;
        std::vector<std::string> tail; // fields after "identifier"
    } cases[] = {
        {"guest", LoginType::Guest, {}, {}, {}, {}},
        {"google", LoginType::Google, "Guest", "tok", {}, {"token", "displayName"}},
        {"apple quick", LoginType::Apple, {}, {}, {{"apple_user", "a"}, {"apple_user_quick", "true"}},
            {"apple_user", "apple_user_quick"}},
        {"apple prompt", LoginType::Apple, {}, "id-token", {{"apple_user", "a"}, {"apple_email", "e"}},
            {"token", "apple_user", "apple_email"}},
        {"facebook quick", LoginType::Facebook, {}, {}, {{"fb_user_id", "f"}, {"login_only", "1"}}, {"fb_user_id", "login_only"}},
    };
    for (const Case& c : cases) {
        const Form form = VelkoLoginHelper::BuildLoginForm(c.type, c.displayName, c.idToken, "udid-1", c.extras);
        std::vector<std::string> keys;
        for (const auto& [key, value] : form)
            keys.push_back(key.value_or("?"));
        std::vector<std::string> expected{"udid", "version", "platform", "login_type", "installerName", "installerMode", "identifier"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(keys, expected) << c.name;
        EXPECT_EQ(form[0].second, "udid-1");
        EXPECT_EQ(form[1].second, "145") << "the two-part version joined as digits, as the server compares it";
        EXPECT_EQ(form[3].second, std::string(LoginTypeName(c.type))) << c.name;
    }
    engine::services::DeviceFacts::ApplicationVersion = "1.4.5";
    EXPECT_EQ(VelkoLoginHelper::BuildLoginForm(LoginType::Guest, {}, {}, "u", {})[1].second, "0");
    engine::services::DeviceFacts::ApplicationVersion = "1.0";

    // The provider numbering and markers.
    EXPECT_EQ(static_cast<int>(LoginType::Google), 0);
    EXPECT_EQ(static_cast<int>(LoginType::Facebook), 5);
    EXPECT_EQ(LoginMarkerKey(LoginType::Editor), "Login");
    EXPECT_EQ(LoginMarkerKey(LoginType::GameCenter), "LoginGameCenter");
}

TEST(LoginAnswer, AnAnswerWithoutSessionTokenOrServerTimeCountsAsNone)
{
    User good;
    good.id = 3;
    good.session = "s";
    good.Token = "t";
    good.FetchedServerTime = engine::DateTime::Parse("2026-01-02T03:04:05Z");
    EXPECT_TRUE(VelkoLoginHelper::IsUsableAnswer(good));
    struct Case {
        const char* name;
        std::function<void(User&)> spoil;
    } cases[] = {
        {"no session", [](User& u) { u.session.reset(); }},
        {"empty token", [](User& u) { u.Token = ""; }},
        {"no server time", [](User& u) { u.FetchedServerTime = engine::DateTime(); }},
        {"no id", [](User& u) { u.id = 0; }},
    };
    for (const Case& c : cases) {
        User user = good;
        c.spoil(user);
        EXPECT_FALSE(VelkoLoginHelper::IsUsableAnswer(user)) << c.name;
    }
}

} // namespace
} // namespace Valdrenn::testing
