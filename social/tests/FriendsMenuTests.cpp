// The friends screen against the dev server: rows of friends (online
// first), received and sent requests, counters, the muted names, accepting
// from a row, and squad-invite mode.
#include "social/tests/FriendsFixture.h"

#include "devserver/routes/SquadRoutes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/net/HttpClient.h"
#include "platform/engine/ui/UIElements.h"
#include "social/ChatChannels.h"
#include "social/ui/FriendsMenu.h"
#include "social/ui/SquadEntry.h"
#include "webapi/Dto/Squad.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace Valdrenn::testing {
namespace {

namespace ui = engine::ui;
constexpr std::int64_t kDee = 10;
constexpr std::int64_t kEve = 11;

// Builds the friendships through the real rules and the dev server, then reads the screen's rows.
// The client stays signed in as Ana throughout.
class FriendsMenuTest : public FriendsFixture {
protected:
    void SetUp() override
    {
        FriendsFixture::SetUp();
        devserver::routes::SetPlayerName(Server(), kDee, "Dee");
        devserver::routes::SetPlayerName(Server(), kEve, "Eve");
        // Ria and Cy are friends, Dee asked Ana, Ana asked Eve.
        for (const char* name : {"Ria", "Cy", "Eve"}) AddByName(name, true);
        // Ana has already asked Ria and Cy, so their requests in return make them friends. Dee
        // asks without having been asked and becomes a received request; Eve never answers and
        // remains a sent one.
        As(kRia, [&] { AddByName("Ana", true); });
        As(kCy, [&] { AddByName("Ana", true); });
        As(kDee, [&] { AddByName("Ana", true); });
        // The channels are one shared instance, so mutes left by an earlier test would appear as
        // extra rows. Zed is the only name the muted list may show.
        ChatChannels::ResetForTests();
        ChatChannels::Instance().MuteNames = {"Zed"};
        screenObject = engine::Object::Instantiate(FriendsMenuTemplate());
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<FriendsMenu>();
        // Read through the fixture on each call, so a test that changes the online names before
        // showing the screen sees the change.
        screen->OnlineNames = [this] { return online; };
        screen->InternalInit();
    }
    void TearDown() override
    {
        if (screenObject != nullptr) engine::Object::DestroyImmediate(screenObject);
        FriendsFixture::TearDown();
    }
    void ShowAndWait()
    {
        screen->Show();
        // Show only starts the loading. The rows may be read once Drawing() is false.
        ASSERT_TRUE(StepUntil([&] { return !screen->Drawing(); }));
    }
    static std::vector<std::string> Names(const std::vector<FriendsEntry*>& rows)
    {
        std::vector<std::string> out;
        for (FriendsEntry* row : rows) out.push_back(row->PlayerNameText->text());
        return out;
    }
    // Posts a squad action as `userId` straight to the server; the answer.
    nlohmann::json SquadPost(std::int64_t userId, const std::string& action, const std::string& cparam = {})
    {
        // Signs in separately and sends the ticket with this one request. The client's own
        // settings are left alone, unlike in As().
        const devserver::SessionTicket ticket = SignIn(userId);
        engine::net::QueryParams form{{"partial", "1"}, {"ssid", ticket.Session}};
        if (!cparam.empty()) form.push_back({"cparam", cparam});
        auto info = engine::net::HttpRequestInfo::PostForm(Server().BaseUrl() + "/v2/user/squad/" + action, form);
        info.Headers = {{"Authorization", "Bearer " + ticket.Token}};
        auto request = http.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(std::chrono::seconds(20)));
        // With exceptions switched off, a body that is not JSON gives a discarded value, and the
        // comparison in the test fails instead of the parser throwing.
        return nlohmann::json::parse(request->Body(), nullptr, false);
    }
    // A reference that is not set counts as not shown. The object's own flag is read, so buttons
    // in a tab that is not selected can be checked as well.
    static bool Shown(const engine::Ref<ui::Button>& b) { return b && b->gameObject()->activeSelf(); }
    static bool Shown(const engine::Ref<ui::TextLabel>& t) { return t && t->gameObject()->activeSelf(); }

    std::vector<std::string> online{"Cy"};
    engine::net::HttpClient http;
    engine::GameObject* screenObject = nullptr;
    FriendsMenu* screen = nullptr;
};

