/*
 * Polls the level manager on each update and, once per battle, runs a list of steps on the current
 * map when the trigger's wave becomes the current one. Update decides when and Raise does the
 * work; the fired flag links them and is cleared while no combat is running.
 */
#include "battle/MapEventTrigger.h"

#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

#include <charconv>
#include <iterator>

namespace Valdrenn {

void MapEventTrigger::Update()
{
    const LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr || !levels->CombatStarted) {
        _fired = false;
        return;
    }
    // The flag is set before Raise, so a raise that finds no map still uses up this battle's turn.
    if (!_fired && AtWave && levels->CurrentWave == AtWave) {
        _fired = true;
        Raise();
    }
}

void MapEventTrigger::Raise()
{
    const LevelManager* levels = LevelManager::Instance();
    Map* map = levels != nullptr ? levels->CurrentMap.get() : nullptr;
    if (map == nullptr) {
        return;
    }
    static constexpr const char* kNames[] = {"StartFinalWave", "SpawnWave", "DisableObject", "PlayParticle"};
    for (const Step& step : Steps) {
        const auto index = static_cast<std::size_t>(step.Action);
        engine::Debug::Log(std::string("[MapEventTrigger] ") + gameObject()->name() + " raises "
                           + (index < std::size(kNames) ? kNames[index] : "?")
                           + (step.Argument.empty() ? std::string() : "(" + step.Argument + ")"));
        switch (step.Action) {
        case MapAction::StartFinalWave: map->StartFinalWave(); break;
        case MapAction::SpawnWave: map->SpawnWave(); break;
        case MapAction::DisableObject: map->DisableObject(step.Argument); break;
        case MapAction::PlayParticle: {
            std::int32_t id = 0;
            const char* end = step.Argument.data() + step.Argument.size();
            const auto [at, error] = std::from_chars(step.Argument.data(), end, id);
            // The whole text must be one number: "11" passes, while "" and "11,12" are logged. The
            // break leaves just the switch, so later steps still run.
            if (error != std::errc() || at != end) {
                engine::Debug::LogError("[MapEventTrigger] PlayParticle needs a placement id, not \"" + step.Argument + "\"");
                break;
            }
            map->PlayParticle(id);
            break;
        }
        }
    }
}

}  // namespace Valdrenn
