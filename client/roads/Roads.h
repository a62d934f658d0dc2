// The player roads of `valdrenn --play ROAD[,ROAD...]`: short scripts over
// the widget tree, played after sign-in and the start of play, one after the
// other. Each fills an outcome whose clause goes into the run's summary
// line: what the road did and what a player would have seen, or why it
// could not be played. One file per road family under client/roads/.
// Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Valdrenn {

struct RoadOptions {
    // Stage roads surrender instead of winning (the defeat road).
    bool defeat = false;
    // Each road's allowance of frames (one fixed step each) and of
    // wall-clock seconds for what it waits on.
    std::int64_t frameBudget = 60 * 60 * 20;
    double seconds = 120.0;
    // Wall-clock seconds a road waits for its saves.
    double saveWaitSeconds = 20.0;
};

struct RoadOutcome {
    std::string name;
    // What the road did and showed; empty until it ends.
    std::string clause;
    // Why it could not be played; empty when it was.
    std::string failure;

    bool Ok() const { return failure.empty() && !clause.empty(); }
    // "levelup: ..." or "levelup not played: why".
    std::string Clause() const;
};

// One line per road for --help.
std::vector<std::string> RoadHelp();

// Splits "a,b,c" into road names and checks their form ("all", a known road
// name or "stage:REGION-NODE"); the one-line error, or empty.
std::string ParseRoadList(std::string_view text, std::vector<std::string>& roads);

// Against the loaded design data: expands "all" (every node's stage road in
// order, then the other roads in their fixed order) and checks that every
// stage road's node exists; the one-line error, or empty.
std::string ResolveRoads(std::vector<std::string>& roads);

// Plays one road (a name ResolveRoads accepted).
engine::Routine PlayRoad(std::string name, RoadOptions options, std::shared_ptr<RoadOutcome> outcome);

}  // namespace Valdrenn
