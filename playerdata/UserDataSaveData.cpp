/*
 * Fixes the names under which the user record's members stand in the table's JSON text.
 * DescribeMarks walks a constant list of member and key pairs and sets each key on the mark of the
 * member it names; the macro at the end builds the type tables for the record, its three parts and
 * the nested session record. The keys are part of the stored data: if one changes, a value saved
 * under the old key no longer reaches its member.
 */
#include "playerdata/UserDataSaveData.h"

#include <utility>

namespace Valdrenn {

// The marks belong to the joined record, so one call covers members inherited from all three
// parts. The session record has its own marks in the header: victories lie under "anas" and then
// "v", where only "anas" comes from here.
void DescribeMarks(engine::serializer::Marks<UserDataSaveData>& m)
{
    // Left is the member name as the header spells it, right its JSON key. Both are plain strings,
    // so the compiler does not notice a renamed member, and a key may stand only once in the
    // record. With Gold 5 and Scrap 7 the text holds "Gold":5, as Gold has no row, and "scr":7.
    // Some keys are one letter apart: "st_hi_dd" is a float, "st_hi_ddi" the integer member ending
    // in New.
    static constexpr std::pair<const char*, const char*> kKeys[] = {
        {"EventPoint", "evp"}, {"MasterworkKey", "mk"}, {"MasterworkPickerKey", "mpk"}, {"Scrap", "scr"},
        {"PowerCore", "pwc"}, {"ReforgeToken", "rt"}, {"ReperkToken", "rpt"}, {"UnknownBlueprint", "ub"},
        {"AncientBlueprint", "ab"}, {"MasterworkBlueprint", "mb"}, {"MasterworkPickerBlueprint", "mpb"},
        {"EventTicket", "et"}, {"UnstableEnergy", "unse"}, {"UnknownGenerator", "ug"}, {"AncientGenerator", "ag"},
        {"MasterworkGenerator", "mg"}, {"RealityStone", "rs"}, {"Antimatter", "am"}, {"ContractToken", "ct"},
        {"BlobberFinger", "bf"}, {"BlobberToenail", "bt"}, {"BruteTooth", "bru_too"}, {"BruteToenail", "bru_tn"},
        {"BlobberShard", "blob_s"}, {"BruteShard", "brut_s"}, {"Artifacts", "art"}, {"HighestItemLevel", "hil"},
        {"VendorRefreshTime", "vrt"}, {"VendorRefreshCooldown", "vrct"}, {"VendorRandom", "vran"},
        {"VendorLevelRange", "vlr"}, {"Adlimits", "adlim"}, {"SelectedOldSkills", "sel_sk"},
        {"SelectedActiveSkills", "sel_ac"}, {"SelectedPassiveSkills", "sel_pas"}, {"UnlockedActiveSkills", "un_act"},
        {"UnlockedPassiveSkills", "un_pa"}, {"UnlockedRunes", "un_ru"}, {"SelectedActiveRunes", "sel_aru"},
        {"SelectedPassiveRunes", "sel_pru"}, {"SelectedSkin", "csk"}, {"SelectedPet", "pet"}, {"Level", "lvl"},
        {"ParagonLevel", "plvl"}, {"Xp", "xp"}, {"HeroXp", "h_xp"}, {"PetXp", "p_xp"}, {"RestedExperience", "rxp"},
        {"ParagonAttributes", "par_att"}, {"ParagonLevelConverted", "plvlc1"}, {"BlueprintConverted", "bp_c"},
        {"CompletedQuests", "cq"}, {"LimitedShopPurchases", "sp"}, {"ShopPurchasesCooldowns", "spc"},
        {"PurchasedSkins", "pur_sk"}, {"UserSkinDatas", "sk_data"}, {"PurchasedPets", "pur_pet"},
        {"UserPetDatas", "pet_data"}, {"CompletedTutorials", "tutorials"}, {"ArenaClaimedEntries", "ace"},
        {"StarterSkinPicked", "ssp"}, {"RequireAutoSetTalent", "rast"}, {"EventTimeLastClaimTicks", "etclaim"},
        {"ArenaTimeLastClaimTicks", "atclaim"}, {"AfkRewardsLastClaimTicks", "afkclaim"},
        {"BonusRewardLastClaimTicks", "brclaim"}, {"PlayerExperienceBoosts", "peb"}, {"AnalyticsSession", "anas"},
        {"RegionUnlockIds", "ruids"}, {"GameNotifications", "gnids"}, {"BountyDatas", "bdata"},
        {"SlayerPassRandomData", "sprd"}, {"SlayerPassSeason", "sps"}, {"SlayerPassUnlocked", "spu"},
        {"SlayerPassUnlockedAnyTime", "spu_a"}, {"SlayerPassProgression", "spp"},
        {"SlayerPassCollectedFreeRewards", "spcfr"}, {"SlayerPassCollectedGoldRewards", "spcgr"},
        {"TimePlayed", "time"}, {"CompletedIntroBountyIds", "bids"}, {"StatsTotalBountyResigned", "st_br"},
        {"StatsTotalIIntroBountyCompleted", "st_ibc"}, {"StatsTotalBountyCompleted", "st_bc"},
        {"StatsTotalZombieKilled", "st_zk"}, {"StatsTotalDamageDealt", "st_dd"}, {"StatsTotalDamageTaken", "st_dt"},
        {"StatsTotalCombatTime", "st_ct"}, {"StatsTotalShotsFired", "st_sf"}, {"StatsHighestDamageDealt", "st_hi_dd"},
        {"StatsHighestDamageTaken", "st_hi_dt"}, {"StatsHighestDamageDealtNew", "st_hi_ddi"},
        {"StatsHighestDamageTakenNew", "st_hi_dti"}, {"StageCleared", "sc"}, {"SubscriptionCards", "sub_cards"},
        {"MTTests", "mt"}, {"DailyFreeSummonTick", "dfst"}, {"AdDailySummonTick", "adfst"},
        {"AdWeeklySummonTick", "awfst"}, {"AdDailySummonWatchAmount", "adfswa"},
        {"AdDailySummonLastWatchTime", "adslwt"}, {"AdWeeklySummonWatchAmount", "awswa"},
        {"AdWeeklySummonLastWatchTime", "awslwt"}, {"ShopProductIndexStorage", "spis"},
        {"BonusRewardsReceiptCountBeforeSlayerPass", "brrc"}, {"SummonBannerIndex", "sbil"},
        {"SummonBannerOffsetIndex", "sboil"}, {"SummonBannerCurrentValue", "sbcvl"},
    };
    // Row order does not matter: members are looked up by name, and the text follows their
    // declaration order.
    for (const auto& [member, key] : kKeys) {
        m[member].JsonProperty(key);
    }
}

}  // namespace Valdrenn

// Keep this list the same as VALDRENN_EXTERN_RECORDS in the header, which declares these tables as
// built here.
VALDRENN_RECORD_TABLES(Valdrenn::VelkoAnalyticsSession, Valdrenn::UserDataCurrencies, Valdrenn::UserDataProgress, Valdrenn::UserDataPassAndStatistics, Valdrenn::UserDataSaveData)
