// The running client plays the first story stage of the built-in design data
// against the dev server after a guest's sign-in: entered from the
// stage-select screen, fought in automatic mode on its code-built map, the
// claim, the way back to the hub and the save; the defeat road, which
// surrenders and grants nothing; and a client killed right after the
// victory's grant, restarted, finding the reward on the server.
#include "abilities/UnitAbility.h"
#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "client/ClientRun.h"
#include "combat/hero/Hero.h"
#include "platform/engine/Event.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "online/VelkoLoginHelper.h"
#include "webapi/Dto/User.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

class StageRunTest : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
    }
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        DevServerFixture::TearDown();
    }

    ClientResult Run(bool defeat)
    {
        ClientOptions options;
        options.frames = 200000;
        options.userDir = userDir.path().string();
        options.server = &Server();
        options.stage.play = true;
        options.stage.defeat = defeat;
        return RunClient(options);
    }

    Json ServerUser(std::int64_t userId)
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), userId, "user_data");
        return row && row->Data ? Json::parse(*row->Data) : Json::object();
    }

    engine::TemporaryFolder userDir;
};

TEST_F(StageRunTest, TheFirstStoryStageIsWonClaimedAndSaved)
{
    const ClientResult result = Run(false);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const StageRunReport& stage = result.stage;
    EXPECT_TRUE(stage.loaded);
    EXPECT_EQ(stage.result, "victory");
    EXPECT_TRUE(stage.backAtHub);
    EXPECT_GE(stage.goldGained, 100) << "the stage's 100 gold and what the kills dropped";
    EXPECT_EQ(stage.stageLevelBefore, 1) << "a new account starts at level 1";
    EXPECT_EQ(stage.stageLevelAfter, 2) << "the node's level";
    EXPECT_EQ(stage.journalEntriesLeft, 0);
    EXPECT_FALSE(stage.tablesSaved.empty());
    const Json user = ServerUser(result.report.userId);
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 2) << user.dump();
    EXPECT_NE(result.SummaryLine().find("stage 1-1 victory"), std::string::npos) << result.SummaryLine();
    // A new player's start of play loaded the stage: the road took it over
    // instead of entering it a second time.
    EXPECT_TRUE(stage.takenOver);
    EXPECT_NE(result.SummaryLine().find("taken over from the start of play"), std::string::npos);
    // The direct intro ran from sign-in on; back at the hub its arrival ran
    // the summon intro, which handed over to the inventory intro and that
    // to the hub-to-stage intro, each step used by the player; every
    // completion reached the server.
    const std::vector<std::string> chain{
        "DirectGameIntroTutorial", "SummonIntroTutorial", "InventoryIntroTutorial", "IntroTutorial"};
    EXPECT_EQ(result.startOfPlay.tutorials, chain);
    EXPECT_EQ(result.startOfPlay.stepsUsed, 8);
    EXPECT_EQ(result.startOfPlay.completed, chain);
    EXPECT_EQ(user.value("tutorials", Json::array()), Json(chain)) << user.dump();
    // The summon intro's chest granted its own list: the keys of the other
    // chests, a pet and a skin beside the starter ones, worn by the hero.
    EXPECT_EQ(user.value("AncientKey", -1), 1) << user.dump();
    EXPECT_EQ(user.value("mk", -1), 1) << "a masterwork key: " << user.dump();
    EXPECT_EQ(user.value("mpk", -1), 1) << "a masterwork picker key: " << user.dump();
    const Json pets = user.value("pur_pet", Json::array());
    const Json skins = user.value("pur_sk", Json::array());
    ASSERT_EQ(pets.size(), 2u) << user.dump();
    ASSERT_EQ(skins.size(), 2u) << user.dump();
    EXPECT_EQ(user.value("pet", -1), pets.back().get<int>()) << user.dump();
    EXPECT_EQ(user.value("csk", -1), skins.back().get<int>()) << user.dump();
    EXPECT_TRUE(user.value("ssp", false)) << "the starter pick is done: " << user.dump();
}

// What the watcher saw of the hero's default attack on the loaded stage.
struct CastWatch {
    int casts = 0;
    bool onLoadedMap = true;
    engine::EventSubscription subscription;
};

