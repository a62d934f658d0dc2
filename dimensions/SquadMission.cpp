/*
 * Turns a squad's progression into one reproducible dimension. The progression picks the rarity
 * and, multiplied by the season, seeds a generator local to the call, so equal inputs and equal
 * design data feed the generation the same way. Callers fetch the thresholds and the season
 * through the two lookup methods and pass them in, which keeps the rarity and seed calculations
 * free of global state.
 */
#include "dimensions/SquadMission.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "dimensions/DimensionData.h"
#include "framework/MersenneTwisterRandom.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestManager.h"

#include <limits>

namespace Valdrenn {

Rarities SquadMission::Rarity(std::int32_t progression, const RarityThresholds& thresholds)
{
    Rarities rarity = Rarities::Rare;
    // The loop does not stop at a match, so the order of the pairs decides: with thresholds 10, 20
    // and 30, a progression of 25 ends on the value paired with 20.
    for (const auto& [threshold, value] : thresholds) {
        if (progression >= threshold) rarity = value;
    }
    return rarity;
}

std::int32_t SquadMission::Seed(std::int32_t progression, std::int32_t season)
{
    // Multiplying by season 0 would give every progression the seed 0.
    if (season == 0) return progression;
    // Unsigned arithmetic wraps; the result is read back as two's complement.
    const std::uint32_t product = static_cast<std::uint32_t>(progression) * static_cast<std::uint32_t>(season);
    // For example 50000 times 50000 is 2500000000, which reads back as -1794967296.
    return static_cast<std::int32_t>(product);
}

SquadMission::RarityThresholds SquadMission::DesignThresholds()
{
    RarityThresholds thresholds;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> game = data != nullptr ? data->GameManager() : nullptr;
    // An empty list makes Rarity answer Rare.
    if (!game || !game->Game) return thresholds;
    for (const auto& pair : game->Game->StageSquadDimensionRarity) thresholds.emplace_back(pair.Key, pair.Value);
    return thresholds;
}

std::int32_t SquadMission::ActiveSeason()
{
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    return season ? season->Season : 0;
}

DimensionData SquadMission::Generate(std::int32_t progression, std::int32_t season, const RarityThresholds& thresholds,
                                     std::int32_t playerLevel)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<DimensionManagerData> design = data != nullptr ? data->DimensionManager() : nullptr;
    if (!design) return DimensionData();
    DimensionGenerationSettings settings;
    settings.OverrideStageLevel = progression;
    settings.OverrideRarity = Rarity(progression, thresholds);
    settings.DisableRandomLevelRange = true;
    VelkoCore::MersenneTwisterRandom random(Seed(progression, season));
    DimensionData dimension = design->GenerateNewDimension(SummonTypes::Unstable, settings, &random);
    dimension.Durability = std::numeric_limits<std::int32_t>::max();
    // Set after generation and kept out of the seed, so members of different levels still get the
    // same dimension.
    dimension.OverrideRewardLevel = playerLevel;
    return dimension;
}

}  // namespace Valdrenn
