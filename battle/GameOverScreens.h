// IGameOverScreens: what the end-of-battle rules (GameOverHelper) ask of the
// screens around a finished battle: the game-over and statistics screens,
// the reward screen's buttons, the hub and the mode screens reopened from
// it, and the arena screens (the entry cost's insufficient-funds notice goes
// to the shop screens' presenter). The battle screens' family answers it
// (battle/ui/GameOverPresenter.cpp, installed by client/); tests install doubles with VelkoCore::ScopedSeam.
// With nothing installed every step is skipped and the first call of each
// family logs once per process that its screens are not built; queries
// answer "absent". Main thread only.
#pragma once

#include "battle/GameMode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {

class Currency;
class Stage;
struct ArenaBattleData;
struct GameStatistics;

class IGameOverScreens {
public:
    using Action = std::function<void()>;

    // The hint buttons of a defeat, by what they lead to.
    enum class Hint : std::int32_t { TryDifferentStage = 0, EquipAndUpgrade = 1, PurchaseItem = 2, AdjustSkills = 3 };
    struct HintButton {
        Hint hint;
        float weight;
    };
    // The tabs the arena screen can open on.
    enum class ArenaTab : std::int32_t { Nothing = 0, Fight = 1, History = 2, Reward = 3, Ranking = 4, Defense = 5 };

    virtual ~IGameOverScreens() = default;

    // ---- the game-over and statistics screens ----
    // The statistics screen's record.
    virtual void SetGameStats(const std::shared_ptr<GameStatistics>& gameStats);
    // The statistics button of the game-over screen, and of the reward screen.
    virtual void ShowGameOverStatsButton();
    virtual void ShowRewardStatsButton();
    // GameOverMenu::UpdateRetryButton.
    virtual void UpdateRetryButton(bool show, bool victory);
    // The game-over screen's hint buttons with their weights, in list order;
    // none without the screen.
    virtual std::vector<HintButton> HintButtons();
    // Shows exactly the drawn hints, hides the others.
    virtual void ShowHints(const std::vector<Hint>& shown);
    // The battle screen fades out.
    virtual void FadeOutBattleScreen();
    // Before the supply chest plays: the battle screen (when open) stops its
    // movement input and fades out, its input is disabled, and the chat
    // hides unless automatic battle runs. Answers the battle screen's input
    // state before (false without the screen).
    virtual bool FreezeBattleScreen();
    // After the chest: the battle screen's input state as it was.
    virtual void RestoreBattleInput(bool inputDisabled);

    // ---- leaving the battle ----
    // During automatic battle: hides the game-over, reward and battle
    // screens; the automatic-repeat screen stays in front.
    virtual void HideBattleEndScreens();
    // Closes every screen, shows the hub with the chat in its hub state.
    virtual void ShowHub();
    // The player asked for the inventory from the reward screen.
    virtual bool GoToManageInventory();
    // The hub's quest button, the dungeon screen, the squad screen on its
    // mission tab.
    virtual void PressQuestButton();
    virtual void ShowDungeonScreen();
    virtual void ShowSquadMission();
    // The hub with the inventory opened for managing it.
    virtual void ShowManageInventory();
    // Ends the automatic-repeat run.
    virtual void StopAutoBattle(bool userInput);
    // Ends the automatic-repeat run because `cost` could not be paid, with
    // the run's insufficient-funds toast for it.
    virtual void StopAutoBattleUnpaid(const std::shared_ptr<Currency>& cost);

    // ---- the arena ----
    // The arena screen on `tab` over the hub (after CleanGame(false)).
    virtual void ShowArena(ArenaTab tab);
    // The arena result screen with the new ratings; the game-over screen
    // hides. `closed` runs when the player closes it (the default runs it
    // at once).
    virtual void ShowArenaResult(const ArenaBattleData& result, Action closed);
    // The statistics screen with the stored record's lines.
    virtual void ShowGameStats();

    // ---- event stages ----
    // The world-map node an event stage was opened from, as (region id,
    // quest node id); none without one (the default).
    virtual std::optional<std::pair<std::int32_t, std::int32_t>> EventQuestNode(const Stage& stage);
};

// The installed screens (or the default above).
IGameOverScreens& GameOverScreens();

}  // namespace Valdrenn
