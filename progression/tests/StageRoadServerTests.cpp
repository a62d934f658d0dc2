// The road into a campaign battle, driven like a player against the dev
// server: a signed-in player's tables loaded from it, the stage-select
// screen opened, the scenario and a region picked, a node's detail shown,
// the fight button pressed; the entry cost leaves the balance with its
// spending report, the stage driver loads the map in story mode, and the
// hero fights in automatic mode, frame by frame on the fixed clock, until
// the battle is won. The balance the server stores afterwards is the paid
// one.
#include "progression/tests/StageRoadFixture.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "battle/testing/StageWorld.h"
#include "combat/hero/Hero.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

namespace Valdrenn::testing {
namespace {

class StageRoad : public StageRoadFixture {
protected:
    static StageWorld::Options Battle()
    {
        StageWorld::Options options;
        options.waves = 3;
        options.objective = false;
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Enemies, WaveTypes::Enemies};
        options.zombiesPerWave = 3;
        options.waveRadius = 3.0f;
        return options;
    }

    void SetUp() override
    {
        StageRoadFixture::SetUp();
        StartWorld(Battle());
        // The pistol the world's player holds, to equip on the loaded player.
        equipped = *PlayerSaveData::Instance().Inventory().CurrentData()->GetData(true)->EquippedItems;
        PlayerSaveData::DestroyInstance();

        std::shared_ptr<LevelManagerData> levels = world->Data().LevelManager();
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, world->MakeStage()}};
        levels->Chapters.push_back(Chapter{world->MakeStage()});
        levels->StageDifficulties = std::vector<std::string>{"Normal"};
        region = TwoNodeRegion();
        levels->RegionData = {{1, region}};
        auto regions = std::make_shared<StageSelectData>();
        regions->RegionIds = std::vector<VelkoRegionId>{VelkoRegionId{1}};
        auto scenario = std::make_shared<StageSelectData>();
        scenario->StageText = "Story";
        scenario->SubData = regions;
        levels->StageSelectDatas = std::vector<std::shared_ptr<StageSelectData>>{scenario};
        auto gold = std::make_shared<Gold>();
        gold->Value = 5;
        world->Data().GameManager()->Game->ScenarioStageCurrencyCosts = std::vector<std::shared_ptr<Currency>>{gold};
    }

    bool Called(const std::string& call) const
    {
        const auto& calls = world->ScreensConst().calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    std::map<ItemTypes, std::optional<ItemData>> equipped;
    std::shared_ptr<RegionData> region;
};

TEST_F(StageRoad, APickedNodeIsPaidForLoadedInStoryModeAndWonInAutomaticMode)
{
    ASSERT_TRUE(Load());
    Save().SetAllowSaveData(true);
    *Save().Inventory().CurrentData()->GetData(true)->EquippedItems = equipped;
    std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    ASSERT_TRUE(user);
    user->Gold = 40;
    user->CurrentStageLevel = 11;
    Save().StoreUserRecord();
    LevelManager& driver = world->Levels();
    driver.InfiniteWaves = false;

    std::vector<std::string> spent;
    const auto token = QuestManager::MessageSent().AddListener([&spent](const QuestObject& message, bool canSave) {
        if (const auto* spend = dynamic_cast<const SpendCurrencyQuest*>(&message)) {
            spent.push_back(std::to_string(spend->TargetValue) + (canSave ? " saved" : " unsaved"));
        }
    });

    // The stage-select screen: the scenario tile, the region tile, the node of level 12.
    auto* screen = engine::Object::Instantiate(StageSelectMenuTemplate())->GetComponent<StageSelectMenu>();
    screen->InternalInit();
    screen->Show();
    ASSERT_EQ(screen->StageGroupEntries.size(), 1u);
    ASSERT_TRUE(screen->StageGroupEntries[0]->Button->Press());
    ASSERT_EQ(screen->StageGroupEntries.size(), 1u);
    ASSERT_TRUE(screen->StageGroupEntries[0]->Button->Press());
    ASSERT_EQ(screen->StageListEntries.size(), 2u + 4u) << "two levels and the empty columns";
    ASSERT_TRUE(screen->StageListEntries[1]->StageButtons[0]->Press());
    ASSERT_EQ(screen->LastSelectedNode, (*region->QuestNodeDatas)[1]);
    StageSelectDetailPanel* panel = screen->StageDetailPanel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->_stage);
    EXPECT_EQ(panel->_stage->Level, 12);
    EXPECT_EQ(panel->FightCurrencyValueText->text(), "5");

    const std::shared_ptr<Stage> stage = panel->_stage;
    ASSERT_TRUE(panel->FightButton->Press());
    EXPECT_EQ(user->Gold, 35) << "the entry cost is taken on start";
    EXPECT_EQ(spent, std::vector<std::string>{"5 saved"});
    for (int i = 0; i < 1500 && !(driver.CurrentMap && driver.CurrentWave); ++i) world->Step();
    ASSERT_TRUE(driver.CurrentMap) << "the map never loaded";
    world->Step(5);
    EXPECT_TRUE(Called("GPSMenu.StageStarted(12)"));
    EXPECT_EQ(driver.CurrentMap->GameMode, GameMode::Story);
    EXPECT_TRUE(driver.IsInGame);
    ASSERT_TRUE(GameManager::Instance()->PlayerHero);
    EXPECT_TRUE(GameManager::Instance()->PlayerHero->AutoCast()) << "the hero fights in automatic mode";

    world->StartBattle();
    int frames = 0;
    while (!Called("GameOverMenu.Victory") && !Called("GameOverMenu.Defeat(lost)") && frames < 30 * 240) {
        world->Step();
        ++frames;
    }
    ASSERT_TRUE(Called("GameOverMenu.Victory")) << "after " << frames << " frames";

    // The victory road runs the stage's callbacks; the panel's handler makes
    // the next visit open the newest stage, since the player was behind it.
    stage->InvokePreGameOverCallback(true, GameMode::Story);
    EXPECT_EQ(screen->LastSelectedNode, nullptr);
    QuestManager::MessageSent().RemoveListener(token);

    // The paid balance is what the server keeps.
    ASSERT_NO_FATAL_FAILURE(ReloadFromServer());
    ASSERT_TRUE(Save().UserRecord());
    EXPECT_EQ(Save().UserRecord()->Gold, 35);
}

