/*
 * Refreshes one banner from the design data and the player's user record, then keeps its countdown
 * running. SetBannerData fetches the current reward and reset date, records a changed period,
 * writes the progress texts and fades the banner when its visibility changes. It also sets
 * DoUpdateBanner, the flag that lets Update redraw the time left about once a second. The
 * countdown reads the reset date left by the last SetBannerData call, so a new period appears only
 * when that method runs again.
 */
#include "screens/shop/summon/ui/BannerVisual.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "framework/CoroutineExtensions.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/ui/RewardPanelEntry.h"

#include <fmt/format.h>

namespace Valdrenn {

namespace {

// The list padded with zeros to at least `count` entries (none counts as empty).
void Pad(UserDataIntList& list, std::size_t count)
{
    // A missing list becomes a present one here. Asking for 3 entries turns none into {0, 0, 0}
    // and {7} into {7, 0, 0}; a longer list keeps its length.
    std::vector<std::int32_t> padded = list.value_or(std::vector<std::int32_t>{});
    if (padded.size() < count) padded.resize(count, 0);
    list = std::move(padded);
}

}  // namespace

void BannerVisual::SetBannerData(std::int32_t index, bool show)
{
    Index = index;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<CraftManagerData> craft = data ? data->CraftManager() : nullptr;
    BannerReward.reset();
    BannerResetDate.reset();
    // Slot index needs slot + 1 entries. All three lists are padded before any element is read or
    // referenced, because padding replaces the vector and would leave earlier references dangling.
    if (user && craft && index >= 0) {
        const auto slot = static_cast<std::size_t>(index);
        Pad(user->SummonBannerIndex, slot + 1);
        Pad(user->SummonBannerOffsetIndex, slot + 1);
        Pad(user->SummonBannerCurrentValue, slot + 1);
        // Reward, reset date and week index are filled in by reference. The first two were reset
        // above, so a banner that gets no reward here takes the hiding branch below instead of
        // showing the previous one.
        craft->GetCurrentBanner(index, BannerReward, BannerResetDate, _bannerWeekIndex,
                                (*user->SummonBannerOffsetIndex)[slot], ExtraSeconds);
        if (BannerReward) {
            if (RewardPanelEntry* entry = BannerRewardPanelEntry.get()) entry->SetData(BannerReward->Key, true);
            if (BannerRoot) BannerRoot->SetActive(true);
            std::int32_t& period = (*user->SummonBannerIndex)[slot];
            std::int32_t& progress = (*user->SummonBannerCurrentValue)[slot];
            // Storing happens only when the period differs from the recorded one, so repeated
            // refreshes within a period write nothing. Progress is a reference into the record, so
            // a reset to 0 also reaches the text and fill below.
            if (period != _bannerWeekIndex) {
                period = _bannerWeekIndex;
                if (craft->SummonBannerResetProgressionOnChange) progress = 0;
                save.StoreUserRecord();
                save.SaveDirtyData();
            }
            // The target is above 0 here: the design record offers no reward otherwise.
            const std::int32_t target = BannerReward->Value;
            if (BannerValueText) BannerValueText->SetText(fmt::format("{}/{}", progress, target));
            // The float division comes first, so no integer division truncates the result:
            // progress 10 of 40 gives 0.25.
            if (BannerValueFillImage) BannerValueFillImage->SetFillAmount(1.0f / static_cast<float>(target) * progress);
            DoUpdateBanner = true;
            UpdateTimeLeft();
        }
    }
    if (!BannerReward) {
        if (BannerRoot) BannerRoot->SetActive(false);
        DoUpdateBanner = false;
    }
    // The content above is refreshed on every call, but a fade starts only when the visibility
    // changes.
    if (show == Visible) return;
    if (engine::ui::CanvasGroup* group = CanvasGroup.get()) {
        // The flags are set before the fade starts: a fade-in restores the
        // flag it found, so a shown banner ends interactable.
        group->interactable = show;
        group->blocksRaycasts = show;
        StartOnGameManager(show ? VelkoCore::CoroutineExtensions::FadeIn(group, FadeInTime)
                                : VelkoCore::CoroutineExtensions::FadeOut(group, FadeOutTime),
                           this);
    }
    Visible = show;
}

void BannerVisual::UpdateTimeLeft()
{
    const engine::DateTime now = ::VelkoTime::CurrentServerTime().AddSeconds(ExtraSeconds);
    const engine::DateTime end = BannerResetDate.value_or(now);
    // The difference is taken in whichever direction is not negative, so a reset date already
    // passed shows the time since it. Without a date, end equals now and the result is zero.
    const engine::TimeSpan left = end >= now ? end - now : now - end;
    if (BannerTimeLeftText) {
        BannerTimeLeftText->SetText(VelkoCore::TimespanExtensions::ToReadableStringShort(left, false));
    }
}

void BannerVisual::Update()
{
    if (DoUpdateBanner) {
        // The check precedes the addition: with frames of 0.25 s, four frames fill the second and
        // the next one redraws. Time beyond the full second is dropped.
        if (_bannerTimeLeft >= 1.0f) {
            UpdateTimeLeft();
            _bannerTimeLeft = 0.0f;
        }
        _bannerTimeLeft += engine::Time::deltaTime();
    }
    if (TestUpdate) SetBannerData(Index, Visible);
}

}  // namespace Valdrenn
