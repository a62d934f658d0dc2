// The reward icons the screen manager holds for drop kinds without a
// picture of their own, as a dropable's icon reference.
#pragma once

#include "app/MenuSprites.h"
#include "app/records/AssetReference.h"

namespace Valdrenn {

// The screen manager's sprite `sprite` as a dropable icon; none without a
// screen manager or while the sprite is unset.
AssetReference DropIcon(MenuSprite sprite);

}  // namespace Valdrenn
