#include "social/SquadMates.h"

#include "social/SnapshotDressing.h"

#include "app/gamedata/GameDataRecords.h"
#include "framework/RESTGet.h"
#include "framework/VelkoTime.h"
#include "playerdata/LiveGameGroup.h"

#include <fmt/format.h>

namespace Valdrenn {

SquadMates::Cache& SquadMates::UserSquadInfoDbs()
{
    static Cache cache;
    return cache;
}

engine::Routine SquadMates::GetSquadMateInfo(std::int32_t userId, Callback callback)
{
    Cache& cache = UserSquadInfoDbs();
    const auto cached = cache.find(userId);
    if (cached != cache.end() && ::VelkoTime::CurrentServerTime() < cached->second.first) {
        Snapshot snapshot = cached->second.second;
        if (callback) callback(std::move(snapshot));
        co_return;
    }
    // The answer lives outside the frame, so a routine stopped early never
    // writes into a gone frame.
    auto answer = std::make_shared<Snapshot>();
    VelkoCore::RESTGet<UserSquadInfoDB> get(fmt::format(InfoPath, userId), {},
        [answer](std::optional<UserSquadInfoDB> info) {
            if (info) *answer = std::make_shared<UserSquadInfoDB>(std::move(*info));
        });
    co_yield get;
    Snapshot snapshot = std::move(*answer);
    if (snapshot) {
        // GetEquippedItems stores what it rebuilds, so the record's own items
        // are the ones brought up to date.
        if (snapshot->GetEquippedItems() && snapshot->EquippedItems) {
            for (auto& [slot, item] : *snapshot->EquippedItems) {
                if (item) item->UpdateItemData(true, std::nullopt, nullptr);
            }
        }
        const std::int32_t lifetime = LiveGameGroup().SquadMemberCacheTimeInSeconds;
        UserSquadInfoDbs()[userId] = {::VelkoTime::CurrentServerTime().AddSeconds(lifetime), snapshot};
    } else {
        UserSquadInfoDbs().erase(userId);
    }
    if (callback) callback(std::move(snapshot));
}

void SquadMates::SetHeroData(Unit& hero, const Snapshot& snapshot)
{
    if (snapshot) DressInSnapshot(hero, *snapshot);
}

}  // namespace Valdrenn
