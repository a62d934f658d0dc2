// IOnlineScreens: what the online rules (purchases, news, account linking)
// need of the screens without knowing them: the purchase input blocker and
// whether a modal popup stands in the way of the next notice. The online
// screens answer it (online/ui/OnlineScreensPresenter.cpp, installed from
// client/); tests install doubles with VelkoCore::ScopedSeam. With nothing
// installed the blocker is not shown, nothing counts as open, and the first
// call of each slot logs that the online screens are not installed.
// Main thread only.
#pragma once

#include "framework/Seam.h"

namespace Valdrenn {

class IOnlineScreens {
public:
    static constexpr const char* WaitsFor = "the online screens";
    virtual ~IOnlineScreens() = default;

    // InAppPurchaseInputBlockMenu.
    virtual void ShowPurchaseInputBlocker();
    virtual void HidePurchaseInputBlocker();
    // The modal popup or the reward screen is open.
    virtual bool IsModalOrRewardOpen();
    // Every screen template is loaded (UIManager.MenuLoaded); true without
    // the screens.
    virtual bool MenusLoaded();
};

inline IOnlineScreens& OnlineScreens() { return VelkoCore::Seam<IOnlineScreens>::Get(); }

}  // namespace Valdrenn
