// Friends and squad requests against the dev server: cache or request,
// the squad's chat channel and history, refusals of the server's paths.

#include "playerdata/tests/PlayerRulesFixture.h"

#include "devserver/routes/SocialRoutes.h"
#include "playerdata/ArgsRecords.h"
#include "playerdata/RequestHelperArgs.h"
#include "webapi/Dto/Squad.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using FriendRows = std::optional<std::vector<std::shared_ptr<FriendsDB>>>;
using SquadRow = std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad>;

// The helpers block until a request has finished and return what its callback delivered, so the
// tests read as plain sequences of calls. They check that the callback came at all before a test
// looks at its value.
class FriendsRequests : public PlayerRulesFixture {
protected:
    void Run(engine::Routine routine)
    {
        // The wrapper sets the flag only once the inner routine has run to its end. It must stay a
        // named local: the coroutine reaches its captures through the lambda object, which as a
        // temporary would be gone after the start statement.
        bool ended = false;
        auto host = [&ended](engine::Routine inner) -> engine::Routine {
            co_yield std::move(inner);
            ended = true;
        };
        engine::Routines::StartFree(host(std::move(routine)));
        // A failed assertion leaves only this helper, and the calling one runs on. That is why the
        // callers check their own callback afterwards.
        ASSERT_TRUE(StepUntil([&] { return ended; })) << "the routine never ended";
    }
    // One action post; the server's integer answer (0 for a refusal).
    template <class T>
    int Act(const std::string& path, ParamArgs param, ParamArgs cparam)
    {
        // The codes are collected in a list so that a callback called twice fails as well as one
        // that is missing. The -99 for no answer cannot be mistaken for a refusal, which is 0.
        RequestHelperArgs<T> helper(path);
        std::vector<int> codes;
        Run(helper.RequestSaveData(std::move(param), std::move(cparam), [&codes](int c) { codes.push_back(c); }));
        EXPECT_EQ(codes.size(), 1u);
        return codes.empty() ? -99 : codes[0];
    }
    int DeleteFriend(const std::string& id)
    {
        // Here the wait is on the callback itself, since this call takes it directly and is not
        // passed to Run as a routine.
        RequestHelperArgs<FriendsDB> helper(PlayerSaveData::FriendsPath);
        std::optional<int> code;
        helper.RequestDeleteData([&code](int c) { code = c; }, Pairs{{"friend_id", id}});
        EXPECT_TRUE(StepUntil([&] { return code.has_value(); }));
        return code.value_or(-99);
    }
    FriendRows Friends(bool fromCache)
    {
        FriendRows rows;
        // An empty answer is a legal result, so only this separate flag tells "answered with none"
        // from "not answered".
        bool called = false;
        Run(Save().GetFriends(fromCache, [&](FriendRows r) { rows = std::move(r); called = true; }));
        EXPECT_TRUE(called);
        return rows;
    }
    SquadRow Squad(bool fromCache)
    {
        SquadRow row;
        bool called = false;
        Run(Save().GetSquad(fromCache, [&](SquadRow r) { row = std::move(r); called = true; }));
        EXPECT_TRUE(called);
        return row;
    }
};

TEST_F(FriendsRequests, NothingIsAskedBeforeTheDataHasLoaded)
{
    Save().SetDataLoaded(false);
    // Clearing the log lets the check at the end use an absolute 0 instead of a difference. Both
    // helpers still expect their callback, so an unloaded record has to answer with none rather
    // than stay silent.
    Server().ClearRequests();
    EXPECT_FALSE(Friends(false).has_value());
    EXPECT_EQ(Squad(false), nullptr);
    EXPECT_EQ(Server().RequestCount(PlayerSaveData::FriendsPath) + Server().RequestCount(PlayerSaveData::SquadPath), 0);
}

