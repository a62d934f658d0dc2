// The built-in dimensions record: every member the file names is read (a
// misspelt one would be dropped without a word), its references resolve in
// the built-in level and game records and the language packs, and summons on
// it give playable dimensions.
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "battle/BossSpawnInfo.h"
#include "battle/HordeData.h"
#include "battle/Map.h"
#include "battle/StageTemplates.h"
#include "battle/Wave.h"
#include "data/BuiltInGameData.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/MapParameters.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/tests/DimensionTestFixture.h"
#include "framework/IRandomizer.h"
#include "framework/Seam.h"
#include "items/Currency.h"
#include "items/DropKinds.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopTabData.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/GameObject.h"
#include "platform/serializer/Json.h"
#include "progression/stages/StageSelectData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

namespace Valdrenn::testing {
namespace {

namespace ser = engine::serializer;

// Every object member of `file` is present in `read` (the record written
// back), at the same path.
void ExpectEveryMemberRead(const ser::Json& file, const ser::Json& read, const std::string& path)
{
    // Walks both trees in step. Only the presence of members and the length of arrays are checked;
    // the values at the leaves are not compared.
    if (file.is_object()) {
        if (!read.is_object()) {
            // ADD_FAILURE does not stop the test, so the return ends just this branch and its
            // siblings are still checked.
            ADD_FAILURE() << path << " was not read as an object";
            return;
        }
        for (const auto& item : file.items()) {
            // The type tag tells the reader what to create and is not a member, so it need not
            // come back.
            if (item.key() == "$type") continue;
            const auto found = read.find(item.key());
            if (found == read.end()) {
                ADD_FAILURE() << path << "." << item.key() << " is not a member the reader knows";
                continue;
            }
            ExpectEveryMemberRead(item.value(), *found, path + "." + item.key());
        }
    } else if (file.is_array() && read.is_array()) {
        // The loop below indexes both arrays by the same i, so their sizes must match first. A
        // failed ASSERT returns from this call alone, not from the callers further up.
        ASSERT_EQ(file.size(), read.size()) << path;
        for (std::size_t i = 0; i < file.size(); ++i)
            ExpectEveryMemberRead(file[i], read[i], path + "[" + std::to_string(i) + "]");
    }
}

// Collects the Key of each entry in a language pack. Malformed text or a missing Key throws, which
// fails the calling test; a repeated key is kept once.
std::set<std::string> LanguageKeys(std::string_view text)
{
    std::set<std::string> keys;
    const ser::Json pack = ser::Json::parse(text);
    for (const ser::Json& entry : pack.at("LanguageDatas")) keys.insert(entry.at("Key").get<std::string>());
    return keys;
}

// A fixed stream of draws (a linear congruential sequence).
class SequenceRandom final : public VelkoCore::IRandomizer {
public:
    // The seed is multiplied and shifted so that neighbouring seeds start far apart: seed 1 starts
    // at 2862933558814942250. Unsigned overflow wraps, so large seeds are well defined.
    explicit SequenceRandom(std::uint64_t seed) : state(seed * 2862933555777941757ull + 3037000493ull) {}
    int Next(int min, int max) override
    {
        // An empty or reversed range gives min and also keeps the modulo below from dividing by
        // zero. Otherwise max is exclusive: for 3 and 7 the remainder is 0 to 3 and the result 3
        // to 6.
        if (max <= min) return min;
        return min + static_cast<int>(Step() % static_cast<std::uint64_t>(max - min));
    }
    // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly. The divisor is 2 to the
    // 53rd, so the result runs from 0 up to but not including 1.
    double NextDouble() override { return static_cast<double>(Step() >> 11) / 9007199254740992.0; }

private:
    std::uint64_t Step()
    {
        // The arithmetic wraps modulo 2 to the 64th, and the state moves on before it is returned.
        // The same seed therefore gives the same draws on each run.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state;
    }
    std::uint64_t state;
};

// An in-memory save. Each call hands out the same record, so what one summon writes there is seen
// by the next.
class SaveTable final : public IDimensionSaveTable {
public:
    std::shared_ptr<UserDimensionSaveData> record = std::make_shared<UserDimensionSaveData>();
    std::shared_ptr<UserDimensionSaveData> CurrentDimensionSaveData() override { return record; }
};

// Parses the raw file, loads it through the reader, writes the record back and compares the two
// trees. A member the reader does not know is lost on the way and shows up as missing.
TEST(BuiltInDimensionData, EveryMemberTheFileNamesIsRead)
{
    for (const char* kind : {"DimensionManagerData", "GameManagerData"}) {
        SCOPED_TRACE(kind);
        const ser::Json file = ser::Json::parse(FindBuiltInGameData(kind));
        // The record type is a template argument and cannot come from the loop's text, hence the
        // branch on kind.
        const ser::Json read = std::string(kind) == "GameManagerData"
            ? ser::ToJson(*LoadBuiltInGameData<GameManagerData>())
            : ser::ToJson(*LoadBuiltInGameData<DimensionManagerData>());
        // Of the game record just the summon costs are compared here; the dimensions record is
        // compared whole.
        if (std::string(kind) == "GameManagerData")
            ExpectEveryMemberRead(file.at("Game").at("SummonPortalCost"), read.at("Game").at("SummonPortalCost"),
                                  "Game.SummonPortalCost");
        else
            ExpectEveryMemberRead(file, read, kind);
    }
}

// Follows the references from bosses to units, from stages to maps and bosses, and from parameters
// to descriptions to language keys. The id sets are filled on the way, so bosses must be read
// before the stages that name them.
TEST(BuiltInDimensionData, ReferencesResolveAndTextsAreInEveryLanguagePack)
{
    const auto design = LoadBuiltInGameData<DimensionManagerData>();
    const auto levels = LoadBuiltInGameData<LevelManagerData>();
    const auto game = LoadBuiltInGameData<GameManagerData>();
    // Tells whether the game record lists a unit under this asset guid.
    const auto hasUnit = [&](const std::string& guid) {
        const auto& list = game->Unit->UnitDataList;
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.Key == guid; });
    };

