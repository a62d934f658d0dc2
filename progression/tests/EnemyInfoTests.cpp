// Enemy infos: the process-wide cache filled from unit templates, its
// answers on a hit, a race, a bad reference and a kind without unit data,
// the template kept loaded behind a cached entry, and the stats at a level.
#include "battle/testing/StageWorld.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/testing/HeadlessBattleDesign.h"
#include "combat/units/EnemyUnits.h"
#include "items/GameHelper.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "progression/stages/EnemyInfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace Valdrenn::testing {
namespace {

using headless::kZombieGuid;
// A template is registered under this id but no unit data belongs to it, so the load itself
// succeeds and only the lookup of the data fails.
constexpr const char* kNoDataGuid = "guid-enemy-without-data";

// The info cache outlives a single test, so it is emptied before and after each one. An entry left
// behind would turn the misses these tests start from into hits.
class EnemyInfos : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameHelper::EnemyInfoDatas().clear();
        for (const char* guid : {kZombieGuid, kNoDataGuid}) {
            engine::AssetCatalog::RegisterTemplate(guid, std::string("Enemies/") + guid,
                engine::Prefab("Zombie", [](engine::GameObject& root) { root.AddComponent<MeleeZombie>(); }));
        }
    }
    void TearDown() override { GameHelper::EnemyInfoDatas().clear(); }

    static AssetReference Ref(const char* guid) { return AssetReference{guid}; }

    // Steps until the callback ran or the routine ended.
    void StepUntilDone(const engine::Coroutine& load)
    {
        // The limit of 30 frames keeps a load that never ends from hanging the run; the checks
        // after it fail instead.
        for (int i = 0; i < 30 && load.running(); ++i) world.Step();
    }

    StageWorld world;
};

TEST_F(EnemyInfos, AMissLoadsOnceAndAHitAnswersAtOnce)
{
    std::vector<std::shared_ptr<EnemyInfoData>> got;
    // The callback appends to a list, so a second call for the same load would show in its size.
    const engine::Coroutine load = EnemyInfo::LoadAssetIfNotCached(Ref(kZombieGuid), [&got](auto d) { got.push_back(d); });
    ASSERT_TRUE(load) << "a miss runs a routine";
    EXPECT_TRUE(got.empty()) << "not before the load";
    StepUntilDone(load);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0]->UnitName, "Zombie");
    EXPECT_NE(got[0]->DefaultAttack, nullptr);
    ASSERT_EQ(GameHelper::EnemyInfoDatas().count(kZombieGuid), 1u);

    // No Step follows this call: on a hit the callback has run before the call returns, and it
    // hands over the very object that was cached.
    const engine::Coroutine again = EnemyInfo::LoadAssetIfNotCached(Ref(kZombieGuid), [&got](auto d) { got.push_back(d); });
    EXPECT_FALSE(again) << "a hit needs no routine";
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], got[0]);
}

TEST_F(EnemyInfos, TheCachedTemplateStaysValidAfterTheLoadEnds)
{
    std::shared_ptr<EnemyInfoData> data;
    StepUntilDone(EnemyInfo::LoadAssetIfNotCached(Ref(kZombieGuid), [&data](auto d) { data = d; }));
    ASSERT_NE(data, nullptr);
    world.Step(3);
    AddressablesManager& assets = *AddressablesManager::Instance();
    ASSERT_TRUE(data->Template);
    // Capturing starts after the load, so the error found below comes from the release attempt.
    engine::LogCapture log;
    EXPECT_FALSE(assets.ReleaseAsset(AddressableGroupType::ReleaseOnDestroy, data->Template.get()))
        << "the template behind a cached entry cannot be released";
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "_dontDestroyAssets")) << "it is on the keep-alive list";
    // The second way a template could be lost: releasing the whole group instead of one asset. The
    // frames after it give a delayed release time to take effect.
    assets.ReleaseAllInstances(AddressableGroupType::ReleaseOnDestroy);
    world.Step(3);
    EXPECT_TRUE(data->UnitPrefab) << "a group release keeps it too";
}

