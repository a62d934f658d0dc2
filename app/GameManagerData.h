// GameManagerData: the global configuration, the first design-data kind. It
// holds four configuration groups: `Chat`, `Game`, `Item` and `Unit`. The
// defaults below are those of a new record; the built-in design data and the
// patch replace them.
//
// The `Game` group's settings are declared by topic in the Game...Settings
// bases below and read as members of the one group. Main thread only.
#pragma once

#include "abilities/ItemPerk.h"
#include "abilities/TalentAction.h"
#include "app/AnimationCurve.h"
#include "app/AssetReference.h"
#include "app/GameConfigEnums.h"
#include "app/GameData.h"
#include "app/UnitGroupRecords.h"
#include "app/VelkoLocalizationId.h"
#include "app/VelkoMTVariableWrapper.h"
#include "combat/ParagonStat.h"
#include "combat/UnitAttributeType.h"
#include "combat/UnitData.h"
#include "framework/DropTable.h"
#include "framework/VelkoPair.h"
#include "items/CurrencyKinds.h"
#include "items/IDropable.h"
#include "items/ItemData.h"
#include "items/ItemEnums.h"
#include "items/ItemId.h"
#include "items/ItemPrefabData.h"
#include "items/Stats.h"
#include "items/XPBoostSaveData.h"
#include "online/AdNetwork.h"
#include "online/UserRole.h"
#include "playerdata/DeepCloneType.h"
#include "progression/DateTimeRange.h"
#include "screens/hero/SkillLoadoutData.h"
#include "ui/Color.h"
#include "ui/LevelUnlock.h"
#include "ui/VelkoLanguages.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// Defaults of the configuration that are not single values.
// Status-effect types that count as beneficial (registered type names).
std::vector<std::string> DefaultBeneficialEffects();
// Levels 1 to 60: 500 MutatedCoin at multiples of 10, else 250 at multiples
// of 5, then Gold worth 500 times the level.
std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>> DefaultLevelUpRewards();
// Keys 1 to 6: one SubStat per sub-stat type, in the enumeration's order.
std::map<std::int32_t, std::vector<SubStat>> DefaultSubStats();
std::map<MainStat::MainStatTypes, VelkoLocalizationId> DefaultMainStatTypesLocalized();
std::map<SubStat::SubStatTypes, VelkoLocalizationId> DefaultSubStatTypesLocalized();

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

// Items, inventory, loadouts and drops.
struct GameItemSettings {
    // item-level distance (either way) within which a stage node shows the normal colour
    std::int32_t NormalItemLevelRange = 3;
    // distance within which a stage node below the player's item level shows the easy colour
    std::int32_t EasyItemLevelRange = 7;
    // distance beyond which a stage node above the player's item level shows the hardest colour
    std::int32_t HardItemLevelRange = 7;
    // highest item level of drops, crafting and level ranges
    std::int32_t MaxItemLevel = 0;
    // highest base crafting level
    std::int32_t MaxBaseCraftingItemLevel = 0;
    // upper bound of the player's item-level range by progression
    std::shared_ptr<AnimationCurve> HighestItemLevelScale;
    // crafting item level by progression, per rarity
    std::optional<std::map<Rarities, std::shared_ptr<AnimationCurve>>> HighestItemLevelScaleCrafting;
    // inventory slots of a new account
    std::int32_t StartingInventorySlots = 20;
    // storage slots of a new account
    std::int32_t StartingStorageSlots = 5;
    // most inventory slots that can be bought
    std::int32_t MaxInventorySlots = 20;
    // slots per purchasable inventory group
    std::int32_t InventoryGroupsCount = 10;
    // slots per purchasable storage group
    std::int32_t StorageGroupsCount = 20;
    // most storage slots that can be bought
    std::int32_t MaxStorageSlots = 5;
    // price of one inventory slot group
    std::int32_t InventorySlotPrice = 250;
    // price of one storage slot group
    std::int32_t StorageSlotPrice = 250;
    // most saved loadouts
    std::int32_t MaximumLoadouts = 5;
    // saved loadouts of a new account
    std::int32_t StartingLoadouts = 2;
    // items given to a new account
    std::vector<std::shared_ptr<ItemData>> DefaultInventory;
    // items equipped on a new account, by slot
    std::map<ItemTypes, std::shared_ptr<ItemData>> DefaultEquippedItems;
    // items above item level 160 obtained within this window are lowered to level 160 when the inventory loads
    std::shared_ptr<DateTimeRange> DeleteItemsBeforeDate;
    // seconds between vendor stock refreshes
    std::int32_t VendorItemRefreshTimeSeconds = 3600;
    // base number of drops a stage may give (utility talents add to it)
    std::int32_t MaxDropsPerStage = 5;
    // drop types that the reward screens do not show
    std::vector<std::string> IgnoreVisualizeDropTypes;
    // colour of each rarity (`GetColor`)
    std::map<Rarities, Color> RarityColors;
    // shop colour of each rarity (`GetShopColor`)
    std::map<Rarities, Color> ShopRarityColors;
    std::map<ItemTypes, Color> SlotColors;
};
BOOST_DESCRIBE_STRUCT(GameItemSettings, (), (NormalItemLevelRange, EasyItemLevelRange, HardItemLevelRange, MaxItemLevel, MaxBaseCraftingItemLevel, HighestItemLevelScale, HighestItemLevelScaleCrafting, StartingInventorySlots, StartingStorageSlots, MaxInventorySlots, InventoryGroupsCount, StorageGroupsCount, MaxStorageSlots, InventorySlotPrice, StorageSlotPrice, MaximumLoadouts, StartingLoadouts, DefaultInventory, DefaultEquippedItems, DeleteItemsBeforeDate, VendorItemRefreshTimeSeconds, MaxDropsPerStage, IgnoreVisualizeDropTypes, RarityColors, ShopRarityColors, SlotColors))

