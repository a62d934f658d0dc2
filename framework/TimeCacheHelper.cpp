/*
 * Checks a cache's deadline against server time and gives typed caches that same clock.
 */
#include "framework/TimeCacheHelper.h"

#include "framework/VelkoTime.h"

bool TimeCacheHelper<void>::IsValid() const
{
    return isCached_ && VelkoTime::CurrentServerTime() <= cacheTime_;
}

engine::DateTime TimeCacheHelper<void>::ServerNow()
{
    return VelkoTime::CurrentServerTime();
}
