// GameEventClaims: the claims of the game event screen over the player's
// game event table: the reward of a goal threshold and the daily-limit
// reward, each recorded and stored before it is granted so it can never be
// claimed twice; the daily-limit reward list; and the fill of a goal row's
// bar. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {

class GameEventData;
class IDropable;
struct GameEventEntryData;

class GameEventClaims {
public:
    using Action = std::function<void()>;
    using DropList = std::vector<std::shared_ptr<IDropable>>;

    // The running event with `eventId`; none when it does not run.
    static std::shared_ptr<GameEventData> FindActive(std::int32_t eventId);
    // The player's stored entry of the event; none without one.
    static std::optional<GameEventEntryData> Entry(std::int32_t eventId);
    // The event's daily-limit rewards (or the design default), with the
    // day's rotation reward, merged; empty without an event.
    static DropList GetDailyLimitReward(const GameEventData* event);
    // `threshold` is recorded as claimed (true without an entry).
    static bool IsGoalClaimed(std::int32_t eventId, std::int32_t threshold);
    // Records the threshold and grants its rewards; false when the event
    // does not run, the threshold is not reached or already claimed.
    static bool ClaimGoal(std::int32_t eventId, std::int32_t threshold, Action granted = {});
    // Records and grants the daily-limit reward once the day's limit is
    // reached; false when already claimed, not reached or without rewards.
    static bool ClaimDailyLimit(std::int32_t eventId, Action granted = {});

    // The goal row's bar: 0 below the previous threshold, else the share of
    // the step reached. A step of zero width is full once reached.
    static float GoalFill(std::int32_t progress, std::int32_t previousGoal, std::int32_t targetGoal);
};

}  // namespace Valdrenn
