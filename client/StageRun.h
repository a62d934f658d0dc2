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
#include <vector>

namespace Valdrenn {

struct StageRunOptions {
    // Play a stage after sign-in.
    bool play = false;
    // The region and the node (its QuestNodeIdentifier) of the stage.
    std::int32_t region = 1;
    std::int32_t node = 1;
    // Surrender once the battle runs: the defeat road.
    bool defeat = false;
    // After the defeat, retry the stage from the game-over screen and play
    // the retried battle to its end in automatic mode (the retry road).
    bool retryAfterDefeat = false;
    // Switch the detail panel's automatic-repeat toggle on before the fight
    // button (a stage that is not the chapter's story stage).
    bool autoRepeat = false;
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
    // The lost battle was retried from the game-over screen.
    bool retried = false;
    // The node was a chapter ahead: the won story stage entered again to
    // open it ("1-1"), or empty.
    std::string chapterOpenedBy;
    // What the level-up screen showed on the way back ("Level 1 > 2"), one
    // entry per time it showed.
    std::vector<std::string> levelUps;
    // What the stage changed in the player's record.
    std::int32_t goldGained = 0;
    std::int32_t xpGained = 0;
    std::int32_t stageLevelBefore = 0;
    std::int32_t stageLevelAfter = 0;
    // The entry cost the detail panel showed by its fight button when the
    // road tapped it (0: no cost shown); goldGained is net of it.
    std::int32_t entryCostShown = 0;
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

// The node identifiers of every region of the loaded design data, as
// (region, node), regions and nodes in ascending order.
std::vector<std::pair<std::int32_t, std::int32_t>> DesignStageNodes();

// The node a player plays next: the first node of DesignStageNodes open to
// the player above the player's stage level, else the last open one; none
// before the data has loaded.
std::optional<std::pair<std::int32_t, std::int32_t>> NewestOpenStage();

// Closes the level-up screen once it has drawn its rows and shows its back
// button, as the player does, and adds what it showed ("Level 1 > 2") to
// `shown`; false when it does not show or cannot be closed yet.
bool CloseLevelUpScreen(std::vector<std::string>& shown);

// The player can enter the node's stage from the stage-select screen now
// (a node of the next chapter counts when entering the chapter's won story
// stage again opens it); a once-only stage already won does not count.
bool StageOpenToThePlayer(std::int32_t region, std::int32_t node);

// A stage's battle is loaded (or loading) and running.
bool StageBattleRunning();

// The battle running now (the start of play's first stage) played to its
// end in automatic mode and back to the hub, with its save; nothing when
// none runs. The region and node of `options` only name it in the report.
engine::Routine FinishRunningBattle(StageRunOptions options, std::shared_ptr<StageRunReport> report);

// The node's stage entered as the player enters it from the stage-select
// screen (opened from the hub unless it shows already), without fighting
// it: the fight button pressed, nothing more. Sets report->failure.
engine::Routine EnterStage(StageRunOptions options, std::shared_ptr<StageRunReport> report);

// The road; `report` is filled as it goes. A battle already running (the
// start of play's first stage) is taken over when it is the asked stage,
// else played to its end first.
engine::Routine PlayStage(StageRunOptions options, std::shared_ptr<StageRunReport> report);

}  // namespace Valdrenn
