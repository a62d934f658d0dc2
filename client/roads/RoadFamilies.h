// The road families the road list is made of, one file each: stage roads
// (StageRoads.cpp), progression roads (LevelUpRoads.cpp), advert roads
// (AdvertRoads.cpp), settings roads (SettingsRoads.cpp), the automatic-repeat
// road (RepeatRoads.cpp), hero roads (HeroRoads.cpp), the daily road
// (DailyRoads.cpp), leaderboard roads (LeaderboardRoads.cpp), the world-map
// road (WorldMapRoads.cpp), the game-event road (EventRoads.cpp), social roads
// (SocialRoads.cpp), summon and shop roads (SummonRoads.cpp), contract and pass
// roads (ContractRoads.cpp), the dimension road (DimensionRoads.cpp), the
// inventory road (InventoryRoads.cpp), the dungeon road (DungeonRoads.cpp),
// hunter roads (HunterRoads.cpp), the trial road (TrialRoads.cpp), the help
// screen's tutorials road (TutorialRoads.cpp), the two-player friends and
// squad roads (FriendRoads.cpp). Main thread only.
#pragma once

#include "client/roads/Roads.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

struct RoadEntry {
    std::string name;
    std::string help;
    std::function<engine::Routine(RoadOptions, std::shared_ptr<RoadOutcome>)> play;
    // The road starts at the hub: a battle the start of play left running
    // is played to its end first. A road that plays stages takes that
    // battle over instead.
    bool startsAtHub = true;
    // Part of "all" (a road that repeats another's work is not).
    bool inAll = true;
};

// stage:REGION-NODE, played through the stage road.
engine::Routine PlayStageRoad(std::int32_t region, std::int32_t node, RoadOptions options,
    std::shared_ptr<RoadOutcome> outcome);

enum class StageSelectType : std::int32_t;

// One step from the hub towards the stage-select screen's tile of `type`: a
// popup is answered, the hub's battle button tapped, the stage-select screen
// backed out to its root tiles, then the tile tapped. The caller tells from
// the screen it wants when it has arrived.
void StepTowardsStageSelectTile(StageSelectType type);

struct StageRunOptions;

// The stage road's options for `region`-`node` under the road's budget
// (surrendered with --defeat); StageToWin always fights to win, for roads
// that play stages on the way to something else.
StageRunOptions StageOptions(std::int32_t region, std::int32_t node, const RoadOptions& options);
StageRunOptions StageToWin(std::int32_t region, std::int32_t node, const RoadOptions& options);

struct StageRunReport;

// Why a played battle was not won (its failure or its result); empty for a
// victory.
std::string NotWon(const StageRunReport& report);

// The named roads of each family, in the fixed order of "all".
std::vector<RoadEntry> StageRoadFamily();
std::vector<RoadEntry> LevelUpRoadFamily();
std::vector<RoadEntry> AdvertRoadFamily();
std::vector<RoadEntry> SettingsRoadFamily();
std::vector<RoadEntry> RepeatRoadFamily();
std::vector<RoadEntry> HeroRoadFamily();
std::vector<RoadEntry> DailyRoadFamily();
std::vector<RoadEntry> LeaderboardRoadFamily();
std::vector<RoadEntry> WorldMapRoadFamily();
std::vector<RoadEntry> EventRoadFamily();
std::vector<RoadEntry> SocialRoadFamily();
std::vector<RoadEntry> SummonRoadFamily();
std::vector<RoadEntry> ContractRoadFamily();
std::vector<RoadEntry> DimensionRoadFamily();
std::vector<RoadEntry> InventoryRoadFamily();
std::vector<RoadEntry> DungeonRoadFamily();
std::vector<RoadEntry> HunterRoadFamily();
std::vector<RoadEntry> TrialRoadFamily();
std::vector<RoadEntry> TutorialRoadFamily();
std::vector<RoadEntry> FriendRoadFamily();

class RoadBudget;

// The node's stage entered through the world map as the player enters it:
// the hub's battle button, the stage-select screen's World Map entry, the
// region's tile, the node and its (event) stage window's accept button,
// which is the last tap. Sets `failure` (with what the map shows) when the
// budget is spent first.
engine::Routine EnterFromWorldMap(std::int32_t region, std::int32_t node, std::shared_ptr<RoadBudget> budget,
    std::shared_ptr<std::string> failure);

// A dimension won as the dimension road wins it.
struct DimensionWin {
    bool won = false;
    std::string failure;
    // The info panel as read ("Rift of the Boneyard (Rare, ...)").
    std::string shown;
    // The unstable energy the summon took, and what was held before it.
    std::int32_t spent = 0, energyBefore = 0;
    std::string result;
    std::int32_t goldGained = 0;
};

// One step towards the compass screen from the hub: the battle button, the
// stage-select screen's way back to its root tiles, its Dimensions tile.
// True once the compass screen is open.
bool CompassShownFromTheHub();

// From the hub: the compass screen opened, the unstable summon chosen, its
// price awaited in unstable energy and paid, the summoned dimension's info
// panel read, entered and its battle won in automatic mode. Ends when the
// battle has ended (or `win->failure` says why not).
engine::Routine WinADimension(RoadOptions options, std::shared_ptr<RoadBudget> budget, std::shared_ptr<DimensionWin> win);

}  // namespace Valdrenn
