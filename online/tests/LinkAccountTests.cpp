// The account-linking popup against the dev server: rows and toggles from
// the signed-in account, each provider's link, the server's refusals, and
// toggles put back after a provider sign-in that links nothing.
#include "online/ui/LinkAccountPopupMenu.h"

#include "app/PopupNotices.h"
#include "app/modules/AppleLoginVelkoGameModule.h"
#include "framework/RESTPost.h"
#include "online/VelkoLoginHelper.h"
#include "online/records/OnlineAnswers.h"
#include "online/tests/OnlineServerFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Controls.h"
#include "platform/services/AppleAuthentication.h"
#include "platform/services/DevProviderCredentials.h"
#include "platform/services/DeviceFacts.h"
#include "platform/services/SignInProviders.h"
#include "webapi/Dto/User.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::services::FacebookSdk;
using engine::services::GameServicesSignIn;
using engine::services::ProviderOutcome;
using engine::services::ProviderScript;
using User = HalvaneWebAPIShared::Dto::User;

// Runs the account-linking popup against a dev server with scripted sign-in providers, and checks
// the toggles, the requests, the user record in memory and the stored row. A test shows the popup,
// scripts the provider's answer where one is involved, and then switches a toggle on. The provider
// answers when its Update is pumped; a usable sign-in leads to a link request, whose effect the
// test waits for. The toggle ends locked on when the account is linked and is freed when nothing
// was linked. The popup and the tests share one user object, so a link shows up in its fields.
ProviderScript Script(ProviderOutcome outcome, std::string subject = "player-1", std::string error = "refused")
{
    ProviderScript script;
    script.outcome = outcome;
    script.subject = std::move(subject);
    script.error = std::move(error);
    return script;
}

class Notices final : public IPopupNotices {
public:
    void ShowOk(std::optional<std::string> title, std::optional<std::string> text, std::optional<std::string>,
                Action ok) override
    {
        // Title and text are joined into one string, so the expected notices below begin with
        // "Error: ".
        shown.push_back(title.value_or("") + ": " + text.value_or(""));
        // Presses OK at once, so no notice stays open between the steps of a test.
        if (ok) ok();
    }
    std::vector<std::string> shown;
};

class LinkAccount : public OnlineServerFixture {
protected:
    void SetUp() override
    {
        OnlineServerFixture::SetUp();
        // Scripts and sign-in state of the providers are static and would carry over from an
        // earlier test.
        GameServicesSignIn::Reset();
        FacebookSdk::Reset();
        // A fixed id, because the guest link sends the device's id as its data and the tests
        // compare it as text.
        engine::services::DeviceFacts::SetDeviceUniqueIdentifier("device-1");
        user = std::make_shared<User>();
        user->id = static_cast<std::int32_t>(kAccountId);
        // The same object, not a copy: tests set fields on `user` before Show and read there what
        // a link has written.
        VelkoLoginHelper::SignedInUser() = user;
        screen = engine::Object::Instantiate(LinkAccountPopupMenuTemplate())->GetComponent<LinkAccountPopupMenu>();
        // A fatal failure in SetUp keeps the test body from running with a null popup.
        ASSERT_NE(screen, nullptr);
        screen->AddressablesAwake();
    }
    void TearDown() override
    {
        VelkoLoginHelper::SignedInUser().reset();
        engine::services::DeviceFacts::Reset();
        OnlineServerFixture::TearDown();
    }
    // On and not interactable is also how a toggle looks while an answer is pending. After a link,
    // tests therefore wait for the user's field first and check this afterwards.
    static bool Locked(const engine::Ref<engine::ui::Toggle>& t) { return t->isOn() && !t->interactable(); }
    // Off and interactable: not linked, and ready for another try. A toggle just switched on does
    // not pass, so waiting for this means waiting for the answer.
    static bool Free(const engine::Ref<engine::ui::Toggle>& t) { return !t->isOn() && t->interactable(); }
    // Switches the toggle on and waits until `answered` (the link answer's
    // effect) holds.
    void Link(const engine::Ref<engine::ui::Toggle>& toggle, const std::function<bool()>& answered,
              void (*pump)() = nullptr)
    {
        // Earlier links in the same test leave their requests in the log, so a new request shows
        // as a higher count, not as a non-empty list.
        const std::size_t before = RequestsTo(LinkAccountPopupMenu::Path).size();
        toggle->SetIsOn(true);
        // The guest link has no provider to wait for and passes no pump. For the others, the
        // request follows from the answer delivered here.
        if (pump) pump();
        ASSERT_TRUE(WaitFor([&] { return RequestsTo(LinkAccountPopupMenu::Path).size() > before; }));
        ASSERT_TRUE(WaitFor(answered));
    }
    std::string Field(const std::string& name)
    {
        const auto sent = RequestsTo(LinkAccountPopupMenu::Path);
        return sent.empty() ? "<none>" : sent.back().Param(name).value_or("<absent>");
    }
    std::string StoredColumn(const char* column)
    {
        // A column name cannot be a bound parameter, so it is put into the statement as text, and
        // callers pass literals. The account id is bound.
        const auto rows = Server().Db().Query(std::string("SELECT ") + column + " FROM \"user\" WHERE id = ?1", {kAccountId});
        return rows.empty() ? "" : devserver::AsText(rows.front()[0]);
    }

