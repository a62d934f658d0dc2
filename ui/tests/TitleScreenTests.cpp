// The title screen's sign-in buttons and its automatic sign-in by the login
// markers, with the sign-in provider stand-ins.
#include "ui/tests/MenuFixture.h"

#include "app/GameManager.h"
#include "app/modules/AppleLoginVelkoGameModule.h"
#include "battle/VelkoMapExporter.h"
#include "ui/menus/UserReportMenu.h"
#include "online/VelkoLoginHelper.h"
#include "online/ui/MainMenu.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/engine/ui/Controls.h"
#include "platform/services/AppleAuthentication.h"
#include "platform/services/DevProviderCredentials.h"
#include "platform/services/SignInProviders.h"
#include "ui/menus/ModalPopupMenu.h"
#include "webapi/Dto/User.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using engine::PlayerPrefs;
using engine::services::AppleAuthenticationManager;
using engine::services::AppleCredentialState;
using engine::services::FacebookSdk;
using engine::services::GameServicesSignIn;
using engine::services::ProviderOutcome;

class TitleScreen : public MenuFixture {
protected:
    void SetUp() override
    {
        // The Apple sign-in module runs before the screens come up, on a
        // platform with Sign in with Apple.
        AppleAuthenticationManager::ResetScripts();
        // Support is switched on before the module is created and initialised, so the module
        // starts on a platform that offers the sign-in.
        AppleAuthenticationManager::SetPlatformSupported(true);
        apple = std::make_unique<AppleLoginVelkoGameModule>();
        apple->RegisterGameModule();
        apple->InitializeModule();
        MenuFixture::SetUp();
        // These resets come after the base set-up, so the attempt counts that the tests compare
        // start from zero however the screens came up.
        GameServicesSignIn::Reset();
        FacebookSdk::Reset();
        VelkoLoginHelper::ClearCache();
        // The lambda holds this fixture's address, so it must not stay installed longer than the
        // fixture lives; TearDown clears it first.
        MainMenu::SignInSequence = [this](LoginType type, const std::optional<std::string>& token,
                                       const MainMenu::SignInExtras& extras, std::function<void()> fail) {
            // The fail callback is kept rather than run. A test plays the server's refusal by
            // calling started[i].fail() when it wants to.
            started.push_back({type, token, extras, std::move(fail)});
        };
    }
    void TearDown() override
    {
        // Cleared before the base tears the menus down, so nothing that still runs there can push
        // into this fixture.
        MainMenu::SignInSequence = nullptr;
        VelkoLoginHelper::ClearCache();
        GameServicesSignIn::Reset();
        FacebookSdk::Reset();
        MenuFixture::TearDown();
        // The module goes after the menus, the reverse of SetUp, where it was made before them.
        apple.reset();
        AppleAuthenticationManager::ResetScripts();
    }
    // The Apple service answers, then the main dispatch queue runs.
    void PumpApple()
    {
        // One call carries one Apple answer through to the menu. A quick sign-in takes one pump,
        // for the credential state; a refused state followed by Apple's prompt takes two.
        apple->Update();
        engine.StepFrames(1);
    }

    // One recorded call of the sign-in hook. An empty token marks a sign-in that relies on a
    // remembered account instead of a fresh identity token.
    struct Started {
        LoginType type;
        std::optional<std::string> token;
        MainMenu::SignInExtras extras;
        std::function<void()> fail;
    };
    // Held by pointer because its life has to begin before the base set-up and end after the base
    // teardown.
    std::unique_ptr<AppleLoginVelkoGameModule> apple;
    // Grows with each sign-in that a test starts, in order; a test that loops over cases clears it
    // per row when it wants to count a single row.
    std::vector<Started> started;

    // A null reference counts as not shown, so a button that is absent and a button that is
    // switched off give the same answer. Only the button's own active flag is read.
    static bool Shown(const engine::Ref<engine::ui::Button>& button) { return button && button->gameObject()->activeSelf(); }
};