engine::Routine WatchHeroCasts(std::shared_ptr<CastWatch> watch)
{
    while (!watch->subscription) {
        const GameManager* game = GameManager::Instance();
        Hero* hero = game != nullptr ? game->PlayerHero.get() : nullptr;
        if (hero != nullptr && hero->DefaultAbility) {
            watch->subscription = hero->DefaultAbility->PreCastAbilityEvent.Subscribe([watch] {
                const LevelManager* levels = LevelManager::Instance();
                watch->onLoadedMap = watch->onLoadedMap && levels != nullptr && levels->CurrentMap && levels->IsInGame;
                ++watch->casts;
            });
        }
        co_yield nullptr;
    }
}

engine::Routine PlayWatched(std::shared_ptr<CastWatch> watch, std::shared_ptr<StageRunReport> report)
{
    if (GameManager* game = GameManager::Instance()) game->StartCoroutine(WatchHeroCasts(watch));
    StageRunOptions options;
    options.play = true;
    engine::Routine stage = PlayStage(options, report);
    co_yield std::move(stage);
    watch->subscription.reset();
}

// The hero's pistol fires through its cast road on the loaded stage of the
// running client.
TEST_F(StageRunTest, TheHeroCastsItsDefaultAttackOnTheLoadedStage)
{
    const auto watch = std::make_shared<CastWatch>();
    const auto report = std::make_shared<StageRunReport>();
    ClientOptions options;
    options.frames = 200000;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.afterLoad = [watch, report] { return PlayWatched(watch, report); };
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_EQ(report->result, "victory") << report->failure;
    EXPECT_GT(watch->casts, 0);
    EXPECT_TRUE(watch->onLoadedMap) << "every cast fell inside the battle";
}

// What the kill watcher saw: the user-data posts the server had held when
// the victory was granted, the player's record then, and the device store's
// journal at that moment (all the device keeps of a process that dies).
struct KillAfterTheGrant {
    std::int32_t userId = 0;
    int heldBeforeGrant = 0;
    bool granted = false;
    std::int32_t goldAtKill = 0;
    std::int32_t stageLevelAtKill = 0;
    std::optional<std::string> journalAtKill;
};

constexpr const char* kUserDataPath = "v2/user/dataV2";

// From the battle the start of play loaded: the server holds every answer to
// a user-data save, so a save asked for in the battle stays in flight; the
// frame that sees the stage's grant takes the device's journal and ends the
// process without the road's save wait or anything after it.
engine::Routine KillAfterGrant(devserver::DevServer* server, std::shared_ptr<KillAfterTheGrant> kill)
{
    const auto& user = VelkoLoginHelper::SignedInUser();
    kill->userId = user ? user->id : 0;
    const std::string key = RequestChangelog::StoreKey(kill->userId);
    server->HoldAnswers(kUserDataPath);
    const int before = server->RequestCount(kUserDataPath);
    // A save of the user data now, as the battle asks for them. Until the
    // server holds its post, each frame first waits up to 20 ms of wall-clock
    // time: the save's few steps each get a frame, and the battle (and the
    // clock of the hub's time-outs) hardly moves meanwhile.
    if (const std::shared_ptr<UserDataDB> table = PlayerSaveData::Instance().UserData().CurrentData()) {
        table->SetDirty(true);
    }
    PlayerSaveData::Instance().SaveDirtyData();
    const auto held = [&] { return server->RequestCount(kUserDataPath) > before; };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!held() && std::chrono::steady_clock::now() < until) {
        const auto frameEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (!held() && std::chrono::steady_clock::now() < frameEnd) std::this_thread::yield();
        if (!held()) co_yield nullptr;
    }
    kill->heldBeforeGrant = server->RequestCount(kUserDataPath) - before;
    for (;;) {
        const std::shared_ptr<UserDataSaveData> record = PlayerSaveData::Instance().UserRecord();
        if (record && record->CurrentStageLevel >= 2) break;
        co_yield nullptr;
    }
    const std::shared_ptr<UserDataSaveData> record = PlayerSaveData::Instance().UserRecord();
    kill->granted = true;
    kill->goldAtKill = record->Gold;
    kill->stageLevelAtKill = record->CurrentStageLevel;
    if (engine::PlayerPrefs::HasKey(key)) kill->journalAtKill = engine::PlayerPrefs::GetString(key, "");
    engine::Application::Quit();
}

