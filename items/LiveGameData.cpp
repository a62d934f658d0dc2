#include "items/LiveGameData.h"

#include "app/GameDataManager.h"

namespace Valdrenn {

std::shared_ptr<GameManagerData> LiveGameManagerData()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->GameManager() : nullptr;
}

GameManagerData::ItemGroup* LiveItemGroup()
{
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    return data ? data->Item.get() : nullptr;
}

} // namespace Valdrenn