TEST_F(FriendsMenuTest, EveryKindOfRowIsListedInItsTabWithItsButtonsAndCounters)
{
    ShowAndWait();
    EXPECT_EQ(Names(screen->Rows(0)), (std::vector<std::string>{"Cy", "Ria"})) << "online first";
    // Cy is online out of the two friends Cy and Ria. Requests do not count towards the total.
    EXPECT_EQ(screen->FriendsOnlineText->text(), "1/2 online friends");
    EXPECT_EQ(screen->Rows(0)[0]->OnlineStatusText->text(), "<color=#2bbd52>Online</color>");
    // Ria is offline, so her row tells how long ago she was seen. Only the ending is compared,
    // because the time itself depends on the run.
    EXPECT_NE(screen->Rows(0)[1]->OnlineStatusText->text().find(" ago</color>"), std::string::npos);
    EXPECT_EQ(screen->Rows(0)[0]->LevelText->text(), "Level 0");
    EXPECT_FALSE(Shown(screen->Rows(0)[0]->ParagonLevelText)) << "no paragon level saved";
    EXPECT_FALSE(Shown(screen->Rows(0)[0]->AcceptButton));

    // Group 1 holds the requests received and group 2 those sent. Both offer the decline button,
    // but only a received one can be accepted.
    ASSERT_EQ(Names(screen->Rows(1)), std::vector<std::string>{"Dee"});
    EXPECT_TRUE(Shown(screen->Rows(1)[0]->AcceptButton));
    EXPECT_TRUE(Shown(screen->Rows(1)[0]->DeclineButton));
    ASSERT_EQ(Names(screen->Rows(2)), std::vector<std::string>{"Eve"});
    EXPECT_FALSE(Shown(screen->Rows(2)[0]->AcceptButton)) << "a sent request can only be withdrawn";
    EXPECT_TRUE(Shown(screen->Rows(2)[0]->DeclineButton));

    EXPECT_TRUE(screen->FriendListCountRoot->activeSelf());
    EXPECT_EQ(screen->FriendListCountText->text(), "1");
    EXPECT_TRUE(screen->RequestCountRoot->activeSelf());
    EXPECT_EQ(screen->RequestsCountText->text(), "1");
    EXPECT_FALSE(screen->SquadInvitesCountRoot->activeSelf());

    // Showing again lists each muted name once.
    ShowAndWait();
    ASSERT_EQ(screen->MutedRows().size(), 1u);
    EXPECT_EQ(screen->MutedRows()[0]->NameText->text(), "Zed");
}

// Every squad that invited the player gets one invitation row under the
// squad-invitations tab, with its leader and members; a new show redraws
// them instead of adding more.
TEST_F(FriendsMenuTest, EverySquadInvitationGetsItsOwnRow)
{
    // The invited player's id travels as a JSON string, not as a number.
    const std::string invite = nlohmann::json{{"invite_id", std::to_string(kUserId)}}.dump();
    for (const std::int64_t leader : {kRia, kCy}) {
        // A player has to lead a squad before inviting to it, so each leader founds one first. The
        // check that follows makes sure it exists.
        SquadPost(leader, "new");
        ASSERT_GT(devserver::routes::SquadOfPlayer(Server(), leader), 0);
        EXPECT_EQ(SquadPost(leader, "invite", invite), 1);
    }
    // The second round must find the same two rows. If the old ones were kept, there would be
    // four.
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show);
        ShowAndWait();
        EXPECT_TRUE(screen->SquadInvitesCountRoot->activeSelf());
        EXPECT_EQ(screen->SquadInvitesCountText->text(), "2");
        const std::vector<SquadInviteEntry*> rows = screen->SquadInviteRows();
        ASSERT_EQ(rows.size(), 2u);
        // The rows are expected in the order the invitations were sent: Ria first, then Cy.
        const std::int64_t leaders[] = {kRia, kCy};
        const char* names[] = {"Ria", "Cy"};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->transform()->parent(), screen->SquadInvitesRectTransform.get());
            EXPECT_EQ(rows[i]->Squad.squad_leader, leaders[i]);
            EXPECT_EQ(rows[i]->Squad.id, devserver::routes::SquadOfPlayer(Server(), leaders[i]));
            // Ana has been invited but has not joined, so the leader is the only member of each
            // squad.
            ASSERT_EQ(rows[i]->MemberEntries().size(), 1u);
            EXPECT_EQ(rows[i]->MemberEntries()[0]->PlayerNameText->text(), names[i]);
        }
    }
}

