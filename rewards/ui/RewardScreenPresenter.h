// RewardScreenPresenter: the reward screen behind the claim road's
// IRewardScreen seam, installed by the composition root. It reaches the
// screen through RewardMenuScreen::Current(); without a screen (screens not
// loaded) a grant closes at once, so the claim queue never stalls. The
// templates of the screen and its entry are registered here too. Main
// thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"
#include "rewards/RewardServices.h"

#include <vector>

namespace Valdrenn {

class RewardScreenPresenter final : public IRewardScreen {
public:
    bool IsOpen() override;
    void Present(const RewardClaimSettings& settings, const DropList& merged, std::function<void()> onClosed) override;
    void AnimateExperience(std::int32_t level, std::int32_t paragonLevel, std::int32_t xp, std::int32_t gain) override;
    void ShowBonusRewards(const DropList& bonus) override;
};

// The reward screen's template ("UI/RewardMenuScreen", GUID
// "ui-RewardMenuScreen") and its entry template, registered in the asset
// catalog; returns the references for UIManager::UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterRewardMenuTemplates();
engine::Prefab RewardMenuScreenTemplate();
engine::Prefab RewardPanelEntryTemplate();

}  // namespace Valdrenn
