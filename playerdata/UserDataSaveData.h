// UserDataSaveData: the content of the player's user-data table ("v2/user/dataV2",
// server table "user_data"): currency amounts, levels, selections, owned
// skins and pets, pass progress, statistics, claim timers, shop bookkeeping
// and flags. A plain record without constructor defaults: every number 0,
// every flag false, every list and nested record absent; UserDataDB::GetData
// supplies the defaults when the table loads.
//
// Nested records whose types belong to other parts of the client (contract slots, pass draws, cleared stages, subscription
// cards, ad limits, paragon attributes, key and value pairs) are held as raw
// JSON values: read and written as they stand, so that no member the server
// stores is lost on a save.
#pragma once

#include "app/VelkoMTTypes.h"
#include "items/records/ItemContentIds.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"
#include "platform/system/DateTime.h"
#include "playerdata/records/UserSkinData.h"
#include "playerdata/XPBoostPlayerData.h"
#include "playerdata/Fwd.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// Victory and defeat counts per stage level since the player last advanced
// (JSON "anas" in the user record). The battle flow counts every finished
// battle and resets both maps when the player reaches a new story level.
//
// In the static operations a null `userData` means the live user record
// (PlayerSaveData's user table); without one the reads give 0 and the writes
// do nothing. With autoSave the record is handed to the user table's
// SaveData (dirty, sent by the next save). Main thread only.
struct VelkoAnalyticsSession {
    using Counts = std::map<std::int32_t, std::int32_t>;
    std::optional<Counts> Victories = Counts{};
    std::optional<Counts> Defeats = Counts{};

    static std::int32_t GetVictoryCount(std::int32_t stageLevel, const UserDataSaveData* userData = nullptr);
    static std::int32_t GetDefeatCount(std::int32_t stageLevel, const UserDataSaveData* userData = nullptr);
    static void UpdateVictoryCount(std::int32_t stageLevel, UserDataSaveData* userData = nullptr, bool autoSave = false);
    static void UpdateDefeatCount(std::int32_t stageLevel, UserDataSaveData* userData = nullptr, bool autoSave = false);
    static void ResetVictoryDefeats(UserDataSaveData* userData = nullptr, bool autoSave = false);
};
BOOST_DESCRIBE_STRUCT(VelkoAnalyticsSession, (), (Victories, Defeats))
inline void DescribeMarks(engine::serializer::Marks<VelkoAnalyticsSession>& m)
{
    m["Victories"].JsonProperty("v");
    m["Defeats"].JsonProperty("d");
}

// The record is declared in three described parts (the description macro
// takes a limited number of members); UserDataSaveData joins them, and its
// members keep their declaration order in the JSON form.
using UserDataJson = engine::serializer::Json;
using UserDataIntList = std::optional<std::vector<std::int32_t>>;
using UserDataTextList = std::optional<std::vector<std::string>>;

// User record: currency amounts.
struct UserDataCurrencies {
    std::int32_t Gold = 0;
    std::int32_t MutatedCoin = 0;
    std::int32_t ArenaTicket = 0;
    std::int32_t EventPoint = 0;
    std::int32_t ArenaPoint = 0;
    std::int32_t CommonKey = 0;
    std::int32_t SpikedKey = 0;
    std::int32_t AncientKey = 0;
    std::int32_t MasterworkKey = 0;
    std::int32_t MasterworkPickerKey = 0;
    std::int32_t ForgottenLairKey = 0;
    std::int32_t AdsTicket = 0;
    std::int32_t Scrap = 0;
    std::int32_t PowerCore = 0;
    std::int32_t ReforgeToken = 0;
    std::int32_t ReperkToken = 0;
    std::int32_t UnknownBlueprint = 0;
    std::int32_t AncientBlueprint = 0;
    std::int32_t MasterworkBlueprint = 0;
    std::int32_t MasterworkPickerBlueprint = 0;
    std::int32_t EventTicket = 0;
    std::int32_t UnstableEnergy = 0;
    std::int32_t UnknownGenerator = 0;
    std::int32_t AncientGenerator = 0;
    std::int32_t MasterworkGenerator = 0;
    std::int32_t RealityStone = 0;
    std::int32_t Antimatter = 0;
    std::int32_t ContractToken = 0;
    std::int32_t BlobberFinger = 0;
    std::int32_t BlobberToenail = 0;
    std::int32_t BruteTooth = 0;
    std::int32_t BruteToenail = 0;
    std::int32_t BlobberShard = 0;
    std::int32_t BruteShard = 0;
};
BOOST_DESCRIBE_STRUCT(UserDataCurrencies, (), (Gold, MutatedCoin, ArenaTicket, EventPoint, ArenaPoint, CommonKey, SpikedKey, AncientKey, MasterworkKey, MasterworkPickerKey, ForgottenLairKey, AdsTicket, Scrap, PowerCore, ReforgeToken, ReperkToken, UnknownBlueprint, AncientBlueprint, MasterworkBlueprint, MasterworkPickerBlueprint, EventTicket, UnstableEnergy, UnknownGenerator, AncientGenerator, MasterworkGenerator, RealityStone, Antimatter, ContractToken, BlobberFinger, BlobberToenail, BruteTooth, BruteToenail, BlobberShard, BruteShard))

