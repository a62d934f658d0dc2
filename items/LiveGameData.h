#pragma once

#include "app/gamedata/GameManagerData.h"

#include <memory>

namespace Valdrenn {

// The game manager's record of the running design data; none while no design
// data manager runs. Off the main thread: the record the main thread last
// read (the scene is not walked there).
std::shared_ptr<GameManagerData> LiveGameManagerData();

// Its Item group; none without design data or without the group.
GameManagerData::ItemGroup* LiveItemGroup();

} // namespace Valdrenn
