// GameProgressionSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/AnimationCurve.h"
#include "app/records/VelkoLocalizationId.h"
#include "combat/records/ParagonStat.h"
#include "framework/VelkoPair.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "items/records/XPBoostSaveData.h"
#include "platform/serializer/Describe.h"
#include "framework/DateTimeRange.h"
#include "screens/hero/SkillLoadoutData.h"
#include "playerdata/LevelUnlock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Valdrenn {

// Default of a setting below; in app/gamedata/settings/GameSettings.cpp.
// Levels 1 to 60: 500 MutatedCoin at multiples of 10, else 250 at multiples
// of 5, then Gold worth 500 times the level.
std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>> DefaultLevelUpRewards();

// Progression, experience and level rewards.
struct GameProgressionSettings {
    std::int32_t DefaultHeroId = 3;
    // highest power-up level of an item; 0 switches the limit off
    std::int32_t MaxUpgradePowerLevel = 15;
    // highest hero level; paragon levels follow it
    std::int32_t MaxLevel = 60;
    // highest paragon level
    std::int32_t MaxParagonLevel = 200;
    // highest story stage level that a victory advances to
    std::int32_t MaxCurrentStageLevel = 100;
    // experience required for a hero level, evaluated at the target level
    std::shared_ptr<AnimationCurve> XPCurveLevel;
    // experience required for a paragon level, used from `MaxLevel` on
    std::shared_ptr<AnimationCurve> XPCurveParagonLevel;
    // factor of the experience reduction applied when rewards are processed
    float XpPenaltyFactor = 0.0f;
    // minutes of absence that earn one unit of rested experience
    std::int32_t XpRestedAfkRewardInMinutes = 0;
    // minutes of absence before rested experience starts
    std::int32_t XpRestedStartAfterMinute = 0;
    // rested experience per level
    float XpRestedAfkRewardLevelFactor = 0.0f;
    // extra rested-experience factor for owners of the season pass
    float XpRestedAfkExtraRewardSlayerPass = 0.0f;
    // date windows with their experience bonus; the bonuses of all windows that hold the server time add up
    std::vector<VelkoCore::VelkoPair<DateTimeRange, float>> ExperienceBoostDates;
    // bonus added from Friday 00:00 to Monday 00:00 (server time); 0 switches it off
    float ExperienceBoostWeekend = 0.0f;
    // experience boost records looked up by boost id
    std::vector<XPBoostSaveData> ExperienceBoostDatas;
    // grants for each hero level reached
    std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>> LevelUpRewards = DefaultLevelUpRewards();
    // grants for each paragon level reached
    std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>> ParagonLevelUpRewards;
    // the experience bar opens the level-up rewards screen
    bool EnableLevelUpRewardsButton = false;
    // unit stats gained per paragon attribute point, by attribute
    std::vector<VelkoCore::VelkoPair<ParagonStatsTypes, ParagonStat>> ParagonIncreaseUnitStats;
    // unlock rule of each active skill slot, in slot order
    std::vector<LevelUnlock> ActiveSkillSlotUnlocks;
    // unlock rule of each passive skill slot, in slot order
    std::vector<LevelUnlock> PassiveSkillSlotUnlocks;
    // starting skills and passives by weapon type
    std::map<WeaponTypes, SkillLoadoutData> DefaultSkillLoadouts;
    // hero level from which the daily reward can be claimed
    std::int32_t DailyRewardAvailabilityLevel = 5;
    // chapter from which the store-review prompt may be shown
    std::int32_t StoreReviewChapterAt = 3;
};
BOOST_DESCRIBE_STRUCT(GameProgressionSettings, (), (DefaultHeroId, MaxUpgradePowerLevel, MaxLevel, MaxParagonLevel, MaxCurrentStageLevel, XPCurveLevel, XPCurveParagonLevel, XpPenaltyFactor, XpRestedAfkRewardInMinutes, XpRestedStartAfterMinute, XpRestedAfkRewardLevelFactor, XpRestedAfkExtraRewardSlayerPass, ExperienceBoostDates, ExperienceBoostWeekend, ExperienceBoostDatas, LevelUpRewards, ParagonLevelUpRewards, EnableLevelUpRewardsButton, ParagonIncreaseUnitStats, ActiveSkillSlotUnlocks, PassiveSkillSlotUnlocks, DefaultSkillLoadouts, DailyRewardAvailabilityLevel, StoreReviewChapterAt))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameProgressionSettings)