TEST_F(TitleScreen, TheGuestButtonIsOfferedOnlyWhileNoProviderMarkerIsStored)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    // One provider marker is enough to withdraw the guest button: the row with LoginApple and
    // LoginGuest expects it hidden, while LoginGuest alone leaves it on offer. The last row passes
    // active as false, which hides the Google, Facebook and guest buttons even though no marker is
    // stored.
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
        // These two stay hidden in each row, also with active true, although the fixture reports
        // Sign in with Apple as supported.
        EXPECT_FALSE(Shown(title->GameCenterLoginButton)) << label;
        EXPECT_FALSE(Shown(title->AppleLoginButton)) << label;
    }
}

TEST_F(TitleScreen, TheMarkersStartTheirProvidersFlowsWhenTheScreenComesUp)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    // Two markers are stored together to show that one flow does not keep the other from starting:
    // one game services attempt and one Facebook attempt are expected from a single start.
    PlayerPrefs::SetInt("Login", 1);
    PlayerPrefs::SetInt("LoginFacebook", 1);
    // Called by hand because the markers were stored after the menu was fetched, and the automatic
    // sign-in looks at them in this step.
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
    // The baseline without markers: no flow in progress, no attempt counted and the guest button
    // on offer.
    EXPECT_FALSE(title->AutoLoginInProgress);
    EXPECT_EQ(GameServicesSignIn::Attempts(), 0);
    EXPECT_TRUE(Shown(title->GuestLoginButton));

    title->Show();
    engine::services::ProviderScript refused;
    refused.outcome = ProviderOutcome::Failure;
    // The refusal is scripted before the click, but it reaches the menu only when Update runs
    // below. That gap lets the test see the buttons hidden first and back afterwards.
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
    // As with game services, the scripted answer waits for FacebookSdk::Update, so the buttons can
    // be checked while the flow is still open.
    FacebookSdk::Script(cancelled);
    title->FacebookLoginButton->onClick.Invoke();
    EXPECT_FALSE(Shown(title->GoogleLoginButton));
    FacebookSdk::Update();
    // The popup is given frames to open before Current is read.
    engine.StepFrames(2);
    ModalPopupMenu* popup = ModalPopupMenu::Current();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Title(), "Error");
    EXPECT_EQ(popup->Description(), "Facebook login cancelled by user.");
    EXPECT_FALSE(Shown(title->GoogleLoginButton)) << "the buttons wait for the popup's Ok";
    // Confirming is what brings the buttons back, not the cancellation itself: they are still
    // hidden on the line before and shown on the line after.
    ASSERT_TRUE(popup->PressConfirm());
    EXPECT_TRUE(Shown(title->GoogleLoginButton));
    // With no id stored, the next Facebook sign-in asks Facebook again instead of using a
    // remembered account.
    EXPECT_FALSE(PlayerPrefs::HasKey(MainMenu::FacebookUserIdKey));
}

using Extras = MainMenu::SignInExtras;

