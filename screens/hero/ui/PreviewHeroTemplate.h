// The hero model the menus show (the inventory's preview, the first-run
// pickers, the loadouts screen, the hero upgrade scene): "Units/PreviewHero"
// in the asset catalog, the game manager's PreviewHeroAssetReference.
#pragma once

#include "platform/engine/assets/AssetReference.h"

namespace Valdrenn {

// Registers (or replaces) the template and answers its reference. The
// instance's root carries the Hero (pet spot, upper chest, not following
// the player's gear until a screen says so), the Skins that dress it (body
// renderer with its bones, head, back-pack and pouch anchors), the menu
// model UIHero with the right-hand gun builder, an animation mixer, and a
// capsule on the "Unit" layer that the pickers' taps hit.
engine::AssetReferenceGameObjectPtr RegisterPreviewHeroTemplate();

}  // namespace Valdrenn
