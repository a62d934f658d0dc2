// OnlineScreensPresenter: the online screens' answer to IOnlineScreens over
// the menu manager: the purchase input blocker, the modal popup and reward
// screen's open state, whether the screens are loaded, and the sign-in's
// progress and hand-over on the title screen. Installed from
// client/ (InstallOnlineScreens), which also registers the news and
// account-linking popups' templates. Main thread only.
#pragma once

#include "online/OnlineScreens.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace Valdrenn {

class OnlineScreensPresenter final : public IOnlineScreens {
public:
    void ShowPurchaseInputBlocker() override;
    void HidePurchaseInputBlocker() override;
    bool IsModalOrRewardOpen() override;
    bool MenusLoaded() override;
    void BeginTitleProgress() override;
    void UpdateLoadingBar(float fraction, const std::string& text) override;
    void EndTitleProgress() override;
    engine::Routine FadeOutTitle() override;
    void CloseTitle() override;
};

// Installs the presenter (once per process).
void InstallOnlineScreens();
// Registers the news and account-linking popups' templates with the menu manager.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterOnlineScreenTemplates();

}  // namespace Valdrenn
