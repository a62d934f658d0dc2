// The stage's part in item rewards: the map's item-level draw for game-over
// rewards, the cap on enemy item drops and the slots a stage's rewards need.

#include "screens/hero/tests/TestUtilityTree.h"
#include "items/tests/GenerationFixture.h"

#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "dimensions/DimensionStage.h"
#include "playerdata/PlayerTables.h"
#include "abilities/talents/UtilityTalents.h"
#include "abilities/AbilitySeams.h"
#include "progression/stages/Stage.h"
#include "framework/Seam.h"
#include "items/DropData.h"
#include "items/RandomItemDrop.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/engine/GameObject.h"
#include "rewards/RewardClaimSettings.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Passing nullopt gives a drop without a level range, which the map's draw must skip but which
// still takes an inventory slot.
std::shared_ptr<RandomItemDrop> Single(std::optional<glm::ivec2> range)
{
    auto drop = std::make_shared<RandomItemDrop>();
    drop->ItemLevelRange = range;
    return drop;
}

// The range sits on the guaranteed entry and not on the drop itself, so the map has to look inside
// to find it. The upper drop amount of 3 is what the slot count uses.
std::shared_ptr<MultiRandomItemDrop> Multi(glm::ivec2 range)
{
    auto drop = std::make_shared<MultiRandomItemDrop>();
    auto entry = std::make_shared<DropDataInt>();
    entry->ItemLevelRange = range;
    drop->GuaranteedDrops = std::vector<std::shared_ptr<DropDataInt>>{entry};
    drop->MinMaxDropAmount = {1, 3};
    return drop;
}

// A dimension stage loaded on the stage driver while it lives; the driver's
// map goes with it.
class LoadedDimensionStage {
public:
    LoadedDimensionStage()
    {
        // Reuses a running driver if there is one, so that a test can open several of these scopes
        // without creating a second driver.
        LevelManager* levels = LevelManager::Instance();
        if (levels == nullptr) {
            levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        }
        auto* map = engine::GameObject::Create("Map")->AddComponent<Map>();
        map->CurrentStage = std::make_shared<DimensionStage>();
        levels->CurrentMap = engine::Ref<Map>(map);
        // Held as a reference and not a plain pointer, so the destructor can tell whether the
        // driver still exists.
        _levels = engine::Ref<LevelManager>(levels);
    }
    // A copy would clear the driver's map when it goes out of scope, while the first object still
    // counts on it.
    LoadedDimensionStage(const LoadedDimensionStage&) = delete;
    LoadedDimensionStage& operator=(const LoadedDimensionStage&) = delete;
    ~LoadedDimensionStage()
    {
        // Only unhooks the map from the driver, which ends the dimension stage for the code that
        // asks the driver for it.
        if (LevelManager* levels = _levels.get()) levels->CurrentMap = engine::Ref<Map>();
    }

private:
    engine::Ref<LevelManager> _levels;
};

using StageItemLevel = GenerationFixture;

TEST_F(StageItemLevel, TheMapDrawsInTheRangeWithTheHighestMiddle)
{
    // The middles in the third case are 3, 25 and 11, so 20 to 30 wins. In the fourth, 4+7 and 5+6
    // both give 11, halved to 5, and the earlier drop is kept.
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<IDropable>> rewards;
        std::pair<int, int> asked;
    };
    const Case cases[] = {
        {"no rewards: the stage's own range", {}, {7, 10}},
        {"drops without a range are skipped", {Single(std::nullopt), std::make_shared<DropData>()}, {7, 10}},
        {"highest middle wins", {Single(glm::ivec2(1, 5)), Multi({20, 30}), Single(glm::ivec2(10, 12))}, {20, 31}},
        {"the first of equal middles wins (truncated)", {Single(glm::ivec2(4, 7)), Single(glm::ivec2(5, 6))}, {4, 8}},
    };
    Map& map = *engine::GameObject::Create("Map")->AddComponent<Map>();
    map.CurrentStage = std::make_shared<Stage>();
    // The fallback range; an inclusive 7 to 9 is asked from the generator as 7 and 10, since its
    // upper end is exclusive.
    map.CurrentStage->ItemLevelRange = {7, 9};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.CurrentStage->CompleteRewardList = c.rewards;
        // A new generator per case, so the recorded ranges start empty and exactly one draw can be
        // demanded.
        ScriptedRandom rnd;
        rnd.ints = {c.asked.first};
        EXPECT_EQ(map.RandomItemLevel(rnd), c.asked.first);
        ASSERT_EQ(rnd.ranges.size(), 1u);
        EXPECT_EQ(rnd.ranges[0], c.asked) << "both ends inclusive for the caller";
    }
}

