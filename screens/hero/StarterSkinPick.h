// The first-run hero pick over the user record: the chosen starter skin
// becomes owned (once), selected, and the starter pick is marked done.
// Main thread only.
#pragma once

#include <cstdint>

namespace Valdrenn::StarterSkinPick {

// Selects skin `index` and sets StarterSkinPicked. A skin not yet owned is
// appended to PurchasedSkins with a record of one pull in Neutral; an
// owned skin (or one with a record already) is only selected, so it never
// gets a second entry. The user record is stored and a save requested.
// False without a loaded user record.
bool GrantStarterSkin(std::int32_t index);

}  // namespace Valdrenn::StarterSkinPick
