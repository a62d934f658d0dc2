// The automatic-repeat screen behind the battle flow's seams: the stage
// driver's map-load hook and run flag (IBattleScreens, over the battle
// screen's answers), the end-of-battle rules' stop (IGameOverScreens), the
// reward road's panel hook and the hub's GPS button and arrival step.
// Without the screen loaded each call takes the seam's default. Installed
// by client/. Main thread only.
#pragma once

#include "battle/ui/GameMenuPresenter.h"
#include "battle/ui/GameOverPresenter.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace Valdrenn {

class GPSMenuScreens : public GameMenuScreens {
public:
    void StageStarted(const std::shared_ptr<Stage>& stage, GameMode mode) override;
};

class GPSGameOverScreens : public GameOverScreensPresenter {
public:
    void StopAutoBattle(bool userInput) override;
    void StopAutoBattleUnpaid(const std::shared_ptr<Currency>& cost) override;
};

// Binds the reward road's VisualizeReward and the hub's ShowAutoBattle and
// AutoBattleWantsArrival to the screen.
void BindGPSMenuHooks();
// Shows the screen over the hub (nothing without it).
void ShowGPSMenu();

// The screen's template ("UI/GPSMenu", GUID "ui-GPSMenu"), registered in
// the asset catalog; returns the reference for UIManager::UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterGPSMenuTemplates();
engine::Prefab GPSMenuTemplate();

}  // namespace Valdrenn
