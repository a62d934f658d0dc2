// The squad screen, its slots and invitations against the dev server:
// slots with and without a squad, the kick option, invitations creating a
// squad first, joining with and without the question, the search throttle
// and toasts, leaving, tabs reopening on the last one, and outside names
// shown literally.
#include "social/tests/SquadFixture.h"

#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/widgets/SmallControls.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using HalvaneWebAPIShared::Dto::Squad;

// Plays Ana's side through SquadActions and the real screen templates while Ben acts on the server
// directly. A typical test brings the server into some state, refetches Ana's record, presses a
// control or answers a recorded question, steps the engine until the request is done, and then
// reads toasts, hub notices and widgets. Ana's client does not learn of Ben's actions by itself,
// so a test that depends on them has to call Refresh or GetSquad(false) first. Notices are
// recorded and not delivered, so they change nothing on either side.
class SquadScreen : public SquadFixture {
protected:
    // Ana leads a squad Ben has joined; its id.
    std::int64_t AnaAndBen()
    {
        // Ana invites first and thereby becomes the leader. Her client last fetched the record
        // before Ben joined, so the cached squad does not list him until it is fetched again.
        bool done = false;
        Run(SquadActions::Invite(static_cast<std::int32_t>(kBenId), "Ben", [&done](bool asked) { done = asked; }));
        EXPECT_TRUE(done);
        const std::int64_t squad = devserver::routes::SquadOfPlayer(Server(), kUserId);
        EXPECT_EQ(BenDoes("join", Id("join_id", squad)), 1);
        return squad;
    }
    // Looks at the object's own flag, which stays meaningful although MakeScreen leaves the whole
    // screen inactive. An unset reference counts as hidden.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    // A missing label yields a text of its own, so a failed comparison tells it apart from an
    // empty label.
    static std::string Text(const engine::Ref<engine::ui::TextLabel>& label) { return label ? label->text() : "<none>"; }
};

TEST_F(SquadScreen, WithoutASquadTheFirstSlotIsThePlayerAsLeader)
{
    SquadMenu* screen = MakeScreen();
    Refresh(screen);
    // Four is MaxSquadMembers from the fixture's design data: there is a slot per possible member,
    // not per actual one.
    ASSERT_EQ(screen->SquadEntries.size(), 4u);
    // The player counts as one member even with no squad on the server.
    EXPECT_EQ(Text(screen->SquadMemberAmountText), "1/4");
    SquadEntry* own = screen->SquadEntries[0].get();
    ASSERT_TRUE(own->Data);
    EXPECT_EQ(own->Data->UserId, kUserId);
    EXPECT_EQ(Text(own->PlayerNameText), "Ana");
    EXPECT_TRUE(Shown(own->IsLeaderImage));
    EXPECT_TRUE(own->IsOnline()) << "the player's own name counts as online";
    for (std::size_t i = 1; i < 4; ++i) {
        SquadEntry* slot = screen->SquadEntries[i].get();
        EXPECT_FALSE(slot->Data);
        EXPECT_TRUE(Shown(slot->EmptyTransform));
        EXPECT_FALSE(Shown(slot->TakenTransform));
    }
    EXPECT_TRUE(Shown(screen->FindSquadRoot));
    EXPECT_FALSE(screen->ExitButton->gameObject()->activeSelf());
}

