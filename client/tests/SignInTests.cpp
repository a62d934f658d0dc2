// The client's sign-in through "login_platform" against the in-process dev
// server: the guest account of the device, one sign-in at a time, no token in
// the log, the login form per provider, the answers that count as none, and
// the title screen's sign-in sequence.
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "client/ClientRun.h"
#include "devserver/Database.h"
#include "devserver/routes/LoginRoutes.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/VelkoEngineManager.h"
#include "online/VelkoLoginHelper.h"
#include "online/ui/MainMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/ui/Controls.h"
#include "platform/services/AppleAuthentication.h"
#include "platform/services/DevProviderCredentials.h"
#include "platform/services/DeviceFacts.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "ui/menus/UIManager.h"
#include "webapi/Dto/User.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using HalvaneWebAPIShared::Dto::User;
using Form = VelkoLoginHelper::Form;

// Fixture for whole-client sign-ins. Each test gets its own dev server and user folder, and the
// runs within one test share both, so a second Run() meets the marker, device id and accounts the
// first one left.
class SignInTest : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        // Tables another test loaded would be kept, and nothing asked for.
        PlayerSaveData::DestroyInstance();
        // The patch routes are built on Server(), so the base SetUp has to come first.
        patch = std::make_unique<devserver::PatchRoutes>(Server());
    }
    void TearDown() override
    {
        // The client and the Apple test point the process-wide preferences at this fixture's user
        // folder. Swapping in an in-memory store keeps a later test from reading this one's
        // sign-in markers.
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        // Released before the base TearDown, since the routes were built on its server.
        patch.reset();
        DevServerFixture::TearDown();
    }

    // Runs the client from start to end against the fixture's server, with a limit of 100000
    // frames. The routine passed as afterLoad may hold references to the test's locals, because
    // the client has finished with it when RunClient returns.
    ClientResult Run(std::function<engine::Routine()> afterLoad = {})
    {
        ClientOptions options;
        options.frames = 100000;
        options.userDir = userDir.path().string();
        options.server = &Server();
        options.afterLoad = std::move(afterLoad);
        return RunClient(options);
    }

    engine::TemporaryFolder userDir;
    std::unique_ptr<devserver::PatchRoutes> patch;
};

TEST_F(SignInTest, TheClientSignsInAsTheDevicesGuestOnceAndNeverLogsItsSecrets)
{
    // A second sign-in started while the first runs is ignored and logged.
    int starts = 0;
    // The sign-in raises this event with false when it hides the buttons, which is the moment a
    // first sign-in is under way. Only that first false starts the rival: it moves starts from 0
    // to 1, a further false finds 1 and returns, and a true returns before the count is touched.
    // Without the count, a rival that hid the buttons itself would start another one.
    engine::EventToken token = VelkoLoginHelper::UpdateLoginButton().AddListener([&starts](bool show) {
        if (show || starts++ > 0)
            return;
        // Shared, because the coroutine goes on after this listener has returned and still needs a
        // place for its answer. The test never looks at it.
        auto ignored = std::make_shared<std::optional<User>>();
        VelkoCore::VelkoEngineManager::Instance()->StartCoroutine(VelkoLoginHelper::PostLoginPlatform(
            LoginType::Guest, std::nullopt, std::nullopt, "another-device", {}, nullptr, ignored));
    });
    // Opened before the run, so the search for secrets further down covers the start of the client
    // too.
    engine::LogCapture capture;
    const ClientResult result = Run();
    // The listener holds a reference to the local starts and the event outlives this test, so it
    // must be taken off before the test ends.
    VelkoLoginHelper::UpdateLoginButton().RemoveListener(token);
    EXPECT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_TRUE(result.report.signedIn) << result.SummaryLine();
    EXPECT_NE(result.SummaryLine().find("in-process dev server, guest sign-in"), std::string::npos) << result.SummaryLine();
    EXPECT_EQ(Server().RequestCount("login_platform"), 1) << "the second start sent nothing";
    EXPECT_TRUE(capture.Contains(engine::LogType::Warning, "A sign-in is already running"));
    EXPECT_FALSE(VelkoLoginHelper::SignInRunning());

    // The account is the guest account of the device id kept in the user folder.
    const std::string udid = engine::services::DeviceFacts::ReadOrCreateDeviceId(userDir.path());
    // Had the run kept no id in the folder, the call above would have made a new one and the
    // lookup would not lead to the account that signed in.
    EXPECT_EQ(devserver::routes::GuestAccountOf(Server(), udid), result.report.userId);
    // Reads the marker from the folder through a store of its own, not through the client's
    // PlayerPrefs.
    engine::KeyValueStore store(userDir.path());
    EXPECT_EQ(store.GetInt("LoginGuest"), 1) << "the guest marker";

    // The bearer token and session of the run appear in no log line.
    std::string bearer, session;
    // The secrets are taken from the requests the client really sent; a later request overwrites
    // an earlier one, so the last values are the ones searched for.
    for (const devserver::Request& request : Server().Requests()) {
        // For "Bearer abc" the space is at 6, so the text from 7 on, "abc", is kept. Without a
        // space, npos + 1 wraps to 0 and the whole header is kept.
        if (const auto header = request.Header("Authorization"))
            bearer = header->substr(header->find(' ') + 1);
        if (const auto ssid = request.Param("ssid"))
            session = *ssid;
    }
    // An empty string is found at position 0 of every line, so the search below would fail for the
    // wrong reason. On failure the message lists each request's path with its number of headers.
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
    // The server answers the login with an error envelope, so the request itself completes and it
    // is the answer that refuses the sign-in.
    Server().InjectFault("login_platform", devserver::Fault::Envelope(401, "Invalid login"));
    engine::LogCapture capture;
    const ClientResult result = Run();
    EXPECT_FALSE(result.report.signedIn);
    // The popup may be on screen or still queued when the run ends, so both counts are added.
    EXPECT_GE(result.report.popupsShown + result.report.popupsWaiting, 1) << "the request's failure popup";
    EXPECT_FALSE(capture.Contains(engine::LogType::Log, "Guest rejected"))
        << "the provider's fail action waits for the popup's Ok, which nobody pressed";
    EXPECT_NE(result.SummaryLine().find("in-process dev server, not signed in"), std::string::npos) << result.SummaryLine();
    engine::KeyValueStore store(userDir.path());
    EXPECT_FALSE(store.HasKey("LoginGuest")) << "no marker without a session";
}

