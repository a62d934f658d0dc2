// The world map's road into a battle against the dev server: a signed-in
// player's tables loaded from it, the world map opened, an unlocked region
// opened from its tile, its highest node selected and accepted; the entry
// cost leaves the balance with its spending report, the stage driver loads
// the map in story mode, and the server keeps the paid balance and the
// opened region.
#include "progression/tests/StageRoadFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "battle/testing/StageWorld.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/stages/Stage.h"
#include "progression/ui/stages/QuestWindow.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Valdrenn::testing {
namespace {

class WorldMapRoad : public StageRoadFixture {
protected:
    void SetUp() override
    {
        StageRoadFixture::SetUp();
        StageWorld::Options options;
        options.waves = 2;
        options.objective = false;
        StartWorld(options);
        PlayerSaveData::DestroyInstance();

        std::shared_ptr<LevelManagerData> levels = world->Data().LevelManager();
        std::shared_ptr<Stage> stage = world->MakeStage();
        auto gold = std::make_shared<Gold>();
        gold->Value = 5;
        stage->EntryCost = gold;
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, stage}};
        levels->Chapters.resize(2);
        levels->RegionData = {{1, TwoNodeRegion()}};
    }

};

TEST_F(WorldMapRoad, TheHighestNodeOfAnOpenedRegionIsPaidForAndLoadedInStoryMode)
{
    ASSERT_TRUE(Load());
    Save().SetAllowSaveData(true);
    std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    ASSERT_TRUE(user);
    user->Gold = 40;
    user->CurrentStageLevel = 11;
    Save().StoreUserRecord();
    LevelManager& driver = world->Levels();
    std::vector<int> spent;
    const auto token = QuestManager::MessageSent().AddListener([&spent](const QuestObject& message, bool) {
        if (const auto* spend = dynamic_cast<const SpendCurrencyQuest*>(&message)) spent.push_back(spend->TargetValue);
    });

    auto* screen = engine::Object::Instantiate(WorldMapMenuTemplate())->GetComponent<WorldMapMenu>();
    screen->InternalInit();
    screen->Show();
    ASSERT_EQ(screen->RegionVisuals.size(), 1u);
    RegionVisual* tile = screen->RegionVisuals[0].get();
    ASSERT_TRUE(tile->RegionButton->interactable());
    ASSERT_TRUE(tile->RegionButton->Press());
    QuestWindow& window = *screen->QuestWindow;
    ASSERT_TRUE(window.IsOpen());
    ASSERT_TRUE(window.Stage());
    EXPECT_EQ(window.Stage()->Level, 12) << "the highest startable node";
    EXPECT_EQ(window.ButtonText->text(), "ACCEPT");

    ASSERT_TRUE(window.AcceptButton->Press());
    EXPECT_EQ(user->Gold, 35) << "the entry cost is taken on start";
    EXPECT_EQ(spent, std::vector<int>{5});
    for (int i = 0; i < 1500 && !(driver.CurrentMap && driver.CurrentWave); ++i) world->Step();
    ASSERT_TRUE(driver.CurrentMap) << "the map never loaded";
    EXPECT_EQ(driver.CurrentMap->GameMode, GameMode::Story);
    QuestManager::MessageSent().RemoveListener(token);

    // The paid balance and the opened region are what the server keeps.
    ASSERT_NO_FATAL_FAILURE(ReloadFromServer());
    ASSERT_TRUE(Save().UserRecord());
    EXPECT_EQ(Save().UserRecord()->Gold, 35);
    ASSERT_TRUE(Save().UserRecord()->RegionUnlockIds);
    EXPECT_NE(std::find(Save().UserRecord()->RegionUnlockIds->begin(), Save().UserRecord()->RegionUnlockIds->end(), 1), Save().UserRecord()->RegionUnlockIds->end());
}

}  // namespace
}  // namespace Valdrenn::testing
