// The difficulty rules of an event stage: the level, gold, entry cost,
// rewards and enemies a chosen difficulty gives the stage copy an event node
// offered, and the countdown to the next free event ticket. Each
// application rebuilds the copy's rewards from the list the node offered, so
// changing the difficulty several times grants one difficulty's rewards.
// Main thread only.
#pragma once

#include "platform/system/DateTime.h"
#include "progression/stages/Stage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class WorldMapEventData;
class WorldMapEventNode;
class WorldMapEventManagerData;

struct EventDifficultyOutcome {
    // The chapter the difficulty asks for (0: none) and whether the player
    // reached it; the difficulty applies either way.
    std::int32_t RequiredChapter = 0;
    bool ChapterReached = true;
    // The design has no chapter entry for the difficulty.
    bool ChapterEntryMissing = false;
    // The node's spawn table holds the difficulty (its enemies were set).
    bool SpawnsFound = false;
};

// Applies `difficulty` to `stage`: Level = the node's level factor x
// `stageLevel` (halves to even), a MinMax gold reward scaled by the design's
// gold multiplier (1 without an entry), Difficulty, the design's EntryCost,
// CompleteRewardList = `offeredRewards` + gold + the event's difficulty
// rewards + the difficulty's event points, and the node's enemies for the
// difficulty (logged when its spawn table lacks it). A difficulty missing
// from DifficultyMinimumRequiredChapter asks for no chapter (logged once).
// Throws std::out_of_range naming "difficulty" for a value outside the three.
EventDifficultyOutcome ApplyEventDifficulty(Stage& stage, const std::vector<std::shared_ptr<IDropable>>& offeredRewards,
                                            const WorldMapEventData& event, const WorldMapEventNode& node,
                                            const WorldMapEventManagerData& design, Difficulties difficulty,
                                            std::int32_t stageLevel, std::int32_t currentChapter);

// "Next ticket in {mm}:{ss}" from the last claim time to the next ticket;
// none when tickets come at no interval (`ticketSeconds` 0 or below).
std::optional<std::string> NextEventTicketText(engine::DateTime serverTime, engine::DateTime lastClaim,
                                               std::int32_t ticketSeconds);

}  // namespace Valdrenn
