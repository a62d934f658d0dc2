#include "framework/TimeUtility.h"

#include <cstdint>

#include <fmt/format.h>

#include "framework/Logger.h"

namespace VelkoCore
{

engine::DateTime TimeUtility::ReferenceDate()
{
    return engine::DateTime(2021, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc);
}

int TimeUtility::GetResetDayIndex(int days, engine::DateTime currentTime)
{
    if (days < 1)
    {
        // Stepping by zero or negative days would never reach the time.
        Logger::Core().LogError(fmt::format(
            "[TimeUtility] GetResetDayIndex refused a reset period of {} days: a period must be at least 1 day.",
            days));
        return -1;
    }

    const std::int64_t elapsed = currentTime.Ticks() - ReferenceDate().Ticks();
    if (elapsed <= 0)
        return 0;

    // A period longer than the whole date range ends after every date.
    constexpr std::int64_t maxDays = engine::DateTime::MaxTicks / engine::TimeSpan::TicksPerDay;
    if (days > maxDays)
        return 1;

    // The ceiling of elapsed / period: the count of steps of `days` days from
    // the epoch until the walked time is no longer earlier than currentTime.
    const std::int64_t period = static_cast<std::int64_t>(days) * engine::TimeSpan::TicksPerDay;
    return static_cast<int>((elapsed + period - 1) / period);
}

engine::DateTime TimeUtility::GetDayOfReset(int days, engine::DateTime dateTime, int offset)
{
    return dateTime.Date().AddDays(static_cast<double>(days) * static_cast<double>(offset));
}

} // namespace VelkoCore
