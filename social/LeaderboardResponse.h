// The server's answers of the leaderboards: one board's standings
// ("v2/game/leaderboard2") and the top rows of every board
// ("v2/game/leaderboard_top3"), with their JSON keys as member names. Every
// member is optional: a row or a board the server sent without a key reads
// as absent rather than failing the whole answer.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// One leaderboard row.
struct LeaderboardEntryData {
    std::optional<std::int32_t> id;
    std::optional<std::int32_t> user_id;
    std::optional<std::string> name;
    std::optional<std::vector<std::string>> names;
    // The score as text (a number, or any text the board shows as it is).
    std::optional<std::string> data;
    std::optional<std::int32_t> place;
};
BOOST_DESCRIBE_STRUCT(LeaderboardEntryData, (), (id, user_id, name, names, data, place))

// One leaderboard: its kind, its top rows in rank order and the caller's row.
struct LeaderboardResponse {
    std::optional<std::string> type;
    std::optional<std::vector<LeaderboardEntryData>> ent;
    std::optional<LeaderboardEntryData> me;
};
BOOST_DESCRIBE_STRUCT(LeaderboardResponse, (), (type, ent, me))

struct LeaderboardResponseTop3 {
    std::optional<std::vector<LeaderboardResponse>> top;
};
BOOST_DESCRIBE_STRUCT(LeaderboardResponseTop3, (), (top))

}  // namespace Valdrenn

// Type tables built once, in LeaderboardResponse.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::LeaderboardEntryData)
VALDRENN_EXTERN_RECORDS(Valdrenn::LeaderboardResponse)
VALDRENN_EXTERN_RECORDS(Valdrenn::LeaderboardResponseTop3)