TEST_F(SquadScreen, InvitingWithoutASquadMakesOneRefetchesThenInvites)
{
    // Drops the requests made while the player's tables were loaded, so that the list below starts
    // with the invitation.
    Server().ClearRequests();
    Run(SquadActions::Invite(static_cast<std::int32_t>(kBenId), "<b>Ben</b>"));
    std::vector<std::string> paths;
    for (const devserver::Request& request : Server().Requests()) paths.push_back(request.Path);
    EXPECT_EQ(paths, (std::vector<std::string>{"v2/user/squad", "v2/user/squad/new", "v2/user/squad", "v2/user/squad/invite"}))
        << "the record (nothing cached yet), the new squad, the record again from the server, the invitation";
    // The name arrives with markup in it and must come out escaped, or the toast would render it
    // bold.
    EXPECT_EQ(Toasts(), std::vector<std::string>{engine::ui::RichText::Escape("<b>Ben</b>") + " has been invited to the squad!"})
        << "the name shows as it came";
    ASSERT_EQ(hub.syncs.size(), 1u);
    EXPECT_EQ(hub.syncs[0].SyncType, "squad-invite");
    EXPECT_EQ(hub.syncs[0].UserIds, std::vector<std::int32_t>{8});
    ASSERT_TRUE(Save().UserSquadData && Save().UserSquadData->squad_info) << "the record was fetched again";
}

TEST_F(SquadScreen, ActionsWithoutASquadRecordAskNothing)
{
    // With the data marked as not loaded no squad record is to be had, which is the state all
    // three actions have to end in cleanly.
    Save().SetDataLoaded(false);
    Server().ClearRequests();
    // Each variable starts at the opposite of the expected result, so a callback that did not run
    // would fail the test as well.
    bool invited = true, searched = true;
    std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad> left = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
    Run(SquadActions::Invite(8, "Ben", [&invited](bool asked) { invited = asked; }));
    Run(SquadActions::Find(true, nullptr, [&searched](bool asked) { searched = asked; }));
    Run(SquadActions::Leave([&left](auto record) { left = std::move(record); }));
    EXPECT_FALSE(invited);
    EXPECT_FALSE(searched);
    EXPECT_EQ(left, nullptr);
    EXPECT_TRUE(Server().Requests().empty());
    EXPECT_TRUE(Toasts().empty());
    EXPECT_TRUE(hub.syncs.empty()) << "no notice without loaded data";

    // The screen gives its controls back.
    SquadMenu* screen = MakeScreen();
    // An oldest possible last search gets past the throttle, so the question appears and not the
    // wait popup.
    screen->LastFindSquad = engine::DateTime::MinValue();
    screen->SearchToggle()->SetIsOn(true);
    ASSERT_FALSE(questions.asked.empty());
    questions.Yes();
    // The answer only starts the work; the controls are handed back once the screen is no longer
    // busy.
    ASSERT_TRUE(StepUntil([&] { return !screen->Busy(); }));
    EXPECT_FALSE(screen->SearchToggle()->isOn());
    screen->LeaveSquad();
    questions.Yes();
    ASSERT_TRUE(StepUntil([&] { return !screen->Busy(); }));
    EXPECT_TRUE(screen->ExitButton->interactable());
}

