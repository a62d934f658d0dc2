// The hero unit template of the asset catalog ("Units/Hero"): the model that
// battle heroes and the screens' hero previews are instantiated from.
#pragma once

#include "platform/engine/assets/AssetReference.h"

namespace Valdrenn {

class Hero;

// The stand, walk and aim clips every hero model plays: without aim clips
// the gun's aim mixer cannot be built.
void GiveHeroClips(Hero& hero);

// Registers (or replaces) the template in the catalog and answers its
// reference. The instance's root carries the Hero (with its pet spot and
// upper chest set), a capsule, an animation mixer and the right-hand gun
// builder, on the "Unit" layer. No path agent: shown in a menu, an agent
// would look for a path-finder every half second.
engine::AssetReferenceGameObjectPtr RegisterHeroTemplate();

} // namespace Valdrenn
