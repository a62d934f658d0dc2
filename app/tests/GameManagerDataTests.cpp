#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "items/AbilityDrops.h"
#include "items/Currency.h"
#include "items/UtilityPointDrop.h"
#include "platform/serializer/Json.h"

#include <algorithm>
#include <type_traits>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn {
namespace {

using engine::serializer::Json;

// The configuration of the built-in design data, as JSON, read at the given pointer.
const Json& BuiltInConfiguration() {
    static const Json json = engine::serializer::ToJson(*LoadBuiltInGameData<GameManagerData>());
    return json;
}

// Apart from the campaign's rows (its unit kinds, the weapons, their attack,
// the starter kit and the starting bag, the power-up prices, the experience
// curve, the second level's rewards and the level-up rewards button, the
// daily advert limit, the advert mediation, the daily login's level, which
// the start of play's level reaches, the hero's rows below, the compass
// summons' prices, the highest item level, the item perks, sub-stat draws
// and roll ranges) and the squad size the dev
// server holds, the built-in configuration is the record's defaults.
std::shared_ptr<GameManagerData> BuiltInWithoutStageRows() {
    std::shared_ptr<GameManagerData> data = LoadBuiltInGameData<GameManagerData>();
    const GameManagerData defaults;
    data->Unit->UnitDataList.clear();
    data->Item->Items.erase(ItemTypes::Body);
    data->Item->DefaultItemAbility.clear();
    data->Game->DefaultEquippedItems.clear();
    data->Game->DefaultInventory.clear();
    data->Item->PowerUpPriceByRarity.clear();
    data->Item->PowerUpCostItemLevelCurve = defaults.Item->PowerUpCostItemLevelCurve;
    data->Game->MaxSquadMembers = defaults.Game->MaxSquadMembers;
    data->Game->XPCurveLevel = defaults.Game->XPCurveLevel;
    data->Game->LevelUpRewards[2] = defaults.Game->LevelUpRewards.at(2);
    data->Game->EnableLevelUpRewardsButton = defaults.Game->EnableLevelUpRewardsButton;
    data->Game->AdMobAdvertisementLimit = defaults.Game->AdMobAdvertisementLimit;
    data->Game->AdMobMediationEnabled = defaults.Game->AdMobMediationEnabled;
    // The hero's rows: the classes' loadouts, the skill slot unlocks, the
    // paragon attributes and curve, the talent points of levels 3 and 4.
    data->Game->DefaultSkillLoadouts.clear();
    data->Game->ActiveSkillSlotUnlocks.clear();
    data->Game->PassiveSkillSlotUnlocks.clear();
    data->Game->ParagonIncreaseUnitStats.clear();
    data->Game->XPCurveParagonLevel = defaults.Game->XPCurveParagonLevel;
    for (const int level : {3, 4}) data->Game->LevelUpRewards[level] = defaults.Game->LevelUpRewards.at(level);
    data->Game->DailyRewardAvailabilityLevel = defaults.Game->DailyRewardAvailabilityLevel;
    data->Game->SummonPortalCost = defaults.Game->SummonPortalCost;
    data->Game->ScenarioStageCurrencyCosts = defaults.Game->ScenarioStageCurrencyCosts;
    data->Game->MaxItemLevel = defaults.Game->MaxItemLevel;
    // The item perks and what reforges roll: sub-stat kinds, ranges and rolls.
    data->Item->ItemGlobalPerks.clear();
    data->Item->ItemWeaponTypePerks.clear();
    data->Item->AllItemPerks.clear();
    data->Item->ItemPerkDescriptionLocalized.clear();
    data->Item->SubstatTypeDropChance.clear();
    data->Item->RollFactorByRarity.clear();
    data->Item->SubStats = defaults.Item->SubStats;
    return data;
}

TEST(GameManagerData, BuiltInConfigurationIsTheNewRecordsDefaults) {
    EXPECT_TRUE(engine::serializer::Equal(*BuiltInWithoutStageRows(), GameManagerData()));
    // Squads hold as many players as the dev server admits.
    EXPECT_EQ(LoadBuiltInGameData<GameManagerData>()->Game->MaxSquadMembers, 4);
    // A rewarded advert can load: the daily limit is above 0.
    EXPECT_GT(LoadBuiltInGameData<GameManagerData>()->Game->AdMobAdvertisementLimit, 0);
    // Rewarded adverts go through the mediation (the ad stand-in).
    EXPECT_TRUE(LoadBuiltInGameData<GameManagerData>()->Game->AdMobMediationEnabled);
    // Item levels reach past 0, so the story progress gives ranges (and a
    // new player's trial a stage level) of 1 or more.
    EXPECT_GE(LoadBuiltInGameData<GameManagerData>()->Game->MaxItemLevel, 1);
    // A story stage of the one difficulty costs gold to enter, less than
    // the first stage pays.
    const std::shared_ptr<GameManagerData> builtIn = LoadBuiltInGameData<GameManagerData>();
    const auto& costs = builtIn->Game->ScenarioStageCurrencyCosts;
    ASSERT_TRUE(costs && costs->size() == 1u && costs->front());
    EXPECT_STREQ(costs->front()->KindName(), "Gold");
    EXPECT_GT(costs->front()->GetValue(), 0);
    EXPECT_LT(costs->front()->GetValue(), 100);
    GameManagerData changed;
    changed.Item->SubStats.at(3).pop_back();
    EXPECT_FALSE(engine::serializer::Equal(*BuiltInWithoutStageRows(), changed));
}

struct DefaultCase {
    const char* pointer;
    Json expected;
};

TEST(GameManagerData, ConfigurationDefaultsReadBack) {
    const std::vector<DefaultCase> cases = {
        {"/Chat/MaxChatEntries", 20},
        {"/Chat/Compression", "zlib"},
        {"/Chat/DefaultTimeColor", {{"r", 1.0}, {"g", 1.0}, {"b", 1.0}, {"a", 1.0}}},
        {"/Item/SellItemSubstatsMultipler", "1.1,1.65"},
        {"/Item/VendorItemRarityMultiplier", {{"Common", 1.0}, {"Rare", 3.0}, {"Epic", 5.0}, {"Legendary", 10.0}}},
        {"/Item/RarityStatsMultiplier",
         {{"Common", 0.6}, {"Rare", 0.8}, {"Epic", 1.0}, {"Legendary", 1.2}, {"Mythic", 1.5}}},
        {"/Item/SellItemTypesMultiplier",
         {{"Helmet", 1.0}, {"Body", 1.0}, {"Stock", 1.0}, {"Loader", 1.0}, {"Barrel", 1.0}, {"Handle", 1.0}}},
        {"/Item/SubStatTypeMaxLevelCap",
         {{"Damage", 60}, {"MovementSpeed", 60}, {"EnergyRegen", 60}, {"CriticalChance", 60}, {"CriticalDamage", 60}}},
        {"/Item/ItemUpgradePerPerk", 5},
        {"/Item/ItemPerkDefaultTitle", "New Perk"},
        {"/Item/ItemPerkDefaultDescription", "Unlock a perk with your next upgrade."},
        {"/Item/UnknownItemPerkDescription", "???"},
        {"/Item/PowerLevelPerkWeight", 0.33},
        {"/Item/ItemTypeDropTable/Items", Json::array()},
        {"/Item/VendorItemLevelMultiplier/keys", Json::array()},
        {"/Item/PowerUpCostItemLevelCurve/keys/0/value", 60.0},
        {"/Game/DefaultHeroId", 3},
        {"/Game/MaxUpgradePowerLevel", 15},
        {"/Game/MaxParagonLevel", 200},
        {"/Game/DailyRewardAvailabilityLevel", 2},
        {"/Game/StartingInventorySlots", 20},
        {"/Game/InventorySlotPrice", 250},
        {"/Game/ArenaDamageMultiplierPairs", Json::array({{{"Key", 0.0}, {"Value", 1.0}}})},
        {"/Game/BeneficialEffects",
         {"HealingOverTimeEffect", "AttackBuffEffect", "ImmunityEffect", "FreeCastEffect", "ArmorBuffEffect",
          "DamageReductionEffect"}},
        {"/Game/GlobalSpellCooldown", 0.33},
        {"/Game/UniqueMultipleHitsReduction", 25.0},
        {"/Game/JoystickZoneSizeDelta", "650,-280"},
        {"/Game/GameHubMapLoadOffset", "0,0,0"},
        {"/Game/OfflineProgressionScheduleTargetTimeInMinutes", 480},
        {"/Game/OfflineProgressionDropTable", nullptr},
        {"/Game/BonusRewardCooldownInSeconds", 3600.0},
        {"/Game/OnlineBonusPerGoldenPass", 10.0},
        {"/Game/RESTRequestTimeout", 30},
        {"/Game/RESTNumBlockFail", 10},
        {"/Game/SaveDataWithThreads", true},
        {"/Game/SavePlayerPrefsWithThreads", false},
        {"/Game/SaveDataOverrideFallbackWithThreads", nullptr},
        {"/Game/SaveDataCompensationTime", -60.0},
        {"/Game/SaveDataDeepCloneType", 0},
        {"/Game/ZlibCompressionLevel", 5},
        {"/Game/PreferredCompression", 0},
        {"/Game/ConcurrentCoroutineSteps", 50},
        {"/Game/LocalizationLongTapTimeMilliseconds", 2500},
        {"/Game/CrashReportLogBufferSize", 10},
        {"/Game/FarClippingPlanes", nullptr},
        {"/Game/EnableGameSession", false},
        {"/Unit/FocusGroups", nullptr},
    };
    for (const DefaultCase& c : cases) {
        const Json::json_pointer pointer(c.pointer);
        ASSERT_TRUE(BuiltInConfiguration().contains(pointer)) << c.pointer;
        const Json& actual = BuiltInConfiguration().at(pointer);
        if (c.expected.is_number_float())
            EXPECT_FLOAT_EQ(actual.get<float>(), c.expected.get<float>()) << c.pointer;
        else
            EXPECT_EQ(actual, c.expected) << c.pointer;
    }
}

// The unit kinds of the first story stage: the battle hero and the melee
// zombie, keyed by their templates.
TEST(GameManagerData, TheBuiltInUnitKindsAreKeyedByTheirTemplates) {
    std::vector<std::string> keys;
    for (const Json& entry : BuiltInConfiguration().at(Json::json_pointer("/Unit/UnitDataList")))
        keys.push_back(entry.at("Key").get<std::string>());
    EXPECT_EQ(keys, (std::vector<std::string>{"units-HeroBattle", "units-Zombie", "units-Lurcher", "units-Gravemaw",
                                              "units-Survivor"}));
}

// The campaign's progression rows: the hero's first level comes within the
// first stages and pays a utility point and a skill; adverts may be watched.
TEST(GameManagerData, TheCampaignLevelsTheHeroAndAllowsAdverts) {
    const std::shared_ptr<GameManagerData> data = LoadBuiltInGameData<GameManagerData>();
    ASSERT_NE(data->Game->XPCurveLevel, nullptr);
    const float firstLevel = data->Game->XPCurveLevel->Evaluate(1.0f);
    EXPECT_GT(firstLevel, 0.0f);
    EXPECT_LE(firstLevel, 200.0f) << "two early stages' kills reach it";
    EXPECT_TRUE(data->Game->EnableLevelUpRewardsButton);
    EXPECT_GT(data->Game->AdMobAdvertisementLimit, 0);
    const auto& second = data->Game->LevelUpRewards.at(2);
    const auto has = [&second](auto* kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        return std::any_of(second.begin(), second.end(), [](const auto& drop) { return std::dynamic_pointer_cast<Kind>(drop) != nullptr; });
    };
    EXPECT_TRUE(has(static_cast<UtilityPointDrop*>(nullptr)));
    EXPECT_TRUE(has(static_cast<ActiveAbilityDrop*>(nullptr)));
    EXPECT_TRUE(has(static_cast<Gold*>(nullptr)));
}

TEST(GameManagerData, GameGroupHasEveryKey) {
    EXPECT_EQ(BuiltInConfiguration().at("Game").size(), 240u);
    EXPECT_EQ(BuiltInConfiguration().at("Chat").size(), 8u);
    // The two run-time caches of the item group are not stored.
    EXPECT_EQ(BuiltInConfiguration().at("Item").size(), 49u);
    EXPECT_FALSE(BuiltInConfiguration().at("Item").contains("CachedItemDict"));
    EXPECT_FALSE(BuiltInConfiguration().at("Item").contains("AllItemPerks"));
    EXPECT_EQ(BuiltInConfiguration().at("Unit").size(), 4u);
}

// Amounts of the level's rewards: MutatedCoin first when given, then Gold.
std::vector<std::pair<std::string, int>> Rewards(const GameManagerData& data, int level) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& drop : data.Game->LevelUpRewards.at(level)) {
        if (auto coin = std::dynamic_pointer_cast<MutatedCoin>(drop)) out.emplace_back("MutatedCoin", coin->Value);
        else if (auto gold = std::dynamic_pointer_cast<Gold>(drop)) out.emplace_back("Gold", gold->Value);
        else out.emplace_back("other", 0);
    }
    return out;
}

