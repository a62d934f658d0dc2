// The friends rules: send or accept a friend request by name, delete a
// friendship or a request, and tell the other player with a game-sync
// notice. Requests run as routines on the game manager's object, so they
// outlive the screen that asked. The friends screen redraws through
// ISocialPresenter::UpdateFriends when a notice arrives. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "playerdata/ArgsRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct FriendsRules {
    static constexpr const char* FriendInvite = "friend-invite";
    static constexpr const char* FriendDelete = "friend-delete";
    static constexpr const char* FriendDecline = "friend-decline";
    static constexpr const char* NamePlaceholder = "Enter player name...";

    using Rows = std::vector<std::shared_ptr<FriendsDB>>;

    // Posts a request for `playerName` (an accept when that player asked
    // first); unless `silent`, a toast tells the answer. `callback` (may be
    // empty) runs with the name afterwards in every case. An empty name or
    // the placeholder sends nothing.
    static void AddFriendByName(const std::string& playerName, bool silent, std::function<void(std::string)> callback);
    // Deletes the row's friendship or request; `callback` gets the server's
    // answer, 0 on failure.
    static void DeleteFriend(const FriendsDB& row, std::function<void(int)> callback);
    // Accepts a received request: toasts "Friend request accepted!" only for
    // an answer of 1 or more (else the failure toast) and tells the sender.
    static void Accept(const FriendsDB& row, std::function<void(bool accepted)> done = nullptr);
    // Declines a received request or withdraws a sent one, telling the other
    // player of the row.
    static void Decline(const FriendsDB& row, std::function<void(bool deleted)> done = nullptr);
    // Removes a friend (the friends row's "REMOVE_FRIEND" confirmed).
    static void Remove(const FriendsDB& row, std::function<void(bool removed)> done = nullptr);
    // The notice to the other player(s), by ids or by names.
    static void SendNotice(const char* kind, std::vector<std::int32_t> userIds);
    static void SendNoticeByName(const char* kind, std::vector<std::string> userNames);

    // Row kinds.
    static bool IsFriend(const FriendsDB& row) { return row.accepted && !row.friend_request; }
    static bool IsReceivedRequest(const FriendsDB& row) { return row.friend_request; }
    static bool IsSentRequest(const FriendsDB& row) { return !row.accepted && !row.friend_request; }
    // The friend rows, online first, then newest LastOnlineTime first (stable).
    static Rows OrderedFriends(const Rows& rows, const std::vector<std::string>& online);
    // "{0}{1}": the count capped at 99, with "+" when capped.
    static std::string CountText(std::size_t count);
    // The held list (FriendsMenu.FriendList), none before the first fetch.
    static std::optional<Rows> FriendList();
};

}  // namespace Valdrenn
