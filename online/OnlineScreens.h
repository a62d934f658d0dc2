// IOnlineScreens: what the online rules (purchases, news, account linking,
// the sign-in sequence) need of the screens without knowing them: the
// purchase input blocker, whether a modal popup stands in the way of the
// next notice, and the title screen's progress and hand-over. The online
// screens answer it (online/ui/OnlineScreensPresenter.cpp, installed from
// client/); tests install doubles with VelkoCore::ScopedSeam. With nothing
// installed the blocker is not shown, nothing counts as open, and the first
// call of each slot logs that the online screens are not installed.
// Main thread only.
#pragma once

#include "framework/Seam.h"
#include "platform/engine/Coroutine.h"

#include <string>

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

    // The sign-in's progress on the title screen: Begin puts the title
    // screen's hook on the loading screen (every loading update then drives
    // the title's slider and texts) and activates its slider; the update
    // goes to the loading screen (LoadingMenu.UpdateLoadingBar); End removes
    // the hook and deactivates the slider.
    virtual void BeginTitleProgress();
    virtual void UpdateLoadingBar(float fraction, const std::string& text);
    virtual void EndTitleProgress();
    // The hand-over fade: the loading canvas's group and the title screen's
    // group fade out together over the title's MainMenuFadeOutTime; ends at
    // once when the loading canvas has no group.
    virtual engine::Routine FadeOutTitle();
    // Deactivates the loading canvas and hides the title screen.
    virtual void CloseTitle();
};

inline IOnlineScreens& OnlineScreens() { return VelkoCore::Seam<IOnlineScreens>::Get(); }

}  // namespace Valdrenn
