// UserRole: chat role of an account (shared web-API records).
#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace HalvaneWebAPIShared::Dto {

enum class UserRole : std::int32_t {
    Member = 0, Developer = 1, BronzeFounder = 1000, SilverFounder = 1001, GoldFounder = 1002,
    ValdrennLeader = 1003, Supporter = 1004,
};
BOOST_DESCRIBE_ENUM(UserRole, Member, Developer, BronzeFounder, SilverFounder, GoldFounder, ValdrennLeader, Supporter)

}  // namespace HalvaneWebAPIShared::Dto
