/*
 * Fallback bodies for a run without screens: each passes its own slot name to the seam's notice,
 * then gives the answer that lets callers carry on.
 */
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
    // A constant true would stall any caller that waits for popups to close.
    return false;
}

bool IOnlineScreens::MenusLoaded()
{
    NotBuilt("IOnlineScreens::MenusLoaded");
    return true;
}

void IOnlineScreens::BeginTitleProgress() { NotBuilt("IOnlineScreens::BeginTitleProgress"); }
void IOnlineScreens::UpdateLoadingBar(float, const std::string&) { NotBuilt("IOnlineScreens::UpdateLoadingBar"); }
void IOnlineScreens::EndTitleProgress() { NotBuilt("IOnlineScreens::EndTitleProgress"); }
engine::Routine IOnlineScreens::FadeOutTitle()
{
    NotBuilt("IOnlineScreens::FadeOutTitle");
    // Makes this a coroutine that finishes without a fade, so LoadDataLoop can yield it and go on
    // to CloseTitle.
    co_return;
}
void IOnlineScreens::CloseTitle() { NotBuilt("IOnlineScreens::CloseTitle"); }

}  // namespace Valdrenn
