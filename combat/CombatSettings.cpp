#include "combat/CombatSettings.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"

namespace Valdrenn {

namespace {
const GameManagerData::GameGroup& GameGroupOrDefaults()
{
    static const GameManagerData::GameGroup defaults;
    if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
        if (const auto data = manager->GameManager(); data && data->Game) {
            // The group stays alive with the record the manager holds.
            return *data->Game;
        }
    }
    return defaults;
}
}  // namespace

const GameCombatSettings& CombatSettings() { return GameGroupOrDefaults(); }
const GameProgressionSettings& ProgressionSettings() { return GameGroupOrDefaults(); }
const GameMovementSettings& MovementSettings() { return GameGroupOrDefaults(); }
const GameJoystickSettings& JoystickSettings() { return GameGroupOrDefaults(); }

}  // namespace Valdrenn