// Without an entry price the stage is entered for free, and an event node's
// stage is played in event mode.
TEST(StageRoadOffline, AFreeEventNodeLoadsInEventModeWithoutPayment)
{
    StageWorld world;
    auto* screen = engine::Object::Instantiate(StageSelectMenuTemplate())->GetComponent<StageSelectMenu>();
    screen->InternalInit();
    screen->Show();
    screen->StageDetailPopupRoot->SetActive(true);
    StageSelectDetailPanel* panel = screen->StageDetailPanel.get();
    auto node = std::make_shared<QuestNodeData>();
    node->Level = 12;
    node->NodeType = NodeTypes::Event;
    auto region = std::make_shared<RegionData>();
    std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    user->Gold = 40;
    int spent = 0;
    const auto token = QuestManager::MessageSent().AddListener([&spent](const QuestObject& message, bool) {
        spent += dynamic_cast<const SpendCurrencyQuest*>(&message) != nullptr;
    });

    panel->SetData(region, 0, node, world.MakeStage(), false);
    EXPECT_FALSE(panel->FightCurrencyRoot->activeSelf()) << "no price list: no cost shown";
    ASSERT_TRUE(panel->FightButton->Press());
    LevelManager& driver = world.Levels();
    for (int i = 0; i < 1500 && !(driver.CurrentMap && driver.CurrentWave); ++i) world.Step();
    ASSERT_TRUE(driver.CurrentMap);
    EXPECT_EQ(driver.CurrentMap->GameMode, GameMode::Event);
    EXPECT_EQ(user->Gold, 40);
    EXPECT_EQ(spent, 0);
    QuestManager::MessageSent().RemoveListener(token);
}

// Entering a story stage from the stage-select screen opened by the
// automatic battle leaves that mode.
TEST(StageRoadOffline, AStoryStageEnteredFromTheAutomaticBattleClearsItsFlag)
{
    StageWorld world;
    auto* screen = engine::Object::Instantiate(StageSelectMenuTemplate())->GetComponent<StageSelectMenu>();
    screen->InternalInit();
    screen->Show();
    screen->CameFromGPS = true;
    screen->StageDetailPopupRoot->SetActive(true);
    StageSelectDetailPanel* panel = screen->StageDetailPanel.get();
    auto node = std::make_shared<QuestNodeData>();
    node->Level = 12;
    panel->SetData(std::make_shared<RegionData>(), 0, node, world.MakeStage(), true);
    EXPECT_FALSE(panel->GPSToggleRoot->activeSelf());
    ASSERT_TRUE(panel->FightButton->Press());
    EXPECT_FALSE(screen->CameFromGPS);
    LevelManager& driver = world.Levels();
    for (int i = 0; i < 1500 && !(driver.CurrentMap && driver.CurrentWave); ++i) world.Step();
    ASSERT_TRUE(driver.CurrentMap);
    EXPECT_EQ(driver.CurrentMap->GameMode, GameMode::Story);
}

}  // namespace
}  // namespace Valdrenn::testing