    // Serves two checks: insert reports a repeated id through second, and the stages below look
    // their boss up in it.
    std::set<std::int32_t> bosses;
    for (const auto& boss : design->DimensionBosses) {
        // ASSERT is used where a later line dereferences the value, and EXPECT where the loop can
        // go on and report more.
        ASSERT_NE(boss, nullptr);
        EXPECT_TRUE(bosses.insert(boss->Id).second) << "boss " << boss->Id << " twice";
        ASSERT_NE(boss->SpawnInfo, nullptr) << "boss " << boss->Id;
        ASSERT_TRUE(boss->SpawnInfo->Spawns.has_value()) << "boss " << boss->Id;
        for (const SpawnInfo& spawn : *boss->SpawnInfo->Spawns)
            EXPECT_TRUE(hasUnit(spawn.UnitAssetReference.AssetGUID)) << "boss " << boss->Id;
    }
    ASSERT_GE(design->DimensionStages.size(), 2u);
    std::set<std::int32_t> stages;
    for (const auto& stage : design->DimensionStages) {
        ASSERT_NE(stage, nullptr);
        EXPECT_TRUE(stages.insert(stage->Id).second) << "stage " << stage->Id << " twice";
        // The map is looked up by key alone here; building one from its template is tested with
        // the trial stage.
        EXPECT_TRUE(levels->MapAssetReferences.count(stage->MapId)) << "stage " << stage->Id << " map " << stage->MapId;
        EXPECT_TRUE(bosses.count(stage->BossId.DimensionBossId)) << "stage " << stage->Id << " has no known boss";
        EXPECT_FALSE(stage->MapName.empty()) << "stage " << stage->Id;
        for (const SpawnInfo& spawn : stage->SpawnInfos)
            EXPECT_TRUE(hasUnit(spawn.UnitAssetReference.AssetGUID)) << "stage " << stage->Id;
    }
    // Every summonable rarity has a stage to be drawn.
    for (Rarities rarity : {Rarities::Rare, Rarities::Epic, Rarities::Legendary, Rarities::Mythic}) {
        // Rarities is a bit mask, so one stage can serve several rarities. Stages that are not
        // randomly picked do not count, even if their mask matches.
        EXPECT_TRUE(std::any_of(design->DimensionStages.begin(), design->DimensionStages.end(), [&](const auto& s) {
            return s->CanBeRandomlyPicked && (static_cast<int>(s->Rarities) & static_cast<int>(rarity)) != 0;
        })) << static_cast<int>(rarity);
    }

