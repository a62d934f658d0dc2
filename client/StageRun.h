// The headless player's stage road, played after sign-in: the stage-select
// screen's detail panel for a node of a region, its fight button, the battle
// in automatic mode to its end (or a surrender for the defeat road), the
// game-over screen, the claim, the way back to the hub and the save. What the
// road did goes into a report for the run's summary line. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace Valdrenn {

struct StageRunOptions {
    // Play a stage after sign-in.
    bool play = false;
    // The region and the node (its QuestNodeIdentifier) of the stage.
    std::int32_t region = 1;
    std::int32_t node = 1;
    // Surrender once the battle runs: the defeat road.
    bool defeat = false;
    // Frames the road may take before it gives up.
    int frameBudget = 60 * 60 * 10;
    // Real-time seconds the road waits for its save.
    double saveWaitSeconds = 20.0;
};

struct StageRunReport {
    bool played = false;
    // The stage was already running, loaded by the start of play, and the
    // road took it over instead of entering it from the stage selection.
    bool takenOver = false;
    // The map loaded and the battle started.
    bool loaded = false;
    // "victory", "defeat" or "" when the battle did not end.
    std::string result;
    // The battle ended back at the hub (the map unloaded).
    bool backAtHub = false;
    // What the stage changed in the player's record.
    std::int32_t goldGained = 0;
    std::int32_t xpGained = 0;
    std::int32_t stageLevelBefore = 0;
    std::int32_t stageLevelAfter = 0;
    // The tables that reached the server during the road (their save paths).
    std::set<std::string> tablesSaved;
    // Pending-change journal entries left for the player after the save.
    int journalEntriesLeft = 0;
    // Why the road stopped early; empty when it ran to the end.
    std::string failure;

    // "stage 1-1 victory: +100 gold, +12 xp, stage level 0 -> 1; 2 tables
    // saved; 0 journal entries left", or why it failed.
    std::string Summary(const StageRunOptions& options) const;
};

// "REGION-NODE" (two positive numbers, e.g. "1-1") as region and node;
// none for any other text.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseStageName(std::string_view text);

// The road; `report` is filled as it goes. A battle already running (the
// start of play's first stage) is taken over when it is the asked stage,
// else played to its end first.
engine::Routine PlayStage(StageRunOptions options, std::shared_ptr<StageRunReport> report);

}  // namespace Valdrenn
