// GameOfflineRewardSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/AnimationCurve.h"
#include "app/records/VelkoLocalizationId.h"
#include "framework/DropTable.h"
#include "framework/VelkoPair.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"
#include "playerdata/LevelUnlock.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Valdrenn {

// Offline rewards and bonus rewards.
struct GameOfflineRewardSettings {
    // minutes of absence for a full offline reward (notification time)
    std::int32_t OfflineProgressionScheduleTargetTimeInMinutes = 480;
    // offline item count by minutes away
    std::shared_ptr<AnimationCurve> OfflineProgressionItemLimitAnimationCurve;
    // offline item factor for owners of the season pass
    float OfflineProgressionItemIncreaseFactorSlayerPass = 0.0f;
    // drops of the offline reward
    std::shared_ptr<VelkoCore::DropTable<std::shared_ptr<IDropable>>> OfflineProgressionDropTable;
    // the offline reward adds gold
    bool OfflineProgressionAddGold = false;
    // gold factor of the offline reward
    float OfflineProgressionAddGoldMultiplier = 0.0f;
    // weighted bonus rewards after a battle
    std::map<std::shared_ptr<IDropable>, float> BonusRewards;
    // number of bonus rewards drawn
    std::int32_t BonusRewardAmount = 1;
    // a bonus reward may be drawn twice
    bool BonusRewardAllowDuplicate = false;
    // seconds between two bonus rewards
    float BonusRewardCooldownInSeconds = 3600.0f;
    // unlock rule of the bonus rewards
    std::shared_ptr<LevelUnlock> BonusRewardsUnlockLevel;
};
BOOST_DESCRIBE_STRUCT(GameOfflineRewardSettings, (), (OfflineProgressionScheduleTargetTimeInMinutes, OfflineProgressionItemLimitAnimationCurve, OfflineProgressionItemIncreaseFactorSlayerPass, OfflineProgressionDropTable, OfflineProgressionAddGold, OfflineProgressionAddGoldMultiplier, BonusRewards, BonusRewardAmount, BonusRewardAllowDuplicate, BonusRewardCooldownInSeconds, BonusRewardsUnlockLevel))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameOfflineRewardSettings)