    // Set ids must be unique across all groups, not just within one, so this set lives outside the
    // loop.
    std::set<std::int32_t> sets;
    std::set<std::string> kinds;
    for (const auto& group : design->MapParameterGroups) {
        ASSERT_NE(group, nullptr);
        ASSERT_TRUE(group->MapParameters.has_value());
        for (const auto& set : *group->MapParameters) {
            EXPECT_TRUE(sets.insert(set->Id).second) << "set " << set->Id << " twice";
            ASSERT_NE(set->MainParameter, nullptr) << "set " << set->Id;
            // Parameters that share a kind also share one description, so each kind name is kept
            // once.
            for (const auto& parameter : set->GetAllParameters(true)) kinds.insert(parameter->KindName());
        }
    }
    // Guards against a record whose sets all use the same few kinds.
    EXPECT_GE(kinds.size(), 4u);

    // The first two keys are the words that StatsBoostDimensionParameter puts in for
    // {IncreaseOrDecrease}; the kinds' descriptions follow.
    std::vector<std::string> keys{design->IncreasedLocalization.LocalizationId, design->DecreasedLocalization.LocalizationId};
    for (const std::string& kind : kinds) {
        const auto found = design->ParameterDescriptionsLocalized.find(kind);
        ASSERT_NE(found, design->ParameterDescriptionsLocalized.end()) << kind << " has no description";
        keys.push_back(found->second.LocalizationId);
    }
    // Without this, an empty list of packs would let the loop below pass with nothing checked.
    ASSERT_FALSE(BuiltInLanguageFiles().empty());
    for (const BuiltInDataFile& pack : BuiltInLanguageFiles()) {
        // Each pack is parsed once, then asked for all the keys.
        const std::set<std::string> known = LanguageKeys(pack.Text);
        for (const std::string& key : keys) EXPECT_TRUE(known.count(key)) << pack.Name << " lacks " << key;
    }

    // The unstable summon is paid for with unstable energy the player can hold.
    const auto cost = game->Game->SummonPortalCost.find(SummonTypes::Unstable);
    ASSERT_NE(cost, game->Game->SummonPortalCost.end());
    ASSERT_NE(cost->second, nullptr);
    // The kind name identifies the currency type without a cast to it.
    EXPECT_EQ(std::string(cost->second->KindName()), "UnstableEnergy");
    EXPECT_GT(design->UnstableEnergySummonCost, 0);
    // The starting energy must cover at least one summon, so a new player can begin at once.
    EXPECT_GE(design->StartingUnstableEnergy, design->UnstableEnergySummonCost);
    EXPECT_GT(design->UnstableEnergyInSeconds, 0.0f);
}

