// AdLimitData: the rewarded adverts of one network watched on the current
// server day, kept in the user record's "adlim" list as (network, watch
// times) pairs. Get counts today's watches (server date); Add records one at
// server now and drops the network's watches of other days, storing the
// user record (dirty). Both do nothing (0) before the data has loaded.
// Main thread only.
#pragma once

#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <vector>

namespace Valdrenn {

enum class AdNetwork : std::int32_t;

struct AdLimitData {
    std::vector<engine::DateTime> WatchTimes;

    static std::int32_t Get(AdNetwork network);
    static void Add(AdNetwork network);
};
BOOST_DESCRIBE_STRUCT(AdLimitData, (), (WatchTimes))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::AdLimitData)
