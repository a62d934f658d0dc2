// The dungeon screen from its template over an in-memory player: tabs only
// for dungeons with an enabled floor, rows numbered over the enabled floors
// with their enterable and cleared marks, the story level gate, and the
// entry cost paid before the auto-repeat road takes the battle; the repeat
// screen and the end of a dungeon battle open the screen.
#include "app/PopupNotices.h"
#include "battle/LevelManager.h"
#include "battle/testing/StageWorld.h"
#include "battle/ui/GPSMenu.h"
#include "battle/ui/GameOverPresenter.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/ui/DimensionDungeonMenu.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/tests/StageFixture.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class DungeonPopups final : public IPopupNotices {
public:
    std::vector<std::string> shown;
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
                Action) override
    {
        shown.push_back(title.value_or("") + ": " + description.value_or(""));
    }
};

class DungeonScreenTest : public StageWorldData {
protected:
    void SetUp() override
    {
        StageWorldData::SetUp();
        engine::PlayerPrefs::DeleteAll();
        design = std::make_shared<DimensionManagerData>();
        for (std::int32_t id : {5, 6, 7}) {
            auto stage = std::make_shared<DimensionStage>();
            stage->Id = id;
            stage->MapName = "Dungeon " + std::to_string(id);
            SpawnInfo spawn;
            spawn.Amount = glm::ivec2(1, 1);
            stage->SpawnInfos = {spawn};
            design->DimensionStages.push_back(stage);
        }
        design->Dungeons[Id(5)] = {Floor(30), Floor(40, true), Floor(50), Floor(60)};
        design->Dungeons[Id(6)] = {Floor(20, true)};
        design->Dungeons[Id(7)] = {Floor(10)};
        design->DefaultSelectedDungeon = Id(5);
        manager->InternalUpdate(design);
        User().StageCleared = UserDataJson::parse(R"([{"s": 5, "f": 1}])");
        User().CurrentStageLevel = 20;
        driver = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        screen = engine::Object::Instantiate(DimensionDungeonMenuTemplate())->GetComponent<DimensionDungeonMenu>();
        screen->InternalInit();
    }

    static VelkoDimensionStageId Id(std::int32_t id)
    {
        VelkoDimensionStageId stage;
        stage.DimensionStageId = id;
        return stage;
    }
    static std::shared_ptr<DimensionDungeon> Floor(std::int32_t level, bool disabled = false)
    {
        auto floor = std::make_shared<DimensionDungeon>();
        floor->Level = level;
        floor->Disabled = disabled;
        return floor;
    }
    DungeonStageEntry& Row(std::size_t i) { return *screen->StageEntries.at(i); }

    std::shared_ptr<DimensionManagerData> design;
    LevelManager* driver = nullptr;
    DimensionDungeonMenu* screen = nullptr;
    DungeonPopups popups;
    VelkoCore::ScopedSeam<IPopupNotices> popupsInstalled{popups};
};

TEST_F(DungeonScreenTest, TabsAndRowsFollowTheEnabledFloorsAndTheClearRecord)
{
    screen->Show();
    ASSERT_EQ(screen->TypeEntries.size(), 2u) << "a dungeon with only disabled floors has no tab";
    EXPECT_EQ(screen->TypeEntries[0]->DataStage, Id(5));
    EXPECT_EQ(screen->TypeEntries[0]->StageNameText->text(), "Dungeon 5");
    EXPECT_TRUE(screen->TypeEntries[0]->SelectedBorder->activeSelf()) << "the default dungeon is selected";
    EXPECT_FALSE(screen->TypeEntries[1]->SelectedBorder->activeSelf());
    ASSERT_EQ(screen->StageEntries.size(), 3u);
    struct Case {
        const char* floor;
        const char* level;
        bool canEnter;
        bool cleared;
    };
    const Case cases[] = {{"B1", "30", true, true}, {"B2", "50", true, false}, {"B3", "60", false, false}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].floor);
        EXPECT_EQ(Row(i).FloorText->text(), cases[i].floor);
        EXPECT_EQ(Row(i).LevelText->text(), cases[i].level);
        EXPECT_EQ(Row(i).CanEnterStage(), cases[i].canEnter);
        EXPECT_EQ(Row(i).EnterButton->interactable(), cases[i].canEnter);
        EXPECT_EQ(Row(i).ClearedText->activeSelf(), cases[i].cleared);
        EXPECT_FALSE(Row(i).EntryCostText->gameObject()->activeSelf()) << "no cost: no cost text";
    }
    ASSERT_TRUE(screen->TypeEntries[1]->SelectButton->Press());
    EXPECT_EQ(screen->LastSelectedDungeon, std::optional<VelkoDimensionStageId>(Id(7)));
    EXPECT_TRUE(screen->TypeEntries[1]->SelectedBorder->activeSelf());
    EXPECT_FALSE(screen->TypeEntries[0]->SelectedBorder->activeSelf());
    ASSERT_EQ(screen->StageEntries.size(), 1u);
    EXPECT_EQ(Row(0).FloorText->text(), "B1");
    EXPECT_EQ(Row(0).EnterButtonText->text(), "Battle");
}