// Tickets, arena, stage costs and summons.
struct GameTicketSettings {
    // event tickets of a new account
    std::int32_t NewAccountStartEventTicket = 5;
    // arena tickets of a new account
    std::int32_t NewAccountStartArenaTicket = 5;
    // most event tickets held
    std::int32_t MaxEventTickets = 5;
    // seconds per regenerated event ticket
    std::int32_t EventTicketInSeconds = 3600;
    // seconds per regenerated arena ticket
    std::int32_t ArenaTicketInSeconds = 3600;
    // minutes named in the arena message when tickets are short ("Not enough Arena Ticket to start a battle.\nYou
    // gain 1 Arena Ticket every {0} minutes.")
    std::int32_t MinutesPerArenaTicket = 60;
    // most arena tickets held
    std::int32_t MaxArenaTickets = 10;
    // arena damage multiplier tiers (threshold, multiplier), sorted by threshold when the record loads
    std::vector<VelkoCore::VelkoPair<float, float>> ArenaDamageMultiplierPairs{VelkoCore::VelkoPair<float, float>(0.0f, 1.0f)};
    // entry cost of a story stage by difficulty index; the last entry serves higher indices
    std::optional<std::vector<std::shared_ptr<Currency>>> ScenarioStageCurrencyCosts;
    // base number of automatic repeat battles
    std::int32_t GPSMaxRepeatCount = 10;
    // cost of a dimension summon by summon kind (empty when the design data has none)
    std::map<SummonTypes, std::shared_ptr<Currency>> SummonPortalCost;
    // advert-paid summons per day
    std::int32_t DailySummonAdWatchAmount = 0;
    // advert-paid summons per week
    std::int32_t WeeklySummonAdWatchAmount = 0;
    // free summons per week
    std::int32_t WeeklySummonAmount = 0;
};
BOOST_DESCRIBE_STRUCT(GameTicketSettings, (), (NewAccountStartEventTicket, NewAccountStartArenaTicket, MaxEventTickets, EventTicketInSeconds, ArenaTicketInSeconds, MinutesPerArenaTicket, MaxArenaTickets, ArenaDamageMultiplierPairs, ScenarioStageCurrencyCosts, GPSMaxRepeatCount, SummonPortalCost, DailySummonAdWatchAmount, WeeklySummonAdWatchAmount, WeeklySummonAmount))

// Combat, units and status effects.
struct GameCombatSettings {
    // share of the hero's health healed after each wave; 0 switches it off
    float HealFactorPerWave = 1.0f;
    // factor of the shield restored per wave
    float ShieldFactorPerWave = 1.0f;
    // least distance between an enemy spawn point and the player
    float MinimumSpawnDistance = 4.0f;
    float PierceDamageReduction = 0.9f;
    // damage reduction share per repeated hit of one projectile (times the hit index plus one, limited to 0..1)
    float UniqueMultipleHitsReduction = 25.0f;
    // status-effect types that count as beneficial (cleanse, strip and dispel leave or take them accordingly)
    std::vector<std::string> BeneficialEffects = DefaultBeneficialEffects();
    // global cooldown in seconds after a unit casts
    float GlobalSpellCooldown = 0.33f;
    // armour mitigation base per stage level
    float ArmorPerStageLevel = 0.0f;
    // armour mitigation increase per stage-level step
    float ArmorIncreaseByStageLevelStep = 0.0f;
    // stage levels per step
    float ArmorStageLevelStep = 0.0f;
    // skill efficiency by weapon type
    std::map<WeaponTypes, float> WeaponSkillEfficiency;
    // selects the newer damage-per-second formula of unit stats
    bool UseNewDamageFormula = false;
    // extra damage share against a focused target group
    float FocusAdditionalDamage = 0.2f;
    // damage factor received by a unit without element
    float NeutralReceiveElementFactor = 1.2f;
    // damage factor dealt by a unit without element
    float NeutralDealingElementFactor = 0.8f;
    // damage factor against an element that resists
    float AttributeWeaknessFactor = 0.6f;
    // damage factor against an element that is weak
    float AttributeAdvantageFactor = 1.4f;
    // icon of each element
    std::optional<std::map<UnitAttributeType, AssetReference>> AttributeSymbol;
    // colour of each element
    std::optional<std::map<UnitAttributeType, Color>> AttributeColor;
    float EnergyAutoUpdateStartDelay = 0.1f;
    float HealthAutoUpdateStartDelayAlwaysRegen = 0.01f;
    float HealthAutoUpdateStartDelay = 1.0f;
    // health regeneration factor out of combat
    float HealthRegenOutOfCombatMultiplier = 1.0f;
    // energy regeneration factor out of combat
    float EnergyRegenOutOfCombatMultiplier = 1.0f;
    // seconds after the last combat action from which a unit is out of combat
    float OutOfCombatTime = 3.0f;
    // seconds between heal-over-time ticks
    float HealingOverTimeHealInterval = 0.5f;
    // seconds between poison ticks
    float PoisonInterval = 0.5f;
    // seconds between bleed ticks
    float BleedInterval = 0.5f;
    // seconds between burn ticks
    float BurnInterval = 0.5f;
    // strength factor of each status-effect type (damage over time, descriptions)
    std::map<std::string, float> AbilityEffectFactors;
    // status icon of each status-effect type
    std::map<std::string, AssetReference> AbilityEffectIcons;
    // colour of each status-effect type
    std::map<std::string, Color> AbilityEffectColors;
    // floating text shown for each status-effect type
    std::optional<std::map<std::string, std::string>> StatusEffectText;
    // seconds before a dead unit is released
    float UnitDelayDestroyTime = 4.0f;
    // seconds before a dead unit is released once the wave has ended
    float UnitDelayDestroyTimeWaveEnded = 2.0f;
};
BOOST_DESCRIBE_STRUCT(GameCombatSettings, (), (HealFactorPerWave, ShieldFactorPerWave, MinimumSpawnDistance, PierceDamageReduction, UniqueMultipleHitsReduction, BeneficialEffects, GlobalSpellCooldown, ArmorPerStageLevel, ArmorIncreaseByStageLevelStep, ArmorStageLevelStep, WeaponSkillEfficiency, UseNewDamageFormula, FocusAdditionalDamage, NeutralReceiveElementFactor, NeutralDealingElementFactor, AttributeWeaknessFactor, AttributeAdvantageFactor, AttributeSymbol, AttributeColor, EnergyAutoUpdateStartDelay, HealthAutoUpdateStartDelayAlwaysRegen, HealthAutoUpdateStartDelay, HealthRegenOutOfCombatMultiplier, EnergyRegenOutOfCombatMultiplier, OutOfCombatTime, HealingOverTimeHealInterval, PoisonInterval, BleedInterval, BurnInterval, AbilityEffectFactors, AbilityEffectIcons, AbilityEffectColors, StatusEffectText, UnitDelayDestroyTime, UnitDelayDestroyTimeWaveEnded))