    Notices notices;
    VelkoCore::ScopedSeam<IPopupNotices> noticesInstalled{notices};
    std::shared_ptr<User> user;
    LinkAccountPopupMenu* screen = nullptr;
};

TEST_F(LinkAccount, RowsAndTogglesFollowTheAccount)
{
    // Not this device's id, which is "device-1". The toggle is locked all the same, because having
    // a guest id is what counts.
    user->guest_id = "device-0";
    user->google_id = "g-1";
    screen->Show();
    EXPECT_TRUE(Locked(screen->GuestToggle));
    EXPECT_TRUE(Locked(screen->GoogleToggle));
    EXPECT_TRUE(Free(screen->FacebookToggle));
    EXPECT_TRUE(Free(screen->AppleToggle));
    EXPECT_TRUE(screen->GuestTransform->activeSelf());
    EXPECT_TRUE(screen->GoogleTransform->activeSelf());
    EXPECT_TRUE(screen->FacebookTransform->activeSelf());
    // The row follows the device while the toggle follows the account: the Apple toggle is free
    // above although its row is hidden.
    EXPECT_FALSE(screen->AppleTransform->activeSelf()) << "an Android device";
    EXPECT_FALSE(screen->GameCenterTransform->activeSelf());
}

TEST_F(LinkAccount, EachProviderLinksItsVerifiedAccount)
{
    screen->Show();
    Link(screen->GuestToggle, [&] { return user->guest_id.has_value(); });
    EXPECT_EQ(Field("login_type"), "Guest");
    EXPECT_EQ(Field("data"), "device-1");
    EXPECT_EQ(Field("platform"), "android");
    EXPECT_EQ(Field("editor"), "False");
    EXPECT_EQ(user->guest_id, "device-1");
    EXPECT_TRUE(Locked(screen->GuestToggle));

    // Scripted before the toggle is switched on, since switching it on starts the sign-in that
    // uses the script.
    GameServicesSignIn::Script(Script(ProviderOutcome::Success, "g-77"));
    Link(screen->GoogleToggle, [&] { return user->google_id.has_value(); }, [] { GameServicesSignIn::Update(); });
    EXPECT_EQ(Field("login_type"), "Google");
    EXPECT_EQ(user->google_id, "g-77");
    EXPECT_TRUE(Locked(screen->GoogleToggle));

    FacebookSdk::Script(Script(ProviderOutcome::Success, "fb-9"));
    Link(screen->FacebookToggle, [&] { return user->fb_id.has_value(); }, [] { FacebookSdk::Update(); });
    EXPECT_EQ(Field("login_type"), "Facebook");
    EXPECT_EQ(Field("data"), "fb-9");
    EXPECT_EQ(user->fb_id, "fb-9");
    EXPECT_EQ(engine::PlayerPrefs::GetString("FBID"), "fb-9");

    // Read after all three links, which also shows that a later link leaves the earlier columns in
    // place.
    EXPECT_EQ(StoredColumn("guest_id"), "device-1");
    EXPECT_EQ(StoredColumn("google_id"), "g-77");
    EXPECT_EQ(StoredColumn("fb_id"), "fb-9");
    EXPECT_TRUE(failures.empty());
}

