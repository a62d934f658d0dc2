// GameMenuScreens: the battle screen behind the stage driver's
// IBattleScreens seam, installed by the composition root. Its battle-screen
// calls reach GameMenu through GameMenu::Current(); without the screen they
// take the seam's defaults (logged once). The automatic-repeat screen, the
// return to the hub and the game-over screen keep their defaults until
// those screens exist. The screen's template is registered here too. Main
// thread only.
#pragma once

#include "battle/BattleScreens.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace Valdrenn {

class GameMenuScreens : public IBattleScreens {
public:
    void HeroCreated(Hero& hero) override;
    void Show() override;
    engine::Routine WaitForStart() override;
    void GameOver() override;
    void StartObjective(const std::string& text) override;
    void CompleteObjective() override;
};

// The battle screen's template ("UI/GameMenu", GUID "ui-GameMenu"),
// registered in the asset catalog; returns the references for
// UIManager::UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterGameMenuTemplates();
engine::Prefab GameMenuTemplate();

}  // namespace Valdrenn
