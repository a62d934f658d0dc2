// The player's own hero on a hero template: the screens that show the
// hero's stats (the inventory's stats panel, the level-up screen) dress a
// template loaded from the asset catalog in the player's current build and
// let the combat core compute its stats. The template is never shown.
// Main thread only.
#pragma once

#include "combat/records/UnitStatsData.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"

#include <functional>
#include <map>
#include <memory>

namespace Valdrenn {

class Hero;
class ItemData;
class Unit;

using HeroGear = std::map<ItemTypes, std::shared_ptr<ItemData>>;

// Copies of the items the inventory record wears, by slot; empty when the
// record is not loaded.
HeroGear PlayerWornGear();

// Sets the unit's build to the player's: spent talent points, the selected
// skills and runes, skin and pet with their records, level, paragon level
// and points; `gear` becomes its equipped items. Records not loaded leave
// their part empty.
void DressAsPlayerHero(Unit& hero, const HeroGear& gear);

// The unit's stats with its items and talents, not from the cache.
UnitStatsData ComputeHeroStats(Unit& hero);

// Loads the game manager's hero template into the Lobby group and calls
// `done` with its Hero: null when the reference is missing or invalid, the
// load failed or the object carries no Hero.
engine::Routine LoadHeroTemplate(std::function<void(Hero*)> done);

}  // namespace Valdrenn
