// Periodic resets counted in whole periods from a fixed epoch. Stateless;
// safe on any thread.
#pragma once

#include "platform/system/DateTime.h"

namespace VelkoCore
{

class TimeUtility
{
public:
    // 2021-01-01 00:00:00 UTC: every periodic reset falls a whole number of
    // periods after it.
    static engine::DateTime ReferenceDate();

    // Number of the reset period of `days` days that ends at or after
    // `currentTime`: 0 up to and including ReferenceDate(), else the smallest
    // n with ReferenceDate() + n * days days >= currentTime. A time exactly on
    // a reset belongs to the period that ends there.
    // `days` below 1 is refused: returns -1 (and logs an error) instead of
    // counting.
    static int GetResetDayIndex(int days, engine::DateTime currentTime);

    // 00:00 of `dateTime`'s day (same kind) plus days * offset days. With
    // ReferenceDate() and a period number from GetResetDayIndex this is the
    // end of that period, i.e. the next reset. Throws std::out_of_range when
    // the result leaves the date range.
    static engine::DateTime GetDayOfReset(int days, engine::DateTime dateTime, int offset);
};

} // namespace VelkoCore
