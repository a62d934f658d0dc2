// XPBoostSaveData: the definition of one experience boost (design data).
#pragma once

#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <string>

namespace Valdrenn {

enum class XpBoostExtendType : std::int32_t { ExtendDuration = 0, ResetMaxDuration = 1 };
BOOST_DESCRIBE_ENUM(XpBoostExtendType, ExtendDuration, ResetMaxDuration)

struct XPBoostSaveData {
    std::int32_t XpBoostId = 0;
    std::string XpBoostName;
    float XpBoostTimeInSeconds = 0;
    float XpBoostValue = 0;  // fraction
    Valdrenn::XpBoostExtendType XpBoostExtendType = Valdrenn::XpBoostExtendType::ExtendDuration;
};
BOOST_DESCRIBE_STRUCT(XPBoostSaveData, (),
                      (XpBoostId, XpBoostName, XpBoostTimeInSeconds, XpBoostValue, XpBoostExtendType))

}  // namespace Valdrenn

// Type tables built once, in XPBoostSaveData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::XPBoostSaveData)
