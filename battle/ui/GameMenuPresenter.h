// GameMenuScreens: the battle screen behind the stage driver's
// IBattleScreens seam, installed by the composition root. Its battle-screen
// calls reach GameMenu through GameMenu::Current(); without the screen they
// take the seam's defaults (logged once); the game-over calls reach
// GameOverMenu the same way. The automatic-repeat screen and the return to
// the hub keep their defaults until those exist. Both screens' templates are
// registered here too. Main thread only.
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
    void StartCollectObjective(CollectTarget& target) override;
    void FinishCollectObjective(CollectTarget& target) override;
    void SetInputDisabled(bool disabled) override;
    void ShowGameOver() override;
    void GameOverVictory(const std::shared_ptr<GameStatistics>& gameStats) override;
    void GameOverDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered) override;
};

// The battle screen's template ("UI/GameMenu", GUID "ui-GameMenu"), the
// game-over screen's ("UI/GameOverMenu", GUID "ui-GameOverMenu") and the
// statistics screen's ("UI/GameStatsMenu", GUID "ui-GameStatsMenu"), registered
// in the asset catalog; returns the references for
// UIManager::UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterGameMenuTemplates();
engine::Prefab GameMenuTemplate();
engine::Prefab GameOverMenuTemplate();

}  // namespace Valdrenn
