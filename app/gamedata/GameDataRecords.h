// The design-data kinds after the global configuration, in patch order.
// Each is its own record type deriving from GameDataGeneric of itself; their
// contents join with the code that reads them. The shop, talent, stage,
// dimension and screen records rebuild their caches in OnAllDataLoaded.
#pragma once

#include "abilities/records/AbilityIds.h"
#include "abilities/records/TalentNode.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "app/records/AnimationCurve.h"
#include "app/GameData.h"
#include "app/MultivariateTestingData.h"
#include "app/records/VelkoLocalizationId.h"
#include "app/records/VelkoStandardAssetData.h"
#include "battle/CollectTargetData.h"
#include "battle/GameMode.h"
#include "battle/HordeData.h"
#include "battle/records/Dialog.h"
#include "dimensions/DimensionIds.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/MapParameters.h"
#include "dimensions/TrialData.h"
#include "dimensions/UserDimensionSaveData.h"
#include "framework/DropTable.h"
#include "framework/IRandomizer.h"
#include "framework/VelkoPair.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/InsertionOrderedMap.h"
#include "progression/ContractShopProductData.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/stages/WorldMapEvent.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestRecords.h"
#include "progression/quests/StageQuest.h"
#include "screens/shop/ShopProductData.h"
#include "combat/units/SpawnInfo.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"
#include "screens/shop/summon/LightFogPreset.h"
#include "screens/shop/summon/SummonChestData.h"
#include "screens/shop/ShopTabData.h"
#include "combat/records/UnitAttributeType.h"
#include "social/LeaderboardTabData.h"
#include "social/SquadInfoData.h"
#include "app/records/Color.h"
#include "playerdata/LevelUnlock.h"
#include "tutorials/Fwd.h"
#include "platform/system/DateTime.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine::ui {
class Image;
}

namespace Valdrenn {

// The supply chest's settings (battle/GameOverAirdrop.h); its tables are
// built with the stage record's, in LevelManagerData.cpp.
class GameOverAirdrop;

// The crafting and summon chests record.
class CraftManagerData : public GameDataGeneric<CraftManagerData> {
public:
    VALDRENN_SPECIAL_MEMBERS(CraftManagerData);

    using BlueprintList = std::vector<std::shared_ptr<Blueprint>>;

    // The blueprints by item slot.
    BlueprintList DefaultBlueprints;
    BlueprintList HelmetBlueprints;
    BlueprintList BodyBlueprints;
    BlueprintList HandleBlueprints;
    BlueprintList BarrelBlueprints;
    BlueprintList LoaderBlueprints;
    BlueprintList StockBlueprints;
    // Copies of one blueprint a player may hold, by rarity; a rarity
    // without an entry never blocks.
    std::map<Rarities, std::int32_t> MaxBlueprintStackByRarity;
    // Rarity of a random blueprint pull without a table of its own.
    std::shared_ptr<VelkoCore::DropTable<Rarities>> BlueprintDropTable;
    // Per chest kind: the weighted pull-kind sets, the generator of each
    // pull kind, each single kind's weight and the rarity table of item pulls.
    std::map<SummonChestType, std::shared_ptr<VelkoCore::DropTable<SummonChestDropType>>> ChestDropTypes;
    std::map<SummonChestType, std::map<SummonChestDropType, std::shared_ptr<IDropable>>> ChestDropRandomDrop;
    std::map<SummonChestType, std::shared_ptr<VelkoCore::DropTable<SummonChestDropType>>> ChestDropTypesWeights;
    std::map<SummonChestType, std::shared_ptr<VelkoCore::DropTable<Rarities>>> ChestRandomItemRarityDropTable;
    // Per chest kind: how many objects one chest yields (drawn by weight),
    // and one guaranteed object per listed rarity, at or above it.
    std::map<SummonChestType, std::shared_ptr<VelkoCore::DropTable<std::int32_t>>> SummonChestDropObjectRange;
    std::map<SummonChestType, std::vector<Rarities>> SummonChestDropGuaranteeRarity;
    // The summon banners: per banner index its rewards with their progress
    // targets, rotating one entry per period (index -1: the fallback list);
    // the progress one summon of each chest kind adds; an offset on the
    // period index; the period length in days; whether progress restarts
    // with each period; whether completing a reward moves the player's
    // rotation of that banner one entry on.
    using BannerReward = VelkoCore::VelkoPair<std::shared_ptr<IDropable>, std::int32_t>;
    std::map<std::int32_t, std::vector<BannerReward>> SummonBannerDropListByBannerIds;
    std::map<SummonChestType, std::int32_t> SummonBannerKeyValue;
    std::int32_t SummonBannerOffset = 0;
    std::int32_t NextIndexInXDays = 0;
    bool SummonBannerResetProgressionOnChange = false;
    bool SummonBannerOffsetIndexOnComplete = false;
    // Most pulls tried per guaranteed object of a chest.
    std::int32_t SummonChestMaxIteration = 0;
    // The chest of each key currency, by the key's registered type name
    // ("CommonKey", ...): model, scale, extra cost. FindSummonChestData
    // looks a key kind up.
    std::map<std::string, SummonChestData> SummonChestDatas;
    // Keys spent, and chests opened, by one mass summon of a chest kind
    // (offered only above 1).
    std::map<SummonChestType, std::int32_t> SummonKeyAmount;
    // Chest openings (summon chests and the airdrop): the spark model of a
    // best rarity, its local offset, the offsets of its copies (added to
    // SparkOffset), the most copies per rarity (no entry: no limit) and the
    // swirl colour of a rarity.
    std::map<Rarities, AssetReference> RaritySpark;
    glm::vec3 SparkOffset{0.0f};
    std::vector<glm::vec3> ExtraSparkOffsets;
    std::map<Rarities, std::int32_t> MaxExtraSparksByRarity;
    std::map<Rarities, Color> ChestCircleParticleColor;
    // The summon scene's light and fog: drawn when the screen opens, per
    // best rarity while a chest opens, and the blend time between them.
    std::shared_ptr<VelkoCore::DropTable<LightFogPreset>> LightFogPresetDefaultDropTable;
    std::map<Rarities, std::vector<LightFogPreset>> LightFogPresetsByRarity;
    float LightFogPresetLerpTime = 0.0f;
    // Item-effect tooltip templates by the effect's registered type name:
    // the localized text first, the plain one when that is empty; a type
    // without a localized entry shows UnknownItemEffectDescription.
    std::map<std::string, std::string> ItemEffectDescription;
    std::map<std::string, VelkoLocalizationId> ItemEffectDescriptionLocalized;
    std::string UnknownItemEffectDescription = "Effect: ???";
    // The re-perk question of a first re-perk (placeholders ":SLOT:",
    // ":NAME:", ":PREVIEW:") and of a later one ("{SLOT}", "{NAME}",
    // "{PREVIEW}").
    VelkoLocalizationId ReperkTextNewLocalized;
    VelkoLocalizationId ReperkTextLockedLocalized;
    // Crafting, by the blueprint's rarity (no entry: no value): item levels
    // per extra copy (1 when absent), the base cost, extra scrap and power
    // cores over the crafted item level, the reductions per extra copy and
    // flat item levels added to crafted items.
    std::map<Rarities, std::int32_t> DupeLevelMultiplier;
    std::map<Rarities, std::vector<std::shared_ptr<Currency>>> DefaultCosts;
    std::map<Rarities, std::shared_ptr<AnimationCurve>> ExtraScrapCostsByLevel;
    std::map<Rarities, std::shared_ptr<AnimationCurve>> ExtraPowerCoreCostsByLevel;
    std::map<Rarities, std::int32_t> GoldReductionByRarity;
    std::map<Rarities, std::int32_t> ScrapReductionByRarity;
    std::map<Rarities, std::int32_t> PowerCoreReductionByRarity;
    std::map<Rarities, std::int32_t> IncreasedItemLevelByRarity;
    // Scrap and power cores selling an item pays, over its item level
    // (truncated; 0 without a curve).
    std::map<Rarities, std::shared_ptr<AnimationCurve>> SellRarityScrapByItemLevelCurve;
    std::map<Rarities, std::shared_ptr<AnimationCurve>> SellRarityPowerCoreByItemLevelCurve;

