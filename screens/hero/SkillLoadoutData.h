// SkillLoadoutData: the starting loadout of a weapon type (a class): its
// name and description, the starting skills and passives, and the starting
// item of each item slot (the Body item is the class's main item).
#pragma once

#include "items/ItemData.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Valdrenn {

struct SkillLoadoutData {
    std::vector<std::int32_t> StartingActiveAbilities;    // ability ids
    std::vector<std::int32_t> StartingPassivesAbilities;  // passive talent ids
    std::string Description;
    std::string Name;
    std::map<ItemTypes, ItemData> StartingItemLoadout;
};
BOOST_DESCRIBE_STRUCT(SkillLoadoutData, (),
    (StartingActiveAbilities, StartingPassivesAbilities, Description, Name, StartingItemLoadout))

}  // namespace Valdrenn

// Type tables built once, in SkillLoadoutData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SkillLoadoutData)