// User record: levels, selections, owned skins and pets, claim timers and shop bookkeeping.
struct UserDataProgress {
    std::optional<std::vector<VelkoArtifactId>> Artifacts;
    std::int32_t CurrentStageLevel = 0;
    std::int32_t CurrentChapter = 0;
    std::int32_t HighestItemLevel = 0;
    engine::DateTime VendorRefreshTime;
    std::int64_t VendorRefreshCooldown = 0;
    std::int32_t VendorRandom = 0;
    std::optional<UserDataJson> VendorLevelRange;
    std::optional<UserDataJson> Adlimits;
    UserDataTextList SelectedOldSkills;
    UserDataIntList SelectedActiveSkills;
    UserDataIntList SelectedPassiveSkills;
    UserDataIntList UnlockedActiveSkills;
    UserDataIntList UnlockedPassiveSkills;
    UserDataIntList UnlockedRunes;
    UserDataIntList SelectedActiveRunes;
    UserDataIntList SelectedPassiveRunes;
    std::int32_t SelectedSkin = 0;
    std::int32_t SelectedPet = 0;
    std::int32_t Level = 0;
    std::int32_t ParagonLevel = 0;
    std::int32_t Xp = 0;
    std::int32_t HeroXp = 0;
    std::int32_t PetXp = 0;
    std::int32_t RestedExperience = 0;
    std::optional<UserDataJson> ParagonAttributes;
    bool ParagonLevelConverted = false;
    bool BlueprintConverted = false;
    UserDataTextList CompletedQuests;
    UserDataTextList LimitedShopPurchases;
    std::optional<UserDataJson> ShopPurchasesCooldowns;
    UserDataIntList PurchasedSkins;
    std::optional<std::vector<UserSkinData>> UserSkinDatas;
    UserDataIntList PurchasedPets;
    std::optional<std::vector<UserPetData>> UserPetDatas;
    UserDataTextList CompletedTutorials;
    UserDataIntList ArenaClaimedEntries;
    bool StarterSkinPicked = false;
    bool RequireAutoSetTalent = false;
    std::int64_t EventTimeLastClaimTicks = 0;
    std::int64_t ArenaTimeLastClaimTicks = 0;
    std::int64_t AfkRewardsLastClaimTicks = 0;
    std::int64_t BonusRewardLastClaimTicks = 0;
    std::optional<std::vector<XPBoostPlayerData>> PlayerExperienceBoosts;
};
BOOST_DESCRIBE_STRUCT(UserDataProgress, (), (Artifacts, CurrentStageLevel, CurrentChapter, HighestItemLevel, VendorRefreshTime, VendorRefreshCooldown, VendorRandom, VendorLevelRange, Adlimits, SelectedOldSkills, SelectedActiveSkills, SelectedPassiveSkills, UnlockedActiveSkills, UnlockedPassiveSkills, UnlockedRunes, SelectedActiveRunes, SelectedPassiveRunes, SelectedSkin, SelectedPet, Level, ParagonLevel, Xp, HeroXp, PetXp, RestedExperience, ParagonAttributes, ParagonLevelConverted, BlueprintConverted, CompletedQuests, LimitedShopPurchases, ShopPurchasesCooldowns, PurchasedSkins, UserSkinDatas, PurchasedPets, UserPetDatas, CompletedTutorials, ArenaClaimedEntries, StarterSkinPicked, RequireAutoSetTalent, EventTimeLastClaimTicks, ArenaTimeLastClaimTicks, AfkRewardsLastClaimTicks, BonusRewardLastClaimTicks, PlayerExperienceBoosts))

