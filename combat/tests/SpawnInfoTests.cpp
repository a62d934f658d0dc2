/*
 * Checks how a SpawnInfo fills, serves and empties its unit pool. The fixture registers a walker
 * prefab and points an entry at it. Each test drives the entry's coroutines through Run, then
 * reads the pool count or the units handed to a callback. A second, default-built SpawnInfo covers
 * the path with no valid asset reference.
 */
#include "app/ObjectPoolManager.h"
#include "combat/units/SpawnInfo.h"

#include "combat/testing/CombatFixture.h"
#include "platform/engine/Prefab.h"

namespace Valdrenn::testing {
namespace {

class SpawnInfoTest : public CombatFixture {
protected:
    SpawnInfoTest()
    {
        engine::AssetCatalog::RegisterTemplate("guid-walker", "Enemies/Walker", engine::Prefab("Walker", [](engine::GameObject& root) {
            root.AddComponent<TestUnit>();
        }));
        engine.StepFrames(3);
        entry.UnitAssetReference = AssetReference{"guid-walker"};
        entry.Amount = {6, 3};
    }
    // The routine gets four frames, so results read after Run must be ready by then.
    void Run(engine::Routine routine)
    {
        pools->StartCoroutine(std::move(routine));
        engine.StepFrames(4);
    }
    SpawnInfo entry;
};

TEST_F(SpawnInfoTest, InitGrowsThePoolOnceAndUnloadShrinksIt)
{
    entry.Unload();
    EXPECT_FALSE(entry.Initialized) << "Unload without Init does nothing";
    Run(entry.Init());
    Run(entry.Init());
    EXPECT_TRUE(entry.Initialized);
    // Matches the second number of Amount, {6, 3}, and shows that the repeated Init added nothing.
    EXPECT_EQ(entry.UnitsAvailableInPool(), 3);
    entry.Unload();
    EXPECT_FALSE(entry.Initialized);
    EXPECT_EQ(entry.UnitsAvailableInPool(), 0);
}

TEST_F(SpawnInfoTest, AnInvalidReferenceLogsOncePerInitAndStaysUninitialised)
{
    SpawnInfo broken;
    broken.Amount = {1, 2};
    Run(broken.Init());
    Run(broken.Init());
    EXPECT_FALSE(broken.Initialized);
    EXPECT_EQ(log.Count(engine::LogType::Error, "Unit asset reference is not valid"), 2);
    EXPECT_EQ(broken.UnitsAvailableInPool(), 0);
}

TEST_F(SpawnInfoTest, UnitsComeFromThePoolAndAreMadeWhenItRunsDry)
{
    Run(entry.Init());
    std::vector<Unit*> got;
    int calls = 0;
    // Three units are pooled and five requested, so two are made on demand.
    Run(entry.GetUnitsFromPool(5, [&](std::vector<Unit*> units) {
        ++calls;
        got = std::move(units);
    }));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(got.size(), 5u);
    for (Unit* unit : got) {
        EXPECT_TRUE(unit->IsClaimed());
    }
    EXPECT_EQ(entry.UnitsAvailableInPool(), 0);

    SpawnInfo broken;
    // Starts non-empty, so an empty result proves the callback ran.
    got.assign(1, nullptr);
    Run(broken.GetUnitsFromPool(2, [&](std::vector<Unit*> units) { got = std::move(units); }));
    EXPECT_TRUE(got.empty()) << "units that could not be made are left out";
}

}  // namespace
}  // namespace Valdrenn::testing