// Checks the hunters, the dungeon and the trial as sets of records that point at each other. The
// hunters' names are collected first because the stage-select entry is checked against them near
// the end.
TEST(BuiltInDimensionData, HuntersDungeonAndTrialsAreComplete)
{
    const auto design = LoadBuiltInGameData<DimensionManagerData>();
    const auto game = LoadBuiltInGameData<GameManagerData>();
    const auto hasUnit = [&](const std::string& guid) {
        const auto& list = game->Unit->UnitDataList;
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.Key == guid; });
    };

    // Both hub hunters; every level-tab product upgrades its own hunter in a
    // type the hunter prices.
    std::set<std::string> hunters;
    // Gathers the distinct upgrade types over all hunters and levels, so a type sold at several
    // levels counts once.
    std::set<HunterUpgradeType> sold;
    for (const auto& hunter : design->HunterDatas) {
        ASSERT_NE(hunter, nullptr);
        hunters.insert(hunter->Name);
        EXPECT_FALSE(hunter->ChatTexts.empty()) << hunter->Name;
        EXPECT_FALSE(hunter->ShopTabDatas.empty()) << hunter->Name;
        EXPECT_FALSE(hunter->LevelShopData.empty()) << hunter->Name;
        for (const auto& [level, tab] : hunter->LevelShopData) {
            ASSERT_NE(tab, nullptr) << hunter->Name << " level " << level;
            for (const auto& product : tab->ShopEntries) {
                const IDropable::DropList rewards = product->GetPurchaseRewards();
                // Exactly one reward is required because the checks below look at the front one
                // alone.
                ASSERT_EQ(rewards.size(), 1u) << product->ProductName;
                // A reward of another kind casts to null and fails the next line.
                const auto* upgrade = dynamic_cast<const HunterUpgradeDrop*>(rewards.front().get());
                ASSERT_NE(upgrade, nullptr) << product->ProductName;
                EXPECT_EQ(upgrade->HunterId.HunterId, hunter->Name) << product->ProductName;
                // An upgrade needs both a price on this hunter and a display name in the shared
                // table.
                EXPECT_TRUE(hunter->HunterUpgradeCosts.count(upgrade->UpgradeType)) << product->ProductName;
                EXPECT_TRUE(design->HunterUpgradeNames.count(upgrade->UpgradeType)) << product->ProductName;
                sold.insert(upgrade->UpgradeType);
            }
        }
    }
    // Comparing whole sets catches a missing hunter as well as an extra one.
    EXPECT_EQ(hunters, (std::set<std::string>{VelkoHunterId::Victor.HunterId, VelkoHunterId::Q51190mn.HunterId}));
    EXPECT_EQ(sold.size(), 8u) << "every upgrade type is sold by a hunter";
    // Equal neighbours pass this check, and so does an empty list.
    EXPECT_TRUE(std::is_sorted(design->HunterShopThresholds.begin(), design->HunterShopThresholds.end()));

    // The dungeon the screen selects first, its stage and its floors.
    const auto dungeon = design->Dungeons.find(design->DefaultSelectedDungeon);
    // The default selection is itself the key of the dungeon table and also carries the stage id
    // used below.
    ASSERT_NE(dungeon, design->Dungeons.end());
    EXPECT_TRUE(std::any_of(design->DimensionStages.begin(), design->DimensionStages.end(), [&](const auto& stage) {
        return stage->Id == design->DefaultSelectedDungeon.DimensionStageId && !stage->CanBeRandomlyPicked;
    })) << "the dungeon's own stage";
    ASSERT_EQ(dungeon->second.size(), 3u);
    // Starting from 0 makes the first floor's level at least 1. The comparison is strict, so
    // levels 5, 5 would fail on the second floor.
    std::int32_t previous = 0;
    for (const auto& floor : dungeon->second) {
        ASSERT_NE(floor, nullptr);
        EXPECT_GT(floor->Level, previous) << "floors rise in level";
        previous = floor->Level;
        // Each floor names its own boss, which must be one of the known dimension bosses.
        EXPECT_TRUE(std::any_of(design->DimensionBosses.begin(), design->DimensionBosses.end(),
            [&](const auto& boss) { return boss->Id == floor->BossId.DimensionBossId; }))
            << "floor of level " << floor->Level;
        EXPECT_NE(floor->EntryCost, nullptr) << "floor of level " << floor->Level;
        EXPECT_FALSE(floor->FixedRewards.empty()) << "floor of level " << floor->Level;
    }

    // The trial's stage: on a map whose waves are an approach and a trial
    // wave, never drawn by a summon.
    const auto levels = LoadBuiltInGameData<LevelManagerData>();
    // The iterator is dereferenced several times below, hence the ASSERT on it.
    const auto trialStage = std::find_if(design->DimensionStages.begin(), design->DimensionStages.end(),
        [&](const auto& stage) { return stage->Id == design->TrialDimensionStage.DimensionStageId; });
    ASSERT_NE(trialStage, design->DimensionStages.end()) << "TrialDimensionStage names no stage";
    EXPECT_FALSE((*trialStage)->CanBeRandomlyPicked);
    // With no rarity bit set, the mask test for summonable stages cannot match this stage.
    EXPECT_EQ((*trialStage)->Rarities, Rarities::None) << "no summon rarity draws it";
    const auto map = levels->MapAssetReferences.find((*trialStage)->MapId);
    ASSERT_NE(map, levels->MapAssetReferences.end());
    {
        // The block limits the engine's life to building this map. The root is destroyed at its
        // end, while the engine still exists.
        engine::ScopedEngine engine;
        engine::GameObject* root = engine::GameObject::Create(map->second.AssetGUID);
        // The same asset guid names the object and selects the template that fills it.
        ASSERT_TRUE(BuildMapTemplate(map->second.AssetGUID, *root)) << map->second.AssetGUID;
        const Map* built = root->GetComponent<Map>();
        ASSERT_NE(built, nullptr);
        std::vector<WaveTypes> waves;
        // A null reference is listed as Empty instead of being dereferenced.
        for (const engine::Ref<Wave>& wave : built->Waves) waves.push_back(wave ? wave->WaveType : WaveTypes::Empty);
        // Comparing vectors checks number and order together: the approach must come before the
        // trial wave.
        EXPECT_EQ(waves, (std::vector<WaveTypes>{WaveTypes::Empty, WaveTypes::Trial}));
        engine::GameObject::DestroyImmediate(root);
    }
    ASSERT_TRUE(levels->StageSelectDatas.has_value());
    // Entries may be null, so the lambda tests the pointer first; a disabled entry does not count.
    EXPECT_TRUE(std::any_of(levels->StageSelectDatas->begin(), levels->StageSelectDatas->end(),
        [](const auto& entry) { return entry && entry->StageType == StageSelectType::Trial && !entry->IsDisabled; }))
        << "the stage-select screen's trial entry";
    // The hunters' entry opens a hub hunter; cleared floors raise the
    // dimensions' level.
    const auto hunterEntry = std::find_if(levels->StageSelectDatas->begin(), levels->StageSelectDatas->end(),
        [](const auto& entry) { return entry && entry->StageType == StageSelectType::Hunter && !entry->IsDisabled; });
    ASSERT_NE(hunterEntry, levels->StageSelectDatas->end()) << "the stage-select screen's hunter entry";
    // HunterIds must exist and hold something before front is called on the next line.
    ASSERT_TRUE((*hunterEntry)->HunterIds && !(*hunterEntry)->HunterIds->empty());
    EXPECT_TRUE(hunters.count((*hunterEntry)->HunterIds->front().HunterId)) << (*hunterEntry)->HunterIds->front().HunterId;
    EXPECT_TRUE(design->ScaleDimensionLevelWithDungeon);
    EXPECT_GT(design->DimensionLevelDungeonFactor, 0.0f);
    EXPECT_LE(design->DimensionLevelDungeonFactor, 1.0f) << "a dimension stays below the floor that raised it";

    // The trial's settings: a timed horde of known units with a cap by time,
    // entries each day, a level range and choices of known rarities.
    EXPECT_GT(design->TrialSurviveTimer, 0.0f);
    ASSERT_NE(design->TrialHordeSpawnData, nullptr);
    ASSERT_NE(design->TrialHordeSpawnData->MaxEnemiesByTime, nullptr);
    // The curve is read at time 0, so at least one enemy is allowed from the very start.
    EXPECT_GE(design->TrialHordeSpawnData->MaxEnemiesByTime->Evaluate(0.0f), 1.0f);
    ASSERT_FALSE(design->TrialHordeSpawnData->SpawnInfoByTime.empty());
    // The entries go from a time to groups and from each group to its spawns; each unit in them
    // must be known.
    for (const auto& entry : design->TrialHordeSpawnData->SpawnInfoByTime)
        for (const auto& group : entry.Value)
            for (const auto& spawn : group) EXPECT_TRUE(hasUnit(spawn.Key.AssetGUID)) << "horde at " << entry.Key;
    // An empty table passes: units need no cap, but a cap that is given must allow at least one.
    for (const auto& [unit, cap] : design->TrialMaxUnits) {
        EXPECT_TRUE(hasUnit(unit.UnitGuid)) << "TrialMaxUnits";
        EXPECT_GE(cap, 1) << unit.UnitGuid;
    }
    EXPECT_GE(design->TrialEntriesPerDay, 1);
    // Zero is accepted here, unlike for the plain daily entries above.
    EXPECT_GE(design->TrialEntriesPerDayAds, 0);
    EXPECT_GT(design->TrialStageMultiplier, 0.0f);
    EXPECT_GE(design->TrialMaxStage, 2) << "a run reaches a second choice";
    // The comparison is strict, so the range of level differences holds more than one value.
    EXPECT_LT(design->TrialLevelDifference.x, design->TrialLevelDifference.y);
    ASSERT_NE(design->TrialDimensionParameterRarity, nullptr);
    ASSERT_FALSE(design->TrialDimensionParameterRarity->Items.empty());
    for (const auto& item : design->TrialDimensionParameterRarity->Items) {
        ASSERT_NE(item, nullptr);
        // Each rarity that can be drawn needs its own number of parameters, so the two tables must
        // be kept in step.
        const auto amount = design->TrialDimensionRaritiesParamAmount.find(item->Object);
        ASSERT_NE(amount, design->TrialDimensionRaritiesParamAmount.end()) << static_cast<int>(item->Object);
        EXPECT_GE(amount->second, 1) << static_cast<int>(item->Object);
    }

    // A trial on every weekday with known bosses.
    ASSERT_EQ(design->TrialDataByDayOfWeek.size(), 7u);
    for (const auto& [day, trial] : design->TrialDataByDayOfWeek) {
        ASSERT_NE(trial, nullptr) << static_cast<int>(day);
        EXPECT_FALSE(trial->TrialDefaultParameters.empty()) << static_cast<int>(day);
        // A day without listed bosses passes this loop; the default parameters above are required.
        for (const auto& [level, bosses] : trial->TrailBossByWave)
            for (const VelkoUnitId& boss : bosses) EXPECT_TRUE(hasUnit(boss.UnitGuid)) << static_cast<int>(day);
    }
}

