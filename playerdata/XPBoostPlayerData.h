// XPBoostPlayerData: one active experience boost of the player, kept in the
// user record's "peb" list: the boost definition's id and the end of the
// boost as UTC ticks.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

struct XPBoostPlayerData {
    std::int32_t XpBoostId = 0;
    std::int64_t XpBoostEndTicks = 0;

    friend bool operator==(const XPBoostPlayerData& a, const XPBoostPlayerData& b)
    {
        return a.XpBoostId == b.XpBoostId && a.XpBoostEndTicks == b.XpBoostEndTicks;
    }
    // XpBoostId x 397 xor the end ticks' low and high halves xor-ed.
    std::int32_t GetHashCode() const
    {
        const auto ticks = static_cast<std::uint64_t>(XpBoostEndTicks);
        const auto ticksHash = static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32);
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(XpBoostId) * 397u) ^ ticksHash);
    }
};
BOOST_DESCRIBE_STRUCT(XPBoostPlayerData, (), (XpBoostId, XpBoostEndTicks))
inline void DescribeMarks(engine::serializer::Marks<XPBoostPlayerData>& m)
{
    m["XpBoostId"].JsonProperty("xpid");
    m["XpBoostEndTicks"].JsonProperty("xpet");
}

}  // namespace Valdrenn

// Type tables built once, in XPBoostPlayerData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::XPBoostPlayerData)
