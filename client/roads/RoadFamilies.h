// The road families the road list is made of, one file each: stage roads
// (StageRoads.cpp), progression roads (LevelUpRoads.cpp), advert roads
// (AdvertRoads.cpp), settings roads (SettingsRoads.cpp), the automatic-repeat
// road (RepeatRoads.cpp), hero roads (HeroRoads.cpp), the daily road
// (DailyRoads.cpp), leaderboard roads (LeaderboardRoads.cpp), summon and shop
// roads (SummonRoads.cpp). Main thread only.
#pragma once

#include "client/roads/Roads.h"

#include <functional>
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

// The named roads of each family, in the fixed order of "all".
std::vector<RoadEntry> StageRoadFamily();
std::vector<RoadEntry> LevelUpRoadFamily();
std::vector<RoadEntry> AdvertRoadFamily();
std::vector<RoadEntry> SettingsRoadFamily();
std::vector<RoadEntry> RepeatRoadFamily();
std::vector<RoadEntry> HeroRoadFamily();
std::vector<RoadEntry> DailyRoadFamily();
std::vector<RoadEntry> LeaderboardRoadFamily();
std::vector<RoadEntry> SummonRoadFamily();

}  // namespace Valdrenn
