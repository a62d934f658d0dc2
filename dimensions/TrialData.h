// Trial records: the definition of one weekday's trial (design data) and the
// record of one run. A run lives inside one battle on the trial stage; its
// choices are seeded by TrialSeed so that reopening the choice popup on the
// same day shows the same offers. Main thread only.
#pragma once

#include "battle/HordeData.h"
#include "combat/records/UnitAttributeType.h"
#include "combat/records/UnitIds.h"
#include "dimensions/DimensionIds.h"
#include "dimensions/DimensionParameter.h"
#include "dimensions/MapParameters.h"
#include "dimensions/DimensionRecords.h"
#include "framework/DropTable.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
// Design data keys its trials by weekday name.
BOOST_DESCRIBE_ENUM(DayOfWeek, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday)
}  // namespace engine

namespace Valdrenn {

// One weekday's trial.
struct TrialData {
    // Modifiers in force for the whole run.
    std::vector<std::shared_ptr<DimensionParameter>> TrialDefaultParameters;
    // Rewards added when the player continues from a level (key: the
    // 0-based level being left).
    std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>> TrialExtraRewards;
    // The bosses of each 0-based level (the key name is spelled so in data).
    std::map<std::int32_t, std::vector<VelkoUnitId>> TrailBossByWave;
    // Factor on the experience of every enemy killed in the trial.
    float TrialExperienceMultiplier = 1;
    // Colour attribute of every horde enemy and boss.
    std::shared_ptr<VelkoCore::DropTable<UnitAttributeType>> TrialAttributeTypeDropTable;
};
BOOST_DESCRIBE_STRUCT(TrialData, (),
                      (TrialDefaultParameters, TrialExtraRewards, TrailBossByWave, TrialExperienceMultiplier,
                       TrialAttributeTypeDropTable))

// One trial run.
struct UserTrialData {
    // Seeds every choice of the run; drawn once at creation.
    std::int32_t TrialSeed = 0;
    // Levels cleared so far; the level being chosen for or fought.
    std::int32_t CurrentLevel = 0;
    // The set built from the defaults, then every chosen set in order.
    std::vector<std::shared_ptr<Valdrenn::MapParameters>> Parameters;
    // The reward-set ids of each chosen set (Parameters after the first).
    std::vector<std::vector<VelkoRewardSetId>> RewardSets;
    // The extra rewards collected on continuing.
    std::vector<std::shared_ptr<IDropable>> ExtraRewards;
    // Reserved; never filled.
    std::optional<std::vector<std::vector<float>>> RewardRolls;

    // Not stored: the day's definition the run started with (none on a
    // weekday without one: the run then has no defaults, extra rewards or
    // bosses) and the server date it started on.
    std::shared_ptr<const Valdrenn::TrialData> TrialData;
    engine::DateTime TrialDate;

    // A stored run's shell: everything empty.
    UserTrialData() = default;
    // A new run of `trialData`: a seed from SeedRandom::Default, today's
    // server date, and one set holding copies of the default modifiers.
    explicit UserTrialData(std::shared_ptr<const Valdrenn::TrialData> trialData);

    // Applies Parameters to the running stage and its units.
    void Initialize();
    // Appends `sets` to the loaded dimension stage, runs every stage
    // modifier's enter hook again, offers the new modifiers to every unit on
    // the map and recomputes the living units' stats. Nothing without a
    // loaded dimension stage.
    void ApplyDimensionalParameters(const std::vector<std::shared_ptr<Valdrenn::MapParameters>>& sets);
};
BOOST_DESCRIBE_STRUCT(UserTrialData, (), (TrialSeed, CurrentLevel, Parameters, RewardSets, ExtraRewards, RewardRolls))

inline void DescribeMarks(engine::serializer::Marks<UserTrialData>& m) {
    m["TrialSeed"].JsonProperty("seed");
    m["CurrentLevel"].JsonProperty("cl");
    m["Parameters"].JsonProperty("mp");
    m["RewardSets"].JsonProperty("rs");
    m["ExtraRewards"].JsonProperty("er");
    m["RewardRolls"].JsonProperty("rr2");
}

// The dungeon and trial settings of the dimensions design record.
struct DungeonAndTrialSettings {
    // Dungeons: the floors of each dungeon stage (floor n at index n - 1),
    // the dungeon the dungeon screen selects first, whether a floor needs
    // the story stage level, and the drop factor of artifact rewards by the
    // number of artifacts of that dungeon the player owns (1 without entry).
    std::map<VelkoDimensionStageId, std::vector<std::shared_ptr<DimensionDungeon>>> Dungeons;
    VelkoDimensionStageId DefaultSelectedDungeon;
    bool CheckStageLevelToEnterDungeon = false;
    std::map<std::int32_t, float> ArtifactRecipeDropBoost;
    // The currency kinds (class names) the dungeon screen's currency bar shows.
    std::vector<std::string> DungeonCurrencyInfoTypes;
    // Whether a new dimension's base level also follows the best cleared
    // dungeon floor, and the factor on that floor's level.
    bool ScaleDimensionLevelWithDungeon = false;
    float DimensionLevelDungeonFactor = 0.0f;

    // Trials: the stage of every trial, a level's horde (seconds, spawns,
    // per-unit caps), the day's free and advert entries, the stage level as
    // a factor of the progression item level, the levels after which a run
    // must stop, the rarity and modifier-group count of a choice, the range
    // added to the stage level for each enemy, and each weekday's trial.
    VelkoDimensionStageId TrialDimensionStage;
    float TrialSurviveTimer = 0.0f;
    std::shared_ptr<HordeSpawnData> TrialHordeSpawnData;
    std::map<VelkoUnitId, std::int32_t> TrialMaxUnits;
    std::int32_t TrialEntriesPerDay = 0;
    std::int32_t TrialEntriesPerDayAds = 0;
    float TrialStageMultiplier = 0.0f;
    std::int32_t TrialMaxStage = 0;
    std::shared_ptr<VelkoCore::DropTable<Rarities>> TrialDimensionParameterRarity;
    std::map<Rarities, std::int32_t> TrialDimensionRaritiesParamAmount;
    glm::ivec2 TrialLevelDifference{0, 0};
    std::map<engine::DayOfWeek, std::shared_ptr<TrialData>> TrialDataByDayOfWeek;
};
BOOST_DESCRIBE_STRUCT(DungeonAndTrialSettings, (),
                      (Dungeons, DefaultSelectedDungeon, CheckStageLevelToEnterDungeon, ArtifactRecipeDropBoost,
                       DungeonCurrencyInfoTypes, ScaleDimensionLevelWithDungeon, DimensionLevelDungeonFactor,
                       TrialDimensionStage, TrialSurviveTimer, TrialHordeSpawnData, TrialMaxUnits, TrialEntriesPerDay,
                       TrialEntriesPerDayAds, TrialStageMultiplier, TrialMaxStage, TrialDimensionParameterRarity,
                       TrialDimensionRaritiesParamAmount, TrialLevelDifference, TrialDataByDayOfWeek))

}  // namespace Valdrenn

// Type tables built once, in TrialData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::TrialData, Valdrenn::UserTrialData, Valdrenn::DungeonAndTrialSettings)