TEST_F(TitleScreen, TheContentUpdatePanelCountsBytesOrElseBundles)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    // Reads the label afresh at each call. The fallback text makes a missing label fail the
    // comparison instead of dereferencing null.
    const auto text = [title] { return title->GameUpdateText ? title->GameUpdateText->text() : std::string("<none>"); };
    engine::ResourceLocation maps, music;
    maps.PrimaryKey = "maps";
    music.PrimaryKey = "music";
    constexpr std::int64_t MB = 1024 * 1024;
    // The sizes add up to 4 MB, 3 for maps and 1 for music. While a bundle is loading, progress is
    // weighed by these bytes and not by the number of bundles.
    title->InitializeAddressableDownload({maps, music}, {{"maps", 3 * MB}, {"music", MB}});
    EXPECT_TRUE(title->GameUpdatePanelRectTransform->activeSelf());
    EXPECT_EQ(text(), "Fetching download list...");
    title->StartAddressableDownload(std::string("maps"));
    // The bracket counts finished bundles out of the total, so it stays at 0 of 2 while the first
    // one is still loading.
    EXPECT_EQ(text(), "[0/2] Downloading maps (0.00%)...\nRemaining download size: 4.00 MB");
    title->UpdateAddressableDownload(std::string("maps"), 0.5f);
    // Half of maps is 1.5 MB. Out of 4 MB that is 37.50%, and 2.50 MB remain.
    EXPECT_EQ(text(), "[0/2] Downloading maps (37.50%)...\nRemaining download size: 2.50 MB");
    title->CompleteAddressableDownload(std::string("maps"));
    // Completing a bundle switches the line to the share of finished bundles: 1 of 2 gives 50.00%,
    // although 3 of the 4 MB are in. The remaining-size line is dropped at the same time.
    EXPECT_EQ(text(), "[1/2] Downloading maps (50.00%)...");
    // Passes the location object itself where the other calls pass its key as a string; the label
    // has to stay exactly as it was.
    title->StartAddressableDownload(maps);  // not a text key: ignored
    EXPECT_EQ(text(), "[1/2] Downloading maps (50.00%)...");
    title->StartAddressableDownload(std::string("music"));
    title->CompleteAddressableDownload(std::string("music"));
    EXPECT_EQ(text(), "[2/2] Downloading music (100.00%)...");
    title->EndDownload();
    EXPECT_FALSE(title->GameUpdatePanelRectTransform->activeSelf());

    // Sizes unknown: the share of finished bundles, and no remaining line.
    title->InitializeAddressableDownload({maps, music}, {});
    // The second initialisation also restarts the count: after 2 of 2 above, one finished bundle
    // reads 1 of 2 again.
    title->StartAddressableDownload(std::string("maps"));
    title->CompleteAddressableDownload(std::string("maps"));
    title->StartAddressableDownload(std::string("music"));
    EXPECT_EQ(text(), "[1/2] Downloading music (50.00%)...");
}

TEST_F(TitleScreen, AJournalThatCannotBeReadLogsThePlayerOutBeforeAnyTableLoads)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    // The clock is started so that its stopping can serve as the sign of a logout; without this
    // the check below would hold even if nobody had been logged out.
    StartLoginClock();
    // No signed-in user id: reading the pending-change journal throws.
    game->StartCoroutine(VelkoLoginHelper::LoadDataLoop());
    engine.StepFrames(3);
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "The pending-change journal could not be read; logging out."));
    EXPECT_FALSE(LoginClockRunning()) << "the game manager logged the player out";
    // The failed load must also clear the running state, not just leave the loop.
    EXPECT_FALSE(VelkoLoginHelper::SignInRunning());
    // The missing success line shows that the loop ended at the journal and did not carry on to
    // report loaded data.
    EXPECT_FALSE(logs.Contains(engine::LogType::Log, "[LoadDataLoop] The player's data is loaded."));
}

