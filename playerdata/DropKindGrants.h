// The grant of a drop kind into the player's state: the one player
// operation a claimed drop of that kind calls (each kind's
// IDropable::GrantTo, in the kind's own file).
//
// Main thread only.
#pragma once
#include "items/Fwd.h"
#include "playerdata/Fwd.h"
#include "rewards/Fwd.h"

namespace Valdrenn {

enum class DropGrantResult {
    // The kind's operation ran (display kinds and the empty drop have none).
    Granted,
    // The kind is known but nothing could be granted (an unresolved
    // blueprint or boost, no record to grant into, a bad hunter upgrade);
    // logged, nothing changed.
    Refused,
    // Not a kind granted here (items, generators, kinds whose operation
    // belongs to other rules: artifacts, pass experience, story advances,
    // and boosts the claim may not grant).
    NotHandled,
};

DropGrantResult GrantDropKind(PlayerSaveData& save, IDropable& drop, const RewardClaimSettings& settings);

}  // namespace Valdrenn