    // Every blueprint: the first call joins the slot lists in the order
    // default, helmet, body, handle, barrel, loader, stock and keeps the
    // result; later calls return the kept list (not rebuilt when the lists
    // change within the record's life).
    const BlueprintList& AllBlueprints() const {
        if (!_allBlueprintsBuilt) {
            for (const BlueprintList* list : {&DefaultBlueprints, &HelmetBlueprints, &BodyBlueprints, &HandleBlueprints,
                                              &BarrelBlueprints, &LoaderBlueprints, &StockBlueprints})
                _allBlueprints.insert(_allBlueprints.end(), list->begin(), list->end());
            _allBlueprintsBuilt = true;
        }
        return _allBlueprints;
    }
    // The first blueprint of AllBlueprints() making template `itemId` in
    // exactly `rarity`; none for item id 0.
    std::shared_ptr<Blueprint> GetBlueprintFromItemId(std::int32_t itemId, Rarities rarity) const;
    // The chest record of key currency kind `key`; none without one.
    const SummonChestData* FindSummonChestData(std::type_index key) const;

    // The current reward of banner `bannerIndex` at server time plus
    // `extraSeconds`: the period index p counts NextIndexInXDays-day periods
    // from the reference date; currentWeekIndex = p + SummonBannerOffset.
    // Of the banner's entries those whose blueprint can no longer be pulled
    // are skipped; the reward is entry (currentWeekIndex + bannerIndexOffset)
    // of the rest, taken round (never negative); with none left the same
    // entry of the unfiltered fallback list -1; none without a list for the
    // banner or when both come up empty. resetDateTime is the end of period
    // p (when the index next changes); none when the period length is
    // below 1 day.
    void GetCurrentBanner(std::int32_t bannerIndex, std::optional<BannerReward>& reward,
                          std::optional<engine::DateTime>& resetDateTime, std::int32_t& currentWeekIndex,
                          std::int32_t bannerIndexOffset = 0, std::int32_t extraSeconds = 0) const;
    // The same at the server time `now` (extra seconds already added).
    void GetCurrentBannerAt(engine::DateTime now, std::int32_t bannerIndex, std::optional<BannerReward>& reward,
                            std::optional<engine::DateTime>& resetDateTime, std::int32_t& currentWeekIndex,
                            std::int32_t bannerIndexOffset = 0) const;

private:
    mutable BlueprintList _allBlueprints;
    mutable bool _allBlueprintsBuilt = false;
};
BOOST_DESCRIBE_STRUCT(CraftManagerData, (GameDataGeneric<CraftManagerData>),
                      (DefaultBlueprints, HelmetBlueprints, BodyBlueprints, HandleBlueprints, BarrelBlueprints,
                       LoaderBlueprints, StockBlueprints, MaxBlueprintStackByRarity, BlueprintDropTable,
                       ChestDropTypes, ChestDropRandomDrop, ChestDropTypesWeights, ChestRandomItemRarityDropTable,
                       SummonChestDropObjectRange, SummonChestDropGuaranteeRarity,
                       SummonBannerDropListByBannerIds, SummonBannerKeyValue, SummonBannerOffset, NextIndexInXDays,
                       SummonBannerResetProgressionOnChange, SummonBannerOffsetIndexOnComplete, SummonChestMaxIteration,
                       SummonChestDatas, SummonKeyAmount, RaritySpark, SparkOffset, ExtraSparkOffsets,
                       MaxExtraSparksByRarity, ChestCircleParticleColor, LightFogPresetDefaultDropTable,
                       LightFogPresetsByRarity, LightFogPresetLerpTime, ItemEffectDescription, ItemEffectDescriptionLocalized, UnknownItemEffectDescription,
                       DupeLevelMultiplier, DefaultCosts, ExtraScrapCostsByLevel, ExtraPowerCoreCostsByLevel,
                       GoldReductionByRarity, ScrapReductionByRarity, PowerCoreReductionByRarity,
                       IncreasedItemLevelByRarity, SellRarityScrapByItemLevelCurve,
                       SellRarityPowerCoreByItemLevelCurve, ReperkTextNewLocalized, ReperkTextLockedLocalized))

// The shop, skins and pets record.
class ShopUIData : public GameDataGeneric<ShopUIData> {
public:
    VALDRENN_SPECIAL_MEMBERS(ShopUIData);

    using ProductPtr = std::shared_ptr<ShopProductData>;
    using ProductList = std::vector<ProductPtr>;
    using TabList = std::vector<std::shared_ptr<ShopTabData>>;

