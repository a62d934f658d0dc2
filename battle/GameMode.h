// GameMode: the kind of battle a stage runs in.
#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

enum class GameMode : std::int32_t { Story = 0, Arena = 1, Event = 2, Dimension = 3, SquadDimension = 4, Dungeon = 5 };
BOOST_DESCRIBE_ENUM(GameMode, Story, Arena, Event, Dimension, SquadDimension, Dungeon)

}  // namespace Valdrenn
