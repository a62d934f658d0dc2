// The trial records' type tables and the life of one run: creation from the
// day's definition and the application of modifier sets to the running
// dimension stage and its units.
#include "dimensions/TrialData.h"

#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/units/Unit.h"
#include "dimensions/DimensionStage.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoTime.h"

VALDRENN_RECORD_TABLES(Valdrenn::TrialData, Valdrenn::UserTrialData, Valdrenn::DungeonAndTrialSettings)

namespace Valdrenn {

UserTrialData::UserTrialData(std::shared_ptr<const Valdrenn::TrialData> trialData)
{
    // This draw comes from the shared default generator, so two runs started on the same day
    // differ; everything chosen later is derived from the stored seed.
    TrialSeed = VelkoCore::SeedRandom::Default().Next(0, 2147483647);
    TrialDate = ::VelkoTime::CurrentServerTime().Date();
    TrialData = std::move(trialData);
    // The defaults are cloned because applying a set writes a back link into its modifiers, and
    // the day's definition is const and shared.
    auto defaults = std::make_shared<Valdrenn::MapParameters>();
    if (TrialData)
        for (const auto& parameter : TrialData->TrialDefaultParameters)
            if (parameter)
                if (std::shared_ptr<DimensionParameter> copy = parameter->Clone()) defaults->Rewards.push_back(std::move(copy));
    Parameters = {std::move(defaults)};
}

void UserTrialData::Initialize() { ApplyDimensionalParameters(Parameters); }

void UserTrialData::ApplyDimensionalParameters(const std::vector<std::shared_ptr<Valdrenn::MapParameters>>& sets)
{
    LevelManager* levels = LevelManager::Instance();
    Map* map = levels != nullptr ? levels->CurrentMap.get() : nullptr;
    auto* stage = map != nullptr ? dynamic_cast<DimensionStage*>(map->CurrentStage.get()) : nullptr;
    if (stage == nullptr) return;
    // The stage shares these set objects with the run. The argument must not be the stage's own
    // list, since appending to it here would invalidate the iteration.
    for (const auto& set : sets)
        if (set) stage->MapParameters.push_back(set);
    stage->StageEnterApply();

    // Just the sets passed in are expanded, so units are not offered modifiers from earlier calls
    // a second time.
    std::vector<std::shared_ptr<DimensionParameter>> added;
    for (const auto& set : sets)
        if (set)
            for (auto& parameter : set->GetAllParameters(false)) added.push_back(std::move(parameter));
    TeamManager* teams = TeamManager::Instance();
    if (teams == nullptr) return;
    for (Unit* unit : teams->GetAllUnits()) {
        if (unit == nullptr) continue;
        // Every new modifier is handed to the unit before it is told that they are initialized,
        // and the stats are recomputed last so that they take in the complete set.
        for (const auto& parameter : added) DimensionStage::HandleDimensionalParameterUnit(*unit, parameter);
        unit->DimensionParamsInitialized();
        if (unit->IsAlive()) unit->UpdateUnitStats(true);
    }
}

}  // namespace Valdrenn