TEST_F(EnemyInfos, TwoRowsThatBothMissShareTheFirstEntry)
{
    std::vector<std::shared_ptr<EnemyInfoData>> got;
    engine::LogCapture log;
    // Both calls are made before any frame runs, so neither finds an entry and two loads are under
    // way. The one that ends later has to take over the entry already cached, not replace it, or
    // two rows would hold different infos for one enemy.
    const auto a = EnemyInfo::LoadAssetIfNotCached(Ref(kZombieGuid), [&got](auto d) { got.push_back(d); });
    const auto b = EnemyInfo::LoadAssetIfNotCached(Ref(kZombieGuid), [&got](auto d) { got.push_back(d); });
    StepUntilDone(a);
    StepUntilDone(b);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(GameHelper::EnemyInfoDatas().size(), 1u);
    // The later load leaves the template the first one keeps alone.
    EXPECT_FALSE(log.Contains(engine::LogType::Error, "_dontDestroyAssets")) << "no release of the kept template";
    world.Step(3);
    EXPECT_TRUE(got[0]->UnitPrefab) << "still loaded for the cached entry";
}

TEST_F(EnemyInfos, ABadReferenceOrAKindWithoutUnitDataCachesNothing)
{
    int calls = 0;
    // Starts as a real object, so the null found at the end proves that the callback was called
    // with null and not that the variable was left alone.
    std::shared_ptr<EnemyInfoData> last = std::make_shared<EnemyInfoData>();
    StepUntilDone(EnemyInfo::LoadAssetIfNotCached(Ref(""), [&](auto d) { ++calls; last = d; }));
    world.Step(3);
    EXPECT_EQ(calls, 0) << "an invalid reference never calls back";
    // Unlike a bad reference, this one does answer: a caller waiting for the info is told that
    // there is none. Nothing is cached in either case.
    StepUntilDone(EnemyInfo::LoadAssetIfNotCached(Ref(kNoDataGuid), [&](auto d) { ++calls; last = d; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last, nullptr) << "no unit data: no info";
    EXPECT_TRUE(GameHelper::EnemyInfoDatas().empty());
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Warning, "has no unit data"));
}

TEST_F(EnemyInfos, StatsAtALevelScaleFromTheCurvesAndRestoreTheScales)
{
    LevelManagerData& levels = *world.Data().LevelManager();
    // Two keys with slope 1 make a straight line, so a value read from the curve tells the
    // position it was read at.
    const AnimationCurve line{{Keyframe{0, 0, 1, 1}, Keyframe{1000, 1000, 1, 1}}};  // value = position
    levels.DamageScale = line;
    levels.HealthScale = line;
    levels.ArmorScale = line;
    std::shared_ptr<EnemyInfoData> data;
    StepUntilDone(EnemyInfo::LoadAssetIfNotCached(Ref(kZombieGuid), [&data](auto d) { data = d; }));
    ASSERT_TRUE(data && data->UnitPrefab);
    Unit& unit = *data->UnitPrefab;
    // The two scales differ from each other and from 1, so a scale left changed or swapped would
    // be noticed. They sit on the shared template, where a changed value would carry over into the
    // next reading.
    unit.BaseDamageScale = 0.5f;
    unit.BaseHealthScale = 0.25f;
    // Armour has to come out as 1 and 21. Read one position too low, the line would give 0 and 20.
    for (const int level : {1, 21}) {
        SCOPED_TRACE(level);
        data->GetEnemyUnitStats(level);
        EXPECT_FLOAT_EQ(unit.ArmorFromCurve, static_cast<float>(level)) << "armour read at the level itself";
        EXPECT_FLOAT_EQ(unit.BaseDamageScale, 0.5f) << "restored";
        EXPECT_FLOAT_EQ(unit.BaseHealthScale, 0.25f) << "restored";
    }
    // The cached entry can outlive its template reference; the stats then fall back to the
    // defaults.
    data->UnitPrefab = {};
    EXPECT_EQ(data->GetEnemyUnitStats(5).MaxHealth, UnitStatsData{}.MaxHealth) << "no template: default stats";
}

TEST(EnemyInfoText, AmountsShowOneCountOrARange)
{
    // Equal ends of the range collapse into one count, different ends show both.
    EXPECT_EQ(EnemyInfo::AmountText(3, 3), "x3");
    EXPECT_EQ(EnemyInfo::AmountText(2, 5), "2-5");
}

}  // namespace
}  // namespace Valdrenn::testing
