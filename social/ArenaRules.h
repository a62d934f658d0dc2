// The arena's time and list rules as the arena screens apply them: the weekly
// season (ends Saturdays 21:00 server time, tallied until Sunday 00:00), the
// time to the next ticket, the rating-threshold lookup and whether an
// opponent row may offer a fight. Every time rule reads server time only, never the device's
// clock. Stateless; any thread for the overloads taking the time.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/system/TimeSpan.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Valdrenn {

class ArenaSeason {
public:
    // This Saturday's 21:00 when serverNow is a Saturday (also after 21:00,
    // until midnight), otherwise the coming Saturday's 21:00.
    static engine::DateTime SeasonEnd(engine::DateTime serverNow);
    // Season end minus serverNow; negative while tallying.
    static engine::TimeSpan TimeLeft(engine::DateTime serverNow);
    // Saturday, at or after 21:00 and before Sunday 00:00.
    static bool IsTallying(engine::DateTime serverNow);

    // The same on VelkoTime::CurrentServerTime() (main thread).
    static engine::DateTime SeasonEnd();
    static engine::TimeSpan TimeLeft();
    static bool IsTallying();
};

class ArenaTickets {
public:
    // Whole seconds until the next ticket: the period less the time since
    // the regeneration mark modulo the period (a period of 0 or less counts
    // as 1 second). The grant itself is PlayerSaveData::TryFetchArenaTicket.
    static int SecondsToNext(std::int64_t markTicks, std::int64_t nowTicks, int periodSeconds);
};

// The entry of the highest key at or below `rating`, nullptr when every key
// is above it. The container may hold its entries in any order.
template <class Entries>
const typename Entries::value_type* FindRatingEntry(const Entries& entries, int rating)
{
    const typename Entries::value_type* found = nullptr;
    for (const auto& entry : entries) {
        if (entry.first <= rating && (found == nullptr || entry.first > found->first))
            found = &entry;
    }
    return found;
}

// Whether the opponent at `index` offers a fight: not while tallying, not
// when attacked already, and not when the attack list has no entry for it
// (logged).
bool ArenaOpponentAttackable(const std::optional<std::vector<std::int32_t>>& attackList, std::size_t index,
                             bool tallying);

}  // namespace Valdrenn