engine::Routine PlayUntilKilled(devserver::DevServer* server, std::shared_ptr<KillAfterTheGrant> kill,
    std::shared_ptr<StageRunReport> report)
{
    if (GameManager* game = GameManager::Instance()) game->StartCoroutine(KillAfterGrant(server, kill));
    StageRunOptions options;
    options.play = true;
    engine::Routine stage = PlayStage(options, report);
    co_yield std::move(stage);
}

// The victory is granted while a user-data save asked for in the battle is
// still being posted; the client dies right after the grant and the earlier post
// then lands on the server, its answer lost. The restarted client finds the
// granted change in its journal and posts it: the server holds the gold, the
// stage level and the experience the player saw.
TEST_F(StageRunTest, AVictoryGrantedWhileTheSaveBeforeItIsPostedSurvivesAKill)
{
    const auto kill = std::make_shared<KillAfterTheGrant>();
    const auto report = std::make_shared<StageRunReport>();
    {
        ClientOptions options;
        options.frames = 200000;
        options.userDir = userDir.path().string();
        options.server = &Server();
        options.afterLoad = [this, kill, report] { return PlayUntilKilled(&Server(), kill, report); };
        RunClient(options);
    }
    ASSERT_TRUE(kill->granted) << report->failure;
    ASSERT_GT(kill->userId, 0);
    ASSERT_GE(kill->heldBeforeGrant, 1) << "a user-data save was in flight when the victory was granted";
    EXPECT_GE(kill->goldAtKill, 100) << "the player saw the stage's gold";
    EXPECT_EQ(kill->stageLevelAtKill, 2);

    // The device keeps only what was stored when the process died.
    ASSERT_TRUE(engine::PlayerPrefs::Open(userDir.path()));
    const std::string key = RequestChangelog::StoreKey(kill->userId);
    if (kill->journalAtKill) {
        engine::PlayerPrefs::SetString(key, *kill->journalAtKill);
    } else {
        engine::PlayerPrefs::DeleteKey(key);
    }
    engine::PlayerPrefs::Save();
    // The earlier post reaches the server now; nobody hears its answer.
    const std::int32_t versionAtKill = devserver::routes::GetPlayerTable(Server(), kill->userId, "user_data")->Version;
    Server().ReleaseHeld();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (devserver::routes::GetPlayerTable(Server(), kill->userId, "user_data")->Version == versionAtKill
           && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();  // the server's thread applies it; no game time passes
    }
    ASSERT_EQ(devserver::routes::GetPlayerTable(Server(), kill->userId, "user_data")->Version, versionAtKill + 1);
    const Json landed = ServerUser(kill->userId);
    EXPECT_LT(landed.value("CurrentStageLevel", -1), 2) << "the earlier post holds the state before the victory";

    // The restart signs in with the same device and replays its journal.
    ClientOptions again;
    again.frames = 100000;
    again.userDir = userDir.path().string();
    again.server = &Server();
    const ClientResult restarted = RunClient(again);
    ASSERT_TRUE(restarted.ok) << restarted.SummaryLine();
    EXPECT_EQ(restarted.report.userId, kill->userId);
    const Json user = ServerUser(kill->userId);
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 2) << user.dump();
    EXPECT_GE(user.value("Gold", 0), kill->goldAtKill);
    EXPECT_GT(user.value("xp", 0), 0);
    EXPECT_EQ(PlayerSaveData::Instance().UserRecord()->CurrentStageLevel, 2) << "the restarted client shows it too";
    EXPECT_EQ(RequestChangelog::Decode(engine::PlayerPrefs::GetString(key, "[]")).size(), 0u);
}

TEST_F(StageRunTest, TheDefeatRoadSurrendersAndGrantsNothing)
{
    const ClientResult result = Run(true);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const StageRunReport& stage = result.stage;
    EXPECT_TRUE(stage.loaded);
    EXPECT_EQ(stage.result, "defeat");
    EXPECT_TRUE(stage.backAtHub);
    EXPECT_EQ(stage.goldGained, 0);
    EXPECT_EQ(stage.stageLevelAfter, stage.stageLevelBefore);
    EXPECT_EQ(stage.journalEntriesLeft, 0);
    EXPECT_EQ(ServerUser(result.report.userId).value("CurrentStageLevel", -1), stage.stageLevelBefore);
}

}  // namespace
}  // namespace Valdrenn::testing
