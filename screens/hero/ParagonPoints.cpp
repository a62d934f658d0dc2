/*
 * Reads and writes points in a JSON object keyed by the described enumerator name, so stored
 * points are found again only while those names stay unchanged. A single row and the total share
 * one tolerant conversion, so a damaged entry counts the same in both.
 */
#include "screens/hero/ParagonPoints.h"

#include "playerdata/UserDataSaveData.h"

#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

namespace Valdrenn {

namespace {

std::int32_t Count(const UserDataJson& value)
{
    if (!value.is_number_integer()) return 0;
    const auto points = value.get<std::int64_t>();
    return points < 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(points, INT32_MAX));
}

}  // namespace

std::int32_t ParagonPoints(const UserDataSaveData& user, ParagonStatsTypes type)
{
    if (!user.ParagonAttributes || !user.ParagonAttributes->is_object()) return 0;
    const auto found = user.ParagonAttributes->find(boost::describe::enum_to_string(type, ""));
    return found == user.ParagonAttributes->end() ? 0 : Count(*found);
}

std::int32_t ParagonPointsLeft(const UserDataSaveData& user)
{
    std::int64_t spent = 0;
    if (user.ParagonAttributes && user.ParagonAttributes->is_object()) {
        for (const auto& [name, value] : user.ParagonAttributes->items()) {
            ParagonStatsTypes type{};
            if (boost::describe::enum_from_string(name.c_str(), type)) spent += Count(value);
        }
    }
    // The sum is kept in 64 bits because several counts near the 32-bit limit would overflow; only
    // the result is clamped.
    const std::int64_t left = static_cast<std::int64_t>(user.ParagonLevel) - spent;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
}

void SetParagonPoints(UserDataSaveData& user, ParagonStatsTypes type, std::int32_t points)
{
    // A value that is not an object is replaced; an existing object keeps its other entries.
    if (!user.ParagonAttributes || !user.ParagonAttributes->is_object()) user.ParagonAttributes = UserDataJson::object();
    (*user.ParagonAttributes)[boost::describe::enum_to_string(type, "")] = points;
}

std::int32_t ParagonTargetPoints(std::int32_t current, std::int32_t wanted, std::int32_t pointsLeft)
{
    // With current 5, wanted 9 and 2 points left, the row moves to 7; with -3 left it stays at 5.
    if (wanted > current) wanted = current + std::min(std::max(pointsLeft, 0), wanted - current);
    return std::max(wanted, 0);
}

}  // namespace Valdrenn
