// PassClaims: what the pass screen changes in the player's pass: one claim,
// claim-all, a paid tier skip, the restart of a finished pass and the
// golden-pass unlock. Each stores the user record before it grants, so a
// reward is never claimable twice. The level-bar value of a season without
// tiers reads full. Main thread only.
#pragma once

#include "progression/pass/PassRules.h"
#include "platform/engine/Event.h"

#include <cstdint>
#include <functional>

namespace Valdrenn {

class ShopProductData;

class PassClaims {
public:
    using Action = std::function<void()>;

    // Claims tier `index` of `track` (reached, not collected, golden only
    // while unlocked) on the queued reward screen titled "Pass Reward";
    // `granted` runs when the grant reports back. False when nothing was
    // claimed.
    static bool Claim(PassTrack track, std::int32_t index, Action granted = {});
    // Every reached, uncollected reward of the free track and, while the
    // golden pass is unlocked, of the golden track, merged into one grant
    // titled "Pass Rewards". The number of tiers collected.
    static std::int32_t ClaimAll(Action granted = {});
    // The most tiers a skip may buy now: max(max tier - tier, 1).
    static std::int32_t MaxSkip();
    // Adds `tiers` tiers of points (the partial points of the tier kept).
    static void SkipTiers(std::int32_t tiers);
    // A finished pass restarts on the active season, locked. False without
    // an active season.
    static bool Restart();
    // The golden pass is unlocked for this season and marked as once owned.
    static void Unlock();
    // `product` is the golden pass's shop product (the same record, or one
    // with the same store id).
    static bool IsPassProduct(const ShopProductData& product);
    // Unlocks the pass whenever a purchase of its product is reported; for
    // as long as the returned subscription lives.
    static engine::EventSubscription WatchPurchases();

    // The level bar: tier / tiers, full for a season without tiers.
    static float LevelBarValue(std::int32_t tier, std::int32_t tierAmount);
};

}  // namespace Valdrenn
