// The arena's lasting choices: claiming a rating reward (the threshold is
// recorded once, then the rewards go through the claim road) and the saved
// loadout that defends the player in other players' fights. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class IDropable;

class ArenaRewards {
public:
    using RewardList = std::vector<std::shared_ptr<IDropable>>;

    // The rating reward the player's rating stands at: the highest
    // threshold at or below `rating`, 0 when every threshold is above it.
    static std::int32_t CurrentThreshold(const std::map<std::int32_t, RewardList>& rewards, std::int32_t rating);
    // Whether the user record lists `threshold` as claimed.
    static bool Claimed(std::int32_t threshold);
    // Nothing without rewards. Records the threshold as claimed (once) and
    // stores the user record, then grants the rewards on the reward screen
    // under "Arena Reward - {threshold}"; `done` runs when they are claimed
    // and also when the inventory is full (they then go to the mailbox).
    static void ClaimRatingReward(std::int32_t threshold, const RewardList& rewards, std::function<void()> done = {});
};

class ArenaDefence {
public:
    // "[Loadout 1] A", "[Loadout 2] B", ... for the saved loadouts in order.
    static std::vector<std::string> LoadoutOptions();
    // The defence loadout index: a player who never chose defends with 0,
    // which is stored and saved the first time it is asked.
    static std::int32_t EnsureChoice();
    // Chooses the defence loadout; nothing (false) when it is already the
    // choice, else the inventory record is stored and saved.
    static bool Choose(std::int32_t index);
};

}  // namespace Valdrenn
