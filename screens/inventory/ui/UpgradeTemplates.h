// The layouts of the item upgrade screen and the crafting screen, built in
// code: the names the screens find their widgets by.
#pragma once

#include "platform/engine/Prefab.h"

namespace Valdrenn {

// One counter of a currency bar (CreditInfo).
engine::Prefab CreditInfoEntryTemplate();
engine::Prefab PowerUpUITemplate();
engine::Prefab CraftMenuTemplate();

}  // namespace Valdrenn
