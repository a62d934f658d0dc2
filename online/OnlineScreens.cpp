#include "online/OnlineScreens.h"

#include "framework/VelkoEngineManager.h"

namespace Valdrenn {

namespace {

void NotBuilt(const char* slot) { VelkoCore::SeamNotBuilt(slot, IOnlineScreens::WaitsFor); }

}  // namespace

engine::Coroutine StartOnGameManager(engine::Routine routine)
{
    if (VelkoCore::VelkoEngineManager* host = VelkoCore::VelkoEngineManager::Instance()) {
        return host->StartCoroutine(std::move(routine));
    }
    return engine::Routines::StartFree(std::move(routine));
}

void IOnlineScreens::ShowPurchaseInputBlocker() { NotBuilt("IOnlineScreens::ShowPurchaseInputBlocker"); }
void IOnlineScreens::HidePurchaseInputBlocker() { NotBuilt("IOnlineScreens::HidePurchaseInputBlocker"); }
bool IOnlineScreens::IsModalOrRewardOpen()
{
    NotBuilt("IOnlineScreens::IsModalOrRewardOpen");
    return false;
}

}  // namespace Valdrenn
