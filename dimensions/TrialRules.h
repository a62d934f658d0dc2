// The rules of a trial run that need no screen: today's definition, the
// seeded choices between levels, the rewards a run gathers, the day's entry
// count and the hooks put on the trial stage. The choice popup and the entry
// screen (dimensions/ui/) show what these compute. Main thread only.
#pragma once

#include "dimensions/DimensionData.h"
#include "dimensions/TrialData.h"
#include "framework/IRandomizer.h"
#include "items/records/ItemEnums.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class DimensionManagerData;
struct HordeData;
class Stage;
struct UserDimensionSaveData;

// One generated choice: its rarity, the base of its rolls, copies of its
// modifier sets (rolled values applied) and the reward-set ids of each set.
struct TrialChoice {
    Rarities Rarity = Rarities::None;
    float BaseRoll = 0;
    std::vector<std::shared_ptr<MapParameters>> Sets;
    std::vector<std::vector<VelkoRewardSetId>> RewardSetRolls;
};

class TrialRules {
public:
    // The dimensions design record; none before design data is loaded.
    static std::shared_ptr<DimensionManagerData> Design();
    // 00:00 of the server date (VelkoTime::CurrentServerTime).
    static engine::DateTime ServerToday();
    // The low 32 bits of ServerToday's tick count, as a signed integer.
    static std::int32_t TodaySeed();
    // The weekday's trial; none on a weekday without one (or without design data).
    static std::shared_ptr<const TrialData> TodayTrialData();
    // The levels after which a run must stop: TrialMaxStage, at least 1 so
    // that the first level can always be chosen.
    static std::int32_t MaxStage();

    // The seed of choice `index` of `run` on the day of `todaySeed`: the
    // sequence hash of (seed, level, index, todaySeed).
    static std::int32_t ChoiceSeed(const UserTrialData& run, std::int32_t index, std::int32_t todaySeed);
    // The rarity choice `index` rolls today (its first draw); the button colour.
    static Rarities ChoiceRarity(const UserTrialData& run, std::int32_t index);
    // Generates choice `index` for the run's current level, from its own
    // source; the same all day.
    static TrialChoice GenerateChoice(const UserTrialData& run, std::int32_t index);
    // Modifier sets of `count` groups of `rarity`, walked from the last
    // group to the first (the first group and picks below a group's minimum
    // without a chance draw), sets drawn by weight without repeats.
    static std::vector<std::shared_ptr<MapParameters>> RandomParameters(VelkoCore::IRandomizer& random,
                                                                        Rarities rarity, std::int32_t count);
    // The rewards of modifier sets and their rolled reward sets: reward
    // modifiers (grouped ones included) and one multi item drop per
    // guaranteed-quality modifier over the progression item range raised by
    // the item-level modifiers; merged.
    static std::vector<std::shared_ptr<IDropable>> GetRewards(
        const std::vector<std::shared_ptr<MapParameters>>& sets,
        const std::vector<std::vector<VelkoRewardSetId>>& rolls, bool forVisualization);
    // Everything the run gathered so far, merged.
    static std::vector<std::shared_ptr<IDropable>> GetRewardsDropable(const UserTrialData& run, bool forVisualization);
    // The day's extra rewards for leaving the run's current level (none
    // without a definition or entry).
    static std::vector<std::shared_ptr<IDropable>> ExtraRewardsOfLevel(const UserTrialData& run);
    // Continue with `choice`: its sets, reward-set ids and the level's extra
    // rewards are added to the run and the sets applied to the battle.
    static void Continue(UserTrialData& run, const TrialChoice& choice);
    // Whether the run may go on past its current level.
    static bool CanContinue(const UserTrialData& run) { return run.CurrentLevel < MaxStage(); }
    // The objective lines of the run's next level (survive, then bosses).
    static std::vector<std::string> Objectives(const UserTrialData& run);

    // A new day starts the entry count again (a negative stored count reads as 0).
    static void ResetTrialDateIfDateDiffers(UserDimensionSaveData& record);
    // The confirmation text; "{RESET}" stands for the time to the next day.
    static std::string EntryDescription(const UserDimensionSaveData& record);
    static bool CanEnter(const UserDimensionSaveData& record);
    static std::string ConfirmText(const UserDimensionSaveData& record);

    // Starts the stage's entry flow. `flow` loads the trial stage; it calls
    // its argument when it refuses before loading, and the entry is then
    // given back (stored again). A free entry is counted at once, an advert
    // entry once the advert is watched; `buttonUsable` is told when the
    // enter button must wait for the advert and when it may be used again.
    using EntryFlow = std::function<void(std::function<void()> refused)>;
    static void Enter(const EntryFlow& flow, const std::function<void(bool)>& buttonUsable = {});

    // Today's preview dimension of the trial: a Common dimension of summon
    // type Unstable drawn from a Mersenne Twister seeded with TodaySeed (the
    // same all day while progression and design data stay), at the stage
    // level ceil(TrialStageMultiplier x the top of the progression item
    // range), on the trial stage, with one try, no modifier sets or rolls,
    // marked as a trial. Stores nothing.
    static DimensionData PreviewDimension();
    // One trial level's horde: a Timer horde of TrialSurviveTimer seconds
    // for every stage level, a copy of TrialHordeSpawnData led by a time-0
    // group of the stage's spawn modifiers (counts rounded half to even, one
    // pair per unit), and the trial's per-unit caps. The design record is
    // never changed.
    static std::shared_ptr<HordeData> GeneratedTrialHorde(const Stage* stage);

    // The level of one enemy on a stage of level `stageLevel`: a draw in
    // [L + x, L + y) of TrialLevelDifference (L when the range is empty),
    // at least 1.
    static std::int32_t DrawEnemyLevel(std::int32_t stageLevel, VelkoCore::IRandomizer& random);
    // Hooks the trial stage: enemy levels around the stage level, and on
    // victory the reward list replaced by the rewards of the run `currentRun`
    // answers (none: the list is kept).
    static void CustomStageProcessor(Stage& stage, std::function<std::shared_ptr<const UserTrialData>()> currentRun);
};

}  // namespace Valdrenn
