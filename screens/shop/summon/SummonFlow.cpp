/*
 * Decides when free and advert summons are offered, records the taken ones, advances banner
 * progress and holds the one running summon. FreeSummonAvailable resets the advert counters of an
 * expired period before comparing them with the design limits; RecordFreeSummon does no reset
 * itself, so it has to follow such a check. Both work on the user record held by PlayerSaveData.
 * The running routine and the screen flag are function-local statics, so all callers share them
 * and they outlive any one screen.
 */
#include "screens/shop/summon/SummonFlow.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/VelkoTime.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "online/AdNetwork.h"
#include "platform/engine/Debug.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"
#include "tutorials/TutorialManager.h"

#include <algorithm>

namespace Valdrenn {

namespace {

// Without a tutorial manager no tutorial counts as running, so summons are not held back.
bool TutorialRunning()
{
    TutorialManager* tutorials = TutorialManager::Instance();
    return tutorials != nullptr && tutorials->CurrentTutorial() != nullptr;
}

// The date of a stored tick; none outside the date range.
std::optional<engine::DateTime> DateOf(std::int64_t ticks)
{
    if (ticks < 0 || ticks > engine::DateTime::MaxTicks) return std::nullopt;
    return engine::DateTime(ticks, engine::DateTimeKind::Utc).Date();
}

// Saturates instead of passing the end of the date range: the days left up to MaxTicks are worked
// out first, so with half a day left, adding 1.0 gives MaxTicks.
std::int64_t AddDaysTicks(engine::DateTime now, double days)
{
    const double limit = static_cast<double>(engine::DateTime::MaxTicks - now.Ticks()) / engine::TimeSpan::TicksPerDay;
    return days >= limit ? engine::DateTime::MaxTicks : now.AddDays(days).Ticks();
}

// The pointer does not keep the record alive, as the local shared_ptr ends with this call. Use it
// at once and do not store it.
const GameManagerData::GameGroup* Game()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> game = data ? data->GameManager() : nullptr;
    return game && game->Game ? game->Game.get() : nullptr;
}

engine::Coroutine& SummonRoutine()
{
    static engine::Coroutine routine;
    return routine;
}

bool& SummonScreenShown()
{
    static bool open = false;
    return open;
}

// Treats a missing list as empty and pads it with zeros, so [5] with index 2 becomes [5, 0, 0].
// Each call replaces the list's vector, so a reference from an earlier call on the same list is no
// longer valid.
std::int32_t& Slot(UserDataIntList& list, std::size_t index)
{
    std::vector<std::int32_t> padded = list.value_or(std::vector<std::int32_t>{});
    if (padded.size() <= index) padded.resize(index + 1, 0);
    list = std::move(padded);
    return (*list)[index];
}

}  // namespace

bool SummonFlow::FreeSummonAvailable(ProductResetTimeType period, bool watchAd)
{
    if (TutorialRunning()) return false;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    const GameManagerData::GameGroup* game = Game();
    if (!user || !game) return false;
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    const engine::DateTime today = now.Date();
    const std::optional<engine::DateTime> daily = DateOf(user->AdDailySummonLastWatchTime);
    // The daily counter follows the server's calendar date, so it resets at the date change and
    // not 24 hours after an advert.
    if (!daily || *daily != today) {
        user->AdDailySummonWatchAmount = 0;
        user->AdDailySummonLastWatchTime = today.Ticks();
    }
    const std::optional<engine::DateTime> weekly = DateOf(user->AdWeeklySummonLastWatchTime);
    // The stored date is the start of the current window: it moves only on a reset, not when an
    // advert is watched. A window begun on the 1st therefore resets on the 8th.
    if (!weekly || (today - *weekly).TotalDays() >= 7.0) {
        user->AdWeeklySummonWatchAmount = 0;
        user->AdWeeklySummonLastWatchTime = today.Ticks();
    }
    const auto adShown = [&save] { return save.GetAvailableAdNetwork() != AdNetwork::None; };
    if (period == ProductResetTimeType::Daily && !watchAd) {
        // The free summon, unlike the advert counters, waits for an exact tick that
        // RecordFreeSummon sets.
        const std::int64_t due = user->DailyFreeSummonTick;
        return due < 0 || due > engine::DateTime::MaxTicks || now.Ticks() >= due;
    }
    if (period == ProductResetTimeType::Daily) {
        return std::max(user->AdDailySummonWatchAmount, 0) < game->DailySummonAdWatchAmount && adShown();
    }
    if (period == ProductResetTimeType::Weekly && watchAd) {
        return game->WeeklySummonAmount > 0 &&
               std::max(user->AdWeeklySummonWatchAmount, 0) < game->WeeklySummonAdWatchAmount && adShown();
    }
    return false;
}