// Runs summons on the built-in record. The constructor hands the record to the data manager before
// calling OnAllDataLoaded on it, and the seam puts the in-memory save in place. The seam refers to
// table, so table must stay declared before it: members are built in that order and destroyed in
// reverse.
class BuiltInDimensionSummon : public DimensionTest {
protected:
    BuiltInDimensionSummon()
    {
        dimensions = LoadBuiltInGameData<DimensionManagerData>();
        dataManager->InternalUpdate(dimensions);
        dimensions->OnAllDataLoaded();
    }
    SaveTable table;
    VelkoCore::ScopedSeam<IDimensionSaveTable> seam{table};
};

// Draws 400 dimensions from fixed seeds and checks each for a level, stage, boss, parameter sets
// and rewards. The rarities are collected along the way and compared once at the end.
TEST_F(BuiltInDimensionSummon, EverySummonGivesAPlayableDimension)
{
    std::set<Rarities> rarities;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        // A new generator for each seed makes its draws independent of the earlier ones, and the
        // trace names the seed that failed.
        SequenceRandom random(seed);
        DimensionGenerationSettings settings;
        // The level is fixed at 5, which gives the lower bound tested below.
        settings.OverrideStageLevel = 5;
        const DimensionData dimension = dimensions->GenerateNewDimension(SummonTypes::Unstable, settings, &random);
        rarities.insert(dimension.Rarity);
        EXPECT_FALSE(dimension.IsEmpty(true));
        EXPECT_GE(dimension.Level, 5);
        // The generated id must lead to a stage record.
        ASSERT_NE(dimension.DimensionStageId.GetData(), nullptr) << dimension.DimensionStageId.DimensionStageId;
        EXPECT_NE(dimension.DimensionBossId.GetData(), nullptr);
        EXPECT_FALSE(dimension.MapParameters.empty());
        // These ids are resolved with the dimension passed in, unlike the stage and boss ids
        // above.
        for (const VelkoMapParametersId& id : dimension.MapParameters)
            EXPECT_NE(id.GetData(&dimension), nullptr) << id.MapParametersId;
        const std::shared_ptr<DimensionStage> stage = dimension.ToStage();
        ASSERT_NE(stage, nullptr);
        // The stage made from the dimension must keep the id that was drawn.
        EXPECT_EQ(stage->Id, dimension.DimensionStageId.DimensionStageId);
        EXPECT_FALSE(dimension.GetRewards(false).empty());
    }
    // Over many summons each summonable rarity turns up.
    EXPECT_EQ(rarities, (std::set<Rarities>{Rarities::Rare, Rarities::Epic, Rarities::Legendary, Rarities::Mythic}));
}

}  // namespace
}  // namespace Valdrenn::testing