    // The tab groups (name, pages in display order); the first is the main group.
    std::vector<ShopTabGroup> TabData;
    std::map<std::string, AssetReference> TabSprites;
    // Per group: the currency kind names the shop's currency bar shows.
    std::map<std::string, std::vector<std::string>> TabCurrencyTypes;
    // Added to the ISO week number before the rotation slot is chosen.
    std::int32_t LimitedPackRotationWeekOffset = 0;
    // One list of real-money packs per week slot.
    std::vector<ProductList> LimitedPackRotations;
    // Dated deals: products offered while their window holds the server time.
    std::vector<LimitedPackDeal> LimitedPackDeals;
    // False: the rotation is offered only while no deal yields a product.
    bool AlwaysShowLimitedRotations = false;
    ProductList VendorDailyShopProducts;
    // Mutated-coin worth of one unit of a reward kind (its registered type name).
    std::map<std::string, std::int32_t> ItemMutatedValues;
    std::vector<VelkoCore::VelkoPair<Rarities, std::int32_t>> PetRarityPrice;
    std::int32_t PetsPerDay = 0;
    glm::vec3 PetPreviewPosition{0.0f};
    glm::vec3 PetPreviewEuler{0.0f};
    glm::vec3 PetPreviewScale{1.0f};
    // Copies of one pet a player may pull in all.
    std::int32_t PetCanPullMaxDupeCount = 0;
    // Every pet, each at the position of its PetId.
    std::vector<std::shared_ptr<PetData>> PetObjects;
    std::vector<VelkoCore::VelkoPair<Rarities, std::int32_t>> SkinRarityPrice;
    std::int32_t SkinsPerDay = 0;
    glm::vec3 SkinPreviewPosition{0.0f};
    glm::vec3 SkinPreviewEuler{0.0f};
    glm::vec3 SkinPreviewScale{1.0f};
    std::int32_t SkinCanPullMaxDupeCount = 0;
    // Every skin; skin references match SkinIndex.
    std::vector<std::shared_ptr<SkinData>> SkinObjects;
    // Experience a skin needs for each level (level -> experience); the last
    // key's time is the highest level. None: skins stay at level 0.
    std::shared_ptr<AnimationCurve> SkinExperience;
    // Hero tokens one converted duplicate pull of a skin or a pet gives,
    // by the skin's or pet's rarity; a rarity without an entry gives none.
    std::map<Rarities, std::int32_t> SkinExperienceConvertByRarity;
    std::map<Rarities, ProductPtr> SkinChangeAttributeShopProduct;
    std::map<Rarities, std::int32_t> SkinAwakenAttributeKillCount;
    ProductPtr SkinTryUpgradeShopProduct;
    ProductPtr ScrapConvertShopProduct;
    std::shared_ptr<Currency> ScrapConvertGoldCurrency;
    std::shared_ptr<VelkoCore::DropTable<std::int32_t>> SkinTryUpgradeDropTable;
    std::shared_ptr<VelkoCore::DropTable<std::shared_ptr<AnimationCurve>>> SkinTryUpgradeFailCurve;
    std::shared_ptr<VelkoCore::DropTable<std::shared_ptr<AnimationCurve>>> SkinTryUpgradeSuccessCurve;
    float SkinTryUpgradeCurveDuration = 0.0f;
    std::vector<std::shared_ptr<SkinData>> BackupSkinObjects;
    ProductPtr UnlockLoadout;
    std::int32_t MutatedCoinBaseline = 0;
    std::int32_t ShopPreviewTextureSize = 512;
    std::int32_t VendorLowItemsCount = 0;
    std::int32_t VendorHighItemsCount = 0;
    float VendorRefreshCooldownAdvertisement = 0.0f;
    std::shared_ptr<VelkoCore::DropTable<std::shared_ptr<IDropable>>> VendorRandomDropTable;
    // Per reward kind name: the extra offer's price band in hundreds of gold.
    std::map<std::string, glm::ivec2> VendorRandomDropGoldCost;
    std::shared_ptr<Currency> RefreshVendorMutated;
    std::shared_ptr<Currency> RefreshVendorAdvertisement;
    // The tab group that sells a currency kind (by its name).
    std::map<std::string, std::string> CurrencyTabNames;

    // ---- run-time ----
    // The "Limited" page's designed entries, remembered before limited
    // offers are appended.
    ProductList OriginalLimitedTabEntries;

    // The first page named `tabName` (exact), disabled or not; groups and
    // pages in order.
    std::shared_ptr<ShopTabData> FindShopTabByName(const std::string& tabName) const;
    // Remembers the "Limited" page's designed entries (once per record
    // object) and appends the limited offers valid now; collects the
    // mutated-coin packs of the "Mutated" page; logs unknown reward kinds
    // of ItemMutatedValues.
    void OnAllDataLoaded() override;
    // The limited offers valid now (dated deals, then the weekly rotation)
    // not among `currentEntries`; writes their ids and windows.
    ProductList GetLimitedProducts(const ProductList& currentEntries);
    // The "Mutated" page's products that grant only mutated coins (computed
    // on every read while that page exists), else the stored list.
    ProductList MutatedCoinProductDatas();
    void SetMutatedCoinProductDatas(ProductList packs) { _mutatedCoinProductDatas = std::move(packs); }
    // The Game group's colour of an attribute; white without one.
    static Color GetAttributeColor(UnitAttributeType attribute);
    // The Game group's symbol of an attribute, shown in `image` through the
    // sprite loader; without one the image is left as it is.
    static void SetAttributeSprite(UnitAttributeType attribute, engine::ui::Image& image);

private:
    std::optional<ProductList> _mutatedCoinProductDatas;
    bool _limitedEntriesRemembered = false;
};
BOOST_DESCRIBE_STRUCT(ShopUIData, (GameDataGeneric<ShopUIData>),
                      (TabData, TabSprites, TabCurrencyTypes, LimitedPackRotationWeekOffset, LimitedPackRotations,
                       LimitedPackDeals, AlwaysShowLimitedRotations, VendorDailyShopProducts, ItemMutatedValues,
                       PetRarityPrice, PetsPerDay, PetPreviewPosition, PetPreviewEuler, PetPreviewScale,
                       PetCanPullMaxDupeCount, PetObjects, SkinRarityPrice, SkinsPerDay, SkinPreviewPosition,
                       SkinPreviewEuler, SkinPreviewScale, SkinCanPullMaxDupeCount, SkinObjects, SkinExperience,
                       SkinExperienceConvertByRarity, SkinChangeAttributeShopProduct, SkinAwakenAttributeKillCount,
                       SkinTryUpgradeShopProduct, ScrapConvertShopProduct, ScrapConvertGoldCurrency,
                       SkinTryUpgradeDropTable, SkinTryUpgradeFailCurve, SkinTryUpgradeSuccessCurve,
                       SkinTryUpgradeCurveDuration, BackupSkinObjects, UnlockLoadout, MutatedCoinBaseline,
                       ShopPreviewTextureSize, VendorLowItemsCount, VendorHighItemsCount,
                       VendorRefreshCooldownAdvertisement, VendorRandomDropTable, VendorRandomDropGoldCost,
                       RefreshVendorMutated, RefreshVendorAdvertisement, CurrencyTabNames))

// The store products record: what a purchase of each store product grants.
class InAppPurchaseManagerData : public GameDataGeneric<InAppPurchaseManagerData> {
public:
    // Store product id -> the grantables of one purchase.
    std::map<std::string, std::vector<std::shared_ptr<IDropable>>> InAppRewards;
};
BOOST_DESCRIBE_STRUCT(InAppPurchaseManagerData, (GameDataGeneric<InAppPurchaseManagerData>), (InAppRewards))

// The talents, abilities and runes record.
class TalentTreeData : public GameDataGeneric<TalentTreeData> {
public:
    VALDRENN_SPECIAL_MEMBERS(TalentTreeData);

    // The active abilities by unlock rule, in unlock order.
    std::vector<VelkoCore::VelkoPair<LevelUnlock, std::vector<std::shared_ptr<BaseAbilityTalentAction>>>> ActiveAbilities;
    // The passive abilities by unlock rule, in unlock order.
    std::vector<VelkoCore::VelkoPair<LevelUnlock, std::vector<std::shared_ptr<IPassiveTalentAction>>>> PassiveAbilities;
    // The runes each active ability can take (entries in key order).
    std::map<VelkoActiveAbilityId, UnlockAbilities> RuneActiveAbilities;
    // The runes each passive ability can take (entries in key order).
    std::map<VelkoPassiveAbilityId, UnlockAbilities> RunePassiveAbilities;
    // Retired entries kept in the record; no rule reads them.
    std::map<VelkoActiveAbilityId, UnlockAbilities> ArchivedRuneActiveAbilities;
    std::map<VelkoPassiveAbilityId, UnlockAbilities> ArchivedRunePassiveAbilities;
    std::vector<VelkoCore::VelkoPair<LevelUnlock, std::vector<std::shared_ptr<BaseAbilityTalentAction>>>>
        ArchivedActiveAbilities;
    std::vector<VelkoCore::VelkoPair<LevelUnlock, std::vector<std::shared_ptr<IPassiveTalentAction>>>>
        ArchivedPassiveAbilities;
    // The passives that stats references name.
    std::vector<std::shared_ptr<IPassiveTalentAction>> ReferenceStatsPassives;
    // Reference runes kept in the record; no rule reads them.
    std::map<VelkoActiveAbilityId, UnlockAbilities> ReferenceRuneActiveAbilities;
    std::map<VelkoPassiveAbilityId, UnlockAbilities> ReferenceRunePassiveAbilities;
    // Text of the empty rune slot and of an empty skill slot.
    VelkoLocalizationId EmptyRuneLocalized;
    VelkoLocalizationId EmptySkillLocalized;

