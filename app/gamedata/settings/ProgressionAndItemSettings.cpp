// The type tables of the progression, item, ticket and offline-reward settings,
// and the default level-up rewards.
#include "app/gamedata/settings/GameItemSettings.h"
#include "app/gamedata/settings/GameOfflineRewardSettings.h"
#include "app/gamedata/settings/GameProgressionSettings.h"
#include "app/gamedata/settings/GameTicketSettings.h"
#include "items/CurrencyKinds.h"

namespace Valdrenn {

// Each level from 1 to 60 gets its own list, and other levels have no entry at all. Where a level
// gives coins, they stand before the gold.
std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>> DefaultLevelUpRewards() {
    std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>> rewards;
    for (std::int32_t level = 1; level <= 60; ++level) {
        std::vector<std::shared_ptr<IDropable>>& list = rewards[level];
        // Multiples of ten are also multiples of five, so this test must come first. Level 10
        // gives 500 coins and 5000 gold, level 15 gives 250 and 7500.
        if (level % 10 == 0)
            list.push_back(std::make_shared<MutatedCoin>(500));
        else if (level % 5 == 0)
            list.push_back(std::make_shared<MutatedCoin>(250));
        list.push_back(std::make_shared<Gold>(500 * level));
    }
    return rewards;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::GameProgressionSettings, Valdrenn::GameItemSettings, Valdrenn::GameTicketSettings, Valdrenn::GameOfflineRewardSettings)
