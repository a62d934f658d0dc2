// The news popup against the dev server: the platform's text, the failure
// text (no news kept, a malformed answer, the failure popup's OK), and the
// text of the latest showing.
#include "online/ui/NewsMenu.h"

#include "devserver/routes/AccountRoutes.h"
#include "online/tests/OnlineServerFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Tests put news on the dev server, or replace its route, then run ShowAndWait and compare the
// label through Text. SetUp builds the popup from its template inside the engine that the base
// fixture creates, so the base SetUp has to come first. The screen pointer is borrowed from the
// instantiated object and is not deleted here.
class NewsScreen : public OnlineServerFixture {
protected:
    void SetUp() override
    {
        OnlineServerFixture::SetUp();
        engine::GameObject* root = engine::Object::Instantiate(NewsMenuTemplate());
        screen = root->GetComponent<NewsMenu>();
        ASSERT_NE(screen, nullptr);
        screen->AddressablesAwake();
        ASSERT_TRUE(screen->NewsText);
    }
    std::string Text() const { return screen->NewsText->text(); }
    // Shows the popup and waits for the answer.
    void ShowAndWait()
    {
        // Closes a popup left open by an earlier call, so a second call in the same test is a new
        // showing.
        screen->Hide();
        const std::size_t before = RequestsTo(NewsMenu::Path).size();
        // The wait needs both signs. The request count rises before the answer reaches the label,
        // and the marker shows when the label is written, even if the new text equals the last
        // one, as with the failure text three times running.
        screen->NewsText->SetText("waiting");
        screen->Show();
        ASSERT_TRUE(WaitFor([&] { return RequestsTo(NewsMenu::Path).size() > before && Text() != "waiting"; }));
    }
    NewsMenu* screen = nullptr;
};

TEST_F(NewsScreen, ShowsThePlatformsNewsAndTheLatestShowingsText)
{
    devserver::routes::SetNews(Server(), "android", "Season 3 is here");
    // A decoy: it would show up if the answer ignored the platform sent.
    devserver::routes::SetNews(Server(), "ios", "not this one");
    ShowAndWait();
    EXPECT_EQ(Text(), "Season 3 is here");
    const auto sent = RequestsTo(NewsMenu::Path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back().Param("platform"), "android");

    devserver::routes::SetNews(Server(), "android", "Maintenance tonight");
    ShowAndWait();
    EXPECT_EQ(Text(), "Maintenance tonight");
    EXPECT_EQ(RequestsTo(NewsMenu::Path).size(), 2u) << "each showing asks again";
    EXPECT_TRUE(failures.empty());
}

TEST_F(NewsScreen, AFreshServerServesItsBuiltInNews)
{
    ShowAndWait();
    EXPECT_EQ(Text(), devserver::routes::kBuiltInNews);
    EXPECT_EQ(FailureCount(), 0u);
}

TEST_F(NewsScreen, NoNewsShowsTheFailureTextAndThePopupsOkSetsItAgain)
{
    devserver::routes::ClearNews(Server(), "android");
    ShowAndWait();
    EXPECT_EQ(Text(), NewsMenu::FailureText);
    ASSERT_TRUE(WaitFor([&] { return FailureCount() == 1; }));
    // Overwrites the label so that the last check can pass only if the popup's OK writes the
    // failure text again.
    screen->NewsText->SetText("changed");
    ASSERT_TRUE(failures.front().ok);
    failures.front().ok();
    EXPECT_EQ(Text(), NewsMenu::FailureText);
}

TEST_F(NewsScreen, AMalformedOrEmptyAnswerCountsAsAFailure)
{
    // These are well-formed JSON and fail by shape: an object under "data", an array at the top,
    // and an object with no "data".
    const devserver::Response answers[] = {
        devserver::Response::Json({{"data", {{"text", "not a text"}}}}),
        devserver::Response::Json(nlohmann::ordered_json::array({1, 2})),
        devserver::Response::Json(nlohmann::ordered_json::object()),
    };
    for (const devserver::Response& answer : answers) {
        Server().Route("GET", NewsMenu::Path, [answer](const devserver::Request&) { return answer; });
        ShowAndWait();
        EXPECT_EQ(Text(), NewsMenu::FailureText);
    }
}

TEST_F(NewsScreen, TheCloseButtonHidesThePopup)
{
    devserver::routes::SetNews(Server(), "android", "hello");
    ShowAndWait();
    // Without this, a popup that never opened would pass the last check.
    ASSERT_TRUE(screen->IsOpen());
    ASSERT_TRUE(screen->CloseNewsButton);
    screen->CloseNewsButton->Press();
    EXPECT_FALSE(screen->IsOpen());
}

}  // namespace
}  // namespace Valdrenn::testing