    // Writes every listed unlock rule into its talent (abilities, passives,
    // then the runes of active and of passive skills); a talent listed twice
    // keeps the later rule. Missing lists and empty slots are skipped.
    // Works on the manager's current record (GameDataManager::TalentTree).
    void OnAllDataLoaded() override;
    // The display drops of what unlocks between the levels just reached:
    // abilities, passives, active-skill runes, passive-skill runes, each in
    // list order, for the rules whose level lies in (min - 1, max] of
    // `levels` (LevelUnlock) or of `paragonLevels` (ParagonLevelUnlock).
    // A rule with number 0 and every other kind never counts. In
    // abilities/talents/TalentTreeRules.cpp.
    std::vector<std::shared_ptr<IDropable>> GetAbilitiesAndRunes(const std::vector<std::int32_t>& levels,
                                                                 const std::vector<std::int32_t>& paragonLevels) const;
};
BOOST_DESCRIBE_STRUCT(TalentTreeData, (GameDataGeneric<TalentTreeData>),
                      (ActiveAbilities, PassiveAbilities, RuneActiveAbilities, RunePassiveAbilities,
                       ArchivedRuneActiveAbilities, ArchivedRunePassiveAbilities, ArchivedActiveAbilities,
                       ArchivedPassiveAbilities, ReferenceStatsPassives, ReferenceRuneActiveAbilities,
                       ReferenceRunePassiveAbilities, EmptyRuneLocalized, EmptySkillLocalized))

// The utility tree record: named tabs, each holding tiers (rows) of nodes.
// Tabs in the map's order, tiers ascending, nodes in list order. Read-only
// at run time; the tree's registry (screens/hero/UtilityTreeRegistry.h)
// indexes it at every reload.
class UtilityTreeData : public GameDataGeneric<UtilityTreeData> {
public:
    using TierMap = std::map<std::int32_t, std::vector<std::shared_ptr<TalentNode>>>;
    // Tab name -> tiers, as pairs so that the tabs keep their order.
    std::vector<VelkoCore::VelkoPair<std::string, TierMap>> TalentDictionary;
    // Total spent utility points up to which the "utility" badge shows while
    // points are unspent; the tree does not cap spending with it.
    std::int32_t MaxSpendUtilityPoints = 0;
};
BOOST_DESCRIBE_STRUCT(UtilityTreeData, (GameDataGeneric<UtilityTreeData>), (TalentDictionary, MaxSpendUtilityPoints))

// The quests and contracts record: the daily quest and contract pools, the
// login and subscription rewards, the contract slots, the pass seasons and
// the prices of the quest, contract and pass screens.
class QuestManagerData : public GameDataGeneric<QuestManagerData> {
public:
    VALDRENN_SPECIAL_MEMBERS(QuestManagerData);

    using RewardList = std::vector<std::shared_ptr<IDropable>>;
    using WeightedRewards = std::vector<VelkoCore::VelkoPair<RewardList, float>>;

    std::vector<std::shared_ptr<DailyQuest>> DailyQuests;
    // Added to every daily set with QuestIndex -2.
    std::shared_ptr<DailyQuest> CompleteAllMissionQuest;
    std::int32_t GenerateQuestCount = 3;
    // The reward of the daily quest at the same position of the daily set.
    RewardList ClaimRewards;
    // One reward per login day of a month, then the fill reward.
    RewardList DailyLoginRewards;
    std::map<std::int32_t, RewardList> SubscriptionRewards;
    std::shared_ptr<IDropable> DailyLoginFillReward;
    std::int32_t BountySlots = 0;
    std::optional<std::vector<std::int32_t>> BountyPassSlotIndices;
    std::shared_ptr<ShopProductData> ResetDailyShopProduct;
    std::shared_ptr<ShopProductData> SpeedUpBountyShopProduct;
    std::shared_ptr<ShopProductData> SkipPassTier;
    std::shared_ptr<ShopProductData> SlayerPassShopProduct;
    // The contract pool (index = contract id) and the intro contracts (id =
    // BaseIntroBountyIndex + index), offered first and once each.
    std::vector<std::shared_ptr<BountyQuest>> BountyQuests;
    std::vector<std::shared_ptr<BountyQuest>> IntroBountyQuests;
    std::vector<std::shared_ptr<PassSeason>> PassSeasons;
    // Pass points per pass tier (0 counts as 1).
    std::int32_t RequiredPassPointsPerReward = 100;
    // Must exceed the size of BountyQuests.
    std::int32_t BaseIntroBountyIndex = 1000;
    std::map<Rarities, WeightedRewards> BountyQuestsRewards;
    std::map<Rarities, WeightedRewards> BountyQuestsDefaultRewards;
    std::string ResetProductDescription =
        "Reset quest? A new daily quest will be generated in place\nof the {RuntimeQuestDescription} quest.";
    std::map<std::string, std::shared_ptr<StageQuest>> StageQuests;
    std::map<Rarities, float> BountyRarityDropChance;
    std::map<Rarities, Color> BountyEntryBackgroundColor;
    std::map<Rarities, Color> BountyEntryBorderColor;
    Color BountyEntryDefaultBackgroundColor{0, 0, 0, 0};
    Color BountyEntryDefaultBorderColor{0, 0, 0, 0};
    float BountyCooldownInSeconds = 3600.0f;
    VelkoLocalizationId SlayerPassTitleLocalized;
    VelkoLocalizationId SlayerPassDescriptionLocalized;
    // The contract board's tabs, in display order.
    std::optional<std::vector<std::shared_ptr<ContractShopTabData>>> ContractShopTabs;
};
BOOST_DESCRIBE_STRUCT(QuestManagerData, (GameDataGeneric<QuestManagerData>),
                      (DailyQuests, CompleteAllMissionQuest, GenerateQuestCount, ClaimRewards, DailyLoginRewards,
                       SubscriptionRewards, DailyLoginFillReward, BountySlots, BountyPassSlotIndices,
                       ResetDailyShopProduct, SpeedUpBountyShopProduct, SkipPassTier, SlayerPassShopProduct,
                       BountyQuests, IntroBountyQuests, PassSeasons, RequiredPassPointsPerReward,
                       BaseIntroBountyIndex, BountyQuestsRewards, BountyQuestsDefaultRewards, ResetProductDescription,
                       StageQuests, BountyRarityDropChance, BountyEntryBackgroundColor, BountyEntryBorderColor,
                       BountyEntryDefaultBackgroundColor, BountyEntryDefaultBorderColor, BountyCooldownInSeconds,
                       SlayerPassTitleLocalized, SlayerPassDescriptionLocalized, ContractShopTabs))

// The timed game events record: a weekly and a monthly rotation.
class GameEventManagerData : public GameDataGeneric<GameEventManagerData> {
public:
    using RewardList = std::vector<std::shared_ptr<IDropable>>;
    std::vector<std::shared_ptr<GameEventData>> WeeklyGameEvents;
    std::vector<std::shared_ptr<GameEventData>> MonthlyGameEvents;
    // Retired events kept in the design data; nothing reads them.
    std::vector<std::shared_ptr<GameEventData>> GameEventsArchive;
    // The weekly reset falls on weekday (WeeklyEventDayOffset + 2) mod 7.
    std::int32_t WeeklyEventDayOffset = 0;
    std::int32_t WeeklyEventOffset = 0;
    std::int32_t MonthlyEventOffset = 0;
    RewardList DailyLimitRewardsDefault;
    RewardList DailyLimitRewardsRotation;
    std::optional<std::string> NoEventTitle;
    std::optional<std::string> NoEvenDescription;
};
BOOST_DESCRIBE_STRUCT(GameEventManagerData, (GameDataGeneric<GameEventManagerData>),
                      (WeeklyGameEvents, MonthlyGameEvents, GameEventsArchive, WeeklyEventDayOffset,
                       WeeklyEventOffset, MonthlyEventOffset, DailyLimitRewardsDefault, DailyLimitRewardsRotation,
                       NoEventTitle, NoEvenDescription))

class HeroXpDrop;

// The arena record: the rewards by rating and by weekly rank, the points and
// hero tokens a won fight grants by the new rating, the price of a new
// opponent list and the stage every fight is played on.
class ArenaUIData : public GameDataGeneric<ArenaUIData> {
public:
    using RewardList = std::vector<std::shared_ptr<IDropable>>;

