// The kinds of a battle map's wave (Wave::WaveTypes): what is spawned when
// the wave begins, which objective the battle screen shows and what must
// happen before the battle moves on. The numbers are those of the map
// templates and the stage records; 3 and 4 are not used. Light on purpose:
// combat code and the unit behaviours name wave kinds without the wave.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class WaveTypes : std::int32_t {
    Start = 0,
    Empty = 1,
    Enemies = 2,
    Event = 5,
    Boss = 6,
    Conversation = 7,
    Arena = 8,
    Finish = 9,
    Octopus = 10,
    Horde = 11,
    Trial = 12,
};

}  // namespace Valdrenn
