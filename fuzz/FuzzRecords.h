// The records the JSON and binary targets read: the player's record, the
// server's answer envelope, a design-data patch answer and the global
// configuration record (the largest tree of rule objects).
#pragma once

#include "app/GameDataPatch.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/RestResponse.h"
#include "playerdata/UserDataSaveData.h"

#include <cstdint>

namespace fuzz {

inline constexpr std::uint8_t kRecordKinds = 4;

// Calls read.template operator()<T>() for the record kind `selector` picks.
template <class Read>
void WithRecordKind(std::uint8_t selector, Read&& read)
{
    switch (selector % kRecordKinds) {
    case 0: read.template operator()<Valdrenn::UserDataSaveData>(); break;
    case 1: read.template operator()<VelkoCore::RestResponse>(); break;
    case 2: read.template operator()<HalvaneWebAPIShared::Dto::PatchInfo>(); break;
    default: read.template operator()<Valdrenn::GameManagerData>(); break;
    }
}

} // namespace fuzz
