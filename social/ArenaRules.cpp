// The arena's season, ticket and attack-list rules (see ArenaRules.h).
#include "social/ArenaRules.h"

#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"

#include <algorithm>

namespace Valdrenn {

namespace {

constexpr std::int64_t SeasonEndHourTicks = 21 * engine::TimeSpan::TicksPerHour;

}  // namespace

engine::DateTime ArenaSeason::SeasonEnd(engine::DateTime serverNow)
{
    const engine::DateTime day = serverNow.Date();
    const int weekday = static_cast<int>(day.DayOfWeek());
    const int saturday = static_cast<int>(engine::DayOfWeek::Saturday);
    // Adding 7 before the modulo keeps the result in 0 to 6. With days numbered from Sunday as 0,
    // Wednesday gives (6 - 3 + 7) % 7 = 3, Sunday gives 6 and Saturday gives 0, the same day.
    const int daysAhead = (saturday - weekday + 7) % 7;
    return day.AddTicks(daysAhead * engine::TimeSpan::TicksPerDay + SeasonEndHourTicks);
}

engine::TimeSpan ArenaSeason::TimeLeft(engine::DateTime serverNow)
{
    return SeasonEnd(serverNow) - serverNow;
}

bool ArenaSeason::IsTallying(engine::DateTime serverNow)
{
    // No upper bound is needed, because at midnight the day is no longer Saturday.
    return serverNow.DayOfWeek() == engine::DayOfWeek::Saturday
        && serverNow.TimeOfDay().Ticks() >= SeasonEndHourTicks;
}

engine::DateTime ArenaSeason::SeasonEnd() { return SeasonEnd(::VelkoTime::CurrentServerTime()); }
engine::TimeSpan ArenaSeason::TimeLeft() { return TimeLeft(::VelkoTime::CurrentServerTime()); }
bool ArenaSeason::IsTallying() { return IsTallying(::VelkoTime::CurrentServerTime()); }

int ArenaTickets::SecondsToNext(std::int64_t markTicks, std::int64_t nowTicks, int periodSeconds)
{
    const std::int64_t period = (periodSeconds > 0 ? periodSeconds : 1) * engine::TimeSpan::TicksPerSecond;
    // The remainder of a negative number is negative in C++, so the period is added and the modulo
    // taken again. With a period of 600 seconds, a time 1450 seconds after the mark gives 250 here
    // and 350 as the result.
    const std::int64_t into = ((nowTicks - markTicks) % period + period) % period;
    return static_cast<int>((period - into) / engine::TimeSpan::TicksPerSecond);
}

bool ArenaOpponentAttackable(const std::optional<std::vector<std::int32_t>>& attackList, std::size_t index,
                             bool tallying)
{
    if (tallying)
        return false;
    // The index must be checked before the list is read below.
    if (!attackList || index >= attackList->size()) {
        engine::Debug::LogWarningFormat("Arena: opponent {} has no attack-list entry; no fight offered", index);
        return false;
    }
    return (*attackList)[index] == 0;
}

}  // namespace Valdrenn
