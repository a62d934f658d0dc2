#include "items/LiveGameData.h"

#include "app/GameDataManager.h"
#include "platform/engine/Application.h"

#include <atomic>

namespace Valdrenn {

namespace {

// The record the main thread last read. Answers are parsed on the HTTP and
// pool workers too, and a worker must not walk the scene to find the manager.
std::atomic<std::shared_ptr<GameManagerData>>& LastSeenRecord()
{
    static std::atomic<std::shared_ptr<GameManagerData>> record;
    return record;
}

} // namespace

std::shared_ptr<GameManagerData> LiveGameManagerData()
{
    if (!engine::Application::IsMainThread()) return LastSeenRecord().load();
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    std::shared_ptr<GameManagerData> data = manager != nullptr ? manager->GameManager() : nullptr;
    LastSeenRecord().store(data);
    return data;
}

GameManagerData::ItemGroup* LiveItemGroup()
{
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    return data ? data->Item.get() : nullptr;
}

} // namespace Valdrenn