// Movement, aiming and path-finding.
struct GameMovementSettings {
    // range within which the hero picks enemies to target
    float TargetEnemyMaxDistance = 5.0f;
    // the same range in manual play
    float TargetEnemyMaxDistanceManualPlay = 5.0f;
    // angle within which a weapon unit may fire at its target
    float AttackAngle = 90.0f;
    float AimAtTargetMinDistance = 1.0f;
    // angle within which a unit counts its target as in front
    float AimAtTargetAttackAngle = 90.0f;
    // range of the enemy-direction marker
    float DrawDirectionParticleEnemyRange = 10.0f;
    // seconds between updates of the enemy-direction marker
    float DrawDirectionParticleUpdateRate = 1.0f;
    // seconds of touch-hold before click-to-move follows the finger
    float MoveInputDownWaitTime = 0.15f;
    // delay before a held touch starts moving
    float StartMoveInputDownDelay = 0.2f;
    // path recalculation interval while a touch is held
    float AgentDownRepathRate = 0.25f;
    // path recalculation interval restored when the touch ends
    float ResetAgentDownRepathRate = 0.5f;
    // grid node size used when moving without sliding
    float AstarNodeSize = 2.0f;
    // dead zone of sliding movement along obstacles
    float AstarProjectOnPlaneDeadZone = 0.1f;
    // least movement of sliding movement
    float AstarProjectOnPlaneMinMoveValue = 0.1f;
    // rotation factor while sliding
    float AstarProjectOnPlaneSlidingRotationFactor = 0.1f;
    // factor of the unit radius used for sliding probes
    float AstarProjectOnPlaneCapsuleRadiusMultiplier = 0.5f;
    // time to reach full moving speed (weapon unit animation)
    float MaxTimeInMovingState = 1.0f;
    // rise rate of the moving speed value
    float UpTimeInMovingSpeed = 1.0f;
    // fall rate of the moving speed value
    float DownTimeInMovingSpeed = 1.0f;
    // blend factor of the agent movement speed
    float AgentMovementSpeedLerpFactor = 0.5f;
};
BOOST_DESCRIBE_STRUCT(GameMovementSettings, (), (TargetEnemyMaxDistance, TargetEnemyMaxDistanceManualPlay, AttackAngle, AimAtTargetMinDistance, AimAtTargetAttackAngle, DrawDirectionParticleEnemyRange, DrawDirectionParticleUpdateRate, MoveInputDownWaitTime, StartMoveInputDownDelay, AgentDownRepathRate, ResetAgentDownRepathRate, AstarNodeSize, AstarProjectOnPlaneDeadZone, AstarProjectOnPlaneMinMoveValue, AstarProjectOnPlaneSlidingRotationFactor, AstarProjectOnPlaneCapsuleRadiusMultiplier, MaxTimeInMovingState, UpTimeInMovingSpeed, DownTimeInMovingSpeed, AgentMovementSpeedLerpFactor))

