/*
 * Out-of-line defaults for subsystem interfaces: no modules, and no squad.
 */
#include "app/SubsystemSeams.h"

#include "app/VelkoGameModule.h"

namespace Valdrenn {

std::unique_ptr<VelkoGameModuleBase> IGameHub::CreateModule()
{
    return nullptr;
}

std::unique_ptr<VelkoGameModuleBase> IAdvertising::CreateModule()
{
    return nullptr;
}

engine::Routine ISquadService::GetSquad(bool useCache, SquadCallback callback)
{
    (void)useCache;
    if (callback) {
        callback(std::nullopt);
    }
    // This makes the function a coroutine; it finishes without ever yielding.
    co_return;
}

}  // namespace Valdrenn
