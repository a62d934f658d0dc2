/*
 * Looks up a menu sprite and returns it as an icon.
 */
#include "items/DropIcons.h"

namespace Valdrenn {

AssetReference DropIcon(MenuSprite sprite) { return MenuSprites().Sprite(sprite); }

}  // namespace Valdrenn