// Virtual joystick.
struct GameJoystickSettings {
    // the joystick movement mode is offered
    bool JoystickEnabled = false;
    // a touch zone instead of a fixed joystick
    bool JoystickZoneEnabled = false;
    // screen anchor of the touch zone
    glm::vec2 JoystickZoneAnchorPosition = glm::vec2(400.0f, 40.0f);
    // size of the touch zone
    glm::vec2 JoystickZoneSizeDelta = glm::vec2(650.0f, -280.0f);
    // screen anchor of the joystick
    glm::vec2 JoystickAnchorPosition = glm::vec2(270.0f, 380.0f);
    glm::vec2 JoystickAnchorPositionOffset = glm::vec2(0.0f, 0.0f);
    // joystick radius
    float JoystickRadius = 0.0f;
    // joystick size
    glm::vec2 JoystickSizeDelta = glm::vec2(250.0f, 250.0f);
    // movement dead zone of the joystick
    float JoystickDeadZone = 0.1f;
    // dead zone of skill aiming by joystick
    float JoystickSkillsDeadZone = 0.1f;
    // movement dead zone applied to the hero
    float JoystickMovementDeadZone = 0.1f;
    // least move distance per joystick step
    float JoystickMinMove = 0.5f;
    // largest move distance per joystick step
    float JoystickMaxMove = 5.0f;
    // walk-to-run blend by joystick deflection
    std::shared_ptr<AnimationCurve> JoystickWalkToRunCurve;
    // radius of the obstacle probe in front of the hero
    float JoystickSphereCastRadius = 0.5f;
    // height of that probe
    float JoystickOffsetUp = 0.5f;
    // path recalculation interval while the joystick is held
    float JoystickAgentDownRepathRate = 0.25f;
    // interval restored when it is released
    float JoystickResetAgentDownRepathRate = 0.5f;
    // seconds of the joystick fade-out
    float JoystickFadeDuration = 0.5f;
    // opacity the joystick fades to
    float JoystickFadeAlphaTarget = 0.0f;
    // the touch zone checks what lies under the finger first
    bool JoystickRaycastCheck = false;
    bool JoystickAllowRecenter = false;
    bool JoystickAllowRecenterRaycast = false;
    // the joystick returns to its anchor on release
    bool JoystickResetOnPointerUp = false;
    bool JoystickResetOnPointerUpRaycast = false;
    // the joystick fades on release
    bool JoystickResetOnPointerUpFade = false;
    // fade on release also after a raycast check
    bool JoystickResetOnPointerUpFadeRaycast = false;
    // hero turn speed under joystick control
    float JoystickHeroRotationSpeed = 0.0f;
    // turn time toward the target before firing
    float JoystickHeroRotationTime = 0.0f;
    // turn time after release
    float JoystickHeroRotationReleaseTime = 0.0f;
    // turn time allowed before the default attack may fire
    float JoystickHeroRotationAttackTime = 0.0f;
    float JoystickHeroMaxWalkSpeedFront = 0.0f;
    float JoystickHeroMaxWalkSpeedBack = 0.0f;
    float JoystickHeroMaxWalkSpeedLeft = 0.0f;
    float JoystickHeroMaxWalkSpeedRight = 0.0f;
    // tapping an enemy targets it in joystick mode
    bool JoystickTapTargetingEnabled = false;
    // the same in automatic combat
    bool JoystickTapTargetingEnabledAutoMode = false;
};
BOOST_DESCRIBE_STRUCT(GameJoystickSettings, (), (JoystickEnabled, JoystickZoneEnabled, JoystickZoneAnchorPosition, JoystickZoneSizeDelta, JoystickAnchorPosition, JoystickAnchorPositionOffset, JoystickRadius, JoystickSizeDelta, JoystickDeadZone, JoystickSkillsDeadZone, JoystickMovementDeadZone, JoystickMinMove, JoystickMaxMove, JoystickWalkToRunCurve, JoystickSphereCastRadius, JoystickOffsetUp, JoystickAgentDownRepathRate, JoystickResetAgentDownRepathRate, JoystickFadeDuration, JoystickFadeAlphaTarget, JoystickRaycastCheck, JoystickAllowRecenter, JoystickAllowRecenterRaycast, JoystickResetOnPointerUp, JoystickResetOnPointerUpRaycast, JoystickResetOnPointerUpFade, JoystickResetOnPointerUpFadeRaycast, JoystickHeroRotationSpeed, JoystickHeroRotationTime, JoystickHeroRotationReleaseTime, JoystickHeroRotationAttackTime, JoystickHeroMaxWalkSpeedFront, JoystickHeroMaxWalkSpeedBack, JoystickHeroMaxWalkSpeedLeft, JoystickHeroMaxWalkSpeedRight, JoystickTapTargetingEnabled, JoystickTapTargetingEnabledAutoMode))

// Camera, graphics and frame rate.
struct GameGraphicsSettings {
    // camera far clipping distance by quality level
    std::optional<std::vector<std::int32_t>> FarClippingPlanes;
    // offers the first-person camera in battle
    bool IsFirstPersonCameraEnabled = false;
    // battle camera distance from the hero
    float CameraDistance = 0.0f;
    // battle camera height
    float CameraHeight = 0.0f;
    float PanSpeed = 20.0f;
    float ZoomSpeedTouch = 0.1f;
    float ZoomSpeedMouse = 0.5f;
    float MaxDragMovement = 1.0f;
    // position of the hub map when it is loaded
    glm::vec3 GameHubMapLoadOffset = glm::vec3(0.0f, 0.0f, 0.0f);
    // frame pacing on (applied by the game settings module)
    bool UseSwappy = false;
    // target frame rate by quality level
    std::optional<std::vector<std::int32_t>> QualityFrameRatesList;
    // target frame rate by quality level with frame pacing
    std::optional<std::vector<std::int32_t>> SwappyQualityFrameRatesList;
    // vertical sync count
    std::int32_t VSyncCount = 0;
    // anti-aliasing level
    std::int32_t AntiAliasing = 0;
    // target resolution for scaling the rendering; 0 switches it off
    std::int32_t ScaleGameToResolution = 0;
    // resolution scale factor; 0 switches it off
    float ScaleGameResolutionByFactor = 0.0f;
    // least resolution at which the factor applies
    float ScaleGameResolutionValueCheck = 0.0f;
};
BOOST_DESCRIBE_STRUCT(GameGraphicsSettings, (), (FarClippingPlanes, IsFirstPersonCameraEnabled, CameraDistance, CameraHeight, PanSpeed, ZoomSpeedTouch, ZoomSpeedMouse, MaxDragMovement, GameHubMapLoadOffset, UseSwappy, QualityFrameRatesList, SwappyQualityFrameRatesList, VSyncCount, AntiAliasing, ScaleGameToResolution, ScaleGameResolutionByFactor, ScaleGameResolutionValueCheck))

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

