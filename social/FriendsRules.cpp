/*
 * Posts, accepts and deletes friend requests and tells the other player about the outcome. The
 * calls that change a friendship start a routine through StartOnGameManager, which waits for the
 * server's answer before it shows a toast or runs the callback. Decline and Remove share
 * DeleteFriend, while Accept posts by name with the same request as AddFriendByName. An answer
 * below 1 means failure, and Accept, Decline and Remove send their notice only after success.
 */
#include "social/FriendsRules.h"

#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestHelperArgs.h"
#include "platform/engine/ui/RichText.h"

#include <algorithm>

namespace Valdrenn {

namespace {

using HalvaneWebAPIShared::Websocket::WSGameSync;

void FriendsToast(const std::string& text) { VelkoCore::Seam<IGameScreens>::Get().ShowNotification(text, 4.0f); }

ParamArgs FriendArg(const char* key, std::string value)
{
    return std::vector<std::pair<std::string, std::string>>{{key, std::move(value)}};
}

// The parameters are taken by value because they have to last in the routine's frame after the
// caller has returned.
engine::Routine PostRequest(std::string name, bool silent, std::function<void(std::string)> callback)
{
    if (!name.empty() && name != FriendsRules::NamePlaceholder) {
        RequestHelperArgs<FriendsDB> binding(PlayerSaveData::FriendsPath);
        // Starts at 0, so a request that never reports a code counts as failed. The callback
        // writes through a reference, which holds because answer lives in this routine's frame
        // across the wait.
        int answer = 0;
        engine::Routine save = binding.RequestSaveData(FriendArg("friend_name", name), FriendArg("friend_name", name),
            [&answer](int code) { answer = code; });
        co_yield std::move(save);
        if (!silent) {
            // Escaped for the toast alone; the request and the callback get the name as it was
            // passed in.
            const std::string shown = engine::ui::RichText::Escape(name);
            FriendsToast(answer < 1 ? "<color=#46cbe3>Player <color=yellow>" + shown + "</color> does not exists!</color>"
                             : "<color=#46cbe3>Friend request send to <color=yellow>" + shown + "</color>!</color>");
        }
    }
    if (callback) callback(name);
}

engine::Routine DeleteRequest(std::int32_t otherId, std::function<void(int)> callback)
{
    // The binding lives as long as the request.
    auto binding = std::make_shared<RequestHelperArgs<FriendsDB>>(PlayerSaveData::FriendsPath);
    auto answer = std::make_shared<int>(0);
    const engine::Coroutine request = binding->RequestDeleteData([answer, binding](int code) { *answer = code; },
        FriendArg("friend_id", std::to_string(otherId)));
    // Without a handle there is nothing to wait for, and the callback runs straight away, with 0
    // unless a code has already come in.
    if (request) co_yield request;
    if (callback) callback(*answer);
}

}  // namespace

void FriendsRules::AddFriendByName(const std::string& playerName, bool silent, std::function<void(std::string)> callback)
{
    StartOnGameManager(PostRequest(playerName, silent, std::move(callback)));
}

void FriendsRules::DeleteFriend(const FriendsDB& row, std::function<void(int)> callback)
{
    StartOnGameManager(DeleteRequest(row.GetFriendRequestId(), std::move(callback)));
}

void FriendsRules::Accept(const FriendsDB& row, std::function<void(bool)> done)
{
    // Read out now, since the routine may still run when the caller's row is gone.
    const std::int32_t other = row.GetFriendRequestId();
    const std::string name = row.friend_name.value_or(std::string());
    // The answer decides the toast: the name callback alone cannot tell.
    StartOnGameManager([](std::string name, std::int32_t other, std::function<void(bool)> done) -> engine::Routine {
        RequestHelperArgs<FriendsDB> binding(PlayerSaveData::FriendsPath);
        int answer = 0;
        engine::Routine save = binding.RequestSaveData(FriendArg("friend_name", name), FriendArg("friend_name", name),
            [&answer](int code) { answer = code; });
        co_yield std::move(save);
        const bool accepted = answer >= 1;
        if (accepted) {
            FriendsToast("Friend request accepted!");
            SendNotice(FriendInvite, {other});
        } else {
            FriendsToast("Failed to accept friend request!");
        }
        if (done) done(accepted);
    }(name, other, std::move(done)));
}

void FriendsRules::Decline(const FriendsDB& row, std::function<void(bool)> done)
{
    // The notice goes to the player the delete names: the other side of the row.
    const std::int32_t other = row.GetFriendRequestId();
    DeleteFriend(row, [other, done = std::move(done)](int answer) {
        if (answer < 1) {
            FriendsToast("Failed to delete friend request!");
        } else {
            FriendsToast("Friend request declined!");
            SendNotice(FriendDecline, {other});
        }
        if (done) done(answer >= 1);
    });
}

void FriendsRules::Remove(const FriendsDB& row, std::function<void(bool)> done)
{
    const std::int32_t other = row.friend_id;
    const std::string name = engine::ui::RichText::Escape(row.friend_name.value_or(std::string()));
    DeleteFriend(row, [other, name, done = std::move(done)](int answer) {
        // A failed removal shows no toast, unlike a failed decline; the caller learns of it only
        // through done(false).
        if (answer >= 1) {
            FriendsToast("<color=#46cbe3>Player <color=yellow>" + name + "</color> removed from your friend list!</color>");
            SendNotice(FriendDelete, {other});
        }
        if (done) done(answer >= 1);
    });
}

// GameManager::SendGameSync without needing the manager's object: sent
// once the player data has loaded.
void FriendsRules::SendNotice(const char* kind, std::vector<std::int32_t> userIds)
{
    // Before the save data has loaded the notice is dropped, not queued for later.
    if (GameManager::SaveDataLoaded())
        Subsystem<IGameHub>().SendGameSync(WSGameSync(kind, std::optional<std::vector<std::int32_t>>(std::move(userIds))), nullptr);
}

void FriendsRules::SendNoticeByName(const char* kind, std::vector<std::string> userNames)
{
    if (GameManager::SaveDataLoaded())
        Subsystem<IGameHub>().SendGameSync(WSGameSync(kind, std::optional<std::vector<std::string>>(std::move(userNames))), nullptr);
}

FriendsRules::Rows FriendsRules::OrderedFriends(const Rows& rows, const std::vector<std::string>& online)
{
    Rows friends;
    // Dropping null rows here lets the comparison below dereference without checks. The input list
    // keeps its order, as only the pointers are copied.
    for (const auto& row : rows)
        if (row && IsFriend(*row)) friends.push_back(row);
    const auto isOnline = [&](const FriendsDB& row) {
        return row.friend_name && std::find(online.begin(), online.end(), *row.friend_name) != online.end();
    };
    // Online status outranks the time: with A offline at time 300, B online at 100 and C online at
    // 200, the order is C, B, A.
    std::stable_sort(friends.begin(), friends.end(), [&](const auto& a, const auto& b) {
        const bool ao = isOnline(*a);
        const bool bo = isOnline(*b);
        if (ao != bo) return ao;
        return a->last_online_time > b->last_online_time;
    });
    return friends;
}

std::string FriendsRules::CountText(std::size_t count)
{
    // A count of 99 gives "99" and 100 gives "99+".
    return count > 99 ? std::string("99+") : std::to_string(count);
}

std::optional<FriendsRules::Rows> FriendsRules::FriendList() { return Subsystem<IPlayerRuleServices>().FriendList(); }

}  // namespace Valdrenn
