// Friends and squad requests: the friends list and the player's squad,
// answered from their caches or fetched again from the server.
#include "playerdata/PlayerSaveData.h"

#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "framework/VelkoTime.h"
#include "playerdata/ArgsRecords.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/RequestHelperArgs.h"
#include "webapi/Dto/Squad.h"

#include <string>

namespace Valdrenn {

void DescribeMarks(engine::serializer::Marks<SquadFindRow>& m)
{
    m["UserIds"].JsonProperty("user_ids");
}

namespace {

using FriendRows = std::optional<std::vector<std::shared_ptr<FriendsDB>>>;

// The request itself, hosted on its own so that it outlives the caller; the
// binding lives as long as the request.
engine::Routine FetchFriends(std::shared_ptr<RequestHelperArgs<FriendsDB>> binding, std::shared_ptr<FriendRows> rows,
    std::shared_ptr<bool> finished)
{
    engine::Routine get = binding->RequestGetDatas(nullptr, std::nullopt, true, [rows](FriendRows answer) { *rows = std::move(answer); });
    co_yield std::move(get);
    *finished = true;
}

engine::Routine FetchSquad(std::shared_ptr<RequestHelperArgs<UserSquadDB>> binding,
    std::shared_ptr<std::shared_ptr<UserSquadDB>> row, std::shared_ptr<bool> finished)
{
    engine::Routine get = binding->RequestGetData(nullptr, std::nullopt, true,
        [row](std::shared_ptr<UserSquadDB> answer) { *row = std::move(answer); });
    co_yield std::move(get);
    *finished = true;
}

}  // namespace

engine::Routine PlayerSaveData::GetFriends(bool fromCache,
    std::function<void(std::optional<std::vector<std::shared_ptr<FriendsDB>>>)> friendsCallback)
{
    using Rows = std::optional<std::vector<std::shared_ptr<FriendsDB>>>;
    if (!_dataLoaded) {
        if (friendsCallback) {
            friendsCallback(std::nullopt);
        }
        co_return;
    }
    if (fromCache) {
        if (Rows cached = Subsystem<IPlayerRuleServices>().FriendList()) {
            if (friendsCallback) {
                friendsCallback(std::move(cached));
            }
            co_return;
        }
    }
    // Hosted by the game manager so that the request outlives the screen
    // that asked.
    auto binding = std::make_shared<RequestHelperArgs<FriendsDB>>(FriendsPath);
    auto result = std::make_shared<Rows>();
    auto done = std::make_shared<bool>(false);
    const engine::Coroutine request = StartOnGameManager(FetchFriends(binding, result, done));
    if (request && !*done) {
        co_yield request;
    }
    LastGetFriendsRequestTime = ::VelkoTime::CurrentServerTime().AddSeconds(LiveGameGroup().FriendListDirtyInSeconds);
    // A failed request keeps the list the screen holds.
    if (*result) {
        Subsystem<IPlayerRuleServices>().SetFriendList(*result);
    }
    if (friendsCallback) {
        friendsCallback(*result);
    }
}

engine::Routine PlayerSaveData::GetSquad(bool fromCache,
    std::function<void(std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad>)> squadCallback)
{
    using HalvaneWebAPIShared::Dto::UserSquad;
    if (!_dataLoaded) {
        if (squadCallback) {
            squadCallback(nullptr);
        }
        co_return;
    }
    if (fromCache && UserSquadData) {
        if (squadCallback) {
            squadCallback(UserSquadData);
        }
        co_return;
    }
    auto binding = std::make_shared<RequestHelperArgs<UserSquadDB>>(SquadPath);
    auto result = std::make_shared<std::shared_ptr<UserSquadDB>>();
    auto done = std::make_shared<bool>(false);
    const engine::Coroutine request = StartOnGameManager(FetchSquad(binding, result, done));
    if (request && !*done) {
        co_yield request;
    }
    LastGetSquadRequestTime = ::VelkoTime::CurrentServerTime().AddSeconds(LiveGameGroup().SquadDirtyInSeconds);
    // The later answer wins; an answer of none clears the cache.
    UserSquadData = *result;
    if (UserSquadData && UserSquadData->squad_id) {
        const std::int32_t squadId = *UserSquadData->squad_id;
        Subsystem<IPlayerRuleServices>().GenerateSquadChannel(squadId);
        IGameHub& hub = Subsystem<IGameHub>();
        if (hub.WebsocketConnected()) {
            hub.SendGetChatHistory("client-chat-squad-" + std::to_string(squadId));
        }
    }
    if (squadCallback) {
        squadCallback(UserSquadData);
    }
}

}  // namespace Valdrenn
