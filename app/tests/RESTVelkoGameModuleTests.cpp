// The REST module: server settings, the global response rule for each
// message, the popups queued to the main thread, the JSON and consent
// modules, and the Apple sign-in module's revoked credentials.
#include "app/tests/GameManagerFixture.h"

#include "app/modules/AppleLoginVelkoGameModule.h"
#include "app/modules/ConsentVelkoGameModule.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/JsonExtensions.h"
#include "app/MultivariateTesting.h"
#include "framework/RESTGet.h"
#include "framework/RestResponse.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/RichText.h"
#include "platform/services/PrivacyServices.h"
#include "playerdata/UserDataDB.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using VelkoCore::RestResponse;

// Each test gets a manager built in SetUp, so the REST module is registered and reachable through
// its typed Active() before the body runs.
class RESTModuleTest : public GameManagerFixture {
protected:
    // The base set-up must come first and CreateManager before Active(), because the module is
    // registered while the manager is built. The last opened URL is static state, so it is emptied
    // to keep one test's result out of the next.
    void SetUp() override
    {
        GameManagerFixture::SetUp();
        CreateManager();
        module = RESTVelkoGameModule::Active();
        ASSERT_NE(module, nullptr);
        engine::services::SystemBrowser::LastOpenedUrl.clear();
    }
    void TearDown() override
    {
        GameManagerFixture::TearDown();
    }
    // Builds a refused answer with code 401. An absent message is kept apart from an empty one, so
    // the rule can be tried with no text at all.
    static RestResponse Failed(std::optional<std::string> message)
    {
        RestResponse response;
        response.Code = 401;
        response.Message = std::move(message);
        return response;
    }
    RESTVelkoGameModule* module = nullptr;
};

TEST_F(RESTModuleTest, SettingsPointTheClientAtTheModulesServer)
{
    module->BaseUrl = "game.test";
    EXPECT_EQ(VelkoCore::RESTHelper::Settings().GetUrl(), "https://game.test");
    manager->SetUser(UserIdentity{42, "Member"});
    EXPECT_EQ(VelkoCore::RESTGameHost().FetchUserId(), 42);
}

TEST_F(RESTModuleTest, GlobalResponseRuleForEachMessage)
{
    // A row with both logsOut and opensStore false expects an empty action. fromModal is true when
    // the rule is asked on behalf of a pressed popup button.
    struct Case {
        std::optional<std::string> message;
        bool fromModal;
        bool logsOut;
        bool opensStore;
    };
    // The same text can give opposite results. An invalid login logs out only when no button is
    // involved, and a new version opens the store only from the button. "#Logout" counts at the
    // start of the message, so "Please #Logout" does nothing.
    const Case cases[] = {
        {"Invalid login: token expired", false, true, false},
        {"Invalid login: token expired", true, false, false},
        {"#Logout now", false, true, false},
        {"Please #Logout", false, false, false},
        {"There is a new version available 1.24", false, false, false},
        {"There is a new version available 1.24", true, false, true},
        {"Server is under maintenance.", false, false, false},
        {std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.value_or("<none>") + (c.fromModal ? " (button)" : ""));
        // All rows share one fixture. Without this reset the logout recorded for the first row
        // would still be found in the second, which expects none.
        fake.calls.clear();
        engine::services::SystemBrowser::LastOpenedUrl.clear();
        auto action = module->GetGlobalResponseAction(Failed(c.message), c.fromModal);
        EXPECT_EQ(static_cast<bool>(action), c.logsOut || c.opensStore);
        // The action may be empty, and calling an empty std::function throws, so it is tested
        // first. Running it leaves the recorded calls empty until the next engine step does the
        // queued work.
        if (action) action();
        EXPECT_TRUE(fake.calls.empty()) << "the action only queues its work";
        engine.Step();
        const bool loggedOut = std::find(fake.calls.begin(), fake.calls.end(), "UIManager.Logout") != fake.calls.end();
        EXPECT_EQ(loggedOut, c.logsOut);
        EXPECT_EQ(!engine::services::SystemBrowser::LastOpenedUrl.empty(), c.opensStore);
        if (c.opensStore) {
            // The main menu has to be the first recorded call. The address is built from whatever
            // BaseUrl holds, so the row does not depend on a fixed host.
            EXPECT_EQ(fake.calls.front(), "UIManager.ShowOnly(MainMenu)");
            EXPECT_EQ(engine::services::SystemBrowser::LastOpenedUrl, "https://" + module->BaseUrl + "/game/app/android");
        }
    }
}

