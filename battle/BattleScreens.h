// IBattleScreens: what the stage driver asks of the battle screen (GameMenu)
// and of the automatic-repeat screen (GPSMenu), installed by client/ once
// those screens exist. Until then the default answers "absent": no
// automatic repeat, no start of the battle, nothing shown; it logs once per
// process and per screen that the screen is not built. Tests install a
// recording double with VelkoCore::ScopedSeam. Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "platform/engine/Coroutine.h"

#include <memory>
#include <string>

namespace Valdrenn {

class CollectTarget;
class Hero;
class Stage;
struct GameStatistics;

class IBattleScreens {
public:
    virtual ~IBattleScreens() = default;

    // ---- the battle screen (GameMenu) ----
    // The player's hero of the loading battle exists.
    virtual void HeroCreated(Hero& hero);
    // Shows the battle screen, which starts its own wait for the player.
    virtual void Show();
    // The start-of-battle wait, run inside the load during automatic repeat;
    // the default ends at once without starting the battle.
    virtual engine::Routine WaitForStart();
    // A running wave loop was stopped (the battle is taken down).
    virtual void GameOver();
    // The objective line of the wave that runs, and its completion.
    virtual void StartObjective(const std::string& text);
    virtual void CompleteObjective();
    // A wave's collect target starts (the line follows its fills) and ends.
    virtual void StartCollectObjective(CollectTarget& target);
    virtual void FinishCollectObjective(CollectTarget& target);
    // The battle screen ignores (or takes again) the player's input, as
    // while a wave's cutscene plays.
    virtual void SetInputDisabled(bool disabled);

    // ---- the game-over screen (GameOverMenu) ----
    // Shows the screen, then starts its victory or defeat routine with the
    // battle's figures. The default only logs that the screen is not built.
    virtual void ShowGameOver();
    virtual void GameOverVictory(const std::shared_ptr<GameStatistics>& gameStats);
    virtual void GameOverDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered);

    // ---- the automatic-repeat screen (GPSMenu) ----
    // A battle of `stage` in `mode` starts loading.
    virtual void StageStarted(const std::shared_ptr<Stage>& stage, GameMode mode);
    // Whether the run is active is the game manager's answer
    // (GameManager::AutoBattleActive), not a question of this interface.

    // ---- the hub ----
    // Back to the hub after a load that failed (the hub screen shows itself).
    virtual void ReturnToHub();
    // Hides the hub's squad-mate models (a squad battle shows the mates'
    // heroes instead).
    virtual void HideHubSquadMembers();
};

}  // namespace Valdrenn