TEST_F(SquadScreen, ASquadOfTwoFillsTwoOfFourSlotsAndOnlyTheLeaderKicksOthers)
{
    AnaAndBen();
    SquadMenu* screen = MakeScreen();
    // Fetches from the server, which is how Ben's join reaches the screen.
    Refresh(screen);
    ASSERT_EQ(screen->SquadEntries.size(), 4u);
    EXPECT_EQ(Text(screen->SquadMemberAmountText), "2/4");
    SquadEntry* ana = screen->SquadEntries[0].get();
    SquadEntry* benSlot = screen->SquadEntries[1].get();
    ASSERT_TRUE(ana->Data && benSlot->Data);
    EXPECT_TRUE(Shown(ana->IsLeaderImage));
    EXPECT_FALSE(Shown(benSlot->IsLeaderImage));
    EXPECT_FALSE(benSlot->IsOnline()) << "not listed online by the hub";
    EXPECT_FALSE(Shown(benSlot->EmptyTransform));
    EXPECT_FALSE(screen->SquadEntries[2]->Data);
    EXPECT_TRUE(screen->ExitButton->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(screen->FindSquadRoot));

    auto ids = [](const std::vector<SquadEntry::PlayerOption>& options) {
        std::vector<std::string> out;
        for (const auto& o : options) out.push_back(o.LocalizationId);
        return out;
    };
    // Ana leads, so Ben's slot offers the kick in second place; the call through options[1] below
    // relies on that order.
    EXPECT_EQ(ids(benSlot->ShowOptionsForPlayer(*benSlot->Data)), (std::vector<std::string>{"SHOW_PROFILE", "KICK_PLAYER"}));
    EXPECT_EQ(ids(ana->ShowOptionsForPlayer(*ana->Data)), std::vector<std::string>{"SHOW_PROFILE"}) << "never the own slot";

    // Kick Ben: the question, then the request, toast and notice; the
    // emptied slot offers its add button again.
    auto options = benSlot->ShowOptionsForPlayer(*benSlot->Data);
    // The invitation in AnaAndBen has already sent a notice, so the kick is recognised by one more
    // than this count.
    const std::size_t sent = hub.syncs.size();
    options[1].Action();
    ASSERT_EQ(questions.asked.back().title, "Kick Player");
    EXPECT_EQ(questions.asked.back().description, "Are you sure you want to kick player <color=yellow>Ben</color>?");
    questions.Yes();
    ASSERT_TRUE(StepUntil([&] { return hub.syncs.size() == sent + 1; }));
    EXPECT_EQ(SyncTypes().back(), "squad-kick");
    EXPECT_EQ(hub.syncs.back().UserIds, std::vector<std::int32_t>{8});
    EXPECT_EQ(Toasts().back(), "Ben has been kicked from the squad!");
    Refresh(screen, false);
    EXPECT_EQ(Text(screen->SquadMemberAmountText), "1/4");
    // The slot pointer from before the kick is still used here: a refresh refills the existing
    // slots and does not replace them.
    EXPECT_FALSE(benSlot->Data);
    EXPECT_TRUE(benSlot->AddButton->gameObject()->activeSelf()) << "an emptied slot shows its add button";
}

TEST_F(SquadScreen, AMemberWhoDoesNotLeadIsOfferedNoKick)
{
    // Ben leads; Ana joins his squad.
    const nlohmann::json made = BenDoes("new");
    // The "new" action answers with the id of the squad it made, which is used for the invitation
    // further down.
    ASSERT_TRUE(made.is_number());
    ASSERT_EQ(BenDoes("invite", Id("invite_id", kUserId)), 1);
    // Hides the fixture's session ticket of the same name within this test; BenDoes is a member of
    // the fixture and still uses the ticket.
    Squad::SquadMember ben;
    ben.UserId = static_cast<std::int32_t>(kBenId);
    Run(SquadActions::Join(Squad{}));  // a squad that never invited: refused
    EXPECT_EQ(Toasts().back(), "Failed to accept the squad invitation!") << "no success told on failure";
    Squad invited;
    invited.id = made.get<std::int32_t>();
    // The notice goes to the members listed in the squad passed to Join, so Ben has to be in this
    // list for user 8 to be told.
    invited.squad_member = std::vector<Squad::SquadMember>{ben};
    Run(SquadActions::Join(invited));
    EXPECT_EQ(Toasts().back(), "Squad invitation accepted!");
    EXPECT_EQ(SyncTypes().back(), "squad-join");
    EXPECT_EQ(hub.syncs.back().UserIds, std::vector<std::int32_t>{8});
    SquadMenu* screen = MakeScreen();
    Refresh(screen);
    // Ben is looked up by id, so the test does not depend on the order in which the server lists
    // members.
    for (const auto& slot : screen->SquadEntries) {
        if (slot->Data && slot->Data->UserId == kBenId) {
            // The single option left is the profile; the kick is missing because Ana does not
            // lead.
            EXPECT_EQ(slot->ShowOptionsForPlayer(*slot->Data).size(), 1u);
            EXPECT_TRUE(Shown(slot->IsLeaderImage));
        }
    }
}