TEST_F(DungeonScreenTest, AFloorAboveTheStoryLevelIsRefusedWithTheRequiredLevel)
{
    design->CheckStageLevelToEnterDungeon = true;
    design->Dungeons[Id(5)] = {Floor(150)};
    screen->Show();
    ASSERT_EQ(screen->StageEntries.size(), 1u);
    ASSERT_TRUE(Row(0).EnterButton->Press());
    EXPECT_EQ(popups.shown, std::vector<std::string>{
                                "Error: You do not meet the requirements to enter the stage.\nRequired: Scenario Level 150 (current: 20)"});
    EXPECT_FALSE(driver->IsInGame);
}

TEST_F(DungeonScreenTest, TheCostIsPaidBeforeTheRepeatScreenTakesTheBattle)
{
    auto floor = Floor(30);
    floor->EntryCost = std::make_shared<UnstableEnergy>(5);
    design->Dungeons[Id(5)] = {floor};
    screen->Show();
    ASSERT_TRUE(screen->GPSToggleRoot->activeSelf());
    screen->GPSToggle->SetIsOn(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DimensionDungeonMenu::GPSKey(), 0), 1) << "the toggle is stored";
    EXPECT_NE(Row(0).EnterButtonText->text(), "Battle") << "the label counts the repeats";
    EXPECT_EQ(Row(0).EntryCostText->text(), "5");

    User().UnstableEnergy = 2;
    ASSERT_TRUE(Row(0).EnterButton->Press());
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].rfind("Insufficient funds", 0), 0u) << popups.shown[0];
    EXPECT_TRUE(screen->IsOpen()) << "a player who cannot pay stays on the dungeon screen";
    EXPECT_EQ(User().UnstableEnergy, 2);

    User().UnstableEnergy = 9;
    ASSERT_TRUE(Row(0).EnterButton->Press());
    EXPECT_EQ(User().UnstableEnergy, 4);
    EXPECT_FALSE(screen->IsOpen()) << "paid: the repeat road takes over";
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

TEST(DungeonScreenOpeners, TheRepeatScreenAndTheGameOverRoadOpenTheDungeonScreen)
{
    StageWorld::Options options;
    options.repeatScreen = true;
    options.moreScreens = {&RegisterDungeonTemplates};
    StageWorld world(options);
    DimensionDungeonMenu* dungeons = DimensionDungeonMenu::Current();
    ASSERT_NE(dungeons, nullptr);
    EXPECT_FALSE(dungeons->IsOpen());
    GPSMenu* repeat = GPSMenu::Current();
    ASSERT_NE(repeat, nullptr);
    repeat->Show();
    ASSERT_TRUE(repeat->BossesButton && repeat->BossesButton->Press());
    EXPECT_TRUE(dungeons->IsOpen()) << "the repeat screen's bosses button";
    dungeons->Hide();
    GameOverScreensPresenter().ShowDungeonScreen();
    EXPECT_TRUE(dungeons->IsOpen()) << "the clean-up after a dungeon battle";
}

}  // namespace
}  // namespace Valdrenn::testing