TEST_F(LinkAccount, ARefusedOrMalformedLinkFreesTheToggleAgain)
{
    // Another account holds the device's guest id already.
    Server().Db().Execute("INSERT INTO \"user\" (id, guest_id, role, created_at, updated_at) VALUES (99, 'device-1', 'Member', 'x', 'x')", {});
    screen->Show();
    // The server refuses because account 99 holds "device-1". The wait is for the toggle to come
    // free, as no field of the user will change.
    Link(screen->GuestToggle, [&] { return Free(screen->GuestToggle); });
    EXPECT_TRUE(Free(screen->GuestToggle));
    EXPECT_FALSE(user->guest_id);
    EXPECT_EQ(StoredColumn("guest_id"), "");

    // An account id alone is no Facebook credential.
    VelkoCore::RESTPost<LinkAccountResult> forged(LinkAccountPopupMenu::Path,
        {{std::string("login_type"), std::string("Facebook")}, {std::string("data"), std::string("fb-9")}}, {});
    // This request goes to the server without the popup, so the refusal seen here is the server's
    // own.
    ASSERT_TRUE(WaitFor([&] { return !forged.keepWaiting(); }));
    EXPECT_EQ(StoredColumn("fb_id"), "");

    // Replaces the real route with an answer that claims success but has a list where the account
    // id belongs. It must be handled like a refusal.
    Server().Route("POST", LinkAccountPopupMenu::Path, [](const devserver::Request&) {
        return devserver::Response::Json({{"AccountId", {1, 2}}, {"Succeed", true}});
    });
    Link(screen->GuestToggle, [&] { return Free(screen->GuestToggle); });
    EXPECT_TRUE(Free(screen->GuestToggle));
    EXPECT_FALSE(user->guest_id);
}

