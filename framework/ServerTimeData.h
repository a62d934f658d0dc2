// ServerTimeData: the game server's clock answer ("v2/game/time"), and the
// routine that fetches it.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"

#include <functional>

namespace VelkoCore {

struct ServerTimeData {
    // JSON "server_time", an ISO 8601 date-time (UTC).
    engine::DateTime FetchedServerTime;
};

BOOST_DESCRIBE_STRUCT(ServerTimeData, (), (FetchedServerTime))

inline void DescribeMarks(engine::serializer::Marks<ServerTimeData>& m) { m["FetchedServerTime"].JsonProperty("server_time"); }

// Routine (main thread): GET "v2/game/time?rnd=<local ticks>" (the number
// only makes every path unique), then onResult with the server's time when a
// record arrived, else onFailed. Either callback may be empty. Never throws
// to its caller; ends in the frame the answer is delivered.
engine::Routine FetchServerTimeRoutine(std::function<void(engine::DateTime)> onResult, std::function<void()> onFailed);

} // namespace VelkoCore

// Type tables built once, in ServerTimeData.cpp.
VALDRENN_EXTERN_RECORDS(VelkoCore::ServerTimeData)
