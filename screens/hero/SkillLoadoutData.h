// SkillLoadoutData: the starting skills and passives of a weapon type.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <vector>

namespace Valdrenn {

struct SkillLoadoutData {
    std::vector<std::int32_t> StartingActiveAbilities;    // ability ids
    std::vector<std::int32_t> StartingPassivesAbilities;  // passive talent ids
};
BOOST_DESCRIBE_STRUCT(SkillLoadoutData, (), (StartingActiveAbilities, StartingPassivesAbilities))

}  // namespace Valdrenn

// Type tables built once, in SkillLoadoutData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SkillLoadoutData)
