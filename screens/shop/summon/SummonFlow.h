// SummonFlow: the rules of the summon flow that read and change the
// player's user record: when the daily free summon and the daily and weekly
// advert summons are offered (with the advert counter resets), what a taken
// free summon records, a summon's banner progress, and the best rarity of a
// rolled list. Server time throughout. Main thread only.
#pragma once

#include "framework/VelkoPair.h"
#include "items/DropKinds.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "screens/shop/summon/SummonRoll.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Valdrenn {

class CraftManagerData;
class IDropable;
struct UserDataSaveData;

class SummonFlow {
public:
    using BannerReward = VelkoCore::VelkoPair<std::shared_ptr<IDropable>, std::int32_t>;

    // Whether the free (`watchAd` false, Daily only) or advert summon of
    // `period` is offered now; never while a tutorial runs. Applies the
    // daily and the rolling weekly counter resets to the cached user record
    // first (stored with its next save). Negative counters count 0, a tick
    // outside the date range counts as due; a weekly summon of no chests is
    // never offered.
    static bool FreeSummonAvailable(ProductResetTimeType period, bool watchAd);
    // What a taken free or advert summon records (counter and limit tick,
    // or the next free time 24 hours on); stores the user record and saves
    // the dirty tables.
    static void RecordFreeSummon(ProductResetTimeType period, bool watchAd);
    // Adds one summon's banner points (the chest kind's points per key times
    // `amount`) to banner `bannerIndex`; at the reward's target the target
    // is taken off once and the reward returned (the offset advances when
    // the design says so). No points for a kind without an entry or for a
    // banner without a reward (or a target of 0 or less). The lists are
    // padded to the banner; negative progress counts 0.
    static std::shared_ptr<IDropable> AddBannerProgress(UserDataSaveData& user, const CraftManagerData& craft,
                                                        std::int32_t bannerIndex,
                                                        const std::optional<BannerReward>& reward,
                                                        SummonChestType chestType, std::int32_t amount);
    // The best rarity of items, blueprints, blueprint, pet and skin drops;
    // Common for an empty list or nothing rated.
    static Rarities BestRarity(const SummonRoll::DropList& drops);

    // ---- the running summon ----
    // A summon routine runs. The guard is the routine itself: it clears
    // only when the routine ends or is stopped, whatever the screen does.
    static bool IsSummoning();
    // Starts `routine` as the one summon, hosted by the game manager (a
    // free routine without one) so it outlives the screen. Refused (false,
    // the routine dropped unstarted) while another summon runs.
    static bool StartSummon(engine::Routine routine);
    // Stops the running summon (logout). Payment and grant happen in one
    // step after the poll, so a stop never leaves a half-paid summon.
    static void StopSummon();
    // The summon screen is open (set by the screen on show and hide).
    static bool ScreenOpen();
    static void SetScreenOpen(bool open);
};

}  // namespace Valdrenn