// Friends and squads.
struct GameSquadSettings {
    // seconds after which the friend list is fetched again
    std::int32_t FriendListDirtyInSeconds = 3600;
    // seconds after which the squad is fetched again
    std::int32_t SquadDirtyInSeconds = 3600;
    // seconds a squad mate's profile is cached
    std::int32_t SquadMemberCacheTimeInSeconds = 3600;
    float SquadSpawnPositionOffset = 1.0f;
    // squad size
    std::int32_t MaxSquadMembers = 0;
    // squad bonus per offline mate with the free pass
    float OfflineBonusPerFreePass = 0.0f;
    // squad bonus per online mate with the free pass
    float OnlineBonusPerFreePass = 5.0f;
    // squad bonus per offline mate with the golden pass
    float OfflineBonusPerGoldenPass = 5.0f;
    // squad bonus per online mate with the golden pass
    float OnlineBonusPerGoldenPass = 10.0f;
    // squad progression perks by stage reached
    std::vector<VelkoCore::VelkoPair<std::int32_t, std::shared_ptr<TalentAction>>> StageSquadPerkBonuses;
    // squad mission dimension rarity by stage reached
    std::vector<VelkoCore::VelkoPair<std::int32_t, Rarities>> StageSquadDimensionRarity;
};
BOOST_DESCRIBE_STRUCT(GameSquadSettings, (), (FriendListDirtyInSeconds, SquadDirtyInSeconds, SquadMemberCacheTimeInSeconds, SquadSpawnPositionOffset, MaxSquadMembers, OfflineBonusPerFreePass, OnlineBonusPerFreePass, OfflineBonusPerGoldenPass, OnlineBonusPerGoldenPass, StageSquadPerkBonuses, StageSquadDimensionRarity))

// Rewarded adverts.
struct GameAdvertSettings {
    // weight of each rewarded-ad network when one is picked
    std::map<AdNetwork, float> AdvertisementDropTable;
    // adverts per day and network
    std::map<AdNetwork, std::int32_t> AdvertisementNetworkLimitPerDay;
    // rewarded adverts go through the mediation network
    bool AdMobMediationEnabled = false;
    // advert unit id of the mediation network
    std::string AdMobAdUnitAndroid;
    // load attempts of a rewarded advert
    std::int32_t AdMobAdvertisementLimit = 0;
    // seconds before a failed advert is loaded again
    float AdMobReloadAdvertisementTime = 0.0f;
    // advert unit id of the second network
    std::string ApplovinRewardedAdUnitAndroid;
    // SDK key of the second ad network, passed at its initialisation
    std::string ApplovinSdkKey;
    // initialises the mediation network in test mode
    bool AdMobTestMode = false;
    std::vector<std::string> AdMobTestDevices;
    std::vector<std::string> FANTestDevices;
    std::vector<std::string> FacebookTestDevices;
};
BOOST_DESCRIBE_STRUCT(GameAdvertSettings, (), (AdvertisementDropTable, AdvertisementNetworkLimitPerDay, AdMobMediationEnabled, AdMobAdUnitAndroid, AdMobAdvertisementLimit, AdMobReloadAdvertisementTime, ApplovinRewardedAdUnitAndroid, ApplovinSdkKey, AdMobTestMode, AdMobTestDevices, FANTestDevices, FacebookTestDevices))

// REST, saving, compression and loading.
struct GameSaveSettings {
    // when above 0, stored as the device preference of the web-request time-out when the record loads
    std::int32_t RESTRequestTimeout = 30;
    // consecutive failed saves of the player's tables after which the request overlay blocks input
    std::int32_t RESTNumBlockFail = 10;
    // REST responses and saves are prepared on worker threads (the REST switch)
    bool SaveDataWithThreads = true;
    // the pending-change journal is written on a worker thread
    bool SavePlayerPrefsWithThreads = false;
    // a failed threaded save is retried without threads
    bool SaveDataCanFallbackToNoThreads = true;
    // when set, the value that `SaveDataWithThreads` takes after `SaveDataFallbackAtFailCount` failed threaded
    // saves
    std::optional<bool> SaveDataOverrideFallbackWithThreads;
    // failed threaded saves before that switch
    std::int32_t SaveDataFallbackAtFailCount = 3;
    // time-out of worker-thread work (REST parse time-out; journal writing)
    float SaveDataWithThreadsTimeoutInSeconds = 5.0f;
    // tolerance in seconds when a loaded table's update time is compared with the save time of its pending-change
    // journal entry
    float SaveDataCompensationTime = -60.0f;
    // how a table's record is copied before it is serialised for a save
    DeepCloneType SaveDataDeepCloneType = DeepCloneType::Disabled;
    // least seconds between two saves of one table
    float SaveDataRequestLimitationTime = 0.0f;
    // zlib level of save bodies
    std::int32_t ZlibCompressionLevel = 5;
    std::int32_t ZstdCompressionLevel = 3;
    // LZ4 level of save bodies
    LZ4Level Lz4CompressionLevel = LZ4Level::L00_FAST;
    // compression of save bodies and the one asked for in table loads
    VelkoCompressionType PreferredCompression = VelkoCompressionType::None;
    // sign-in loads the remote asset catalog
    bool UseRemoteCatalog = false;
    // map parts created by concurrently running routines when a map loads (routines at once)
    std::int32_t ConcurrentCoroutineSteps = 50;
};
BOOST_DESCRIBE_STRUCT(GameSaveSettings, (), (RESTRequestTimeout, RESTNumBlockFail, SaveDataWithThreads, SavePlayerPrefsWithThreads, SaveDataCanFallbackToNoThreads, SaveDataOverrideFallbackWithThreads, SaveDataFallbackAtFailCount, SaveDataWithThreadsTimeoutInSeconds, SaveDataCompensationTime, SaveDataDeepCloneType, SaveDataRequestLimitationTime, ZlibCompressionLevel, ZstdCompressionLevel, Lz4CompressionLevel, PreferredCompression, UseRemoteCatalog, ConcurrentCoroutineSteps))

