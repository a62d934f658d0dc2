// The rules the start-of-play tutorials share: the starting skill loadout
// taken from the equipped weapon's default loadout, whether the design
// lists a default equipment, and the first story stage of region 1.
// Main thread only.
#pragma once

#include <memory>

namespace Valdrenn {

class Stage;

namespace StartOfPlay {

// When the inventory's equipped Body item is a weapon whose type has a
// default loadout in the Game group: the selected active and passive
// skills := its starting ones padded with 0 to four entries, the talent
// set-up request cleared, the inventory and user records stored (marked
// for the next save); true. Otherwise nothing changes; false.
bool ApplyStartingSkillLoadout();
// Whether the Game group lists default equipped items (any at all).
bool HasEquippedDefaultItems();
// The stage of the first quest node of region 1 at difficulty 0, with
// item monster drops on; none without the region, its nodes or a stage.
std::shared_ptr<Stage> FirstStoryStage();

}  // namespace StartOfPlay
}  // namespace Valdrenn