TEST_F(FriendsRequests, TheFriendsListIsFetchedKeptForTheScreenAndRefused)
{
    // The add below looks the player up by name, so the server must know the name first. The
    // deletes further down use the id 8 of the same player.
    devserver::routes::SetPlayerName(Server(), 8, "Ria");
    EXPECT_EQ(Act<FriendsDB>(PlayerSaveData::FriendsPath, std::nullopt, Pairs{{"friend_name", "Ria"}}), 1);
    EXPECT_EQ(Act<FriendsDB>(PlayerSaveData::FriendsPath, std::nullopt, Pairs{{"friend_name", "Nobody"}}), 0)
        << "no such player: refused";
    EXPECT_EQ(Act<FriendsDB>(PlayerSaveData::FriendsPath, std::nullopt, Pairs{{"friend_id", std::to_string(kUserId)}}), 0)
        << "oneself: refused";

    const FriendRows rows = Friends(false);
    ASSERT_TRUE(rows.has_value()) << "failure reports: " << popups << ", list requests: "
                                  << Server().RequestCount(PlayerSaveData::FriendsPath);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front()->friend_name, std::optional<std::string>("Ria"));
    ASSERT_TRUE(services.FriendList().has_value());
    EXPECT_EQ(services.FriendList()->size(), 1u) << "the screen's list";
    EXPECT_GT(Save().LastGetFriendsRequestTime.Ticks(), Start().Ticks());

    // The count is taken after the first fetch and serves twice: the cached read must leave it as
    // it is, and the deletes are measured from it.
    const int requests = Server().RequestCount(PlayerSaveData::FriendsPath);
    EXPECT_EQ(Friends(true)->size(), 1u);
    EXPECT_EQ(Server().RequestCount(PlayerSaveData::FriendsPath), requests) << "from the cache";

    EXPECT_EQ(DeleteFriend("8"), 1);
    EXPECT_EQ(DeleteFriend("8"), 0) << "no such friend: refused";
    EXPECT_TRUE(Friends(false)->empty());
    // Two deletes and one fresh fetch make three. The refused delete counts too, because it is the
    // server that refuses it.
    EXPECT_EQ(Server().RequestCount(PlayerSaveData::FriendsPath), requests + 3);

    // A failed request answers none and keeps the screen's list.
    services.SetFriendList(FriendRows(std::vector<std::shared_ptr<FriendsDB>>(2)));
    // The two null rows set above are a marker. The server's list is empty by now, so a size of 2
    // can only mean that the failed fetch left the list alone.
    Server().InjectFault(PlayerSaveData::FriendsPath, devserver::Fault::Envelope(500, "down"));
    EXPECT_FALSE(Friends(false).has_value());
    EXPECT_EQ(services.FriendList()->size(), 2u);
}

