/*
 * Provides the default steps used while no real screen is installed: they ignore their arguments
 * and at most write a log line. Methods that stand for the same screen hand the same flag to
 * NotBuilt, so the first one called writes the message and the rest stay silent. Nothing here
 * resets the flags, so a later battle does not repeat it.
 */
#include "battle/BattleScreens.h"

#include "platform/engine/Debug.h"

namespace Valdrenn {

namespace {

// Takes the flag by reference so that the whole group remembers the message. After HeroCreated has
// logged, for example, Show finds battleScreenLogged true and writes nothing.
void NotBuilt(bool& logged, const char* what)
{
    if (!logged) {
        logged = true;
        engine::Debug::Log(std::string(what) + " is not built yet: its steps of the battle flow are skipped");
    }
}

// The flags live outside the class, so all instances share them. They are plain bools without
// locking, which relies on main-thread use.
bool battleScreenLogged = false;
bool repeatScreenLogged = false;
bool hubLogged = false;
bool hubModelsLogged = false;
bool gameOverLogged = false;

}  // namespace

void IBattleScreens::HeroCreated(Hero& hero)
{
    (void)hero;
    NotBuilt(battleScreenLogged, "The battle screen");
}

void IBattleScreens::Show() { NotBuilt(battleScreenLogged, "The battle screen"); }

engine::Routine IBattleScreens::WaitForStart()
{
    NotBuilt(battleScreenLogged, "The battle screen");
    // Ends the routine without a wait, so a load that runs it is not held up.
    co_return;
}

void IBattleScreens::GameOver() { NotBuilt(battleScreenLogged, "The battle screen"); }

void IBattleScreens::SetInputDisabled(bool disabled)
{
    (void)disabled;
    NotBuilt(battleScreenLogged, "The battle screen");
}

void IBattleScreens::StartObjective(const std::string& text)
{
    (void)text;
    NotBuilt(battleScreenLogged, "The battle screen");
}

void IBattleScreens::CompleteObjective() { NotBuilt(battleScreenLogged, "The battle screen"); }

void IBattleScreens::StartCollectObjective(CollectTarget& target)
{
    (void)target;
    NotBuilt(battleScreenLogged, "The battle screen");
}

void IBattleScreens::FinishCollectObjective(CollectTarget& target)
{
    (void)target;
    NotBuilt(battleScreenLogged, "The battle screen");
}

void IBattleScreens::ShowGameOver() { NotBuilt(gameOverLogged, "The game-over screen"); }

void IBattleScreens::GameOverVictory(const std::shared_ptr<GameStatistics>& gameStats)
{
    (void)gameStats;
    NotBuilt(gameOverLogged, "The game-over screen");
}

void IBattleScreens::GameOverDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered)
{
    (void)gameStats, (void)surrendered;
    NotBuilt(gameOverLogged, "The game-over screen");
}

void IBattleScreens::StageStarted(const std::shared_ptr<Stage>& stage, GameMode mode)
{
    (void)stage, (void)mode;
    NotBuilt(repeatScreenLogged, "The automatic-repeat screen");
}


// Has its own flag, so this message still appears if the hub's models were reported earlier.
void IBattleScreens::ReturnToHub() { NotBuilt(hubLogged, "The return to the hub"); }

void IBattleScreens::HideHubSquadMembers() { NotBuilt(hubModelsLogged, "The hub's squad-mate models"); }

}  // namespace Valdrenn
