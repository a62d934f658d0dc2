// One tab of the squad screen (design data, in display order).
#pragma once

#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <string>

namespace Valdrenn {

// The tabs of the squad screen.
enum class SquadMenuTabs : std::int32_t { SquadInfo = 0, SquadMission = 1, SquadBoss = 2, SquadTech = 3 };
BOOST_DESCRIBE_ENUM(SquadMenuTabs, SquadInfo, SquadMission, SquadBoss, SquadTech)

struct SquadInfoData {
    SquadMenuTabs SquadTab = SquadMenuTabs::SquadInfo;
    // The tab button's label.
    std::string TabName;
    // A disabled tab is not built.
    bool Disabled = false;
};
BOOST_DESCRIBE_STRUCT(SquadInfoData, (), (SquadTab, TabName, Disabled))

}  // namespace Valdrenn

// Type tables built once, in SquadInfoData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SquadInfoData)
