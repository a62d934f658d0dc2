// The two-player roads in the running client, on the built-in design data
// against the dev server: friends and then squad, each with another guest
// that signs in on the same server from its own client. Afterwards the
// server holds both friendships on both sides, the squad with the player
// and the second guest, and the squad mission the player won. No error is
// logged.
#include "client/ClientRun.h"
#include "client/roads/Roads.h"
#include "client/tests/RoadLogChecks.h"
#include "client/tests/RoadTestFixture.h"
#include "devserver/Database.h"
#include "devserver/routes/SocialRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

class SocialRoadTest : public RoadTestFixture {
protected:
    std::vector<std::int64_t> Ids(const std::string& sql, std::int64_t id)
    {
        std::vector<std::int64_t> ids;
        for (const devserver::Database::Row& row : Server().Db().Query(sql, {id}))
            ids.push_back(std::get<std::int64_t>(row[0]));
        return ids;
    }
    // The accepted friends of `userId`, as the server holds that side.
    std::vector<std::int64_t> FriendsOf(std::int64_t userId)
    {
        return Ids("SELECT friend_id FROM user_friends WHERE user_id = ?1 AND accepted = 1 ORDER BY friend_id", userId);
    }
};

TEST_F(SocialRoadTest, AFriendAcceptsThenAnotherJoinsTheSquadAndTheMissionIsWon)
{
    engine::LogCapture log;
    const ClientResult result = Play("friends,squad");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const std::int64_t me = result.report.userId;
    for (const char* name : {"friends", "squad"}) {
        const RoadOutcome* road = Road(result, name);
        ASSERT_NE(road, nullptr) << name;
        EXPECT_TRUE(road->Ok()) << road->Clause();
    }

    // Each road's guest is a friend on both sides.
    const std::vector<std::int64_t> friends = FriendsOf(me);
    ASSERT_EQ(friends.size(), 2u) << "one friend per road";
    for (const std::int64_t other : friends) {
        EXPECT_EQ(FriendsOf(other), std::vector<std::int64_t>{me}) << "the friendship on the side of " << other;
        const std::string name = devserver::routes::PlayerNameOf(Server(), other);
        const RoadOutcome* road = Road(result, other == friends.front() ? "friends" : "squad");
        EXPECT_NE(road->clause.find(fmt::format("the friend list shows {} (", name)), std::string::npos) << road->clause;
    }

    // The squad: the player leads it, with the squad road's guest.
    const std::vector<std::int64_t> squad = Ids("SELECT squad_id FROM squad_members WHERE user_id = ?1", me);
    ASSERT_EQ(squad.size(), 1u) << "the player is in a squad";
    const std::vector<std::int64_t> members
        = Ids("SELECT user_id FROM squad_members WHERE squad_id = ?1 ORDER BY user_id", squad.front());
    EXPECT_EQ(members, (std::vector<std::int64_t>{me, friends.back()}));
    EXPECT_EQ(Ids("SELECT leader FROM squads WHERE id = ?1", squad.front()), std::vector<std::int64_t>{me});
    EXPECT_TRUE(Ids("SELECT squad_id FROM squad_invites WHERE user_id = ?1", friends.back()).empty())
        << "the invitation was used";
    const std::string squadClause = Road(result, "squad")->clause;
    const std::string guest = devserver::routes::PlayerNameOf(Server(), friends.back());
    // The toasts the invite showed (earlier ones may still be on screen).
    EXPECT_NE(squadClause.find(fmt::format("{} invited (\"", guest)), std::string::npos) << squadClause;
    EXPECT_NE(squadClause.find(fmt::format("\"{} has been invited to the squad!\"", guest)), std::string::npos)
        << squadClause;
    EXPECT_NE(squadClause.find("(2/4)"), std::string::npos) << squadClause;

    // The mission the player won from the Missions tab: its level reached
    // the server as the squad's progression.
    EXPECT_NE(squadClause.find("(level 1), entered and victory in automatic mode"), std::string::npos) << squadClause;
    EXPECT_EQ(Ids("SELECT progression FROM squad_progression WHERE user_id = ?1", me), std::vector<std::int64_t>{1});
    EXPECT_NE(squadClause.find("Squad Mission level advanced to 2!"), std::string::npos) << "the second mission is next: "
                                                                                         << squadClause;

    for (const engine::LogMessage& message : log.messages()) EXPECT_FALSE(ErrorLine(message)) << message.message;
}

}  // namespace
}  // namespace Valdrenn::testing
