// Dressing a hero in another player's snapshot: the build's items, skills
// and runes, skin and pet with their records, the spent utility points above
// 0 in their order, the name, the levels and paragon points, and the skin's
// attribute (Neutral without a skin record; no focus groups). Main thread.
#pragma once

namespace Valdrenn {

class PlayerSnapshot;
class Unit;

void DressInSnapshot(Unit& hero, PlayerSnapshot& snapshot);

}  // namespace Valdrenn
