#include "online/OnlineScreens.h"

namespace Valdrenn {

namespace {

void NotBuilt(const char* slot) { VelkoCore::SeamNotBuilt(slot, IOnlineScreens::WaitsFor); }

}  // namespace

void IOnlineScreens::ShowPurchaseInputBlocker() { NotBuilt("IOnlineScreens::ShowPurchaseInputBlocker"); }
void IOnlineScreens::HidePurchaseInputBlocker() { NotBuilt("IOnlineScreens::HidePurchaseInputBlocker"); }
bool IOnlineScreens::IsModalOrRewardOpen()
{
    NotBuilt("IOnlineScreens::IsModalOrRewardOpen");
    return false;
}

bool IOnlineScreens::MenusLoaded()
{
    NotBuilt("IOnlineScreens::MenusLoaded");
    return true;
}

}  // namespace Valdrenn
