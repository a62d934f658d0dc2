// CharacterData: the snapshot of a hero build that overrides the player's
// own for squad mates and arena opponents. Only its identity so far; the
// equipped items, skills, runes, pet, skin and spent points join with the
// hero-kit code that reads them.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <optional>

namespace Valdrenn {

struct CharacterData {
    // Pet shown instead of the player's selected one; none keeps the player's.
    std::optional<std::int32_t> OverrideSelectedPet;
};
BOOST_DESCRIBE_STRUCT(CharacterData, (), (OverrideSelectedPet))

}  // namespace Valdrenn

// Type tables built once, in CharacterData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::CharacterData)
