// SquadMates: the builds of the player's squad mates, for the hub's and the
// squad screen's models and for the allied heroes of squad battles. Works
// whether or not the squad screen is open.
//
// GetSquadMateInfo answers a mate's snapshot from the cache while it is
// younger than Game.SquadMemberCacheTimeInSeconds of server time, else asks
// "v2/user/squad/infoV2/{userId}" (a failure shows the transport's "Error"
// popup). A fetched snapshot has its items' derived data brought up to
// date and replaces the cached one; a failed or empty answer drops the
// cache entry, so the next fetch asks again. The cache lives for the run;
// logout keeps it. SetHeroData dresses a spawned hero in a snapshot.
// Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/system/DateTime.h"
#include "social/PlayerSnapshots.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace Valdrenn {

class Unit;

class SquadMates {
public:
    using Snapshot = std::shared_ptr<UserSquadInfoDB>;
    using Callback = std::function<void(Snapshot)>;
    // User id -> (server time the entry expires, snapshot).
    using Cache = std::map<std::int32_t, std::pair<engine::DateTime, Snapshot>>;

    static constexpr const char* InfoPath = "v2/user/squad/infoV2/{0}";

    static Cache& UserSquadInfoDbs();

    // Calls `callback` exactly once, with the mate's snapshot or none, and
    // ends right after. Start it on the game manager or wait for it.
    static engine::Routine GetSquadMateInfo(std::int32_t userId, Callback callback);

    // Writes the snapshot's build into the hero: items, skills and runes,
    // skin and pet with their records, the spent utility points above 0 in
    // their order, the name, the levels and paragon points, and the skin's
    // attribute (Neutral without a skin record; no focus groups). Nothing
    // without a snapshot.
    static void SetHeroData(Unit& hero, const Snapshot& snapshot);
};

}  // namespace Valdrenn