TEST_F(TitleScreen, TheTitleSceneComesOnceUnderItsRootAndGoesQuietWhenTheScreenCloses)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->MainMenuRoot);
    int built = 0;
    // Registers a small scene under a test key. Its builder counts how often it runs, puts the
    // exporter on the root, where the menu finds it, and adds a child whose component the menu has
    // to keep from acting.
    engine::AssetCatalog::RegisterTemplate("title-scene-test", "TitleSceneTest",
        engine::Prefab("TitleSceneTest", [&built](engine::GameObject& root) {
            ++built;
            root.AddComponent<VelkoMapExporter>();
            engine::GameObject::Create("Banner", root.transform())->AddComponent<UnparentOnStart>();
        }));
    // Hidden before the reference is replaced, so that the next Show is the one that loads the
    // test scene.
    title->Hide();
    title->MainMenuVisualAssetReference = std::make_shared<engine::AssetReferenceGameObject>("title-scene-test");
    title->Show();
    // The scene does not have to be there as soon as Show returns; the frames give the load time
    // to finish.
    engine.StepFrames(5);
    EXPECT_TRUE(title->MainMenuRoot->activeSelf());
    ASSERT_TRUE(title->MainMenuVisualExporter);
    engine::GameObject* scene = title->MainMenuVisualExporter->gameObject();
    EXPECT_EQ(scene->transform()->parent(), title->MainMenuRoot->transform());
    // The true argument matters: the child is expected to be switched off, and a search of active
    // objects alone would miss it.
    auto* banner = scene->GetComponentInChildren<UnparentOnStart>(true);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->gameObject()->activeSelf()) << "the un-parenting object is switched off while open";

    title->Hide();
    engine.StepFrames(2);
    EXPECT_FALSE(title->MainMenuRoot->activeSelf());
    // Closing removes the child but keeps the scene: the same scene pointer is still searched here
    // and compared again after the next Show.
    EXPECT_EQ(scene->GetComponentInChildren<UnparentOnStart>(true), nullptr) << "and destroyed once closed";
    title->Show();
    engine.StepFrames(5);
    // Taken after the reopening as a baseline. The last check is then that one more close and open
    // leaves the count where it is.
    const int instantiated = built;
    EXPECT_EQ(title->MainMenuVisualExporter->gameObject(), scene) << "one title scene";
    // Hide and Show follow each other with no frame between them, so a close that is still being
    // worked off must not lead to a second scene.
    title->Hide();
    title->Show();
    engine.StepFrames(5);
    EXPECT_EQ(built, instantiated);
}

TEST_F(TitleScreen, TheLogoShowsTheGameManagersPictureOnlyWhenOneIsSet)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->LogoImage);
    EXPECT_FALSE(title->LogoImage->gameObject()->activeSelf()) << "no logo picture: no logo";
    EXPECT_EQ(title->LogoImage->sprite(), nullptr);

    // The sprite is owned here and the game manager gets only a reference to it, so that reference
    // is emptied at the end of the test, before the sprite is destroyed.
    const std::unique_ptr<engine::Sprite> logo = engine::Asset::Create<engine::Sprite>("Logo");
    game->LogoSprite = engine::Ref<engine::Sprite>(logo.get());
    // The existing screen settled its logo while no picture was set. A copy whose
    // AddressablesAwake is run by hand takes the decision again, now with the picture in place.
    engine::GameObject* copy = engine::Object::Instantiate(*title->gameObject());
    MainMenu* second = copy->GetComponent<MainMenu>();
    ASSERT_NE(second, nullptr);
    second->AddressablesAwake();
    ASSERT_TRUE(second->LogoImage);
    EXPECT_EQ(second->LogoImage->sprite(), logo.get());
    EXPECT_TRUE(second->LogoImage->gameObject()->activeSelf());
    // The copy is destroyed at once, while the sprite that its image points to still exists.
    engine::Object::DestroyImmediate(copy);
    game->LogoSprite = {};
}

TEST_F(TitleScreen, ALogoutForgetsTheMarkersAndTheSignedInRecord)
{
    ui->GetMenu<MainMenu>();
    // SignedInUser hands out the stored pointer itself, so assigning through it installs the
    // record that the logout then has to drop as a whole.
    VelkoLoginHelper::SignedInUser() = std::make_shared<VelkoLoginHelper::User>();
    VelkoLoginHelper::SignedInUser()->ReceiptCount = 4;
    PlayerPrefs::SetInt("LoginGuest", 1);
    ui->Logout();
    EXPECT_FALSE(VelkoLoginHelper::SignedInUser()) << "the next account never sees this one's receipts or links";
    EXPECT_FALSE(PlayerPrefs::HasKey("LoginGuest"));
}