TEST_F(SquadScreen, JoiningAsksFirstOnlyAboveProgressionOne)
{
    const std::int64_t first = AnaAndBen();
    (void)first;
    engine::GameObject* row = engine::Object::Instantiate(SquadInviteEntryTemplate());
    SquadInviteEntry* invite = row->GetComponent<SquadInviteEntry>();
    Squad other;
    // Any id will do here: the test counts join requests and does not look at whether the server
    // accepts them.
    other.id = 999;
    invite->SetData(other);

    struct Case {
        std::int32_t progression;
        bool asks;
    };
    // The asking case goes first: it is answered with No, so Ana is still in her squad when the
    // second case needs its record.
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.progression);
        // Fetches a clean record for each case; the progression is then set in Ana's local copy
        // alone, which is what the row consults.
        Run(Save().GetSquad(false, nullptr));
        Save().UserSquadData->squad_info->squad_data.emplace();
        Save().UserSquadData->squad_info->squad_data->Progression = c.progression;
        questions.asked.clear();
        invite->JoinButton->SetInteractable(true);
        const int joins = Requests(SquadActions::JoinPath);
        invite->JoinSquad();
        // The button is locked at once, before any answer, so a second press cannot send a second
        // join.
        EXPECT_FALSE(invite->JoinButton->interactable());
        if (c.asks) {
            ASSERT_EQ(questions.asked.size(), 1u);
            EXPECT_EQ(questions.asked[0].title, "Join Squad?");
            EXPECT_EQ(questions.asked[0].description,
                "You are about to abandon your current squad with a Squad Mission Progression of 2.\n"
                "Do you wish to continue to join the new squad?");
            questions.No();
            EXPECT_TRUE(invite->JoinButton->interactable()) << "No gives the button back";
            EXPECT_EQ(Requests(SquadActions::JoinPath), joins);
        } else {
            EXPECT_TRUE(questions.asked.empty());
            ASSERT_TRUE(StepUntil([&] { return Requests(SquadActions::JoinPath) == joins + 1; }));
            // Lets the join run out before the row it belongs to is destroyed.
            Settle();
        }
    }
    engine::Object::DestroyImmediate(row);
}

TEST_F(SquadScreen, DecliningTellsEveryListedMemberAndNamesShowLiterally)
{
    ASSERT_TRUE(BenDoes("new").is_number());
    ASSERT_EQ(BenDoes("invite", Id("invite_id", kUserId)), 1);
    Run(Save().GetSquad(false, nullptr));
    ASSERT_TRUE(Save().UserSquadData && Save().UserSquadData->invite_list);
    ASSERT_EQ(Save().UserSquadData->invite_list->size(), 1u);
    // A copy, so the edits to name and paragon level stay out of the saved record.
    Squad squad = Save().UserSquadData->invite_list->front();
    ASSERT_TRUE(squad.squad_member);
    squad.squad_member->front().PlayerName = "<b>Ben</b>";
    squad.squad_member->front().ParagonLevel = 0;

    engine::GameObject* row = engine::Object::Instantiate(SquadInviteEntryTemplate());
    SquadInviteEntry* invite = row->GetComponent<SquadInviteEntry>();
    invite->SetData(squad);
    ASSERT_EQ(invite->MemberEntries().size(), 1u);
    SquadMemberEntry* member = invite->MemberEntries()[0];
    EXPECT_NE(member->PlayerNameText->text(), "<b>Ben</b>") << "markup is escaped";
    // Together with the line above: the raw markup is gone, yet the name itself is still readable.
    EXPECT_NE(member->PlayerNameText->text().find("Ben"), std::string::npos);
    EXPECT_EQ(member->ParagonLevelText->text(), "(<color=#45f4f7>+0</color>)");
    EXPECT_TRUE(member->ParagonLevelText->gameObject()->activeSelf()) << "an invitation row shows paragon 0";

    ASSERT_TRUE(invite->DeclineButton->Press());
    // Locked as soon as it is pressed, while the request is still under way.
    EXPECT_FALSE(invite->DeclineButton->interactable());
    ASSERT_TRUE(StepUntil([&] { return !hub.syncs.empty(); }));
    EXPECT_EQ(hub.syncs[0].SyncType, "squad-decline-invite");
    EXPECT_EQ(hub.syncs[0].UserIds, std::vector<std::int32_t>{8});
    // Read without another step, so the toast has to be out no later than the step that sends the
    // notice.
    EXPECT_EQ(Toasts().back(), "Squad invitation declined!");

    // An invitation without a member list draws no rows and tells nobody.
    Squad bare;
    // The id of the invitation just declined, so the server refuses the second attempt.
    bare.id = squad.id;
    invite->SetData(bare);
    EXPECT_TRUE(invite->MemberEntries().empty());
    Run(SquadActions::Decline(bare));
    EXPECT_EQ(Toasts().back(), "Failed to decline the squad invitation!") << "already declined";
    // The first notice named user 8, so an empty list here shows that a second notice was sent
    // even though the decline failed.
    EXPECT_TRUE(hub.syncs.back().UserIds.empty());
    engine::Object::DestroyImmediate(row);
}