void SummonFlow::RecordFreeSummon(ProductResetTimeType period, bool watchAd)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    const GameManagerData::GameGroup* game = Game();
    if (!user || !game) return;
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    // Counts up to the limit and stamps the tick once the limit is reached. With a limit of 3 and
    // 2 watched, the count becomes 3 and the tick is set `days` ahead; with 1 watched it becomes 2
    // and the tick stays as it was.
    const auto count = [&](std::int32_t& watched, std::int32_t limit, std::int64_t& tick, double days) {
        watched = std::max(watched, 0);
        if (watched < limit) ++watched;
        if (watched >= limit) tick = AddDaysTicks(now, days);
    };
    if (period == ProductResetTimeType::Weekly) {
        count(user->AdWeeklySummonWatchAmount, game->WeeklySummonAdWatchAmount, user->AdWeeklySummonTick, 7.0);
    } else if (period == ProductResetTimeType::Daily && watchAd) {
        count(user->AdDailySummonWatchAmount, game->DailySummonAdWatchAmount, user->AdDailySummonTick, 1.0);
    } else if (period == ProductResetTimeType::Daily) {
        user->DailyFreeSummonTick = AddDaysTicks(now, 1.0);
    }
    save.StoreUserRecord();
    save.SaveDirtyData();
}

std::shared_ptr<IDropable> SummonFlow::AddBannerProgress(UserDataSaveData& user, const CraftManagerData& craft,
                                                         std::int32_t bannerIndex,
                                                         const std::optional<BannerReward>& reward,
                                                         SummonChestType chestType, std::int32_t amount)
{
    if (bannerIndex < 0 || !reward) return nullptr;
    // A target of 0 would be met by any progress and hand out the reward on every summon.
    if (reward->Value <= 0) {
        engine::Debug::LogError("Summon banner: a reward target of 0 or less is never advanced");
        return nullptr;
    }
    const auto points = craft.SummonBannerKeyValue.find(chestType);
    if (points == craft.SummonBannerKeyValue.end() || amount <= 0) return nullptr;
    const auto slot = static_cast<std::size_t>(bannerIndex);
    std::int32_t& progress = Slot(user.SummonBannerCurrentValue, slot);
    std::int32_t& offset = Slot(user.SummonBannerOffsetIndex, slot);
    // Only pads this list to the banner's length; its value is not changed here.
    Slot(user.SummonBannerIndex, slot);
    // The product and sum are formed in 64 bits, then clamped to the 32-bit field. With progress
    // 90, 10 points per key, 3 keys and a target of 100, the value is 120: the reward is returned
    // and 20 stays.
    const std::int64_t added = static_cast<std::int64_t>(points->second) * amount;
    const std::int64_t value = std::clamp<std::int64_t>(std::max(progress, 0) + added, 0, INT32_MAX);
    progress = static_cast<std::int32_t>(value);
    if (progress < reward->Value) return nullptr;
    // One reward per banner and summon; a surplus stays as progress.
    progress -= reward->Value;
    if (craft.SummonBannerOffsetIndexOnComplete) ++offset;
    return reward->Key;
}

Rarities SummonFlow::BestRarity(const SummonRoll::DropList& drops)
{
    // Rarities compare as numbers. 0 survives when nothing in the list is rated, and is turned
    // into Common at the end.
    std::int32_t best = 0;
    for (const std::shared_ptr<IDropable>& drop : drops) {
        // A pet or skin without its record counts as Epic, the rarity it shows.
        const std::optional<DropRarity> own = drop ? drop->ObjectRarity() : std::nullopt;
        const Rarities rarity = own ? own->Rarity : Rarities::None;
        best = std::max(best, static_cast<std::int32_t>(rarity));
    }
    return best == 0 ? Rarities::Common : static_cast<Rarities>(best);
}

bool SummonFlow::IsSummoning() { return SummonRoutine().running(); }

bool SummonFlow::StartSummon(engine::Routine routine)
{
    if (IsSummoning()) return false;
    GameManager* manager = GameManager::Instance();
    SummonRoutine() = manager != nullptr ? manager->StartCoroutine(std::move(routine))
                                         : engine::Routines::StartFree(std::move(routine));
    return true;
}

void SummonFlow::StopSummon()
{
    engine::Routines::Stop(SummonRoutine());
    // Dropping the handle leaves nothing of the stopped routine behind, and StartSummon can accept
    // the next one.
    SummonRoutine() = {};
}

bool SummonFlow::ScreenOpen() { return SummonScreenShown(); }

void SummonFlow::SetScreenOpen(bool open) { SummonScreenShown() = open; }

}  // namespace Valdrenn