TEST_F(FriendsMenuTest, AcceptingFromARowMakesAFriendAndTellsTheSender)
{
    ShowAndWait();
    ASSERT_EQ(screen->Rows(1).size(), 1u);
    // The row's button can be pressed only while its tab is showing.
    screen->ShowGroup(1);
    ASSERT_TRUE(screen->Rows(1)[0]->AcceptButton->Press());
    // Checked straight after the press, before any frame is stepped, so the request is still on
    // its way.
    EXPECT_FALSE(screen->Rows(1)[0]->DeclineButton->interactable()) << "no second press while it runs";
    // The notice to the sender marks the end of the accepting. It is addressed to Dee's id, not to
    // Ana.
    ASSERT_TRUE(StepUntil([&] { return !notices.notices.empty(); }));
    EXPECT_EQ(notices.notices, std::vector<std::string>{"friend-invite>" + std::to_string(kDee)});
    EXPECT_EQ(screens.toasts, std::vector<std::string>{"Friend request accepted!"});
    screen->UpdateFriends(false);  // what the notice's echo does
    ASSERT_TRUE(StepUntil([&] { return !screen->Drawing(); }));
    // Dee has moved from the requests to the friends, behind Cy, who is the only one online.
    EXPECT_EQ(Names(screen->Rows(0)), (std::vector<std::string>{"Cy", "Dee", "Ria"}));
    EXPECT_TRUE(screen->Rows(1).empty());
}

TEST_F(FriendsMenuTest, UnmutingFromTheListForgetsTheName)
{
    ShowAndWait();
    screen->ShowGroup(4);
    ASSERT_EQ(screen->MutedRows().size(), 1u);
    screen->MutedRows()[0]->Unmute();
    // Gives the screen a frame to redraw before the muted rows are read.
    engine->StepFrames(1);
    EXPECT_TRUE(ChatChannels::Instance().MuteNames.empty());
    EXPECT_TRUE(screen->MutedRows().empty());
}

TEST_F(FriendsMenuTest, SquadInviteModeHidesTabsAndOnlineTextsAndSquadMates)
{
    Save().UserSquadData = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
    Save().UserSquadData->squad_id = 5;
    // The server has to know Ria as a member of squad 5, the same id that Ana's data holds above.
    // That match is what takes away her invite button.
    Server().Db().Execute("INSERT INTO squad_members(user_id, squad_id, version) VALUES(?1, 5, 1)", {kRia});
    // Set before showing, so that the rows are drawn for inviting from the start.
    screen->CanSquadInvite = true;
    std::shared_ptr<FriendsDB> invited;
    screen->InviteCallback = [&](std::shared_ptr<FriendsDB> row) { invited = std::move(row); };
    ShowAndWait();
    EXPECT_FALSE(screenObject->transform()->Find("Tabs/Tab0")->gameObject()->activeSelf());
    ASSERT_EQ(Names(screen->Rows(0)), (std::vector<std::string>{"Cy", "Ria"}));
    FriendsEntry* cy = screen->Rows(0)[0];
    FriendsEntry* ria = screen->Rows(0)[1];
    // Hidden even for Cy, who is online, so it is the mode and not her status that removes the
    // text.
    EXPECT_FALSE(Shown(cy->OnlineStatusText));
    EXPECT_TRUE(Shown(cy->InviteButton));
    EXPECT_FALSE(Shown(ria->InviteButton)) << "already in the player's squad";
    // One press does two things: it hands Cy's row to the callback and ends the invite mode.
    ASSERT_TRUE(cy->InviteButton->Press());
    ASSERT_TRUE(invited);
    EXPECT_EQ(invited->friend_name, std::optional<std::string>("Cy"));
    EXPECT_FALSE(screen->CanSquadInvite) << "hidden after the choice";
}

}  // namespace
}  // namespace Valdrenn::testing