// Needs neither server nor client: the form depends only on the arguments and on DeviceFacts,
// whose version is process-wide and therefore set again at the end.
TEST(LoginForm, EachProviderSendsItsFieldsInOrder)
{
    engine::services::DeviceFacts::ApplicationVersion = "1.45";
    // Each case lists only what follows the seven fields common to all providers. An absent name
    // or token leaves its field out altogether, and the extras come last in the order given.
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
        // A field without a key shows up as "?" in the comparison instead of being skipped.
        for (const auto& [key, value] : form)
            keys.push_back(key.value_or("?"));
        // For "google" this makes nine keys: the seven here, then token and displayName, in that
        // order although the name is passed before the token.
        std::vector<std::string> expected{"udid", "version", "platform", "login_type", "installerName", "installerMode", "identifier"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(keys, expected) << c.name;
        // Positions 0, 1 and 3 are udid, version and login_type in the order checked above.
        EXPECT_EQ(form[0].second, "udid-1");
        EXPECT_EQ(form[1].second, "145") << "the two-part version joined as digits, as the server compares it";
        EXPECT_EQ(form[3].second, std::string(LoginTypeName(c.type))) << c.name;
    }
    // Only a two-part version is joined: "1.45" gave "145", while the three parts here give "0".
    engine::services::DeviceFacts::ApplicationVersion = "1.4.5";
    EXPECT_EQ(VelkoLoginHelper::BuildLoginForm(LoginType::Guest, {}, {}, "u", {})[1].second, "0");
    engine::services::DeviceFacts::ApplicationVersion = "1.0";

    // The provider numbering and markers.
    EXPECT_EQ(static_cast<int>(LoginType::Google), 0);
    // The numbers are pinned because inserting or reordering a provider would silently shift them.
    EXPECT_EQ(static_cast<int>(LoginType::Facebook), 5);
    // The editor's key is the bare "Login"; the other providers add their name to it, as in
    // "LoginGuest" and "LoginApple".
    EXPECT_EQ(LoginMarkerKey(LoginType::Editor), "Login");
    EXPECT_EQ(LoginMarkerKey(LoginType::GameCenter), "LoginGameCenter");
}

