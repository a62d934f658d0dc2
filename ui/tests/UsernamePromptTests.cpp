// The sign-in's user-name prompt against the dev server: the Username rule
// gates confirming, a failed post keeps the popup open with its text, and an
// answered name is stored on the server, in the record and in the game.
#include "ui/tests/LocalizationFixture.h"

#include "devserver/DevServer.h"
#include "online/ui/UsernamePrompt.h"
#include "platform/net/HttpClient.h"
#include "ui/menus/InputPopupMenu.h"
#include "webapi/Dto/User.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Valdrenn::testing {
namespace {

using namespace std::chrono_literals;

// Puts the session and token of a real guest login into the shared REST settings, so that the name
// post made by the prompt goes out as that user.
class UsernamePromptTest : public LocalizationFixture {
protected:
    // Signs in as a new guest through the server, as the client does.
    void SignInAsGuest()
    {
        engine::net::HttpClient http;
        auto info = engine::net::HttpRequestInfo::PostForm(server->BaseUrl() + "/login_platform",
            {{"udid", "prompt-device"}, {"login_type", "Guest"}});
        auto request = http.Send(std::move(info));
        // The wait is bounded, so a server that does not answer fails the test instead of hanging
        // it.
        ASSERT_TRUE(request->WaitFor(20s));
        const auto answer = nlohmann::json::parse(request->Body());
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.SetSession(answer["session"].get<std::string>());
        settings.SetToken(answer["token"].get<std::string>());
    }
};

TEST_F(UsernamePromptTest, ANameIsStoredOnlyOnceTheServerAnswersAndAFailureKeepsThePromptOpen)
{
    SignInAsGuest();
    auto user = std::make_shared<HalvaneWebAPIShared::Dto::User>();
    bool ended = false;
    // The lambda captures nothing and takes its data as parameters. Parameters are kept in the
    // coroutine's frame, whereas captures would vanish with the temporary lambda while the routine
    // is still suspended.
    game->StartCoroutine([](std::shared_ptr<HalvaneWebAPIShared::Dto::User> user, bool& ended) -> engine::Routine {
        engine::Routine prompt = UsernamePrompt::EnterYourUsernameCoroutine("", "Choose a name", "Your name", user);
        co_yield std::move(prompt);
        ended = true;
    }(user, ended));
    engine.StepFrames(1);
    auto* input = ui->FindInstantiatedMenu<InputPopupMenu>();
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->IsOpen());
    EXPECT_FALSE(input->HasCancelButton()) << "no way out without a name";

    engine::ui::InputField* field = input->Field();
    // The word guest is refused in lower and upper case alike. Mira has to be the last row,
    // because its text stays in the field and the digit typed below turns it into Mira7.
    struct Case {
        const char* text;
        bool confirmable;
    } cases[] = {{"ab", false}, {"guest", false}, {"GUEST", false}, {"Mira", true}};
    for (const Case& c : cases) {
        field->SetText(c.text);
        EXPECT_EQ(input->ConfirmInteractable(), c.confirmable) << c.text;
    }
    EXPECT_EQ(field->TypeText("7"), 1) << "a digit after a letter";

    // The fault applies to one request only, so the first post fails and the retry reaches the
    // real handler.
    server->InjectFault("v2/user/name", devserver::Fault::Envelope(500, "down").Only(1));
    ASSERT_TRUE(input->PressConfirm());
    // The request count alone is not enough, since the server may have counted the post before the
    // client has dealt with the answer. Input being enabled again marks that point.
    ASSERT_TRUE(WaitFor([&] { return server->RequestCount("v2/user/name") == 1 && !input->DisableInput(); }));
    engine.StepFrames(2);
    EXPECT_TRUE(input->IsOpen()) << "the prompt stays after a failure";
    EXPECT_EQ(field->text(), "Mira7");
    // The record stays without a name and the routine has not ended: nothing is taken over before
    // the server accepts.
    EXPECT_FALSE(user->name);
    EXPECT_FALSE(ended);

    ASSERT_TRUE(input->ConfirmInteractable()) << "the same name can be sent again";
    ASSERT_TRUE(input->PressConfirm());
    // The flag is set only after the prompt's routine has returned, so the checks below see the
    // finished state.
    ASSERT_TRUE(WaitFor([&] { return ended; }));
    EXPECT_FALSE(input->IsOpen());
    EXPECT_EQ(user->name, "Mira7");
    EXPECT_EQ(game->UserName(), "Mira7");
    // One failed post and one successful one; the refused texts above sent nothing.
    EXPECT_EQ(server->RequestCount("v2/user/name"), 2);
}

} // namespace
} // namespace Valdrenn::testing
