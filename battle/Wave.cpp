#include "battle/Wave.h"

#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/behaviour/Team.h"
#include "dimensions/DimensionStage.h"
#include "combat/units/Unit.h"
#include "platform/engine/GameObject.h"

namespace Valdrenn {

void Wave::Cleanup() {}

engine::Routine Wave::GenerateWave(std::int32_t waveType)
{
    (void)waveType;
    co_return;
}

void Wave::SetUnit(Wave* wave, Unit& unit, std::shared_ptr<Team> team)
{
    (void)wave;
    unit.SetTeam(std::move(team));
    unit.Init();
    // A dimension's modifiers reach each unit before its late set-up.
    if (LevelManager* levels = LevelManager::Instance(); levels != nullptr && levels->CurrentMap)
        if (auto* stage = dynamic_cast<DimensionStage*>(levels->CurrentMap->CurrentStage.get()))
            stage->ApplyParameterEffect(unit);
    unit.LateInit();
}

std::string Wave::ToString() const
{
    return "Wave " + gameObject()->name() + " (" + std::to_string(WaveType) + ")";
}

}  // namespace Valdrenn
