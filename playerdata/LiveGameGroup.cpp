/*
 * Looks the group up afresh on every call and returns a plain reference, which does not keep the
 * record alive, so use it at once.
 */
#include "playerdata/LiveGameGroup.h"

#include "app/GameDataManager.h"

namespace Valdrenn {

const GameManagerData::GameGroup& LiveGameGroup()
{
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        if (const std::shared_ptr<GameManagerData> record = data->GameManager(); record && record->Game) {
            return *record->Game;
        }
    }
    static const GameManagerData::GameGroup defaults;
    return defaults;
}

}  // namespace Valdrenn
