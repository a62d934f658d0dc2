// Event stage difficulty rules and the event-ticket countdown.
#include "progression/stages/EventStageDifficulty.h"

#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "progression/stages/WorldMapEvent.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <cmath>
#include <set>
#include <stdexcept>

namespace Valdrenn {
namespace {

// Relies on the default floating-point rounding mode: 2.5 becomes 2 and 7.5 becomes 8.
std::int32_t RoundHalfToEven(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

}  // namespace

EventDifficultyOutcome ApplyEventDifficulty(Stage& stage, const std::vector<std::shared_ptr<IDropable>>& offeredRewards,
                                            const WorldMapEventData& event, const WorldMapEventNode& node,
                                            const WorldMapEventManagerData& design, Difficulties difficulty,
                                            std::int32_t stageLevel, std::int32_t currentChapter)
{
    // The factor is chosen first so that an unknown difficulty throws before the stage is touched.
    float factor = 1.0f;
    switch (difficulty) {
    case Difficulties::Easy: factor = node.EasyLevelFactor; break;
    case Difficulties::Normal: factor = node.NormalLevelFactor; break;
    case Difficulties::Hard: factor = node.HardLevelFactor; break;
    default: throw std::out_of_range("difficulty");
    }
    // The empty fallback keeps the name from being null when it is formatted into the log
    // messages.
    const char* name = boost::describe::enum_to_string(difficulty, "");
    EventDifficultyOutcome outcome;
    if (const auto required = design.DifficultyMinimumRequiredChapter.find(difficulty);
        required != design.DifficultyMinimumRequiredChapter.end()) {
        outcome.RequiredChapter = required->second;
    } else {
        outcome.ChapterEntryMissing = true;
        // Static, so the warning appears once per difficulty for the whole process and not on
        // every change of choice.
        static std::set<Difficulties> told;
        if (told.insert(difficulty).second) {
            engine::Debug::LogWarningFormat("No minimum chapter set for event difficulty {0}; it asks for none.", name);
        }
    }
    // Without a design entry the required chapter is still 0, so any chapter from 0 up counts as
    // reached. The result is only reported; nothing below depends on it.
    outcome.ChapterReached = currentChapter >= outcome.RequiredChapter;
    const auto multiplier = design.DifficultyGoldMultiplier.find(difficulty);
    const double goldMultiplier = multiplier != design.DifficultyGoldMultiplier.end() ? multiplier->second : 1.0;

    stage.Level = RoundHalfToEven(static_cast<double>(factor) * stageLevel);
    auto gold = std::make_shared<Gold>();
    gold->Type = Currency::DropType::MinMax;
    // The multiplier scales the level part only, not the fixed 25 and 50. Level 10 gives a base of
    // 45: multiplier 1 pays 70 to 95 and multiplier 2 pays 115 to 140. Level 1 has a base of 0 and
    // pays 25 to 50 whatever the multiplier.
    const double base = 5.0 * stage.Level - 5.0;
    gold->MinMaxValue = {RoundHalfToEven(goldMultiplier * base + 25.0), RoundHalfToEven(goldMultiplier * base + 50.0)};
    stage.Difficulty = difficulty;
    stage.EntryCost = design.EntryCost;

    // Rebuilt from what the node offered: an earlier choice leaves nothing behind.
    stage.CompleteRewardList = offeredRewards;
    stage.CompleteRewardList.push_back(gold);
    if (const auto rewards = event.DifficultyCompleteRewards.find(difficulty);
        rewards != event.DifficultyCompleteRewards.end()) {
        stage.CompleteRewardList.insert(stage.CompleteRewardList.end(), rewards->second.begin(), rewards->second.end());
    }
    if (const auto points = design.DifficultyEventPoint.find(difficulty); points != design.DifficultyEventPoint.end()) {
        auto eventPoint = std::make_shared<EventPoint>();
        eventPoint->Value = points->second;
        stage.CompleteRewardList.push_back(eventPoint);
    }

    // Enemies come last, so a difficulty without a spawn entry still returns with its level, cost
    // and rewards applied and SpawnsFound false.
    const auto spawns = node.DifficultySpawnInfos.find(difficulty);
    if (spawns == node.DifficultySpawnInfos.end()) {
        engine::Debug::LogErrorFormat("[Event: {0}] No spawn info found for difficulty {1}", event.EventId, name);
        return outcome;
    }
    outcome.SpawnsFound = true;
    stage.SpawnInfos = spawns->second;
    if (const auto bosses = node.DifficultyBossSpawnInfos.find(difficulty);
        bosses != node.DifficultyBossSpawnInfos.end() && !bosses->second.empty()) {
        // Only the first boss of the list is used. It is copied into a new object, so the stage
        // does not point into the node's table.
        stage.BossSpawnInfo = std::make_shared<BossSpawnInfo>(bosses->second.front());
    }
    return outcome;
}

std::optional<std::string> NextEventTicketText(engine::DateTime serverTime, engine::DateTime lastClaim,
                                               std::int32_t ticketSeconds)
{
    if (ticketSeconds <= 0) {
        return std::nullopt;
    }
    // With 3600-second tickets and 4000 seconds elapsed, 400 fall in the current interval and 3200
    // remain, shown as 53:20. Exactly on a boundary the full interval is shown. Minutes are not
    // split into hours, so 7200 seconds read as 120:00.
    const double elapsed = serverTime.Subtract(lastClaim).TotalSeconds();
    const double intoInterval = std::fmod(elapsed, static_cast<double>(ticketSeconds));
    const auto secs = static_cast<std::int64_t>(ticketSeconds - intoInterval);
    return fmt::format("Next ticket in {:02}:{:02}", secs / 60, secs % 60);
}

}  // namespace Valdrenn