TEST_F(SquadScreen, TheSearchIsThrottledForAMinuteEitherWay)
{
    SquadMenu* screen = MakeScreen();
    Refresh(screen);
    engine::ui::Toggle* toggle = screen->SearchToggle();
    // Switching the toggle is enough to raise the question; the request waits for the answer.
    toggle->SetIsOn(true);
    ASSERT_EQ(questions.asked.back().title, "Find Squad");
    EXPECT_EQ(questions.asked.back().description, "Search for a new squad?");
    questions.Yes();
    ASSERT_TRUE(StepUntil([&] { return !screen->Busy(); }));
    EXPECT_EQ(Toasts().back(), "Auto Finding a new squad...");
    EXPECT_EQ(Requests(SquadActions::FindPath), 1);
    EXPECT_TRUE(toggle->isOn());

    // Off again: the question, and the wait starts anew.
    toggle->SetIsOn(false);
    EXPECT_EQ(questions.asked.back().description, "Are you sure you want to stop searching for a new squad?");
    questions.Yes();
    ASSERT_TRUE(StepUntil([&] { return !screen->Busy(); }));
    EXPECT_EQ(Toasts().back(), "Find squad disabled...");

    // On within the minute: the wait popup, the toggle back off, no request.
    toggle->SetIsOn(true);
    EXPECT_EQ(questions.asked.back().title, "Uh oh...");
    // Only the start is compared, since the remaining wait that follows depends on the clock.
    EXPECT_EQ(questions.asked.back().description.rfind("Not too fast! Please wait ", 0), 0u);
    EXPECT_FALSE(toggle->isOn());
    // One request for on and one for off; the refused attempt added none.
    EXPECT_EQ(Requests(SquadActions::FindPath), 2);

    // "No" puts the toggle back.
    screen->LastFindSquad = engine::DateTime::MinValue();
    toggle->SetIsOn(true);
    questions.No();
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(SquadScreen, ASearchMeetingAnotherSearcherNotifiesWithoutAToast)
{
    // Ben waits first; Ana's search forms a squad with him.
    auto info = engine::net::HttpRequestInfo::Get(Server().BaseUrl() + "/v2/user/squad/find?ssid="
        + engine::net::PercentEncode(ben.Session) + "&param=" + engine::net::PercentEncode(R"({"find":"True"})"));
    info.Headers = {{"Authorization", "Bearer " + ben.Token}};
    auto request = http.Send(std::move(info));
    // Ben has to be registered as searching before Ana starts, or her search would find nobody to
    // pair with.
    ASSERT_TRUE(request->WaitFor(std::chrono::seconds(20)));
    bool started = false;
    // The first callback reports that a search really started, which is what the screen's throttle
    // hangs on.
    Run(SquadActions::Find(true, [&started] { started = true; }, nullptr));
    EXPECT_TRUE(started);
    EXPECT_EQ(SyncTypes(), std::vector<std::string>{"squad-find"});
    EXPECT_EQ(hub.syncs[0].UserIds, std::vector<std::int32_t>{8});
    EXPECT_TRUE(Toasts().empty());

    // In a squad now: the search asks nothing.
    Run(Save().GetSquad(false, nullptr));
    const int finds = Requests(SquadActions::FindPath);
    // This callback would set the flag to false, so finding it still true proves that it was not
    // called.
    Run(SquadActions::Find(true, [&started] { started = false; }, nullptr));
    EXPECT_EQ(Toasts().back(), "You are already in a squad...");
    EXPECT_TRUE(started) << "no throttle without a search";
    EXPECT_EQ(Requests(SquadActions::FindPath), finds);
}

TEST_F(SquadScreen, LeavingTellsTheOldMembers)
{
    AnaAndBen();
    // Brings Ben into Ana's record; without it the leaving notice would not know him.
    Run(Save().GetSquad(false, nullptr));
    SquadMenu* screen = MakeScreen();
    screen->LeaveSquad();
    ASSERT_EQ(questions.asked.back().title, "Leave Squad");
    questions.Yes();
    ASSERT_TRUE(StepUntil([&] { return !screen->Busy(); }));
    EXPECT_EQ(Toasts().back(), "You left the squad!");
    EXPECT_EQ(SyncTypes().back(), "squad-leave");
    // The recipients come from the member list as it was before leaving, so Ana's own id 7 is
    // among them.
    EXPECT_EQ(hub.syncs.back().UserIds, (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(devserver::routes::SquadOfPlayer(Server(), kUserId), 0);
    EXPECT_TRUE(screen->ExitButton->interactable());

    // Fetches the record without a squad, so the next Leave meets the case of having none. It also
    // passes no callback.
    Run(Save().GetSquad(false, nullptr));
    Run(SquadActions::Leave(nullptr));
    EXPECT_EQ(Toasts().back(), "You are not in a squad...");
}

TEST_F(SquadScreen, TabsSkipDisabledOnesAndReopenOnTheLastOne)
{
    SquadMenu* screen = MakeScreen();
    screen->Show();
    std::vector<TabButtonEntry*> tabs = screen->TabEntries();
    ASSERT_EQ(tabs.size(), 3u) << "the disabled missions tab is not built";
    EXPECT_EQ(screen->ActiveTab, SquadMenuTabs::SquadInfo);
    EXPECT_TRUE(screen->SquadInfoRoot->activeSelf());
    // With missions left out, the tabs are Info, Boss and Tech, so index 1 is Boss and not the
    // second entry of the design data.
    ASSERT_TRUE(tabs[1]->Button->Press());
    EXPECT_EQ(screen->ActiveTab, SquadMenuTabs::SquadBoss);
    EXPECT_FALSE(screen->SquadInfoRoot->activeSelf());
    screen->Hide();
    screen->Show();
    // Read again after reopening, so the test does not depend on the earlier tab pointers staying
    // valid.
    tabs = screen->TabEntries();
    EXPECT_EQ(screen->ActiveTab, SquadMenuTabs::SquadBoss);
    ASSERT_TRUE(tabs[1]->SelectedRoot);
    EXPECT_TRUE(tabs[1]->SelectedRoot->activeSelf());
    // The highlight must have moved along with the active tab and not have fallen back to the
    // first one.
    EXPECT_FALSE(tabs[0]->SelectedRoot->activeSelf());
    screen->Hide();
}

}  // namespace
}  // namespace Valdrenn::testing