TEST(LoginAnswer, AnAnswerWithoutSessionTokenOrServerTimeCountsAsNone)
{
    // A complete answer that passes. Each case below spoils one field of a fresh copy, so a
    // failure points to exactly that field.
    User good;
    good.id = 3;
    good.session = "s";
    good.Token = "t";
    good.FetchedServerTime = engine::DateTime::Parse("2026-01-02T03:04:05Z");
    EXPECT_TRUE(VelkoLoginHelper::IsUsableAnswer(good));
    // Missing takes a different form per field: an unset session, an empty token, a
    // default-constructed time and an id of 0.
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

// The title screen's sign-in sequence in the running client: its progress
// in order, the hand-over (title closed, saving allowed, the hub started),
// the steps that end it early, and the automatic sign-in of a second run.

// The loading screen's progress lines ("[13%] Fetching user account"),
// as percentage and text, in order.
std::vector<std::string> Progress(const engine::LogCapture& capture)
{
    static const std::regex line(R"(^\[([0-9.]+)%\] (.*)$)");
    std::vector<std::string> steps;
    for (const engine::LogMessage& message : capture.messages()) {
        std::smatch match;
        // The whole line must match, so a log line that merely contains a percentage is not taken
        // for a step.
        if (std::regex_match(message.message, match, line)) {
            // Adding 0.5 before the cast rounds to the nearest whole number: 12.6 becomes 13.1 and
            // then "13". Repeated texts are kept, since their percentages tell them apart.
            steps.push_back(std::to_string(static_cast<int>(std::stof(match[1]) + 0.5f)) + " " + match[2].str());
        }
    }
    return steps;
}

// Apart from hubOpen, the starting values are the opposite of what the test expects, so an Observe
// that never ran cannot pass for a good hand-over.
struct HandOver {
    bool titleOpen = true;
    bool sliderActive = true;
    bool saveAllowed = false;
    bool dataLoaded = false;
    bool hubOpen = false;
    bool inBattle = false;
};

// Runs inside the client as its afterLoad routine and copies plain values out, because the screens
// and managers may be gone once Run() returns.
engine::Routine Observe(HandOver& seen)
{
    // The game starts one frame after the hand-over.
    co_yield nullptr;
    // With a second frame in between, the readings do not depend on whether this routine or the
    // start of play runs first in the frame after the hand-over.
    co_yield nullptr;
    UIManager* screens = UIManager::Instance();
    // A title screen that no longer exists counts as closed, and its slider as inactive.
    MainMenu* title = screens != nullptr ? screens->FindInstantiatedMenu<MainMenu>() : nullptr;
    seen.titleOpen = title != nullptr && title->IsOpen();
    seen.sliderActive = title != nullptr && title->LoadingSlider && title->LoadingSlider->gameObject()->activeSelf();
    seen.saveAllowed = PlayerSaveData::Instance().AllowSaveData();
    seen.dataLoaded = PlayerSaveData::Instance().DataLoaded();
    QuestSelectMenu* hub = screens != nullptr ? screens->FindInstantiatedMenu<QuestSelectMenu>() : nullptr;
    seen.hubOpen = hub != nullptr && hub->IsOpen();
    const LevelManager* levels = LevelManager::Instance();
    // Being in game is not enough; a map must be loaded as well.
    seen.inBattle = levels != nullptr && levels->IsInGame && levels->CurrentMap;
}

TEST_F(SignInTest, TheSequenceReportsEachStepInOrderAndHandsOverToTheStartOfPlay)
{
    engine::LogCapture capture;
    HandOver seen;
    int logins = 0;
    // Counts the login events of this run, to show that the sequence announces the user once.
    engine::EventSubscription login = VelkoLoginHelper::OnUserLogin().Subscribe([&logins] { ++logins; });
    const ClientResult result = Run([&seen] { return Observe(seen); });
    login.reset();
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_EQ(logins, 1);

    std::vector<std::string> steps = Progress(capture);
    const std::vector<std::string> expected{"0 Connecting to server...", "5 Fetching patch data...",
        "10 Reading data files...", "13 Fetching user account", "15 Loading Player Data", "20 Loading Player Data",
        "25 Loading Player Data", "30 Loading Player Data", "35 Loading Player Data", "40 Loading Player Data",
        "43 Loading Player Data", "46 Loading Player Data", "51 Loading Player Data", "52 Loading Player Data"};
    // Checked first because resize would pad a shorter list with empty strings. A longer one is
    // normal and is cut back to the fourteen steps of the sign-in.
    ASSERT_GE(steps.size(), expected.size());
    steps.resize(expected.size());
    EXPECT_EQ(steps, expected) << "the hub city's own loading follows";

    EXPECT_FALSE(seen.titleOpen) << "the title screen closes at the hand-over";
    EXPECT_FALSE(seen.sliderActive);
    EXPECT_TRUE(seen.saveAllowed) << "saving is allowed from the hand-over on";
    EXPECT_TRUE(seen.dataLoaded);
    // A new player's start of play goes straight into the first story
    // stage, without the hub.
    EXPECT_FALSE(seen.hubOpen);
    EXPECT_TRUE(seen.inBattle) << "the direct intro loaded the first story stage";
    EXPECT_EQ(Server().RequestCount("login_platform"), 1);
    EXPECT_EQ(Server().RequestCount("v2/game/patchInfoV2"), 1) << "one patch, inside the sequence";
    // Lower bounds, unlike the two exact counts above: the test only requires that friends and
    // squad were asked for.
    EXPECT_GE(Server().RequestCount("v2/user/friends"), 1);
    EXPECT_GE(Server().RequestCount("v2/user/squad"), 1);
}

TEST_F(SignInTest, AFailedPatchBringsTheButtonsBackWithoutPostingTheLogin)
{
    // The patch comes before the account in the sequence (5% against 13%), so a failure here must
    // end it before any login is posted.
    Server().InjectFault("v2/game/patchV2", devserver::Fault::Envelope(500, "Patch store offline"));
    engine::LogCapture capture;
    std::vector<bool> buttons;
    // Records every value in order, so a missing, repeated or swapped event changes the list.
    engine::EventSubscription shown = VelkoLoginHelper::UpdateLoginButton().Subscribe([&buttons](bool show) {
        buttons.push_back(show);
    });
    const ClientResult result = Run();
    shown.reset();
    EXPECT_FALSE(result.report.signedIn);
    EXPECT_EQ(result.report.failure, "sign-in");
    EXPECT_EQ(Server().RequestCount("login_platform"), 0);
    EXPECT_EQ(buttons, (std::vector<bool>{false, true})) << "hidden at the start, back at the failure";
    EXPECT_FALSE(capture.Contains(engine::LogType::Log, "Guest rejected")) << "the provider's fail action is not run";
    EXPECT_FALSE(VelkoLoginHelper::SignInRunning());
}

TEST_F(SignInTest, ASecondRunSignsInAutomaticallyByTheGuestMarker)
{
    // This run leaves the guest marker in the user folder that the next one reads.
    ASSERT_TRUE(Run().ok);
    // Opened after the first run, so the log checks concern the second alone, while the server's
    // request count covers both: one and one make 2.
    engine::LogCapture capture;
    const ClientResult second = Run();
    EXPECT_TRUE(second.ok) << second.SummaryLine();
    EXPECT_EQ(Server().RequestCount("login_platform"), 2) << "one sign-in a run";
    EXPECT_EQ(capture.Count(engine::LogType::Log, "[ProcessLoginPlatform] Signing in with Guest"), 1);
    EXPECT_FALSE(capture.Contains(engine::LogType::Warning, "A sign-in is already running"))
        << "the road waits for the title's automatic sign-in instead of starting a second";
}

TEST_F(SignInTest, AnAppleMarkerSignsInWithAppleAndTheNextRunTakesTheQuickRoad)
{
    using engine::services::AppleAuthenticationManager;
    // The scripts and counters are static and outlive a test, so they are cleared here and again
    // at the end.
    AppleAuthenticationManager::ResetScripts();
    engine::services::AppleSignInScript script;
    script.subject = "apple-e2e";
    script.delayUpdates = 3;  // Apple answers a few frames later
    AppleAuthenticationManager::ScriptSignIn(script);
    // The marker has to be written into the user folder before the client starts, since that is
    // where the run looks for the provider to sign in with.
    ASSERT_TRUE(engine::PlayerPrefs::Open(userDir.path()));
    engine::PlayerPrefs::SetInt("LoginApple", 1);
    engine::PlayerPrefs::Save();
    // Spans both runs, so the token check at the end covers the prompt as well as the quick
    // sign-in.
    engine::LogCapture capture;

    const ClientResult first = Run();
    ASSERT_TRUE(first.ok) << first.SummaryLine();
    EXPECT_EQ(Server().RequestCount("login_platform"), 1) << "the guest button is not pressed over Apple's sign-in";
    const auto account = [this] {
        const auto rows = Server().Db().Query("SELECT id, apple_id, guest_id FROM \"user\"", {});
        return rows;
    };
    auto rows = account();
    // Stops here if the count is wrong, since the next lines read the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(devserver::AsText(rows[0][1]), "apple-e2e");
    EXPECT_EQ(devserver::AsText(rows[0][2]), "") << "no guest account was made";
    EXPECT_EQ(AppleAuthenticationManager::SignInAttempts(), 1);

    // The remembered account is still authorised: the quick sign-in, no prompt.
    AppleAuthenticationManager::ScriptCredentialState("apple-e2e", engine::services::AppleCredentialState::Authorized);
    const ClientResult second = Run();
    ASSERT_TRUE(second.ok) << second.SummaryLine();
    // The quick sign-in, which has no prompt to supply an identity token, must still lead to the
    // same account.
    EXPECT_EQ(second.report.userId, first.report.userId);
    // Still 1 in total, so the second run showed no prompt; the one state query below took its
    // place.
    EXPECT_EQ(AppleAuthenticationManager::SignInAttempts(), 1);
    EXPECT_EQ(AppleAuthenticationManager::StateQueries(), 1);
    EXPECT_EQ(account().size(), 1u);
    const std::string token = engine::services::DevProviderToken("apple", "apple-e2e");
    // Contains looks at one log type at a time, so each of the three is searched.
    for (const engine::LogType type : {engine::LogType::Log, engine::LogType::Warning, engine::LogType::Error})
        EXPECT_FALSE(capture.Contains(type, token)) << "the identity token is never logged";
    AppleAuthenticationManager::ResetScripts();
}

} // namespace
} // namespace Valdrenn::testing
