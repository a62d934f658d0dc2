// A value held until a deadline in server time (VelkoTime), such as a
// leaderboard answer kept for a number of seconds from design data.
// Main thread only, like the clock it reads.
#pragma once

#include <any>
#include <utility>

#include "platform/system/DateTime.h"

template <class T = void>
class TimeCacheHelper;

// The untyped face of every cache: its deadline and whether it holds a value.
// A new cache holds nothing and its deadline is the smallest date-time.
template <>
class TimeCacheHelper<void>
{
public:
    virtual ~TimeCacheHelper() = default;

    // The deadline, in server time.
    engine::DateTime CacheTime() const { return cacheTime_; }
    bool IsCached() const { return isCached_; }

    // Holds a value and the server time has not passed the deadline; a
    // deadline equal to now is still valid. Reads VelkoTime, so runs its
    // clock correction.
    bool IsValid() const;

    // Holds `data` for `cacheTime` whole seconds of server time from now.
    // `data` must hold the cache's value type, or nothing (stored as the
    // type's empty value); any other type throws std::bad_any_cast before
    // anything changes.
    virtual void Cache(const std::any& data, int cacheTime) = 0;

protected:
    static engine::DateTime ServerNow();

    engine::DateTime cacheTime_ = engine::DateTime::MinValue();
    bool isCached_ = false;
};

template <class T>
class TimeCacheHelper : public TimeCacheHelper<void>
{
public:
    const T& Object() const { return object_; }

    // Set by the owner while it fetches a value for this cache, so that a
    // second fetch is not started; the cache itself only clears it.
    bool IsCaching() const { return isCaching_; }
    void SetIsCaching(bool value) { isCaching_ = value; }

    void Cache(const std::any& data, int cacheTime) override
    {
        T value{};
        if (data.has_value())
            value = std::any_cast<const T&>(data);
        Cache(std::move(value), cacheTime);
    }

    // Typed form of Cache(data, cacheTime).
    void Cache(T data, int cacheTime)
    {
        const engine::DateTime deadline = ServerNow().AddSeconds(cacheTime);
        object_ = std::move(data);
        isCached_ = true;
        cacheTime_ = deadline;
    }

    // Drops the value: invalid at once, deadline now, not caching.
    void Invalidate()
    {
        cacheTime_ = ServerNow();
        isCaching_ = false;
        isCached_ = false;
        object_ = T{};
    }

private:
    T object_{};
    bool isCaching_ = false;
};