TEST_F(LinkAccount, AProviderSignInThatLinksNothingFreesTheToggle)
{
    screen->Show();
    struct Case {
        const char* what;
        engine::Ref<engine::ui::Toggle> toggle;
        // Run inside the loop, not up front: two cases script Facebook and two the game services,
        // and each needs its own answer in place when its toggle is switched on.
        void (*script)();
        const char* notice;
    };
    // A null notice means that the case makes no check on notices. The Game Center sign-in
    // succeeds and still ends with a free toggle and no request.
    const Case cases[] = {
        {"Facebook cancelled", screen->FacebookToggle,
         [] { FacebookSdk::Script(Script(ProviderOutcome::Cancel)); }, "Error: Facebook login cancelled by user."},
        {"Facebook failed", screen->FacebookToggle,
         [] { FacebookSdk::Script(Script(ProviderOutcome::Failure, "x", "boom")); },
         "Error: Failed to login with Facebook. Message: boom."},
        {"Google failed", screen->GoogleToggle,
         [] { GameServicesSignIn::Script(Script(ProviderOutcome::Failure)); }, nullptr},
        {"Game Center signed in", screen->GameCenterToggle,
         [] { GameServicesSignIn::Script(Script(ProviderOutcome::Success)); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notices.shown.clear();
        c.script();
        c.toggle->SetIsOn(true);
        EXPECT_FALSE(c.toggle->interactable()) << "locked while the provider answers";
        // Both providers are pumped for each case, so a case need not say which one answers.
        FacebookSdk::Update();
        GameServicesSignIn::Update();
        EXPECT_TRUE(Free(c.toggle));
        if (c.notice) {
            ASSERT_EQ(notices.shown.size(), 1u);
            EXPECT_EQ(notices.shown.front(), c.notice);
        }
    }
    EXPECT_TRUE(RequestsTo(LinkAccountPopupMenu::Path).empty());

    screen->Hide();
    // The same successful answer would lead to a link request if the popup were open.
    GameServicesSignIn::Script(Script(ProviderOutcome::Success));
    screen->GoogleToggle->SetIsOn(true);
    GameServicesSignIn::Update();
    EXPECT_TRUE(RequestsTo(LinkAccountPopupMenu::Path).empty()) << "a closed popup ignores the answer";
}

TEST_F(LinkAccount, AppleLinksItsIdentityTokenAndAnythingElseFreesTheToggle)
{
    using engine::services::AppleAuthenticationManager;
    AppleAuthenticationManager::ResetScripts();
    AppleLoginVelkoGameModule apple;
    // The module has to be registered and initialised before an Apple toggle is used, because its
    // Update delivers Apple's answer.
    apple.RegisterGameModule();
    apple.InitializeModule();
    // Starts before the first sign-in so that the token check at the end covers the log of the
    // whole flow.
    engine::LogCapture capture;
    screen->Show();
    // The last case is a sign-in that succeeds but brings no Apple ID credential, so there is no
    // identity token to link.
    const struct {
        const char* what;
        ProviderOutcome outcome;
        bool appleId;
    } refused[] = {
        {"cancelled", ProviderOutcome::Cancel, true},
        {"failed", ProviderOutcome::Failure, true},
        {"another kind of credential", ProviderOutcome::Success, false},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        engine::services::AppleSignInScript script;
        script.outcome = c.outcome;
        script.appleIdCredential = c.appleId;
        AppleAuthenticationManager::ScriptSignIn(script);
        screen->AppleToggle->SetIsOn(true);
        EXPECT_FALSE(screen->AppleToggle->interactable()) << "locked while Apple answers";
        apple.Update();
        EXPECT_TRUE(Free(screen->AppleToggle));
    }
    EXPECT_TRUE(RequestsTo(LinkAccountPopupMenu::Path).empty());

    // Sets the subject alone. The default outcome and credential kind serve as the successful
    // sign-in.
    engine::services::AppleSignInScript script;
    script.subject = "a-5";
    AppleAuthenticationManager::ScriptSignIn(script);
    // A lambda passed as a plain function pointer cannot capture `apple`, so the module is reached
    // through Active().
    Link(screen->AppleToggle, [&] { return user->apple_id.has_value(); }, [] { AppleLoginVelkoGameModule::Active()->Update(); });
    // Built from the same provider and subject as the script, so it equals the token that was
    // sent. The request carries the token, while the user record and the stored row hold the plain
    // "a-5".
    const std::string token = engine::services::DevProviderToken("apple", "a-5");
    EXPECT_EQ(Field("login_type"), "Apple");
    EXPECT_EQ(Field("data"), token);
    EXPECT_EQ(user->apple_id, "a-5");
    EXPECT_EQ(StoredColumn("apple_id"), "a-5");
    EXPECT_TRUE(Locked(screen->AppleToggle));
    EXPECT_EQ(engine::PlayerPrefs::GetString("AppleUserId"), "a-5");
    for (const engine::LogType type : {engine::LogType::Log, engine::LogType::Warning, engine::LogType::Error})
        EXPECT_FALSE(capture.Contains(type, token)) << "the identity token is never logged";
    // The scripts are static, so they are cleared for the tests that follow.
    AppleAuthenticationManager::ResetScripts();
}

}  // namespace
}  // namespace Valdrenn::testing
