/*
 * Chooses where combat coroutines run, looking the game manager up afresh each call.
 */
#include "combat/CombatRoutineHost.h"

#include "app/GameManager.h"

namespace Valdrenn {

engine::Component* CombatRoutineHost(engine::Component* fallback)
{
    if (GameManager* manager = GameManager::Instance()) {
        return manager;
    }
    return fallback;
}

}  // namespace Valdrenn