// Localization, audio, screens and pools.
struct GameLocalizationSettings {
    // display name of each language
    std::map<VelkoLanguages, std::string> LanguageDictionary;
    // language pack asset of each language
    std::map<VelkoLanguages, AssetReference> LanguagePackAssetDict;
    // milliseconds of a long tap that opens the translation report
    std::int32_t LocalizationLongTapTimeMilliseconds = 2500;
    // most sound sources kept by the music manager
    std::int32_t MaxAudioClips = 8;
    std::int32_t InfoTextPoolCount = 30;
    std::int32_t InfoTextPoolUICount = 15;
    std::int32_t StatusEffectPanelPoolCount = 30;
    // most tips on the defeat screen
    std::int32_t GameOverMaxTips = 4;
    // seconds without input before the idle fader starts
    float GameIdleTimer = 0.0f;
    // seconds of the idle fade
    float GameIdleTimerFadeIn = 0.0f;
    // when above 0, log buffer size of the crash-report service, set when the record loads
    std::int32_t CrashReportLogBufferSize = 10;
};
BOOST_DESCRIBE_STRUCT(GameLocalizationSettings, (), (LanguageDictionary, LanguagePackAssetDict, LocalizationLongTapTimeMilliseconds, MaxAudioClips, InfoTextPoolCount, InfoTextPoolUICount, StatusEffectPanelPoolCount, GameOverMaxTips, GameIdleTimer, GameIdleTimerFadeIn, CrashReportLogBufferSize))

// Server log, test notifications and record keeping.
struct GameServerLogSettings {
    // log lines are uploaded to the server
    bool SendLogToServer = false;
    // user ids whose log lines are uploaded
    std::optional<std::vector<std::int32_t>> SendLogToServerUserIds;
    // schedules a test local notification
    bool TestNotification = false;
    // delay of that test notification
    float TestNotificationDelayInSeconds = 0.0f;
    // `GameSession` keeps records only when true
    bool EnableGameSession = false;
};
BOOST_DESCRIBE_STRUCT(GameServerLogSettings, (), (SendLogToServer, SendLogToServerUserIds, TestNotification, TestNotificationDelayInSeconds, EnableGameSession))

class GameManagerData : public GameDataGeneric<GameManagerData> {
public:
    // Chat colours and limits.
    class ChatGroup : public GameDataGroup {
    public:
        // colour of a player's name by chat role
        std::map<HalvaneWebAPIShared::Dto::UserRole, Color> PlayerNameColorDict;
        // prefix put before a player's name by chat role
        std::map<HalvaneWebAPIShared::Dto::UserRole, std::string> RolePlayerNamePrefixDict;
        // message colour by chat role
        std::map<HalvaneWebAPIShared::Dto::UserRole, Color> RoleMessageColorPrefixDict;
        // colour of the time stamp
        Color DefaultTimeColor = Color::white();
        // name colour of a role without an entry
        Color DefaultMemberColor = Color::white();
        // message colour of a role without an entry
        Color DefaultMemberMessageColor = Color::white();
        // chat lines kept per channel; 0 means 40
        std::int32_t MaxChatEntries = 20;
        std::string Compression = "zlib";
        BOOST_DESCRIBE_CLASS(ChatGroup, (GameDataGroup), (PlayerNameColorDict, RolePlayerNamePrefixDict, RoleMessageColorPrefixDict, DefaultTimeColor, DefaultMemberColor, DefaultMemberMessageColor, MaxChatEntries, Compression), (), ())

    };

    // The game settings (topics in the Game...Settings bases).
    class GameGroup : public GameDataGroup, public GameProgressionSettings, public GameItemSettings, public GameTicketSettings, public GameCombatSettings, public GameMovementSettings, public GameJoystickSettings, public GameGraphicsSettings, public GameOfflineRewardSettings, public GameSquadSettings, public GameAdvertSettings, public GameSaveSettings, public GameLocalizationSettings, public GameServerLogSettings {
    public:
        BOOST_DESCRIBE_CLASS(GameGroup, (GameDataGroup, GameProgressionSettings, GameItemSettings, GameTicketSettings, GameCombatSettings, GameMovementSettings, GameJoystickSettings, GameGraphicsSettings, GameOfflineRewardSettings, GameSquadSettings, GameAdvertSettings, GameSaveSettings, GameLocalizationSettings, GameServerLogSettings), (), (), ())
    };

    // Item templates, perks, stat and drop tables.
    class ItemGroup : public GameDataGroup {
    public:
        // The enemy-drop rarity table for a level: walking
        // EnemyUnitItemRarityDropTableByLevel in stored order from its first
        // entry, every entry whose key is at least `level` becomes the
        // candidate until the first key below `level`. With the list stored by
        // descending key this is the table of the smallest key that is at
        // least `level`; a level above every key gets the first entry's table.
        // No candidate, or a candidate without a table, gives
        // EnemyUnitItemRarityDropTable.
        std::shared_ptr<VelkoCore::DropTable<Rarities>> GetEnemyRarityDropTableByLevel(std::int32_t level) const;