TEST_F(RESTModuleTest, PopupsAreQueuedToTheMainThread)
{
    int pressed = 0;
    // The request comes from a worker thread that is joined before the check, so the empty queue
    // is not a matter of timing: the request has been made and still waits for a main-thread step.
    std::thread worker([&] { VelkoCore::RESTGameHost().ShowOkModal("Error", "Broken", "Ok", [&] { ++pressed; }); });
    worker.join();
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty());
    engine.Step();
    // No popup is on screen, so the request waits in the popup's queue.
    const auto& shown = ModalPopupMenu::PopupQueueDatas();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, "Error");
    EXPECT_EQ(shown[0].Description, "Broken");
    EXPECT_EQ(shown[0].OkText, "Ok");
    ASSERT_TRUE(shown[0].OkAction);
    // Pressing the stored button runs the caller's own callback, which shows that it survived the
    // move between threads.
    shown[0].OkAction();
    EXPECT_EQ(pressed, 1);
}

TEST_F(RESTModuleTest, TheServersMessageReachesThePopupEscaped)
{
    // A server message is outside text: its tags and "$id$" markers must
    // not format or expand in the popup.
    const std::string message = "<color=red>Banned</color> $gold$";
    VelkoCore::RESTGameHost().ShowOkModal("Error", message, "Ok", nullptr);
    // The added "?" makes the two descriptions differ, so the loop can choose the expected text by
    // popup type without relying on queue order.
    VelkoCore::RESTGameHost().ShowYesNoModal("Error", message + "?", "Yes", "No", nullptr, nullptr);
    engine.Step();
    const auto& shown = ModalPopupMenu::PopupQueueDatas();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& request : shown) {
        ASSERT_TRUE(request.Description.has_value());
        EXPECT_EQ(*request.Description, engine::ui::RichText::Escape(request.Popup == PopupType::Ok ? message : message + "?"));
        EXPECT_EQ(request.Title, "Error") << "the client's own texts are left alone";
    }
}

TEST_F(RESTModuleTest, JsonModuleWritesDefaultValues)
{
    // Nothing in the test sets this global; building the manager with its JSON module is enough.
    // Include means that members holding their default value are written too.
    EXPECT_EQ(VelkoCore::JsonExtensions::OverrideDefaultValueHandling, VelkoCore::DefaultValueHandling::Include);
}

TEST_F(RESTModuleTest, ConsentNeedsTrackingAndGrant)
{
    auto* consent = ConsentVelkoGameModule::Active();
    ASSERT_NE(consent, nullptr);
    ValdrennAppConsent given;
    // The two consents are given opposite values, so a mix-up between advertising and analytics
    // would fail one of the checks below.
    given.advertisingConsent = ConsentStatus::Granted;
    given.analyticsConsent = ConsentStatus::Revoked;
    manager->InitializePlugins(given);
    EXPECT_TRUE(consent->HasAdvertisingConsent());
    EXPECT_TRUE(engine::services::AdPrivacy::ConsentGranted);
    EXPECT_FALSE(engine::services::Analytics::AnalyticsEnabled);

    // On the Apple phone platform nothing happens until the mediation answers.
    ConsentVelkoGameModule::IsApplePhonePlatform = true;
    // Three states matter: no value means not answered yet, false means tracking refused, true
    // means allowed.
    struct Mediation final : IAdvertising {
        std::optional<bool> answer;
        std::optional<bool> TrackingAnswer() override { return answer; }
    } mediation;
    // The seam refers to the local stub, so the stub is declared first and outlives the
    // installation.
    VelkoCore::ScopedSeam<IAdvertising> installed(mediation);
    std::optional<bool>& answer = mediation.answer;
    // Analytics is now granted by the user, so if it stays off during the three frames, only the
    // pending tracking answer can be the cause.
    given.analyticsConsent = ConsentStatus::Granted;
    manager->InitializePlugins(given);
    engine.StepFrames(3);
    EXPECT_FALSE(engine::services::Analytics::AnalyticsEnabled);
    // An answer of false ends the wait but overrules both grants: advertising consent, true
    // earlier, becomes false and analytics stays off.
    answer = false;
    engine.Step();
    EXPECT_FALSE(consent->HasAdvertisingConsent()) << "tracking refused";
    EXPECT_FALSE(engine::services::Analytics::AnalyticsEnabled);
    // The flag is static and would otherwise carry the Apple behaviour into later tests.
    ConsentVelkoGameModule::IsApplePhonePlatform = false;
}