TEST_F(TitleScreen, TheAppleQuickSignInNeedsTheRememberedAccountToBeAuthorised)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    const std::string token = engine::services::DevProviderToken("apple", "apple-player-1");
    // What a sign-in through Apple's prompt is expected to send: the account, its email and the
    // granted scopes. The quick sign-in sends just the remembered id and a quick flag, without a
    // token.
    const Extras prompted{{"apple_user", "apple-player-1"}, {"apple_email", "player@privaterelay.example"},
        {"apple_scopes", "email"}};
    // Only an authorised state leads to the quick sign-in; three other states and a failed query
    // all fall back to the prompt. The token column also tells the two paths apart: empty means
    // quick.
    const struct {
        const char* what;
        std::optional<AppleCredentialState> state;  // none: the query fails
        std::optional<std::string> token;
        Extras extras;
    } cases[] = {
        {"authorised: quick", AppleCredentialState::Authorized, std::nullopt,
            {{"apple_user", "a-7"}, {"apple_user_quick", "true"}}},
        {"revoked: prompt", AppleCredentialState::Revoked, token, prompted},
        {"not found: prompt", AppleCredentialState::NotFound, token, prompted},
        {"transferred: prompt", AppleCredentialState::Transferred, token, prompted},
        {"query failed: prompt", std::nullopt, token, prompted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        started.clear();
        // Stored again for each row, because a prompt row replaces the remembered id with
        // apple-player-1.
        PlayerPrefs::SetString(MainMenu::AppleUserIdKey, "a-7");
        // Set in each row: an empty optional lets the query answer with a state, a default
        // AppleError makes it fail. The state is scripted for the remembered id a-7.
        AppleAuthenticationManager::ScriptCredentialStateError(
            c.state ? std::nullopt : std::optional<engine::services::AppleError>(engine::services::AppleError{}));
        if (c.state) AppleAuthenticationManager::ScriptCredentialState("a-7", *c.state);
        title->LoginApple();
        EXPECT_FALSE(Shown(title->GoogleLoginButton));
        PumpApple();  // the credential state
        PumpApple();  // the prompt, when asked
        // For the authorised row the second pump has nothing to deliver, so a count of one also
        // shows that no prompt followed the quick sign-in.
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].type, LoginType::Apple);
        EXPECT_EQ(started[0].token, c.token);
        EXPECT_EQ(started[0].extras, c.extras);
        // After a prompt the new account is the remembered one; after a quick sign-in the old id
        // stays.
        EXPECT_EQ(PlayerPrefs::GetString(MainMenu::AppleUserIdKey), c.token ? "apple-player-1" : "a-7");
    }
    // Checked after the loop, so it covers the log lines of all the rows, four of which carried
    // the token.
    EXPECT_FALSE(logs.Contains(engine::LogType::Log, token)) << "the identity token is never logged";
}

TEST_F(TitleScreen, ARefusedAppleQuickSignInForgetsTheAccountAndAsksApple)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    PlayerPrefs::SetString(MainMenu::AppleUserIdKey, "a-7");
    AppleAuthenticationManager::ScriptCredentialState("a-7", AppleCredentialState::Authorized);
    title->TryLoginUsingMethod(LoginType::Apple);
    PumpApple();
    ASSERT_EQ(started.size(), 1u);
    // The refusal is played by hand. The remembered id has to be gone as soon as the callback
    // returns, before another pump.
    started[0].fail();  // the server refused the quick sign-in
    EXPECT_FALSE(PlayerPrefs::HasKey(MainMenu::AppleUserIdKey));
    // One pump is enough here: with the id forgotten there is no credential state to ask for, and
    // the prompt comes straight away.
    PumpApple();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(started[1].token.has_value()) << "the prompt's sign-in carries the identity token";
    // The quick sign-in does not count as an attempt; only the prompt does.
    EXPECT_EQ(AppleAuthenticationManager::SignInAttempts(), 1);
}

