/*
 * Gives the end-of-battle steps default bodies that touch no screen, so the battle rules can run
 * to their end with none installed. Every default except the event node query goes through one
 * logging helper, which uses a flag per screen family to write a single line and then stay silent.
 * Queries return neutral values that callers must handle: an empty list, false or no node.
 */
#include "battle/GameOverScreens.h"

#include "framework/Seam.h"
#include "platform/engine/Debug.h"

#include <string>

namespace Valdrenn {

namespace {

// The caller's flag decides what counts as one family: a retry button update followed by a hint
// request logs once, and showing the hub afterwards logs a second line.
void NotBuilt(bool& logged, const char* what)
{
    if (!logged) {
        logged = true;
        engine::Debug::Log(std::string(what) + " is not built yet: its steps after a battle are skipped");
    }
}

// Never reset, so a family that has logged stays silent for the rest of the process.
bool gameOverLogged = false;
bool hubLogged = false;
bool arenaLogged = false;
bool repeatLogged = false;

}  // namespace

// Looks the screens up on each call, so callers should ask again rather than keep the reference
// across an install.
IGameOverScreens& GameOverScreens() { return VelkoCore::Seam<IGameOverScreens>::Get(); }

void IGameOverScreens::SetGameStats(const std::shared_ptr<GameStatistics>& gameStats)
{
    (void)gameStats;
    NotBuilt(gameOverLogged, "The game-over screens");
}

void IGameOverScreens::ShowGameOverStatsButton() { NotBuilt(gameOverLogged, "The game-over screens"); }
void IGameOverScreens::ShowRewardStatsButton() { NotBuilt(gameOverLogged, "The game-over screens"); }

void IGameOverScreens::UpdateRetryButton(bool show, bool victory)
{
    (void)show, (void)victory;
    NotBuilt(gameOverLogged, "The game-over screens");
}

std::vector<IGameOverScreens::HintButton> IGameOverScreens::HintButtons()
{
    NotBuilt(gameOverLogged, "The game-over screens");
    return {};
}

void IGameOverScreens::ShowHints(const std::vector<Hint>& shown)
{
    (void)shown;
    NotBuilt(gameOverLogged, "The game-over screens");
}

void IGameOverScreens::FadeOutBattleScreen() { NotBuilt(gameOverLogged, "The game-over screens"); }

bool IGameOverScreens::FreezeBattleScreen()
{
    NotBuilt(gameOverLogged, "The game-over screens");
    return false;
}

void IGameOverScreens::RestoreBattleInput(bool inputDisabled)
{
    (void)inputDisabled;
    NotBuilt(gameOverLogged, "The game-over screens");
}
void IGameOverScreens::HideBattleEndScreens() { NotBuilt(gameOverLogged, "The game-over screens"); }
void IGameOverScreens::ShowHub() { NotBuilt(hubLogged, "The hub screen"); }

bool IGameOverScreens::GoToManageInventory()
{
    NotBuilt(hubLogged, "The hub screen");
    return false;
}

void IGameOverScreens::PressQuestButton() { NotBuilt(hubLogged, "The hub screen"); }
void IGameOverScreens::ShowDungeonScreen() { NotBuilt(hubLogged, "The hub screen"); }
void IGameOverScreens::ShowSquadMission() { NotBuilt(hubLogged, "The hub screen"); }
void IGameOverScreens::ShowManageInventory() { NotBuilt(hubLogged, "The hub screen"); }

void IGameOverScreens::StopAutoBattle(bool userInput)
{
    (void)userInput;
    NotBuilt(repeatLogged, "The automatic-repeat screen");
}

void IGameOverScreens::StopAutoBattleUnpaid(const std::shared_ptr<Currency>& cost)
{
    (void)cost;
    NotBuilt(repeatLogged, "The automatic-repeat screen");
}

void IGameOverScreens::ShowArena(ArenaTab tab)
{
    (void)tab;
    NotBuilt(arenaLogged, "The arena screens");
}

void IGameOverScreens::ShowArenaResult(const ArenaBattleData& result, Action closed)
{
    (void)result;
    NotBuilt(arenaLogged, "The arena screens");
    // Runs the callback at once, since no screen exists to be closed and the steps waiting on it
    // would otherwise never run.
    if (closed) closed();
}

void IGameOverScreens::ShowGameStats() { NotBuilt(gameOverLogged, "The game-over screens"); }

std::optional<std::pair<std::int32_t, std::int32_t>> IGameOverScreens::EventQuestNode(const Stage& stage)
{
    (void)stage;
    // Without a node, an event retry ends in the expired-event refusal.
    return std::nullopt;
}

}  // namespace Valdrenn