// One player passes through no squad, leading one, having left it and searching. Each step relies
// on the server state left by the one before, so the order of the calls matters.
TEST_F(FriendsRequests, TheSquadIsFetchedWithItsChatAndItsActionsAreRefusedWhenNotAllowed)
{
    SquadRow none = Squad(false);
    ASSERT_NE(none, nullptr) << "a player without a squad still has a row";
    EXPECT_FALSE(none->squad_id.has_value());
    // This compares pointers: the cache holds the very row given to the callback.
    EXPECT_EQ(Save().UserSquadData, none);
    EXPECT_TRUE(services.squadChannels.empty());

    // Creating a squad answers with its id, while the other successful actions here answer 1. The
    // id is needed below for the channel and the history name.
    const int squadId = Act<UserSquadDB>("v2/user/squad/new", std::nullopt, Pairs{{"name", "NightShift"}});
    ASSERT_GT(squadId, 0);
    EXPECT_EQ(Act<UserSquadDB>("v2/user/squad/new", std::nullopt, Pairs{{"name", "Twice"}}), 0) << "already in one";
    EXPECT_EQ(Act<UserSquadDB>("v2/user/squad/join", std::nullopt, Pairs{{"squad_id", "999"}}), 0) << "not invited";

    const SquadRow mine = Squad(false);
    ASSERT_TRUE(mine && mine->squad_id);
    EXPECT_EQ(*mine->squad_id, squadId);
    ASSERT_TRUE(mine->squad_info && mine->squad_info->squad_member);
    EXPECT_EQ(mine->squad_info->squad_member->size(), 1u);
    EXPECT_EQ(services.squadChannels, std::vector<std::int32_t>{squadId});
    EXPECT_TRUE(hub.histories.empty()) << "no history while the hub is down";

    // The earlier fetch asked for no history, so the single entry expected next must come from the
    // fetch made after the connection.
    hub.connected = true;
    Squad(false);
    EXPECT_EQ(hub.histories, std::vector<std::string>{"client-chat-squad-" + std::to_string(squadId)});
    const int requests = Server().RequestCount(PlayerSaveData::SquadPath);
    EXPECT_EQ(Squad(true), Save().UserSquadData);
    EXPECT_EQ(Server().RequestCount(PlayerSaveData::SquadPath), requests) << "from the cache";

    // The leader's own actions, then a refusal once no longer leading.
    SignIn(8);  // the server invites only players that exist
    EXPECT_EQ(Act<UserSquadDB>("v2/user/squad/invite", std::nullopt, Pairs{{"friend_id", "8"}}), 1);
    // An invitation alone does not make player 8 a member, so the kick is refused even right after
    // a successful invite.
    EXPECT_EQ(Act<UserSquadDB>("v2/user/squad/kick", std::nullopt, Pairs{{"user_id", "8"}}), 0) << "not a member";
    EXPECT_EQ(Act<UserSquadDB>("v2/user/squad/leave", std::nullopt, std::nullopt), 1);
    EXPECT_EQ(Act<UserSquadDB>("v2/user/squad/leave", std::nullopt, std::nullopt), 0) << "in no squad";
    EXPECT_EQ(Act<UserSquadDB>("v2/user/squad/invite", std::nullopt, Pairs{{"friend_id", "8"}}), 0) << "no leader";
    // The search answers with a record instead of an integer, so it cannot go through Act.
    RequestHelperArgs<SquadFindData> find("v2/user/squad/find");
    std::shared_ptr<SquadFindData> found;
    Run(find.RequestGetData(nullptr, Pairs{{"find", "True"}}, true, [&found](auto r) { found = std::move(r); }));
    ASSERT_TRUE(found && found->UserIds);
    EXPECT_TRUE(found->UserIds->empty()) << "nobody else searches: the player waits";
    EXPECT_EQ(Squad(false)->auto_find, std::optional<std::int32_t>(1));

    // An answer of none clears the cache.
    Server().InjectFault(PlayerSaveData::SquadPath, devserver::Fault::Envelope(500, "down"));
    // Unlike the friends list on the screen, the cached squad is not kept when a fetch fails.
    EXPECT_EQ(Squad(false), nullptr);
    EXPECT_EQ(Save().UserSquadData, nullptr);
}

TEST_F(FriendsRequests, OverlappingSquadFetchesEachAskTheServer)
{
    const int before = Server().RequestCount(PlayerSaveData::SquadPath);
    std::vector<SquadRow> answers;
    auto callback = [&answers](SquadRow row) { answers.push_back(std::move(row)); };
    // Both fetches are started without waiting. Going through Run would finish the first before
    // the second began, and nothing would overlap.
    engine::Routines::StartFree(Save().GetSquad(false, callback));
    engine::Routines::StartFree(Save().GetSquad(false, callback));
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(Server().RequestCount(PlayerSaveData::SquadPath), before + 2);
    // Without this check two failed fetches would pass the comparison below as null against null.
    ASSERT_NE(answers[1], nullptr);
    EXPECT_EQ(Save().UserSquadData, answers[1]) << "the later answer is the cached one";
}

}  // namespace
}  // namespace Valdrenn::testing