TEST_F(TitleScreen, AnAppleErrorOrAnotherCredentialBringsTheButtonsBack)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    // The third row succeeds as far as Apple is concerned but brings a credential that is not an
    // Apple ID, so it has to end like a failure. Its null warning means that no log line is
    // checked for it.
    const struct {
        const char* what;
        ProviderOutcome outcome;
        bool appleId;
        const char* warning;
    } cases[] = {
        {"cancelled", ProviderOutcome::Cancel, true, "Sign in with Apple failed The user canceled the sign-in."},
        {"failed", ProviderOutcome::Failure, true, "Code: 1000"},
        {"a password credential", ProviderOutcome::Success, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::services::AppleSignInScript script;
        script.outcome = c.outcome;
        script.appleIdCredential = c.appleId;
        // Holds the answer back for one update: the first pump finds the buttons still hidden, the
        // second delivers the answer and brings them back.
        script.delayUpdates = 1;
        AppleAuthenticationManager::ScriptSignIn(script);
        title->LoginApple();
        PumpApple();
        EXPECT_FALSE(Shown(title->GoogleLoginButton)) << "the buttons wait for Apple's answer";
        PumpApple();
        EXPECT_TRUE(Shown(title->GoogleLoginButton));
        if (c.warning) {
            EXPECT_TRUE(logs.Contains(engine::LogType::Warning, c.warning));
        }
        EXPECT_FALSE(PlayerPrefs::HasKey(MainMenu::AppleUserIdKey));
    }
    // The list is not cleared between rows, so this covers all three: none of them reached the
    // sign-in.
    EXPECT_TRUE(started.empty());
}

TEST_F(TitleScreen, RevokedAppleCredentialsForgetTheAccountAndShowTheButtons)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(logs.Contains(engine::LogType::Log, "InitAppleLogin: IsCurrentPlatformSupported is supported!"));
    PlayerPrefs::SetString(MainMenu::AppleUserIdKey, "a-7");
    // The buttons are hidden first, so that seeing them again can only come from the revocation.
    title->ShowLoginButton(false);
    // The notice is raised on the module's own manager, and only the module's Update follows, with
    // no engine frame.
    apple->AppleAuthenticationManager->RaiseCredentialsRevoked("revoked");
    apple->Update();
    EXPECT_TRUE(Shown(title->GoogleLoginButton));
    EXPECT_FALSE(PlayerPrefs::HasKey(MainMenu::AppleUserIdKey));
}

TEST_F(TitleScreen, FacebookSendsItsTokenOnlyWhenNoAccountIsRemembered)
{
    MainMenu* title = ui->GetMenu<MainMenu>();
    ASSERT_NE(title, nullptr);
    engine::services::ProviderScript script;
    script.subject = "fb-3";
    FacebookSdk::Script(script);
    title->LoginFacebook();
    FacebookSdk::Update();
    ASSERT_EQ(started.size(), 1u);
    std::vector<std::string> keys;
    // Only the names are compared, together with their order, which the extras keep.
    for (const auto& [key, value] : started[0].extras) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"fb_user_id", "fb_token", "fb_graph_domain", "fb_permissions"}));
    EXPECT_EQ(PlayerPrefs::GetString(MainMenu::FacebookUserIdKey), "fb-3");

    title->LoginFacebook();
    // The second sign-in is recorded without a FacebookSdk::Update in between: a remembered
    // account goes to the server directly, with no token and the login_only entry.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].extras, (Extras{{"fb_user_id", "fb-3"}, {"login_only", "1"}}));
    EXPECT_FALSE(started[1].token);
    started[1].fail();  // the remembered account no longer signs in
    EXPECT_FALSE(PlayerPrefs::HasKey(MainMenu::FacebookUserIdKey));
    // The first sign-in made one attempt, the remembered one made none, and the refusal makes the
    // second.
    EXPECT_EQ(FacebookSdk::Attempts(), 2) << "Facebook is asked again";
}

}  // namespace
}  // namespace Valdrenn::testing
