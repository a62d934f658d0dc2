// The day's trial entries (free ones, then advert ones), their texts, the
// entry flow that gives a refused entry back, and the trial stage's hooks.
#include "dimensions/TrialRules.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/UserDimensionSaveData.h"
#include "framework/Logger.h"
#include "framework/SeedRandom.h"
#include "items/CurrencyKinds.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/stages/Stage.h"

#include <algorithm>
#include <limits>

namespace Valdrenn {

namespace {

// The day's two allowances. Entries are counted in one number, so counts below free are free
// entries and the following ones, up to total, are advert entries.
struct TrialEntryLimits {
    std::int32_t free = 0;
    std::int32_t ads = 0;
    // Added in 64 bits because two large 32-bit limits could overflow.
    std::int64_t total() const { return static_cast<std::int64_t>(free) + ads; }
};

// Negative design values become 0, which the clamps in EntryDescription rely on: their upper bound
// must not fall below 0. Without design data both limits are 0 and CanEnter refuses any count of 0
// or more.
TrialEntryLimits EntryLimits()
{
    const std::shared_ptr<DimensionManagerData> design = TrialRules::Design();
    if (!design) return {};
    return {std::max(0, design->TrialEntriesPerDay), std::max(0, design->TrialEntriesPerDayAds)};
}

void TrialStoreAndSave(const std::shared_ptr<UserDimensionSaveData>& record)
{
    if (StoreDimensionSave(record)) PlayerSaveData::Instance().SaveDirtyData();
}

// Counts one entry, stores it, then runs the flow; a refusal before loading
// gives the entry back once (only while the same day's count is kept).
void TrialCountAndEnter(const TrialRules::EntryFlow& flow)
{
    const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
    if (!record) return;
    // The count stops at the largest value, as incrementing past it would overflow.
    if (record->TrialCountToday < std::numeric_limits<std::int32_t>::max()) ++record->TrialCountToday;
    TrialStoreAndSave(record);
    // The day is remembered by value so that a refusal arriving after the date has changed does
    // not reduce the new day's count.
    const std::int64_t day = record->TrialTodayTicks;
    // The flag is shared because a std::function may be copied; every copy of the callback then
    // sees that the entry has already been returned.
    auto givenBack = std::make_shared<bool>(false);
    if (!flow) return;
    flow([day, givenBack]() {
        if (*givenBack) return;
        *givenBack = true;
        // The record is fetched again, since the current one may have been replaced between the
        // entry and the refusal.
        const std::shared_ptr<UserDimensionSaveData> current = CurrentDimensionSave();
        if (!current || current->TrialTodayTicks != day || current->TrialCountToday <= 0) return;
        --current->TrialCountToday;
        TrialStoreAndSave(current);
        VelkoCore::Logger::Core().Log("The trial could not be entered; the entry was given back.");
    });
}

}  // namespace

// Brings the count in line with the server's date. It changes the record in memory only; Enter
// gets it stored when it counts the entry.
void TrialRules::ResetTrialDateIfDateDiffers(UserDimensionSaveData& record)
{
    const std::int64_t today = ServerToday().Ticks();
    if (record.TrialTodayTicks != today) {
        record.TrialTodayTicks = today;
        record.TrialCountToday = 0;
    }
    if (record.TrialCountToday < 0) record.TrialCountToday = 0;
}

// With 2 free and 3 advert entries, a count of 1 shows 1/2 alone, while a count of 4 shows 2/2 and
// then 2/3. The count is read as it stands, so the date reset has to come first. {RESET} is left
// in the text as a literal marker.
std::string TrialRules::EntryDescription(const UserDimensionSaveData& record)
{
    const TrialEntryLimits limits = EntryLimits();
    const std::int32_t count = record.TrialCountToday;
    std::string text = "Are you sure you want to enter the trial?\n\n";
    text += std::to_string(std::clamp(count, 0, limits.free)) + "/" + std::to_string(limits.free) + " entrance per day\n";
    if (count >= limits.free) {
        const std::int64_t used = std::clamp<std::int64_t>(static_cast<std::int64_t>(count) - limits.free, 0, limits.ads);
        text += std::to_string(used) + "/" + std::to_string(limits.ads) + " ads entrance per day\n";
    }
    return text + "Resets in: {RESET}";
}

// Does not check the date itself; a count left from an earlier day would be held against today's
// limits.
bool TrialRules::CanEnter(const UserDimensionSaveData& record) { return record.TrialCountToday < EntryLimits().total(); }

std::string TrialRules::ConfirmText(const UserDimensionSaveData& record)
{
    const TrialEntryLimits limits = EntryLimits();
    // With 2 free and 3 advert entries this is true for counts 2, 3 and 4.
    const bool advert = record.TrialCountToday >= limits.free && record.TrialCountToday < limits.total();
    return advert ? "Watch Ad" : "Enter";
}

// Checks run from the loader to the record to the day's limits, and nothing is counted until they
// all pass. A free entry is counted at once, an advert entry when its ticket has been consumed.
void TrialRules::Enter(const EntryFlow& flow, const std::function<void(bool)>& buttonUsable)
{
    LevelManager* levels = LevelManager::Instance();
    if (levels != nullptr && !levels->CanLoadMap()) {
        levels->ShowUnableToStartAnotherLevelModal();
        return;
    }
    const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
    if (!record) {
        VelkoCore::Logger::Core().LogError("The trial cannot be entered: the dimension record is not loaded.");
        return;
    }
    // Must come before CanEnter, or yesterday's used entries would still refuse today's first one.
    ResetTrialDateIfDateDiffers(*record);
    if (!CanEnter(*record)) return;
    if (record->TrialCountToday < EntryLimits().free) {
        TrialCountAndEnter(flow);
        return;
    }
    // The button is disabled before the ticket request so that it cannot be pressed again while
    // that is pending.
    if (buttonUsable) buttonUsable(false);
    // The callbacks hold copies of flow and buttonUsable, because they may run after Enter has
    // returned and its reference parameters are gone.
    auto release = [buttonUsable]() {
        if (buttonUsable) buttonUsable(true);
    };
    auto watched = [flow, release]() {
        TrialCountAndEnter(flow);
        release();
    };
    // The first callback counts the entry and starts the flow; the other two just make the button
    // usable again, leaving the count as it was.
    PlayerSaveData::Instance().TryConsume(std::make_shared<AdvertisementTicket>(1), watched, release, release);
}

// Draws around the stage level: level 20 with a difference of (-2, 3) asks for a number between 18
// and 23, while (0, 0) is an empty range and gives 20. The result is raised to at least 1, also
// when the stage level is 0 or negative.
std::int32_t TrialRules::DrawEnemyLevel(std::int32_t stageLevel, VelkoCore::IRandomizer& random)
{
    const std::shared_ptr<DimensionManagerData> design = TrialRules::Design();
    const glm::ivec2 difference = design ? design->TrialLevelDifference : glm::ivec2(0, 0);
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    // The sums are made in 64 bits and clamped, so the narrowing casts below cannot change their
    // value.
    const std::int64_t low = std::clamp<std::int64_t>(static_cast<std::int64_t>(stageLevel) + difference.x, lowest, highest);
    const std::int64_t high = std::clamp<std::int64_t>(static_cast<std::int64_t>(stageLevel) + difference.y, lowest, highest);
    // An empty range (upper end at or below the lower) draws nothing.
    const std::int32_t level = high > low ? random.Next(static_cast<int>(low), static_cast<int>(high)) : stageLevel;
    return std::max(1, level);
}

void TrialRules::CustomStageProcessor(Stage& stage, std::function<std::shared_ptr<const UserTrialData>()> currentRun)
{
    // The driver plays a copy of this stage, evaluator included, and this one
    // may be gone by then: the evaluator reads the level of the stage being
    // played, or this stage's level as it was set up when none is loaded.
    const std::int32_t ownLevel = stage.Level;
    stage.CustomLevelEvaluator = [ownLevel]() {
        std::int32_t level = ownLevel;
        if (LevelManager* levels = LevelManager::Instance(); levels != nullptr && levels->CurrentMap &&
                                                             levels->CurrentMap->CurrentStage) {
            level = levels->CurrentMap->CurrentStage->Level;
        }
        return DrawEnemyLevel(level, VelkoCore::SeedRandom::Default());
    };
    // The run is looked up when the battle ends, not when the stage is set up, so the reward list
    // includes what was collected in between. A defeat or a missing run leaves the stage's reward
    // list untouched.
    stage.PreGameOverCallback = [currentRun = std::move(currentRun)](Stage& played, bool victory, GameMode) {
        if (!victory || !currentRun) return;
        if (const std::shared_ptr<const UserTrialData> run = currentRun())
            played.CompleteRewardList = GetRewardsDropable(*run, false);
    };
}

}  // namespace Valdrenn
