// The friends rules against the dev server, with two players taking turns on
// one client (each signed in with their own session): requests by name,
// accepting, declining, removing, the notices to the other player, the
// toasts, and what a player may not do to others' friendships.
#include "social/tests/FriendsFixture.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using FriendsRulesTest = FriendsFixture;

TEST_F(FriendsRulesTest, ARequestByNameIsStoredAndTheOtherAcceptsAndSeesIt)
{
    AddByName("Ria");
    AddByName("Nobody");
    EXPECT_EQ(screens.toasts, (std::vector<std::string>{
        "<color=#46cbe3>Friend request send to <color=yellow>Ria</color>!</color>",
        "<color=#46cbe3>Player <color=yellow>Nobody</color> does not exists!</color>"}));
    const auto mine = List();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_TRUE(FriendsRules::IsSentRequest(*mine[0]));
    EXPECT_EQ(mine[0]->GetFriendRequestId(), kRia);

    // Ria sees a received request naming Ana, accepts it, and Ana is told.
    As(kRia, [&] {
        const auto theirs = List();
        ASSERT_EQ(theirs.size(), 1u);
        ASSERT_TRUE(FriendsRules::IsReceivedRequest(*theirs[0]));
        EXPECT_EQ(theirs[0]->friend_name, std::optional<std::string>("Ana"));
        EXPECT_EQ(theirs[0]->GetFriendRequestId(), kUserId);
        screens.toasts.clear();
        EXPECT_TRUE(Finish([&](auto done) { FriendsRules::Accept(*theirs[0], done); }));
        EXPECT_EQ(screens.toasts, std::vector<std::string>{"Friend request accepted!"});
        EXPECT_EQ(notices.notices, std::vector<std::string>{"friend-invite>" + std::to_string(kUserId)});
    });
    const auto friends = List();
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_TRUE(FriendsRules::IsFriend(*friends[0]));
    EXPECT_EQ(friends[0]->friend_id, kRia);

    // A removal tells the other player; afterwards neither has the row.
    notices.notices.clear();
    EXPECT_TRUE(Finish([&](auto done) { FriendsRules::Remove(*friends[0], done); }));
    EXPECT_EQ(notices.notices, std::vector<std::string>{"friend-delete>" + std::to_string(kRia)});
    EXPECT_TRUE(List().empty());
    As(kRia, [&] { EXPECT_TRUE(List().empty()); });
}

TEST_F(FriendsRulesTest, AFailedAcceptSaysSoAndTellsNobody)
{
    As(kRia, [&] { AddByName("Ana", true); });
    const auto rows = List();
    ASSERT_EQ(rows.size(), 1u);
    Server().InjectFault(PlayerSaveData::FriendsPath, devserver::Fault::Envelope(500, "down"));
    EXPECT_FALSE(Finish([&](auto done) { FriendsRules::Accept(*rows[0], done); }));
    EXPECT_EQ(screens.toasts, std::vector<std::string>{"Failed to accept friend request!"});
    EXPECT_TRUE(notices.notices.empty());
}

TEST_F(FriendsRulesTest, ADeclineGoesToTheOtherPlayerOfTheRow)
{
    // A received request: the notice names the sender, not the player.
    As(kRia, [&] { AddByName("Ana", true); });
    auto rows = List();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(Finish([&](auto done) { FriendsRules::Decline(*rows[0], done); }));
    EXPECT_EQ(notices.notices, std::vector<std::string>{"friend-decline>" + std::to_string(kRia)});
    EXPECT_EQ(screens.toasts, std::vector<std::string>{"Friend request declined!"});
    As(kRia, [&] { EXPECT_TRUE(List().empty()) << "gone on both sides"; });

    // A sent request withdrawn: the notice names the addressee.
    notices.notices.clear();
    AddByName("Cy", true);
    rows = List();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(Finish([&](auto done) { FriendsRules::Decline(*rows[0], done); }));
    EXPECT_EQ(notices.notices, std::vector<std::string>{"friend-decline>" + std::to_string(kCy)});
    // Declining again: the row is gone, the failure toast shows.
    screens.toasts.clear();
    EXPECT_FALSE(Finish([&](auto done) { FriendsRules::Decline(*rows[0], done); }));
    EXPECT_EQ(screens.toasts, std::vector<std::string>{"Failed to delete friend request!"});
}

TEST_F(FriendsRulesTest, NobodyReadsOrDeletesAnotherPlayersFriendship)
{
    As(kRia, [&] { AddByName("Cy", true); });
    As(kCy, [&] { AddByName("Ria", true); });  // accepts
    EXPECT_TRUE(List().empty()) << "Ana sees none of Ria's and Cy's rows";
    FriendsDB theirs;
    theirs.friend_id = static_cast<std::int32_t>(kCy);
    theirs.accepted = true;
    EXPECT_FALSE(Finish([&](auto done) { FriendsRules::Remove(theirs, done); }));
    EXPECT_TRUE(notices.notices.empty());
    As(kRia, [&] {
        const auto rows = List();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(FriendsRules::IsFriend(*rows[0])) << "still friends";
    });
}

TEST(FriendsOrder, OnlineFirstThenMostRecentlyOnlineAndCountersCap)
{
    struct Row {
        const char* name;
        int day;
        bool accepted;
    };
    const Row rows[] = {{"Old", 1, true}, {"On1", 2, true}, {"New", 9, true}, {"Asked", 5, false}, {"On2", 3, true},
        {"Mid", 5, true}};
    FriendsRules::Rows list;
    for (const Row& r : rows) {
        auto row = std::make_shared<FriendsDB>();
        row->friend_name = r.name;
        row->accepted = r.accepted;
        row->last_online_time = engine::DateTime(2026, 1, r.day);
        list.push_back(row);
    }
    std::vector<std::string> order;
    for (const auto& row : FriendsRules::OrderedFriends(list, {"On2", "On1", "Asked"})) order.push_back(*row->friend_name);
    EXPECT_EQ(order, (std::vector<std::string>{"On2", "On1", "New", "Mid", "Old"}));
    EXPECT_EQ(FriendsRules::CountText(2), "2");
    EXPECT_EQ(FriendsRules::CountText(99), "99");
    EXPECT_EQ(FriendsRules::CountText(120), "99+");
}

}  // namespace
}  // namespace Valdrenn::testing
