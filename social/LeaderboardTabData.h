// One tab of the leaderboard screen and of the hub's top-three board
// (design data, in tab order).
#pragma once

#include "platform/serializer/Describe.h"

#include <string>

namespace Valdrenn {

struct LeaderboardTabData {
    // The leaderboard type sent to the server; also the cache key of its answer.
    std::string TabId;
    // The tab's label.
    std::string TabName;
    // The title the hub board shows.
    std::string LeaderboardTitleName;
    // Column headings for place, name and score.
    std::string DataDisplayFirst;
    std::string DataDisplayMiddle;
    std::string DataDisplayLast;
};
BOOST_DESCRIBE_STRUCT(LeaderboardTabData, (),
                      (TabId, TabName, LeaderboardTitleName, DataDisplayFirst, DataDisplayMiddle, DataDisplayLast))

}  // namespace Valdrenn

// Type tables built once, in LeaderboardTabData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::LeaderboardTabData)
