// A new player's first minutes in the whole client against the dev server
// serving design data that lists the direct intro: the title screen's start
// of play runs the intro tutorial while the player is asked for a name (the
// headless player answers the prompt); the intro fills the unstable energy
// and completes; a player still named "Guest" is asked again, and the
// completed intro, read back from the server, does not run again.
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "progression/stages/Stage.h"
#include "client/ClientRun.h"
#include "devserver/Database.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/Describe.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/DirectGameIntroTutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Valdrenn::testing {
namespace {

// What the player's first minutes left, read inside the run.
struct FirstMinutes {
    bool introEnded = false;
    std::string name;
    std::int32_t energy = -1;
    std::int32_t maximumEnergy = -1;
    bool introCompleted = false;
    // The map id of the stage the intro loaded (-1: none).
    std::int32_t loadedMapId = -1;
};

engine::Routine ReadFirstMinutes(std::shared_ptr<FirstMinutes> seen)
{
    auto running = [] {
        const TutorialManager* tutorials = TutorialManager::Instance();
        return tutorials != nullptr && tutorials->CurrentTutorial() != nullptr;
    };
    for (int frame = 0; frame < 3000 && (frame < 10 || running()); ++frame) {
        co_yield nullptr;
    }
    seen->introEnded = !running();
    // The intro's last step loads the first story stage.
    for (int frame = 0; frame < 3000; ++frame) {
        const LevelManager* levels = LevelManager::Instance();
        if (levels != nullptr && levels->CurrentMap && levels->CurrentMap->CurrentStage) {
            seen->loadedMapId = levels->CurrentMap->CurrentStage->MapId;
            break;
        }
        co_yield nullptr;
    }
    if (const GameManager* game = GameManager::Instance()) seen->name = game->UserName();
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (ICurrencySaveDataHelper* energy = save.GetCurrency<UnstableEnergy>()) seen->energy = energy->GetValue();
    seen->maximumEnergy = save.GetUserMaxUnstableEnergy();
    if (const std::shared_ptr<UserDataSaveData> user = save.UserRecord(); user && user->CompletedTutorials) {
        const auto& done = *user->CompletedTutorials;
        seen->introCompleted = std::find(done.begin(), done.end(), "DirectGameIntroTutorial") != done.end();
    }
    // The changes of the start of play are sent before the run quits, so
    // that no pending change is left for the next test's account.
    save.SaveDirtyData();
    for (int frame = 0; frame < 3000; ++frame) {
        co_yield nullptr;
        const PlayerSaveData& now = PlayerSaveData::Instance();
        if (frame >= 10 && !now.SaveRoutineActive() && !now.IsRequestingSaving() && !now.RequestCoroutineStart()) break;
    }
}

class StartOfPlayRunTest : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PlayerSaveData::DestroyInstance();
        patch = std::make_unique<devserver::PatchRoutes>(Server());
        TutorialManagerData design;
        design.HubTutorials = {std::make_shared<DirectGameIntroTutorial>()};
        patch->SetKindContent("TutorialManagerData", engine::serializer::ToJson(design).dump());
    }
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        patch.reset();
        DevServerFixture::TearDown();
    }

    ClientResult Run(const std::shared_ptr<FirstMinutes>& seen)
    {
        ClientOptions options;
        options.frames = 100000;
        options.userDir = userDir.path().string();
        options.server = &Server();
        options.afterLoad = [seen] { return ReadFirstMinutes(seen); };
        return RunClient(options);
    }
    std::string ServerName(std::int64_t userId)
    {
        const auto rows = Server().Db().Query("SELECT name FROM \"user\" WHERE id = ?1", {userId});
        return rows.empty() || !std::holds_alternative<std::string>(rows.front()[0])
            ? std::string()
            : std::get<std::string>(rows.front()[0]);
    }

    engine::TemporaryFolder userDir;
    std::unique_ptr<devserver::PatchRoutes> patch;
};

TEST_F(StartOfPlayRunTest, ANewPlayerIsAskedForANameByTheIntroAndAGuestNameIsAskedAgain)
{
    engine::LogCapture capture;
    const auto first = std::make_shared<FirstMinutes>();
    const ClientResult result = Run(first);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const std::int64_t userId = result.report.userId;
    const std::string chosen = "Valdrenn" + std::to_string(userId);
    EXPECT_TRUE(first->introEnded);
    EXPECT_EQ(first->name, chosen);
    EXPECT_EQ(ServerName(userId), chosen) << "the name reached the server";
    EXPECT_EQ(Server().RequestCount("v2/user/name"), 1);
    EXPECT_EQ(first->energy, first->maximumEnergy) << "the unstable energy is filled";
    EXPECT_GT(first->maximumEnergy, 0);
    EXPECT_TRUE(first->introCompleted);
    EXPECT_TRUE(capture.Contains(engine::LogType::Log, "[Startup] The player chose the name " + chosen));
    // The intro ends by loading the first story stage of the shipped data.
    EXPECT_FALSE(capture.Contains(engine::LogType::Warning, "no first story stage to load"));
    EXPECT_EQ(first->loadedMapId, 1) << "region 1's story node, on the code-built first map";

    // An account still named "Guest" is asked again at the next start.
    Server().Db().Execute("UPDATE \"user\" SET name = 'Guest' WHERE id = ?1", {userId});
    const auto second = std::make_shared<FirstMinutes>();
    const ClientResult again = Run(second);
    ASSERT_TRUE(again.ok) << again.SummaryLine();
    EXPECT_EQ(again.report.userId, userId) << "the same guest account";
    EXPECT_EQ(second->name, chosen);
    EXPECT_EQ(ServerName(userId), chosen);
    EXPECT_EQ(Server().RequestCount("v2/user/name"), 2) << "asked once more";
    // The completion was read back from the server: the intro does not run
    // again, so no stage is loaded and the kit is not given twice.
    EXPECT_TRUE(second->introCompleted);
    EXPECT_EQ(second->loadedMapId, -1);
}

}  // namespace
}  // namespace Valdrenn::testing
