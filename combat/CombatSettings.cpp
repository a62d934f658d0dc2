#include "combat/CombatSettings.h"

#include "app/GameDataHolder.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"

namespace Valdrenn {

namespace {
const GameManagerData::GameGroup& GameGroupOrDefaults()
{
    static const GameManagerData::GameGroup defaults;
    if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
        // Read several times per unit and frame, so the record is read
        // through its live holder without taking a reference count. A holder
        // found by this record type is a holder of it.
        if (auto* holder = static_cast<GameDataHolder<GameManagerData>*>(manager->FindHolder(typeid(GameManagerData)))) {
            const GameManagerData* data = holder->Data.get();
            if (data != nullptr && data->Game) {
                // The group stays alive with the record the manager holds.
                return *data->Game;
            }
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