        std::map<ItemId, std::shared_ptr<WeaponAbilityTalentAction>> DefaultItemAbility;
        // every item template by slot
        std::map<ItemTypes, std::vector<std::shared_ptr<ItemPrefabData>>> Items;
        std::map<ItemTypes, std::vector<std::shared_ptr<ItemPrefabData>>> UnusedItems;
        // template that replaces a missing one, by slot
        std::map<ItemTypes, ItemId> FallbackItem;
        // not stored: every template of `Items` keyed by its id, built when the record loads and, when
        // still missing, on first item look-up
        std::map<std::int32_t, std::shared_ptr<ItemPrefabData>> CachedItemDict;
        // power-up price factor by rarity
        std::map<Rarities, float> PowerUpPriceByRarity;
        // item-level gain of a power-up by slot
        std::map<ItemTypes, float> PowerUpItemLevelSlots;
        // power-up cost by item level
        std::shared_ptr<AnimationCurve> PowerUpCostItemLevelCurve;
        // sell-price factors from sub stats
        glm::vec2 SellItemSubstatsMultipler = glm::vec2(1.1f, 1.65f);
        // vendor price factor by rarity
        std::map<Rarities, float> VendorItemRarityMultiplier{{Rarities::Common, 1.0f}, {Rarities::Rare, 3.0f}, {Rarities::Epic, 5.0f}, {Rarities::Legendary, 10.0f}};
        // main-stat factor by rarity
        std::map<Rarities, float> RarityStatsMultiplier{{Rarities::Common, 0.6f}, {Rarities::Rare, 0.8f}, {Rarities::Epic, 1.0f}, {Rarities::Legendary, 1.2f}, {Rarities::Mythic, 1.5f}};
        // vendor price factor by item level
        std::shared_ptr<AnimationCurve> VendorItemLevelMultiplier = std::make_shared<AnimationCurve>();
        // sell-price factor by slot
        std::map<ItemTypes, float> SellItemTypesMultiplier{{ItemTypes::Helmet, 1.0f}, {ItemTypes::Body, 1.0f}, {ItemTypes::Barrel, 1.0f}, {ItemTypes::Handle, 1.0f}, {ItemTypes::Loader, 1.0f}, {ItemTypes::Stock, 1.0f}};
        // sell-price factor by rarity
        std::map<Rarities, float> SellItemRarityMultiplier{{Rarities::Common, 1.0f}, {Rarities::Rare, 1.0f}, {Rarities::Epic, 1.0f}, {Rarities::Legendary, 1.0f}};
        // share of power-up spending returned on sale
        float SellItemPowerUpReturnOfInvestmentFactor = 0.0f;
        // power-up levels per perk slot
        std::int32_t ItemUpgradePerPerk = 5;
        // perks any item may roll
        std::vector<std::shared_ptr<ItemPerk>> ItemGlobalPerks;
        // perks by weapon type
        std::map<WeaponTypes, std::vector<std::shared_ptr<ItemPerk>>> ItemWeaponTypePerks;
        // perks by slot
        std::map<ItemTypes, std::vector<std::shared_ptr<ItemPerk>>> ItemTypePerks;
        // perks by item template
        std::map<ItemId, std::vector<std::shared_ptr<ItemPerk>>> ItemIdPerks;
        // not stored: the global, slot, weapon-type and template perks in this order, built when the record loads
        std::vector<std::shared_ptr<ItemPerk>> AllItemPerks;
        std::map<std::string, std::string> ItemPerkDescription;
        // perk description by perk rule type
        std::map<std::string, VelkoLocalizationId> ItemPerkDescriptionLocalized;
        // tooltip title of an empty perk slot
        std::string ItemPerkDefaultTitle = "New Perk";
        // tooltip text of an empty perk slot
        std::string ItemPerkDefaultDescription = "Unlock a perk with your next upgrade.";
        // description of a perk rule type without a description
        std::string UnknownItemPerkDescription = "???";
        // slot of a random item
        std::shared_ptr<VelkoCore::DropTable<ItemTypes>> ItemTypeDropTable = std::make_shared<VelkoCore::DropTable<ItemTypes>>();
        // rarity of a random item
        std::shared_ptr<VelkoCore::DropTable<Rarities>> ItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of vendor stock
        std::shared_ptr<VelkoCore::DropTable<Rarities>> VendorItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of items granted by shop products
        std::shared_ptr<VelkoCore::DropTable<Rarities>> ShopItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of enemy drops (fallback of the next key)
        std::shared_ptr<VelkoCore::DropTable<Rarities>> EnemyUnitItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // enemy-drop rarity tables by level (`GetEnemyRarityDropTableByLevel`)
        std::vector<VelkoCore::VelkoPair<std::int32_t, std::shared_ptr<VelkoCore::DropTable<Rarities>>>> EnemyUnitItemRarityDropTableByLevel;
        // rarity of bonus-reward items
        std::shared_ptr<VelkoCore::DropTable<Rarities>> BonusRewardItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of random skins
        std::shared_ptr<VelkoCore::DropTable<Rarities>> SkinRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of random pets
        std::shared_ptr<VelkoCore::DropTable<Rarities>> PetRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of offline-reward items
        std::shared_ptr<VelkoCore::DropTable<Rarities>> AfkRewardItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // weight of each item condition for random items
        std::map<ConditionTypes, float> ItemConditionDropChance;
        std::shared_ptr<VelkoCore::DropTable<ConditionTypes>> ItemConditionDropTableNew = std::make_shared<VelkoCore::DropTable<ConditionTypes>>();
        // roll range of each condition
        std::map<ConditionTypes, glm::vec2> ConditionRanges;
        // stat roll range by rarity
        std::map<Rarities, glm::vec2> RollFactorByRarity;
        // drop weight of an item template by id, replacing its own
        std::map<std::int32_t, float> OverrideItemDropWeight;
        // weight of each sub-stat type
        std::map<SubStat::SubStatTypes, float> SubstatTypeDropChance;
        // sub-stat definitions by item-level tier (tier = item level / 10 rounded down, plus 1; readers fall back
        // to key 0)
        std::map<std::int32_t, std::vector<SubStat>> SubStats = DefaultSubStats();
        // main stat by slot
        std::map<ItemTypes, MainStat> MainStats;
        // level cap of a sub-stat type
        std::map<SubStat::SubStatTypes, std::int32_t> SubStatTypeMaxLevelCap{{SubStat::SubStatTypes::Damage, 60}, {SubStat::SubStatTypes::CriticalChance, 60}, {SubStat::SubStatTypes::CriticalDamage, 60}, {SubStat::SubStatTypes::MovementSpeed, 60}, {SubStat::SubStatTypes::EnergyRegen, 60}};
        // display name of each main-stat type
        std::map<MainStat::MainStatTypes, VelkoLocalizationId> MainStatTypesLocalized = DefaultMainStatTypesLocalized();
        // display name of each sub-stat type
        std::map<SubStat::SubStatTypes, VelkoLocalizationId> SubStatTypesLocalized = DefaultSubStatTypesLocalized();
        // weight of perks in an item's power level
        float PowerLevelPerkWeight = 0.33f;
        // perk factor of the power level
        float PowerLevelPerkFactor = 0.5f;
        // sub-stat factor of the power level
        float PowerLevelSubStatFactor = 0.5f;
        // weight of sub stats in the power level
        float PowerLevelSubStatWeight = 0.33f;
        BOOST_DESCRIBE_CLASS(ItemGroup, (GameDataGroup), (DefaultItemAbility, Items, UnusedItems, FallbackItem, CachedItemDict, PowerUpPriceByRarity, PowerUpItemLevelSlots, PowerUpCostItemLevelCurve, SellItemSubstatsMultipler, VendorItemRarityMultiplier, RarityStatsMultiplier, VendorItemLevelMultiplier, SellItemTypesMultiplier, SellItemRarityMultiplier, SellItemPowerUpReturnOfInvestmentFactor, ItemUpgradePerPerk, ItemGlobalPerks, ItemWeaponTypePerks, ItemTypePerks, ItemIdPerks, AllItemPerks, ItemPerkDescription, ItemPerkDescriptionLocalized, ItemPerkDefaultTitle, ItemPerkDefaultDescription, UnknownItemPerkDescription, ItemTypeDropTable, ItemRarityDropTable, VendorItemRarityDropTable, ShopItemRarityDropTable, EnemyUnitItemRarityDropTable, EnemyUnitItemRarityDropTableByLevel, BonusRewardItemRarityDropTable, SkinRarityDropTable, PetRarityDropTable, AfkRewardItemRarityDropTable, ItemConditionDropChance, ItemConditionDropTableNew, ConditionRanges, RollFactorByRarity, OverrideItemDropWeight, SubstatTypeDropChance, SubStats, MainStats, SubStatTypeMaxLevelCap, MainStatTypesLocalized, SubStatTypesLocalized, PowerLevelPerkWeight, PowerLevelPerkFactor, PowerLevelSubStatFactor, PowerLevelSubStatWeight), (), ())
    };