    // Rating threshold to the rewards granted once it is reached.
    std::optional<std::map<std::int32_t, RewardList>> ArenaRewardDictionary = std::map<std::int32_t, RewardList>{};
    // First rank of a weekly bracket to its rewards (the bracket ends before
    // the next key).
    std::optional<std::map<std::int32_t, RewardList>> WeeklyArenaRewardDictionary =
        std::map<std::int32_t, RewardList>{};
    // Rating threshold to the arena points of a won fight.
    std::optional<std::map<std::int32_t, std::shared_ptr<ArenaPoint>>> ArenaPointByRating =
        std::map<std::int32_t, std::shared_ptr<ArenaPoint>>{};
    // Rating threshold to the hero tokens (a HeroXpDrop) of a won fight.
    std::optional<std::map<std::int32_t, std::shared_ptr<IDropable>>> HeroXpByRating =
        std::map<std::int32_t, std::shared_ptr<IDropable>>{};
    std::shared_ptr<Currency> ArenaRefreshCost;
    std::shared_ptr<Stage> ArenaStage;

    // The arena points of the highest threshold at or below `rating`, as a
    // new clone; none without a map, below every key or for an empty entry.
    // In social/ArenaUIRules.cpp.
    std::shared_ptr<Currency> GetArenaPoints(std::int32_t rating) const;
    // The hero tokens of that threshold as a new HeroXpDrop (skin, amount
    // and type copied); none as above or when the entry is no HeroXpDrop.
    std::shared_ptr<HeroXpDrop> GetHeroPoint(std::int32_t rating) const;
};
BOOST_DESCRIBE_STRUCT(ArenaUIData, (GameDataGeneric<ArenaUIData>), (ArenaRewardDictionary,
    WeeklyArenaRewardDictionary, ArenaPointByRating, HeroXpByRating, ArenaRefreshCost, ArenaStage))

// The world-map events record: the event templates, the event nodes'
// colours, the selection pulse of world-map nodes and the difficulty rules
// of event stages.
class WorldMapEventManagerData : public GameDataGeneric<WorldMapEventManagerData> {
public:
    std::vector<std::shared_ptr<WorldMapEventData>> WorldMapEvents;
    // An event node that is current, already passed, still ahead.
    Color NodeColor;
    Color NodeColorCompleted;
    Color NodeColorQuestionMark;
    // Pulse scale of a selected world-map node by node type.
    float SelectedNodeScaleNormal = 1.2f;
    float SelectedNodeScaleStory = 1.2f;
    float SelectedNodeScaleEvent = 1.2f;
    float SelectedNodeScaleBoss = 1.2f;
    std::map<Difficulties, float> DifficultyGoldMultiplier;
    std::map<Difficulties, std::int32_t> DifficultyEventPoint;
    std::map<Difficulties, std::int32_t> DifficultyMinimumRequiredChapter;
    // The entry cost of every event stage.
    std::shared_ptr<Currency> EntryCost;
    // Event tickets (an EventTicket currency) and the chance to find them
    // after a story victory.
    VelkoCore::VelkoPair<std::shared_ptr<Currency>, float> EventTicketStoryRewardDropChance;
    // Seconds of each half of the selection pulse.
    float NodeScaleDuration = 2.0f;

    // The runtime event of a server record: its template (by EventId) with
    // the record's id, region, start and node progress; none without a
    // template. In progression/stages/WorldMapEvent.cpp.
    std::shared_ptr<WorldMapEventData> GetEventFromData(const WSWorldMapEvent& record) const;
};
BOOST_DESCRIBE_STRUCT(WorldMapEventManagerData, (GameDataGeneric<WorldMapEventManagerData>),
                      (WorldMapEvents, NodeColor, NodeColorCompleted, NodeColorQuestionMark, SelectedNodeScaleNormal,
                       SelectedNodeScaleStory, SelectedNodeScaleEvent, SelectedNodeScaleBoss, DifficultyGoldMultiplier,
                       DifficultyEventPoint, DifficultyMinimumRequiredChapter, EntryCost,
                       EventTicketStoryRewardDropChance, NodeScaleDuration))

// The tutorials record (reached as GameDataManager::TutorialManager()).
class TutorialManagerData : public GameDataGeneric<TutorialManagerData> {
public:
    VALDRENN_SPECIAL_MEMBERS(TutorialManagerData);

    // Tutorials of the hub screens, in priority order (any tutorial class).
    std::vector<std::shared_ptr<Tutorial>> HubTutorials;
    // Tutorials that run inside a battle.
    std::vector<std::shared_ptr<Tutorial>> GameTutorials;
    // Share of the arrow's smaller side added to the arrow's travel.
    float ArrowFactor = 0.4f;
    // Rewards granted when the summon introduction's state is repaired.
    std::vector<std::shared_ptr<IDropable>> SummonTutorialItems;
    // The conversations of the dialogue screen, found by id.
    std::vector<std::shared_ptr<Dialog>> Dialogs;
};
BOOST_DESCRIBE_STRUCT(TutorialManagerData, (GameDataGeneric<TutorialManagerData>),
                      (HubTutorials, GameTutorials, ArrowFactor, SummonTutorialItems, Dialogs))

// The stages, regions and waves record. Members keep their declared order:
// the design-data serializer writes them in this order.
class LevelManagerData : public GameDataGeneric<LevelManagerData> {
public:
    VALDRENN_SPECIAL_MEMBERS(LevelManagerData);