TEST_F(RESTModuleTest, RevokedAppleCredentialLogsOutOnlyWhenSignedIn)
{
    auto* apple = AppleLoginVelkoGameModule::Active();
    ASSERT_NE(apple, nullptr);
    std::vector<std::string> revoked;
    apple->CredentialRevokedEvent.AddListener([&](const std::string& r) { revoked.push_back(r); });
    // The stored id marks an Apple sign-in on the device. Revocation removes it even with no
    // player data loaded; the logout follows only after LoadData.
    engine::PlayerPrefs::SetString("AppleUserId", "abc");
    apple->AppleAuthenticationManager->RaiseCredentialsRevoked("signed out");
    engine.Step();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("AppleUserId"));
    EXPECT_TRUE(fake.calls.empty()) << "no logout while signed out";
    LoadData();
    apple->AppleAuthenticationManager->RaiseCredentialsRevoked("again");
    engine.Step();
    ASSERT_FALSE(fake.calls.empty());
    EXPECT_EQ(fake.calls.front(), "UIManager.Logout");
    EXPECT_FALSE(Save().DataLoaded());
    // Listeners hear both revocations in order, including the one that caused no logout.
    EXPECT_THAT(revoked, ::testing::ElementsAre("signed out", "again"));
}

// A protected path answered without a session: the server's "Invalid login"
// envelope logs the player out through the rule before any popup is pressed.
class RESTModuleServerTest : public RESTModuleTest {
protected:
    // The server starts first because its host is needed below, but the module can only be pointed
    // at it once the base set-up has created it. InitializeModule then runs again with the new
    // protocol and host.
    void SetUp() override
    {
        server = std::make_unique<devserver::DevServer>();
        RESTModuleTest::SetUp();
        module->Protocol = "http://";
        module->BaseUrl = server->Host();
        module->InitializeModule();
    }
    // The manager goes before the server, so the client side is taken down while its server still
    // exists.
    void TearDown() override
    {
        RESTModuleTest::TearDown();
        server.reset();
    }
    std::unique_ptr<devserver::DevServer> server;
};

TEST_F(RESTModuleServerTest, InvalidLoginFromTheServerLogsOut)
{
    engine::LogCapture capture;
    LoadData();
    VelkoCore::RESTGet<MTTestServerData> request("v2/mt", {{std::string("test_group_id"), std::string("1")}});
    // Steps frames until the request has finished. The two extra frames that follow let the queued
    // logout and popup run on the main thread.
    ASSERT_TRUE(StepUntil([&] { return !request.Wait(); }));
    engine.StepFrames(2);
    ASSERT_FALSE(fake.calls.empty());
    EXPECT_EQ(fake.calls.front(), "UIManager.Logout");
    EXPECT_FALSE(Save().DataLoaded());
    std::vector<std::string> popups;
    for (const auto& popup : ModalPopupMenu::PopupQueueDatas()) popups.push_back(popup.Title.value_or(""));
    // Exactly one popup is expected, so the logout neither replaces the error notice nor doubles
    // it.
    EXPECT_THAT(popups, ::testing::ElementsAre("Error"));
}

}  // namespace
}  // namespace Valdrenn::testing