    // The unit list and unit groups.
    class UnitGroup : public GameDataGroup {
    public:
        // every unit kind keyed by its template GUID; each `UnitData` sits in an A/B variable wrapper, so a test
        // can replace it
        std::vector<VelkoCore::VelkoPair<std::string, VelkoCore::VelkoMTVariableWrapperT<UnitData>>> UnitDataList;
        std::string UnitNameFormat;
        // unit focus groups, resolved by id
        std::optional<std::vector<FocusGroup>> FocusGroups;
        // unit factions, resolved by id
        std::optional<std::vector<FactionGroup>> FactionGroups;
        BOOST_DESCRIBE_CLASS(UnitGroup, (GameDataGroup), (UnitDataList, UnitNameFormat, FocusGroups, FactionGroups), (), ())

    };

    std::shared_ptr<ChatGroup> Chat = std::make_shared<ChatGroup>();
    std::shared_ptr<GameGroup> Game = std::make_shared<GameGroup>();
    std::shared_ptr<ItemGroup> Item = std::make_shared<ItemGroup>();
    std::shared_ptr<UnitGroup> Unit = std::make_shared<UnitGroup>();

    // Game->RarityColors[rarity]; white when the map is none, has no entry
    // or the group is none.
    Color GetColor(Rarities rarity) const;
    // The same over Game->ShopRarityColors.
    Color GetShopColor(Rarities rarity) const;

    // Groups in the order Chat, Game, Item, Unit.
    std::size_t GroupCount() const override { return 4; }
    std::shared_ptr<GameDataGroup> GroupAt(std::size_t index) const override;
    void SetGroupAt(std::size_t index, std::shared_ptr<GameDataGroup> group) override;
};
BOOST_DESCRIBE_STRUCT(GameManagerData, (GameDataGeneric<GameManagerData>), (Chat, Game, Item, Unit))

// The item group's run-time caches are not stored.
inline void DescribeMarks(engine::serializer::Marks<GameManagerData::ItemGroup>& m) {
    m["CachedItemDict"].NonSerialized().JsonIgnore();
    m["AllItemPerks"].NonSerialized().JsonIgnore();
}

}  // namespace Valdrenn
