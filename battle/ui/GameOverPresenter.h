// GameOverScreensPresenter: the screens behind IGameOverScreens — the
// game-over and statistics screens, the reward screen's buttons, the
// battle screen, the hub and the inventory screen. Installed by client/.
// A screen that is not loaded takes the interface's default. Main thread only.
#pragma once

#include "battle/GameOverScreens.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

namespace Valdrenn {

class GameOverScreensPresenter : public IGameOverScreens {
public:
    void SetGameStats(const std::shared_ptr<GameStatistics>& gameStats) override;
    void ShowGameOverStatsButton() override;
    void ShowRewardStatsButton() override;
    void UpdateRetryButton(bool show, bool victory) override;
    std::vector<HintButton> HintButtons() override;
    void ShowHints(const std::vector<Hint>& shown) override;
    void FadeOutBattleScreen() override;
    bool FreezeBattleScreen() override;
    void RestoreBattleInput(bool inputDisabled) override;
    void HideBattleEndScreens() override;
    void ShowHub() override;
    bool GoToManageInventory() override;
    void PressQuestButton() override;
    void ShowManageInventory() override;
    void ShowGameStats() override;
    void ShowDungeonScreen() override;
    std::optional<std::pair<std::int32_t, std::int32_t>> EventQuestNode(const Stage& stage) override;
};

// Shows the statistics screen with the stored record's lines.
void ShowGameStatsScreen();

// The statistics screen's template ("UI/GameStatsMenu", GUID "ui-GameStatsMenu").
engine::Prefab GameStatsMenuTemplate();

}  // namespace Valdrenn
