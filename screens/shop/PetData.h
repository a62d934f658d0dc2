// PetData: one pet of the shop design data. Only its key so far; rarity,
// passives and model join with the pet code.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

struct PetData {
    // The key a pet reference matches (its position in ShopUIData::PetObjects).
    std::int32_t PetId = 0;
};
BOOST_DESCRIBE_STRUCT(PetData, (), (PetId))

}  // namespace Valdrenn

// Type tables built once, in PetData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::PetData)