    // Map id -> the map's template (asset group "Maps").
    std::map<std::int32_t, AssetReference> MapAssetReferences;
    // The world visual spawned into maps that ask for the city.
    AssetReference CityVisualAssetReference;
    // Lowest level of an item-level range as a share of the progress.
    float ItemLevelMinRangeProgressionFactor = 0.2f;
    // Distance above the progress of an item-level range, as a share of it.
    float ItemLevelMaxRangeProgressionFactor = 0.0f;
    // Bounds (x, y) of the upper distance.
    glm::ivec2 ItemLevelMaxRangeProgressionCap{0, 0};
    // Bounds (x, y) of the lower distance.
    glm::ivec2 ItemLevelMinRangeProgressionCap{0, 0};
    // The older enemy scaling curves by level.
    std::optional<AnimationCurve> HealthScale;
    std::optional<AnimationCurve> DamageScale;
    std::optional<AnimationCurve> ArmorScale;
    // Level scaling of units that are not heroes, by stage level: health and
    // damage factors (times the level) and armour points.
    AnimationCurve HealthScaleNew;
    AnimationCurve DamageScaleNew;
    AnimationCurve ArmorScaleNew;
    // Damage factor by the attacker's average gear level minus the target's;
    // none (or no keys): factor 1.
    std::optional<AnimationCurve> DealDamageLevelDiffCurve;
    // Boss spawn sets by stage level.
    std::vector<SpawnInfoSet> BossSpawnInfoSets;
    // Unit kind -> the level above which it may appear in generated spawns.
    // Kept in table order: the candidates of a seeded draw follow it.
    engine::InsertionOrderedMap<VelkoUnitId, std::int32_t> UnitLevelAvailability;
    // Unit kind -> units added per draw of generated spawns (1 or more).
    std::map<VelkoUnitId, std::int32_t> UnitGroupAmount;
    // Unit kind -> (from level, maximum count) caps of generated spawns.
    std::map<VelkoUnitId, std::vector<VelkoCore::VelkoPair<std::int32_t, std::int32_t>>> UnitMaxAmount;
    // Unit-score budget per level range of generated spawn lists.
    std::map<std::int32_t, float> SpawnInfoLevelRangeUnitScore;
    // The coin burst shown for a dropped currency, by kind name, and the
    // range (x, y) of its emitted particle count.
    std::map<std::string, AssetReference> CurrencyDropParticle;
    std::map<std::string, glm::ivec2> CurrencyDropEmissionMinMaxRange;
    // Kill experience factor by the dead unit's level minus the hero's
    // average gear level; none (or no keys): factor 1.
    std::optional<AnimationCurve> ExperienceKillPenaltyCurve;
    // The collect objectives; collect references match CollectId.
    std::vector<std::shared_ptr<Valdrenn::CollectTargetData>> CollectTargetData;
    // The hordes; horde references match HordeId.
    std::vector<std::shared_ptr<Valdrenn::HordeData>> HordeData;
    // The story chapters, by chapter number from 0.
    std::vector<Chapter> Chapters;
    // The stage template of each quest type (world-map Normal nodes).
    std::vector<VelkoCore::VelkoPair<QuestTypes, std::shared_ptr<Stage>>> QuestTypeStage;
    // The boss stages of world-map Boss nodes, by level.
    std::vector<VelkoCore::VelkoPair<std::int32_t, std::shared_ptr<Stage>>> BossStages;
    // Gold per item level shown by the idle-bonus info.
    std::int32_t StageCompleteGoldPerItemLevel = 100;
    // What a killed enemy may drop, rolled once per kill; none: nothing.
    std::shared_ptr<VelkoCore::DropTable<std::shared_ptr<IDropable>>> EnemyDropTableNew;
    // The amount range of a dropped currency by the dead unit's level, keyed
    // by the currency's kind name ("Gold"); a kind is fitted only when both
    // maps have its curve.
    std::map<std::string, AnimationCurve> EnemyCurrencyCurveMin;
    std::map<std::string, AnimationCurve> EnemyCurrencyCurveMax;
    // Rewards of a completed default world-map node.
    std::vector<std::shared_ptr<IDropable>> QuestNodeCompleteRewards;
    // Difficulty names shown by stage lists.
    std::optional<std::vector<std::string>> StageDifficulties;
    // Recommended combat power by stage level.
    std::optional<AnimationCurve> RecommendedGearPowerLevel;
    // Power ratio threshold -> colour of the power comparison.
    std::optional<std::map<float, Color>> RecommendedGearPowerColors;
    // The regions by region number.
    std::map<std::int32_t, std::shared_ptr<Valdrenn::RegionData>> RegionData;
    // Seconds of the world map's focus animation, and its easing.
    float RegionFocusDuration = 0;
    std::optional<AnimationCurve> RegionFocusAnimationCurve;
    // Stage levels per difficulty step of a world-map node.
    std::int32_t LevelsPerDifficulty = 0;
    // The top level of the stage-select tree.
    std::optional<std::vector<std::shared_ptr<StageSelectData>>> StageSelectDatas;
    // Most enemy aggro sounds at once.
    std::int32_t MaximumAggroSounds = 0;
    // The hero's level-up visual and its sounds; none: no visual.
    std::optional<VelkoStandardAssetData> LevelUpAssetData;
    // Radius around the player's hero in which a level-up kills plain enemies.
    float LevelUpKillRange = 0;
    // The supply chest shown after a won battle, one for every battle; none:
    // no chest.
    std::shared_ptr<GameOverAirdrop> WaveRewardAirdropVisualData;

    // Gives every region its key as RegionId (entries without a region are
    // skipped). Runs after each design-data patch.
    void OnAllDataLoaded() override;
};
BOOST_DESCRIBE_STRUCT(LevelManagerData, (GameDataGeneric<LevelManagerData>),
                      (MapAssetReferences, CityVisualAssetReference, ItemLevelMinRangeProgressionFactor,
                       ItemLevelMaxRangeProgressionFactor, ItemLevelMaxRangeProgressionCap,
                       ItemLevelMinRangeProgressionCap, HealthScale, DamageScale, ArmorScale, HealthScaleNew,
                       DamageScaleNew, ArmorScaleNew, DealDamageLevelDiffCurve, BossSpawnInfoSets,
                       UnitLevelAvailability, UnitGroupAmount, UnitMaxAmount, SpawnInfoLevelRangeUnitScore, CurrencyDropParticle, CurrencyDropEmissionMinMaxRange,
                       ExperienceKillPenaltyCurve, CollectTargetData, HordeData, Chapters, QuestTypeStage, BossStages,
                       StageCompleteGoldPerItemLevel,
                       EnemyDropTableNew, EnemyCurrencyCurveMin, EnemyCurrencyCurveMax, QuestNodeCompleteRewards,
                       StageDifficulties, RecommendedGearPowerLevel, RecommendedGearPowerColors, RegionData, RegionFocusDuration,
                       RegionFocusAnimationCurve, LevelsPerDifficulty, StageSelectDatas, MaximumAggroSounds, LevelUpAssetData, LevelUpKillRange,
                       WaveRewardAirdropVisualData))

// What a generation may override.
struct DimensionGenerationSettings {
    // Replaces DimensionRaritiesDropWeight as the base weights.
    std::map<Rarities, float> OverrideDimensionRaritiesDropWeight;
    // Replaces GetDimensionLevel() as the base level.
    std::optional<std::int32_t> OverrideStageLevel;
    // Skips the rarity roll.
    std::optional<Rarities> OverrideRarity;
    // Skips the random level offset.
    bool DisableRandomLevelRange = false;
};

// The dimensions and trials record.
// The dungeon and trial settings live in a base of their own (the record's
// member list is at the description's limit).
class DimensionManagerData : public GameDataGeneric<DimensionManagerData>, public DungeonAndTrialSettings {
public:
    VALDRENN_SPECIAL_MEMBERS(DimensionManagerData);