TEST_F(StageItemLevel, GameOverRewardsOfALoadedStageUseTheMapsDraw)
{
    auto* level = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    level->CurrentMap = engine::Ref<Map>(engine::GameObject::Create("Map")->AddComponent<Map>());
    level->CurrentMap->CurrentStage = std::make_shared<Stage>();
    // The range differs from the player's progression range, so the recorded request reveals which
    // source was used: 40 to 44 becomes the pair 40, 45.
    level->CurrentMap->CurrentStage->CompleteRewardList = {Single(glm::ivec2(40, 44))};
    auto rnd = std::make_shared<ScriptedRandom>();
    RewardClaimSettings settings = RewardClaimSettings::Game();
    settings.Randomizer = rnd;

    // The map's draw needs both a game-over reward and a suitable mode: Story and Dungeon qualify,
    // SquadDimension does not, and Story without game over does not either.
    struct Case {
        GameMode mode;
        bool gameOver;
        bool mapDraw;
    };
    for (const Case c : {Case{GameMode::Story, true, true}, Case{GameMode::Dungeon, true, true},
                         Case{GameMode::SquadDimension, true, false}, Case{GameMode::Story, false, false}}) {
        // Packs both inputs into one number for the failure message: the mode times ten plus 1 for
        // game over.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.gameOver);
        level->CurrentMap->GameMode = c.mode;
        settings.GameOverReward = c.gameOver;
        // This generator is shared with the settings through a pointer and lives across the cases,
        // so its record has to be emptied by hand.
        rnd->ranges.clear();
        // The scripted answer is taken from inside the range that the case should ask for, as the
        // generator stands in for a real draw.
        rnd->ints = {c.mapDraw ? 42 : PlayerSaveData::Instance().GetItemLevelRangeFromProgression().x};
        const std::int32_t itemLevel = GameHelper::RandomItemLevel(settings);
        if (c.mapDraw) {
            EXPECT_EQ(itemLevel, 42);
            ASSERT_EQ(rnd->ranges.size(), 1u);
            EXPECT_EQ(rnd->ranges[0], std::make_pair(40, 45));
        } else {
            const glm::ivec2 progression = PlayerSaveData::Instance().GetItemLevelRangeFromProgression();
            ASSERT_EQ(rnd->ranges.size(), 1u);
            EXPECT_EQ(rnd->ranges[0], std::make_pair(progression.x, progression.y + 1))
                << "the player's progression range is used instead";
        }
    }
}

TEST_F(StageItemLevel, DropCapAndStageSlots)
{
    Game().MaxDropsPerStage = 4;
    EXPECT_EQ(GameHelper::GetMaxDropsPerStage(), 4);
    {
        // The inner block limits the dimension stage to this one check; its destructor clears the
        // map before the slots are counted below.
        LoadedDimensionStage dimension;
        EXPECT_EQ(GameHelper::GetMaxDropsPerStage(), 0) << "dimension stages give no item drops";
    }

    Stage stage;
    stage.CompleteRewardList = {Single(std::nullopt), Multi({1, 2}), std::make_shared<DropData>()};
    // The single drop takes 1 slot and the multi drop its maximum of 3, while the plain DropData
    // adds none, which gives 4.
    EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(&stage, GameMode::Story), 4);
    stage.IncludeItemMonsterDrops = true;
    // Monster drops reserve room for the whole cap of 4 on top of the 4 reward slots.
    EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(&stage, GameMode::Story), 8);
    EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(nullptr, GameMode::Story), 0);
}

// Follows the detectors into both places that use them, the cap and the reserved space, and into
// the cases where they must not count.
TEST_F(StageItemLevel, OwnedMetalDetectorsRaiseTheDropCapAndTheMonsterDropSpace)
{
    // The utility tree of the test: three metal detectors and a gold find.
    TestUtilityTree tree;
    for (const char* id : {"metalA", "metalB", "metalC"}) tree.Add(id, std::make_shared<MetalDetectorTalentAction>());
    tree.Add("gold", std::make_shared<GoldFindTalentAction>());
    auto record = std::make_shared<UserTalentSaveData>();
    // Two owned detectors (value 0 still counts), one without points, one
    // talent of another kind.
    record->SpentUtils = std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>{
        {"metalA", 1}, {"metalB", 3}, {"metalC", 0}, {"gold", 2}};
    auto table = std::make_shared<UserTalentDB>();
    table->SaveData(record);
    // Makes the record the player's current talent data; the helpers read it from this singleton
    // and take no record as a parameter.
    PlayerSaveData::Instance().Talent().SetCurrentData(table);
    Game().MaxDropsPerStage = 4;
    // The cap of 4 grows by one per owned detector, not per point: metalA with 1 point and metalB
    // with 3 add 2 in total.
    EXPECT_EQ(GameHelper::GetMaxDropsPerStage(), 6);
    {
        LoadedDimensionStage dimension;
        EXPECT_EQ(GameHelper::GetMaxDropsPerStage(), 0) << "dimension stages give no item drops, detectors or not";
    }
    Stage stage;
    stage.CompleteRewardList = {Single(std::nullopt)};
    EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(&stage, GameMode::Story), 1)
        << "without monster drops the detectors take no space";
    stage.IncludeItemMonsterDrops = true;
    // One slot for the single drop, 4 for the cap and 2 for the detectors.
    EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(&stage, GameMode::Story), 1 + 4 + 2);
    const std::vector<std::shared_ptr<IDropable>> drops = {Single(std::nullopt)};
    EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(&drops, GameMode::Story, true), 1 + 4)
        << "the drop-list form leaves the detectors out";
    // The singleton outlives the test, so its talent record would raise the cap in later tests if
    // it stayed.
    PlayerSaveData::DestroyInstance();
}

}  // namespace
}  // namespace Valdrenn::testing
