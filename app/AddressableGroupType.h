// AddressableGroupType: the lifetime group of a loaded asset or instance.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class AddressableGroupType : std::int32_t {
    Lobby = 0,            // hub and menu content
    Game = 1,             // battle content
    ReleaseOnDestroy = 2, // instances released when their scene object is destroyed
};

const char* AddressableGroupTypeName(AddressableGroupType group);

} // namespace Valdrenn