    using ArtifactPointerList = std::vector<std::shared_ptr<Artifact>>;

    std::vector<std::shared_ptr<DimensionBoss>> DimensionBosses;
    std::vector<std::shared_ptr<DimensionStage>> DimensionStages;
    // The modifier groups the generator walks.
    std::vector<std::shared_ptr<MapParameterGroup>> MapParameterGroups;
    // The reward sets of each difficulty.
    std::map<Rarities, std::vector<std::shared_ptr<DimensionRewardSet>>> DimensionDifficultyRewardSets;
    // Artifacts a dungeon drops for any item type, by dungeon stage.
    std::map<VelkoDimensionStageId, ArtifactList> StageArtifacts;
    // Artifacts a dungeon drops for one item type, by dungeon stage and type.
    std::map<VelkoDimensionStageId, std::map<ItemTypes, ArtifactList>> StageArtifactsItemType;
    // The hub hunters.
    std::vector<std::shared_ptr<HunterData>> HunterDatas;
    // The icon of each hunter upgrade ("Icons" group).
    std::map<HunterUpgradeType, AssetReference> HunterUpgradeIcons;
    // Unstable energy: the cap (a start, one more per so many account
    // levels, more per upgrade), the seconds per regenerated unit (fewer
    // per upgrade) and the summon cost (less per discount upgrade).
    std::int32_t StartingUnstableEnergy = 0;
    std::int32_t UnstableEnergyPerAccountLevel = 0;
    std::int32_t UnstableEnergyMaxPerUpgrade = 0;
    float UnstableEnergyInSeconds = 0.0f;
    float UnstableEnergyRegenerationPerUpgrade = 0.0f;
    std::int32_t UnstableEnergySummonCost = 0;
    std::int32_t UnstableEnergyDiscountPerUpgrade = 0;
    // Hunter shard capacity and crafting levels per upgrade.
    std::int32_t StartShardCapacity = 0;
    std::int32_t ShardCapacityPerUpgrade = 0;
    std::int32_t CraftLevelPerUpgrade = 0;
    // One unstable-energy refill: the player's maximum when set, else the
    // fixed amount.
    bool RefreshUnstableEnergyByUserMaxTotalEnergy = false;
    std::int32_t RefreshUnstableEnergyAmount = 70;
    // Unstable energy (an UnstableEnergy currency) and the chance to find it
    // after a story victory.
    VelkoCore::VelkoPair<std::shared_ptr<Currency>, float> UnstableEnergyStoryRewardDropChance;
    // Game-over items of these modes, in a dimension stage, may carry an
    // artifact: rolled with this chance (0..1).
    std::vector<GameMode> ArtifactOnItemGameModes;
    float ArtifactDungeonRollChance = 0.0f;
    // Colour of artifact names led by their boss's name.
    Color ArtifactNameColor = Color::white();
    // Modifier descriptions: the colour of each unit group's name, the
    // template of each modifier kind (by its registered name), the text of a
    // kind without one, and the words of a stat boost's sign.
    std::map<UnitType, Color> UnitTypeColor;
    std::map<std::string, VelkoLocalizationId> ParameterDescriptionsLocalized;
    std::string UnknownParameterDescription;
    VelkoLocalizationId IncreasedLocalization;
    VelkoLocalizationId DecreasedLocalization;
    // Levels: the base range of each rarity's random level offset (x, y),
    // what one min- and max-radiation upgrade level adds to it, and the
    // factor on the slot currency's level bonus for reward levels.
    std::map<Rarities, glm::ivec2> DimensionRaritiesLevel;
    std::int32_t UnstableEnergyMinRadiationPerUpgrade = 0;
    std::int32_t UnstableEnergyMaxRadiationPerUpgrade = 0;
    float DimensionLevelItemMultiplier = 0.0f;
    float ItemLevelMinRangeProgressionFactor = 0.9f;
    bool ItemLevelDropsWithUtility = false;
    // Current energy threshold of the shop's refill product.
    std::int32_t MaxUnstableEnergy = 500;
    // The dimension slot, by currency kind (class name): the level bonus per
    // unit put in and the modifiers of the slot set.
    std::map<std::string, float> DimensionSlotLevelIncrease;
    std::map<std::string, std::vector<std::shared_ptr<DimensionParameter>>> DimensionSlotDimensionParameters;
    // The slot popup's description of each slot currency kind (may hold
    // "{DimensionLevel}" and "{IncreaseValue}").
    std::map<std::string, VelkoLocalizationId> DimensionSlotCurrencyLocalizedDescription;
    // Modifiers every dimension of a rarity carries into its rewards.
    std::map<Rarities, std::vector<std::shared_ptr<DimensionParameter>>> DimensionDifficultyDefaultParameters;
    // Anti-matter totals of the hunter shop levels, and the upgrade names
    // (may hold "{CurrentUpgrade}").
    std::vector<std::int32_t> HunterShopThresholds;
    std::map<HunterUpgradeType, std::string> HunterUpgradeNames;

    // Generation: per rarity the base weight and the weight per magic-find
    // upgrade level, the modifier-group picks, the roll range and the tries
    // of a new dimension; the drop table of its unit attribute.
    std::map<Rarities, float> DimensionRaritiesDropWeight;
    std::map<Rarities, float> DimensionRaritiesMagicFind;
    std::map<Rarities, std::int32_t> DimensionRaritiesParamAmount;
    std::map<Rarities, glm::vec2> DimensionRollFactorByRarity;
    std::map<Rarities, std::int32_t> DimensionDurabilityByRarity;
    std::shared_ptr<VelkoCore::DropTable<UnitAttributeType>> DimensionAttributeDropTable;

    using DimensionGenerationSettings = Valdrenn::DimensionGenerationSettings;

    // Rolls a new dimension; every draw comes from `randomizer` (the shared
    // strong source when none) in a fixed order, so one seed replays one
    // record. Reads the player's upgrades and stage level; stores nothing.
    DimensionData GenerateNewDimension(SummonTypes summonType, const DimensionGenerationSettings& settings,
                                       VelkoCore::IRandomizer* randomizer = nullptr) const;
    DimensionData GenerateNewDimension(SummonTypes summonType) const
    {
        return GenerateNewDimension(summonType, DimensionGenerationSettings(), nullptr);
    }
    // The rarity table of a summon type, with `upgradeOffset` more
    // magic-find levels than the player has.
    VelkoCore::DropTable<Rarities> GetDimensionDropTable(SummonTypes summonType, std::int32_t upgradeOffset) const;
    // The base level of a new dimension: the player's current stage level,
    // or, when ScaleDimensionLevelWithDungeon is set and it is higher, the
    // best cleared dungeon floor's level times DimensionLevelDungeonFactor.
    std::int32_t GetDimensionLevel() const;
    // The reward sets of a rarity as a weighted table (built on load).
    const VelkoCore::DropTable<std::shared_ptr<DimensionRewardSet>>* RewardSetDropTable(Rarities rarity) const;

