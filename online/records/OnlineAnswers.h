// The server's answers read by the online screens: the news text of the
// client's platform and the outcome of linking a sign-in provider.
#pragma once

#include "platform/serializer/Describe.h"

#include <optional>
#include <string>

namespace Valdrenn {

// GET "v2/game/news": {"data": the news text}.
struct NewsData {
    std::optional<std::string> Data;
};
BOOST_DESCRIBE_STRUCT(NewsData, (), (Data))
inline void DescribeMarks(engine::serializer::Marks<NewsData>& m) { m["Data"].JsonProperty("data"); }

// POST "v2/user/link_account": the provider account id the server linked.
struct LinkAccountResult {
    std::optional<std::string> AccountId;
    bool Succeed = false;
};
BOOST_DESCRIBE_STRUCT(LinkAccountResult, (), (AccountId, Succeed))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::NewsData, Valdrenn::LinkAccountResult)