// User record: pass progress, statistics, A/B assignments and summon bookkeeping.
struct UserDataPassAndStatistics {
    std::optional<VelkoAnalyticsSession> AnalyticsSession;
    UserDataIntList RegionUnlockIds;
    UserDataTextList GameNotifications;
    std::optional<UserDataJson> BountyDatas;
    std::optional<UserDataJson> SlayerPassRandomData;
    std::int32_t SlayerPassSeason = 0;
    bool SlayerPassUnlocked = false;
    bool SlayerPassUnlockedAnyTime = false;
    std::int32_t SlayerPassProgression = 0;
    UserDataIntList SlayerPassCollectedFreeRewards;
    UserDataIntList SlayerPassCollectedGoldRewards;
    float TimePlayed = 0.0f;
    UserDataIntList CompletedIntroBountyIds;
    std::int32_t StatsTotalBountyResigned = 0;
    std::int32_t StatsTotalIIntroBountyCompleted = 0;
    std::int32_t StatsTotalBountyCompleted = 0;
    std::int32_t StatsTotalZombieKilled = 0;
    float StatsTotalDamageDealt = 0.0f;
    float StatsTotalDamageTaken = 0.0f;
    float StatsTotalCombatTime = 0.0f;
    std::int32_t StatsTotalShotsFired = 0;
    float StatsHighestDamageDealt = 0.0f;
    float StatsHighestDamageTaken = 0.0f;
    std::int32_t StatsHighestDamageDealtNew = 0;
    std::int32_t StatsHighestDamageTakenNew = 0;
    std::optional<UserDataJson> StageCleared;
    std::optional<UserDataJson> SubscriptionCards;
    std::optional<std::vector<VelkoCore::VelkoMTUserTestData>> MTTests;
    std::int64_t DailyFreeSummonTick = 0;
    std::int64_t AdDailySummonTick = 0;
    std::int64_t AdWeeklySummonTick = 0;
    std::int32_t AdDailySummonWatchAmount = 0;
    std::int64_t AdDailySummonLastWatchTime = 0;
    std::int32_t AdWeeklySummonWatchAmount = 0;
    std::int64_t AdWeeklySummonLastWatchTime = 0;
    std::optional<UserDataJson> ShopProductIndexStorage;
    std::optional<std::int32_t> BonusRewardsReceiptCountBeforeSlayerPass;
    UserDataIntList SummonBannerIndex;
    UserDataIntList SummonBannerOffsetIndex;
    UserDataIntList SummonBannerCurrentValue;
};
BOOST_DESCRIBE_STRUCT(UserDataPassAndStatistics, (), (AnalyticsSession, RegionUnlockIds, GameNotifications, BountyDatas, SlayerPassRandomData, SlayerPassSeason, SlayerPassUnlocked, SlayerPassUnlockedAnyTime, SlayerPassProgression, SlayerPassCollectedFreeRewards, SlayerPassCollectedGoldRewards, TimePlayed, CompletedIntroBountyIds, StatsTotalBountyResigned, StatsTotalIIntroBountyCompleted, StatsTotalBountyCompleted, StatsTotalZombieKilled, StatsTotalDamageDealt, StatsTotalDamageTaken, StatsTotalCombatTime, StatsTotalShotsFired, StatsHighestDamageDealt, StatsHighestDamageTaken, StatsHighestDamageDealtNew, StatsHighestDamageTakenNew, StageCleared, SubscriptionCards, MTTests, DailyFreeSummonTick, AdDailySummonTick, AdWeeklySummonTick, AdDailySummonWatchAmount, AdDailySummonLastWatchTime, AdWeeklySummonWatchAmount, AdWeeklySummonLastWatchTime, ShopProductIndexStorage, BonusRewardsReceiptCountBeforeSlayerPass, SummonBannerIndex, SummonBannerOffsetIndex, SummonBannerCurrentValue))

struct UserDataSaveData : UserDataCurrencies, UserDataProgress, UserDataPassAndStatistics {};
BOOST_DESCRIBE_STRUCT(UserDataSaveData, (UserDataCurrencies, UserDataProgress, UserDataPassAndStatistics), ())

// JSON keys; members not listed keep their own name.
void DescribeMarks(engine::serializer::Marks<UserDataSaveData>& m);

}  // namespace Valdrenn

// Type tables built once, in UserDataSaveData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoAnalyticsSession, Valdrenn::UserDataCurrencies, Valdrenn::UserDataProgress, Valdrenn::UserDataPassAndStatistics, Valdrenn::UserDataSaveData)