    // (minimum, exclusive maximum) of a new dimension's random level offset
    // with the player's radiation upgrades plus the offsets; (0, 0) for a
    // rarity without an entry. Saturates at the int range.
    glm::ivec2 GetLevelRange(Rarities rarity, std::int32_t minUpgradeOffset, std::int32_t maxUpgradeOffset) const;

    // The list GetAllArtifacts built (empty until then).
    const ArtifactPointerList& AllArtifacts() const { return allArtifacts; }

    // Every artifact of the two stage tables, built when the kept list is
    // empty and kept: first those of StageArtifactsItemType, each stamped
    // with its stage and a list of just its item type, then those of
    // StageArtifacts, stamped with their stage and any item type; none
    // entries left out. The artifacts are the design records themselves
    // (stamping writes into them); one listed in both tables keeps the
    // second stamp and is listed twice.
    const ArtifactPointerList& GetAllArtifacts() const {
        if (!allArtifacts.empty()) return allArtifacts;
        ArtifactPointerList all;
        for (const auto& [stage, byType] : StageArtifactsItemType)
            for (const auto& [itemType, list] : byType)
                for (const auto& artifact : list.Artifacts) {
                    if (!artifact) continue;
                    artifact->ArtifactDropLocation = stage;
                    artifact->AvailableItemItems = std::vector<ItemTypes>{itemType};
                    all.push_back(artifact);
                }
        for (const auto& [stage, list] : StageArtifacts)
            for (const auto& artifact : list.Artifacts) {
                if (!artifact) continue;
                artifact->AvailableItemItems.reset();
                artifact->ArtifactDropLocation = stage;
                all.push_back(artifact);
            }
        allArtifacts = std::move(all);
        return allArtifacts;
    }

    // Rebuilds the reward-set tables and the artifact list once the record
    // is loaded.
    void OnAllDataLoaded() override;

private:
    mutable ArtifactPointerList allArtifacts;
    std::map<Rarities, VelkoCore::DropTable<std::shared_ptr<DimensionRewardSet>>> rewardSetDropTables;
};
BOOST_DESCRIBE_STRUCT(DimensionManagerData, (GameDataGeneric<DimensionManagerData>, DungeonAndTrialSettings),
                      (DimensionBosses, DimensionStages, MapParameterGroups, DimensionDifficultyRewardSets,
                       StageArtifacts, StageArtifactsItemType, HunterDatas, HunterUpgradeIcons,
                       StartingUnstableEnergy, UnstableEnergyPerAccountLevel, UnstableEnergyMaxPerUpgrade,
                       UnstableEnergyInSeconds, UnstableEnergyRegenerationPerUpgrade, UnstableEnergySummonCost,
                       UnstableEnergyDiscountPerUpgrade, StartShardCapacity, ShardCapacityPerUpgrade,
                       CraftLevelPerUpgrade, RefreshUnstableEnergyByUserMaxTotalEnergy, RefreshUnstableEnergyAmount,
                       UnstableEnergyStoryRewardDropChance,
                       ArtifactOnItemGameModes, ArtifactDungeonRollChance, ArtifactNameColor, UnitTypeColor,
                       ParameterDescriptionsLocalized, UnknownParameterDescription, IncreasedLocalization,
                       DecreasedLocalization, DimensionRaritiesLevel, UnstableEnergyMinRadiationPerUpgrade,
                       UnstableEnergyMaxRadiationPerUpgrade, DimensionLevelItemMultiplier,
                       ItemLevelMinRangeProgressionFactor, ItemLevelDropsWithUtility, MaxUnstableEnergy,
                       DimensionSlotLevelIncrease, DimensionSlotDimensionParameters,
                       DimensionSlotCurrencyLocalizedDescription, DimensionDifficultyDefaultParameters,
                       HunterShopThresholds,
                       HunterUpgradeNames, DimensionRaritiesDropWeight, DimensionRaritiesMagicFind,
                       DimensionRaritiesParamAmount, DimensionRollFactorByRarity, DimensionDurabilityByRarity,
                       DimensionAttributeDropTable))

// The screens record: values the menu manager's screens and widgets read.
// The leaderboard tabs and the squad tabs join with the social screens.
class UIManagerData : public GameDataGeneric<UIManagerData> {
public:
    // Chat rows prefix the time of the message.
    bool ShowChatTimestamp = false;
    // The feature unlock rules by id.
    std::map<std::string, LevelUnlock> LevelUnlockDict;
    bool EnableLeaderboardsInHub = false;
    // The tabs of the leaderboard screen and of the hub's top-three board.
    std::vector<LeaderboardTabData> LeaderboardKeyDatas;
    // Seconds a fetched leaderboard answer is reused.
    std::int32_t LeaderboardCacheTime = 0;
    // Longer names are cut to this length and followed by "..." in the hub.
    std::int32_t LeaderboardCharacterNameLimit = 0;
    // Seconds each top-three board shows before the next.
    float LeaderboardTop3RotationTime = 0.0f;
    std::map<std::int32_t, AssetReference> SquadEmblemsSprites;
    std::map<std::int32_t, Color> SquadEmblemsColors;
    // The tabs of the squad screen.
    std::vector<SquadInfoData> SquadTabs;
    // Multi-select selling needs the pass to have been unlocked once.
    bool LockSellSelectionBehindSlayerPass = false;
    // Animation timings of a reward entry by rarity.
    std::map<Rarities, std::vector<float>> RewardPanelAnimationTimings;
    std::vector<std::string> FacebookPermissions;

    // Only the base's work: no run-time caches.
    void OnAllDataLoaded() override { GameDataGeneric<UIManagerData>::OnAllDataLoaded(); }
};
BOOST_DESCRIBE_STRUCT(UIManagerData, (GameDataGeneric<UIManagerData>),
                      (ShowChatTimestamp, LevelUnlockDict, EnableLeaderboardsInHub, LeaderboardKeyDatas,
                       LeaderboardCacheTime, LeaderboardCharacterNameLimit, LeaderboardTop3RotationTime,
                       SquadEmblemsSprites, SquadEmblemsColors, SquadTabs, LockSellSelectionBehindSlayerPass,
                       RewardPanelAnimationTimings, FacebookPermissions))

}  // namespace Valdrenn

// Type tables built once: the level, dimension and tutorial kinds in
// LevelManagerData.cpp, DimensionManagerData.cpp and TutorialManagerData.cpp,
// the talent trees in TalentTreeRecords.cpp, the menu manager's in
// UIManagerRecords.cpp, the others in GameDataRecords.cpp and
// GameDataShopRecords.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::CraftManagerData, Valdrenn::ShopUIData, Valdrenn::InAppPurchaseManagerData, Valdrenn::TalentTreeData, Valdrenn::UtilityTreeData, Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData, Valdrenn::TutorialManagerData, Valdrenn::LevelManagerData, Valdrenn::DimensionManagerData, Valdrenn::UIManagerData)
VALDRENN_EXTERN_GAME_DATA_KINDS(Valdrenn::CraftManagerData, Valdrenn::ShopUIData, Valdrenn::InAppPurchaseManagerData, Valdrenn::TalentTreeData, Valdrenn::UtilityTreeData, Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData, Valdrenn::TutorialManagerData, Valdrenn::LevelManagerData, Valdrenn::DimensionManagerData, Valdrenn::UIManagerData)
