// Artifact names led by the boss of their drop stage, with and without
// colour codes.

#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "items/Artifact.h"
#include "items/tests/ItemsTestSupport.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// One boss record, id 4, serves three stages: stage 10 points at it, stage 11 names boss 9, which
// is not in the list, and stage 12 carries no boss id. Each way of ending up without a boss
// therefore has its own stage.
class ArtifactNames : public LiveItemData {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since `manager` is read straight after it. A failed
        // assertion in SetUp also keeps the test body from running.
        LiveItemData::SetUp();
        dimensions = manager->DimensionManager();
        ASSERT_NE(dimensions, nullptr);
        auto boss = std::make_shared<DimensionBoss>();
        boss->Id = 4;
        boss->BossName = "Gorehound";
        boss->NameColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
        dimensions->DimensionBosses = {boss};
        // The half alpha shows that alpha is written too: 0.5 * 255 is 127.5, which rounds up to
        // 128 and prints as 80.
        dimensions->ArtifactNameColor = Color{0.0f, 1.0f, 0.0f, 0.5f};
        auto withBoss = std::make_shared<DimensionStage>();
        withBoss->Id = 10;
        withBoss->BossId = VelkoDimensionBossId{4};
        auto unknownBoss = std::make_shared<DimensionStage>();
        unknownBoss->Id = 11;
        unknownBoss->BossId = VelkoDimensionBossId{9};
        auto noBoss = std::make_shared<DimensionStage>();
        noBoss->Id = 12;
        dimensions->DimensionStages = {withBoss, unknownBoss, noBoss};
    }
    // Only the name and the drop stage are filled in, so the stage id alone decides whether a boss
    // is found.
    static Artifact At(std::int32_t stage)
    {
        Artifact artifact;
        artifact.ArtifactName = "Ember Core";
        artifact.ArtifactDropLocation = VelkoDimensionStageId{stage};
        return artifact;
    }
    std::shared_ptr<DimensionManagerData> dimensions;
};

TEST_F(ArtifactNames, TheBossLeadsTheNameOnlyWhenAskedAndKnown)
{
    // Just the first two rows have both a known boss and the request for it. The others must fall
    // back to the bare name, without colour codes even where colours were not switched off.
    struct Case {
        const char* what;
        std::int32_t stage;
        bool withBoss, withoutColor;
        std::string name;
    } const cases[] = {
        {"coloured", 10, true, false, "<color=#FF0000FF>Gorehound</color> <color=#00FF0080>Ember Core</color>"},
        {"without colour codes", 10, true, true, "Gorehound Ember Core"},
        {"without the boss", 10, false, false, "Ember Core"},
        {"a boss id no record has", 11, true, false, "Ember Core"},
        {"a stage without boss", 12, true, false, "Ember Core"},
        {"an unknown stage", 77, true, false, "Ember Core"},
        {"no stage", 0, true, true, "Ember Core"},
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.stage).GetArtifactName(c.withBoss, c.withoutColor), c.name) << c.what;
    Artifact artifact = At(10);
    EXPECT_EQ(artifact.Name(), "Gorehound Ember Core") << "the reward name has no colour codes";
}

}  // namespace
}  // namespace Valdrenn::testing
