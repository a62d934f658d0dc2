// The reward icons the screen manager holds for drop kinds without a
// picture of their own, as a dropable's icon reference.
#pragma once

#include "app/records/AssetReference.h"
#include "platform/engine/assets/AssetReference.h"

namespace Valdrenn {

class UIManager;

// The screen manager's sprite `field` as a dropable icon; none without a
// screen manager or while the field is unset.
AssetReference DropIcon(engine::AssetReferenceSpritePtr UIManager::*field);

}  // namespace Valdrenn
