// PlayerRulesHooks: what the player's item, experience, utility and skin
// rules ask of other subsystems (the reward screen and the level-up
// presentation, the hub screen, the battle hero's boosts, the hub's online
// list). Each is a plain function a test may replace through the RAII
// installer. The answers the rules of the game library give start out bound
// (the talents' cost reduction, the energy refill, the scene hero, the hub's
// online names, the signed-in name); the screens' answers (the reward
// screen's level-up routine, the hub's boost buttons) are installed by
// client/. Unset, the step is left out and the records stand as the rule
// left them, and the first miss logs that the answer is missing.
//
// Main thread only, like the rules that call them.
#pragma once

#include "combat/records/UnitStatsData.h"
#include "abilities/Fwd.h"
#include "items/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {

class IDropable;
class TalentAction;
struct TalentNode;

// The owned cost-reduction utility talents (abilities/talents/UtilityTalents.h).
float OwnedUtilityCostReduction(const std::string& talentClass);
// The game's own answers the hooks start out bound to (PlayerRulesHooks.cpp):
// a silent claim of an unstable-energy refresh filling by the player's
// maximum; Hero::VisualizeLevelUp on the game manager's player hero; that
// hero's stat-boost dimension modifiers of a kind, summed (0 without a
// hero); the names the hub reports online (none without a hub); the
// signed-in player's name (empty before a name was chosen).
void RefillUnstableEnergyToMaximum();
void VisualizeSceneHeroLevelUp();
float SceneHeroDimensionBoost(StatsBoostTypes type);
std::vector<std::string> HubPlayersOnline();
std::string SignedInPlayerName();

struct PlayerRulesHooks {
    // The automatic-repeat battle screen shows a reward (a battle's or a
    // bonus reward's experience).
    std::function<void(std::shared_ptr<IDropable> drop)> VisualizeReward;
    // The player hero in the scene shows its level-up; none without a hero.
    std::function<void()> VisualizeLevelUp = &VisualizeSceneHeroLevelUp;
    // The reward screen's level-up routine with the new levels and paragon
    // levels (both may be empty).
    std::function<void(std::vector<std::int32_t> levels, std::vector<std::int32_t> paragonLevels)> ShowLevelUpReward;
    // Refills unstable energy to the player's maximum (a silent grant),
    // asked after a level-up when the energy is below that maximum.
    std::function<void()> RefillUnstableEnergy = &RefillUnstableEnergyToMaximum;
    // The open hub screen refreshes its boost-bonus buttons.
    std::function<void()> UpdateBoostBonuses;
    // The battle hero's dimension boosts of a stat kind, summed; unset or
    // without a hero in battle: 0.
    std::function<float(StatsBoostTypes type)> HeroDimensionBoost = &SceneHeroDimensionBoost;
    // The player names the hub reports online, and the player's own name.
    std::function<std::vector<std::string>()> PlayersOnline = &HubPlayersOnline;
    std::function<std::string()> PlayerName = &SignedInPlayerName;
    // The cost-reduction fraction of the first utility talent of the
    // registered class `talentClass` the player has spent points in
    // ("PowerUpCostReductionTalentAction",
    // "BlueprintGoldCostReductionTalentAction"); unset or none owned: 0.
    std::function<float(const std::string& talentClass)> UtilityCostReduction = &OwnedUtilityCostReduction;

    // The installed hooks.
    static PlayerRulesHooks& Current();
};

// Installs `hooks` for its lifetime and puts the previous ones back.
class ScopedPlayerRulesHooks {
public:
    explicit ScopedPlayerRulesHooks(PlayerRulesHooks hooks)
        : _previous(std::exchange(PlayerRulesHooks::Current(), std::move(hooks)))
    {
    }
    ~ScopedPlayerRulesHooks() { PlayerRulesHooks::Current() = std::move(_previous); }
    ScopedPlayerRulesHooks(const ScopedPlayerRulesHooks&) = delete;
    ScopedPlayerRulesHooks& operator=(const ScopedPlayerRulesHooks&) = delete;

private:
    PlayerRulesHooks _previous;
};

}  // namespace Valdrenn
