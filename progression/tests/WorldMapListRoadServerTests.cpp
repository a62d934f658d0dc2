// The region list's road into an automatic run against the dev server: a
// signed-in player's tables loaded from it, the automatic-battle screen
// opened, its region list opened from the world-map button, a region and a
// node picked; the entry cost leaves the balance, the map loads, the run
// starts and the list hides when it begins; the server keeps the paid
// balance.
#include "progression/tests/StageRoadFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "battle/testing/StageWorld.h"
#include "battle/ui/GPSMenu.h"
#include "battle/ui/GPSMenuPresenter.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/stages/Stage.h"
#include "progression/ui/stages/WorldMapListMenu.h"
#include "ui/menus/UIManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Plays one automatic run from button presses to the balance stored on the server. SetUp starts a
// stage world and then fills its tables with one visible region, one hidden region and an entry
// cost of 5 gold. The test loads the player, stores a known balance, presses through the screens
// and steps the world until the run is active. It finally reloads from the server, so the last
// check does not rest on the values in memory.
class WorldMapListRoad : public StageRoadFixture {
protected:
    void SetUp() override
    {
        StageRoadFixture::SetUp();
        StageWorld::Options options;
        options.waves = 2;
        options.objective = false;
        options.repeatScreen = true;
        options.moreScreens = {[] { return std::vector<engine::AssetReferenceGameObjectPtr>{RegisterWorldMapListTemplates()}; }};
        StartWorld(options);
        // Installed once the world is running and released before it is torn down.
        repeatInstalled = std::make_unique<VelkoCore::ScopedSeam<IBattleScreens>>(repeatScreens);
        PlayerSaveData::DestroyInstance();

        std::shared_ptr<LevelManagerData> levels = world->Data().LevelManager();
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, world->MakeStage()}};
        levels->Chapters.resize(2);
        levels->StageDifficulties = std::vector<std::string>{"Normal"};
        std::shared_ptr<RegionData> hidden = TwoNodeRegion();
        hidden->FriendlyName = "Hidden";
        // The hidden region has the same nodes as the visible one, so this flag alone accounts for
        // its missing row.
        hidden->HideFromGPS = true;
        levels->RegionData = {{1, TwoNodeRegion()}, {2, hidden}};
        std::shared_ptr<GameManagerData> game = world->Data().GameManager();
        // Creates the group only when it is absent, so an existing one keeps its other values.
        if (!game->Game) game->Game = std::make_shared<GameManagerData::GameGroup>();
        auto gold = std::make_shared<Gold>();
        gold->Value = 5;
        game->Game->ScenarioStageCurrencyCosts = std::vector<std::shared_ptr<Currency>>{gold};
    }

    void TearDown() override
    {
        // Released by hand because members outlive TearDown; otherwise the seam would still be
        // installed while the base class takes the world down.
        repeatInstalled.reset();
        StageRoadFixture::TearDown();
    }

    // The stage driver's map-load hook reaches the automatic-battle screen.
    GPSMenuScreens repeatScreens;
    // Declared after repeatScreens, so it is destroyed first and never refers to a dead object.
    std::unique_ptr<VelkoCore::ScopedSeam<IBattleScreens>> repeatInstalled;
};

TEST_F(WorldMapListRoad, APickedNodeStartsAnAutomaticRunAndTheListHidesWhenItBegins)
{
    ASSERT_TRUE(Load());
    Save().SetAllowSaveData(true);
    std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    ASSERT_TRUE(user);
    user->Gold = 40;
    user->CurrentStageLevel = 11;
    // Puts the 40 gold in the stored record before the run, so the 35 read at the end reflects the
    // cost of 5.
    Save().StoreUserRecord();
    LevelManager& driver = world->Levels();
    std::vector<int> spent;
    // The listener holds a reference to the local vector, so the token is kept to remove it before
    // the vector goes away. The cast passes over messages of other quest types.
    const auto token = QuestManager::MessageSent().AddListener([&spent](const QuestObject& message, bool) {
        if (const auto* spend = dynamic_cast<const SpendCurrencyQuest*>(&message)) spent.push_back(spend->TargetValue);
    });

    GPSMenu* repeat = UIManager::Instance()->GetMenu<GPSMenu>();
    ASSERT_NE(repeat, nullptr);
    repeat->Show();
    ASSERT_TRUE(repeat->WorldMapButton && repeat->WorldMapButton->Press());
    WorldMapListMenu* list = WorldMapListMenu::Current();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsOpen());
    ASSERT_EQ(list->RegionEntries.size(), 1u) << "the hidden region gets no row";
    ASSERT_TRUE(list->RegionEntries[0]->SelectButton->Press());
    ASSERT_EQ(list->StoryStageEntries.size(), 2u);
    StoryStageEntry& row = *list->StoryStageEntries[1];
    // The player's stage level is 11, and the second row shows 12.
    EXPECT_EQ(row.LevelText->text(), "12");
    ASSERT_TRUE(row.CanEnterStage());

    ASSERT_TRUE(row.EnterButton->Press());
    // Checked before the world takes a step, so the cost has to be taken within the press itself
    // and not when the map loads.
    EXPECT_EQ(user->Gold, 35) << "the entry cost is taken on start";
    EXPECT_EQ(spent, std::vector<int>{5});
    // Loading spans many steps. The loop stops as soon as the map exists and the run is active,
    // and the limit of 1500 turns a stalled load into a failed check instead of a hang.
    for (int i = 0; i < 1500 && !(driver.CurrentMap && repeat->AutoBattleActive); ++i) world->Step();
    ASSERT_TRUE(driver.CurrentMap) << "the map never loaded";
    EXPECT_EQ(driver.CurrentMap->GameMode, GameMode::Story);
    EXPECT_TRUE(repeat->AutoBattleActive) << "the load started an automatic run";
    EXPECT_FALSE(list->IsOpen()) << "the list hides when the run begins";
    QuestManager::MessageSent().RemoveListener(token);

    // A fatal check inside a helper only leaves the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(ReloadFromServer());
    ASSERT_TRUE(Save().UserRecord());
    // Reads the record anew through Save(), since the user pointer was taken before the reload.
    EXPECT_EQ(Save().UserRecord()->Gold, 35);
}

}  // namespace
}  // namespace Valdrenn::testing
