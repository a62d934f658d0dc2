// DimensionStage: a story stage played as a dimension: its modifier sets,
// the roll that seeds its random spawns and the three hooks through which
// the battle flow applies the modifiers (map loaded, a unit's first team,
// battle end). Design-data stages are never played; the battle plays clones.
// Main thread only.
#pragma once

#include "dimensions/DimensionIds.h"
#include "dimensions/MapParameters.h"
#include "items/records/ItemEnums.h"
#include "progression/stages/Stage.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class Unit;

struct DimensionStage : public Stage {
    std::int32_t Id = 0;
    // The dimension rarities the stage may be drawn for.
    Valdrenn::Rarities Rarities = Valdrenn::Rarities::None;
    // The stage's modifier sets; a dimension's sets are appended to a copy.
    std::vector<std::shared_ptr<Valdrenn::MapParameters>> MapParameters;
    bool CanBeRandomlyPicked = false;
    std::string MapName;
    float DropWeight = 0;
    // The boss of the stage; 0 = none.
    VelkoDimensionBossId BossId;
    // Spawn modifiers were already added (Init adds them once per object).
    bool DidProcessedSpawnInfoParameters = false;
    // The dimension's roll.
    float RollValue = 0;

    // floor(RollValue × 2^31) in single precision, saturating at the int
    // range (NaN gives 0), so one dimension always spawns the same list.
    std::int32_t RandomSeed() const override;
    // The story stage's Init, then, once, the spawn modifiers: a matching
    // entry (same unit asset) grows by the rounded amount at both ends, else
    // a new entry (n, n) is appended.
    void Init(bool hasBoss) override;
    // Every field copied; the spawn entries and containers are the copy's
    // own, the modifier sets and the boss spawns shared; the objective is
    // resolved again.
    std::shared_ptr<Stage> Clone() const override;

    // Every set's modifiers for play, in order.
    std::vector<std::shared_ptr<DimensionParameter>> GetAllParameters() const;
    // The map is loaded: each modifier's StageEnterApply.
    void StageEnterApply();
    // A unit joins a team for the first time: its modifier list is rebuilt
    // from the modifiers that target it, then completed.
    void ApplyParameterEffect(Unit& unit);
    // Offers one modifier to a unit: player-team units take those that
    // target the player, enemies those whose target covers their unit type,
    // elites also those that target enemies.
    static void HandleDimensionalParameterUnit(Unit& unit, const std::shared_ptr<DimensionParameter>& parameter);
    // The battle ended: each modifier's StageCompleteApply.
    void StageCompleteApply(bool victory);
};
BOOST_DESCRIBE_STRUCT(DimensionStage, (Stage),
                      (Id, Rarities, MapParameters, CanBeRandomlyPicked, MapName, DropWeight, BossId))

}  // namespace Valdrenn

// Type tables built once, in DimensionStage.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DimensionStage)