TEST(GameManagerData, DefaultLevelUpRewards) {
    const auto data = LoadBuiltInGameData<GameManagerData>();  // the built-in text keeps the kinds
    using R = std::vector<std::pair<std::string, int>>;
    struct Case {
        int level;
        R expected;
    };
    const std::vector<Case> cases = {
        {1, {{"Gold", 500}}},
        {5, {{"MutatedCoin", 250}, {"Gold", 2500}}},
        {7, {{"Gold", 3500}}},
        {10, {{"MutatedCoin", 500}, {"Gold", 5000}}},
        {55, {{"MutatedCoin", 250}, {"Gold", 27500}}},
        {60, {{"MutatedCoin", 500}, {"Gold", 30000}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Rewards(*data, c.level), c.expected) << "level " << c.level;
    ASSERT_EQ(data->Game->LevelUpRewards.size(), 60u);
    EXPECT_EQ(data->Game->LevelUpRewards.begin()->first, 1);
    EXPECT_EQ(data->Game->LevelUpRewards.rbegin()->first, 60);
}

TEST(GameManagerData, DefaultSubStatsHoldEveryTypePerTier) {
    GameManagerData data;
    ASSERT_EQ(data.Item->SubStats.size(), 6u);
    for (const auto& [tier, stats] : data.Item->SubStats) {
        ASSERT_EQ(stats.size(), 14u) << "tier " << tier;
        for (std::size_t i = 0; i < stats.size(); ++i)
            EXPECT_EQ(static_cast<int>(stats[i].SubStatType), static_cast<int>(i));
    }
    EXPECT_EQ(data.Item->SubStats.begin()->first, 1);
    EXPECT_EQ(data.Item->MainStatTypesLocalized.size(), 12u);
    EXPECT_EQ(data.Item->SubStatTypesLocalized.at(SubStat::SubStatTypes::Armor), VelkoLocalizationId::None());
}

TEST(GameManagerData, GetColorFallsBackToWhite) {
    GameManagerData data;
    const Color red{1, 0, 0, 1};
    data.Game->RarityColors[Rarities::Epic] = red;
    data.Game->ShopRarityColors[Rarities::Rare] = red;
    struct Case {
        Rarities rarity;
        Color color, shop;
    };
    const std::vector<Case> cases = {
        {Rarities::Epic, red, Color::white()},
        {Rarities::Rare, Color::white(), red},
        {Rarities::Mythic, Color::white(), Color::white()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(data.GetColor(c.rarity), c.color) << static_cast<int>(c.rarity);
        EXPECT_EQ(data.GetShopColor(c.rarity), c.shop) << static_cast<int>(c.rarity);
    }
    data.Game = nullptr;
    EXPECT_EQ(data.GetColor(Rarities::Epic), Color::white());
}

TEST(GameManagerData, EnemyRarityDropTableByLevel) {
    using Table = VelkoCore::DropTable<Rarities>;
    GameManagerData::ItemGroup item;
    EXPECT_EQ(item.GetEnemyRarityDropTableByLevel(10), item.EnemyUnitItemRarityDropTable);  // empty list

    auto t100 = std::make_shared<Table>(), t50 = std::make_shared<Table>(), t1 = std::make_shared<Table>();
    item.EnemyUnitItemRarityDropTableByLevel = {{100, t100}, {50, t50}, {1, t1}};
    struct Case {
        int level;
        std::shared_ptr<Table> expected;
    };
    const std::vector<Case> cases = {
        {150, t100}, {101, t100}, {100, t100}, {60, t100}, {51, t100}, {50, t50},
        {40, t50},   {2, t50},    {1, t1},     {0, t1},    {-5, t1},
    };
    for (const Case& c : cases) EXPECT_EQ(item.GetEnemyRarityDropTableByLevel(c.level), c.expected) << c.level;

    // A candidate without a table gives the general enemy table.
    item.EnemyUnitItemRarityDropTableByLevel[1].Value = nullptr;
    EXPECT_EQ(item.GetEnemyRarityDropTableByLevel(40), item.EnemyUnitItemRarityDropTable);
    EXPECT_EQ(item.GetEnemyRarityDropTableByLevel(60), t100);
}

TEST(GameManagerData, GetGroupAndSetGroup) {
    GameManagerData data;
    EXPECT_EQ(data.GetGroup<GameManagerData::ItemGroup>(), data.Item);
    EXPECT_EQ(data.GetGroup<GameDataGroup>(), data.Chat);  // the first that is one

    const auto chat = data.Chat;
    auto units = std::make_shared<GameManagerData::UnitGroup>();
    data.SetGroup(units);
    EXPECT_EQ(data.Unit, units);
    EXPECT_EQ(data.Chat, chat);

    data.Item = nullptr;
    EXPECT_EQ(data.GetGroup<GameManagerData::ItemGroup>(), nullptr);
    data.SetGroup(std::make_shared<GameManagerData::ItemGroup>());  // no item group to replace
    EXPECT_EQ(data.Item, nullptr);

    // Records without groups.
    ShopUIData shop;
    EXPECT_EQ(shop.GetGroup<GameDataGroup>(), nullptr);
}

}  // namespace
}  // namespace Valdrenn
