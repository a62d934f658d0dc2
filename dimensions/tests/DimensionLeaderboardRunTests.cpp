// Two players and the dimension leaderboard through the dev server: Ana
// summons a dimension (the compass's generation), fights it on the stage
// world in automatic combat to its victory, her active dimension is emptied
// and her entry goes over her hub connection; Bo, on his own connection,
// asks for the board, finds Ana's row, and his row's preview request gives
// back the dimension she won.
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/GameOverHelper.h"
#include "battle/GameStatistics.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/testing/StageWorld.h"
#include "combat/hero/Hero.h"
#include "combat/units/AttributeValueFloat.h"
#include "devserver/DevServer.h"
#include "devserver/Database.h"
#include "devserver/testing/DevServerFixture.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/ui/DimensionLeaderboardEntry.h"
#include "framework/JsonExtensions.h"
#include "framework/Seam.h"
#include "framework/tests/RESTGameHostFake.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/net/HubConnection.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Valdrenn::testing {
namespace {

namespace ws = HalvaneWebAPIShared::Websocket;
namespace hub = engine::net::hub;

// The hub as each player's client speaks it: Ana's submissions go over her
// connection, Bo's game syncs over his, each answered when the server's game
// sync of that kind reaches him.
struct TwoConnections final : IGameHub {
    // Borrowed pointers: the fixture owns both connections and sets these at the end of its setup.
    // Nothing may be sent before that or after teardown has released them.
    engine::net::HubConnection* ana = nullptr;
    engine::net::HubConnection* bo = nullptr;
    // Requests still waiting for an answer, by sync type and in sending order. Two of the same
    // type are answered first come, first served.
    std::vector<std::pair<std::string, GameSyncCallback>> waiting;
    // Counts answers from the server, not sends, and a refused entry counts as well. A test that
    // waits for it must therefore look at the refusal text too.
    int submitted = 0;
    std::string refusal;  // the server's refusal of the last submission

    void SendDimensionLeaderboardUpdate(const ws::WSDimensionLeaderboardSubmitEntry& entry) override
    {
        ana->Invoke("ClientSendDimensionLeaderboardUpdate", {hub::JsonString(VelkoCore::JsonExtensions::SerializeToJson(entry))},
            [this](engine::net::HubInvocationResult result) {
                ++submitted;
                refusal = result.Error.value_or("");
            });
    }
    void SendGameSync(const ws::WSGameSync& sync, GameSyncCallback callback) override
    {
        // Stored before the call goes out, so the answer finds its callback however early it
        // arrives. The result of the call itself is ignored, since the data comes back as a
        // separate message.
        waiting.emplace_back(sync.SyncType.value_or(""), std::move(callback));
        bo->Invoke("ClientSendGameSync", {hub::JsonString(VelkoCore::JsonExtensions::SerializeToJson(sync))},
            [](engine::net::HubInvocationResult) {});
    }
    bool WebsocketConnected() override { return true; }
    // Hands a message to the oldest request of the same type. A message that no request waits for
    // is dropped.
    void Heard(const std::string& text)
    {
        const ws::WSGameSync sync = VelkoCore::JsonExtensions::DeserializeJson<ws::WSGameSync>(text);
        const auto at = std::find_if(waiting.begin(), waiting.end(), [&](const auto& w) { return w.first == sync.SyncType; });
        if (at == waiting.end()) return;
        // The entry is moved out and erased before the callback runs, so a callback may send
        // another request. Otherwise its insertion could invalidate the iterator still in use.
        GameSyncCallback callback = std::move(at->second);
        waiting.erase(at);
        if (callback) callback(sync);
    }
};

class DimensionLeaderboardRun : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        // User 7 is Ana. The client and the REST host fake must name the same user as her hub
        // connection below, or her save and her leaderboard entry would belong to different
        // players.
        PointClientAt(7);
        restHost.fetchUserId = [] { return 7; };
        // The changelog cache is reached through a static accessor and can outlive a test, so
        // entries from an earlier one are cleared here.
        RequestChangelog::CachedChangelogs().clear();
        StageWorld::Options options;
        options.objective = false;
        // Two waves of one enemy each keep the battle short while still giving the kill count
        // something to record.
        options.waves = 2;
        options.zombiesPerWave = 1;
        world = std::make_unique<StageWorld>(options);

        // Dimension stage 6 on the world's map, the only one a summon picks.
        const std::shared_ptr<Stage> map = world->MakeStage();
        auto stage = std::make_shared<DimensionStage>();
        // Copies the Stage part alone from the world's map. It has to come before the assignments
        // below, because it would overwrite those of them that belong to that base part.
        static_cast<Stage&>(*stage) = *map;
        stage->Id = 6;
        // The mask has to contain Epic, the one rarity with a drop weight below. Otherwise the
        // summon would find no stage.
        stage->Rarities = static_cast<Rarities>(31);
        stage->CanBeRandomlyPicked = true;
        stage->DropWeight = 1;
        design = std::make_shared<DimensionManagerData>();
        design->DimensionStages = {stage};
        design->DimensionRaritiesLevel = {{Rarities::Rare, {0, 1}}, {Rarities::Epic, {0, 1}}};
        // With a single weighted rarity the summon's rarity is certain even though its random
        // source is not scripted.
        design->DimensionRaritiesDropWeight = {{Rarities::Epic, 1.0f}};
        design->DimensionDurabilityByRarity = {{Rarities::Rare, 3}, {Rarities::Epic, 3}};
        world->Data().InternalUpdate(design);

        auto table = std::make_shared<UserDimensionDB>();
        // The player starts with an empty record placed straight into the client's tables, so the
        // test does not depend on a load from the server.
        table->SaveData(std::make_shared<UserDimensionSaveData>());
        PlayerSaveData::Instance().Dimension().SetCurrentData(table);

        ana = Connect(7, "Ana");
        bo = Connect(8, "Bo");
        // The server's answers to Bo arrive as this message, with the sync as a JSON string in the
        // first argument. They are delivered while his connection is polled.
        bo->On("SendGameSync", [this](const std::vector<std::string>& args) { hubs.Heard(hub::ReadString(args.at(0))); });
        hubs.ana = ana.get();
        hubs.bo = bo.get();
    }
    void TearDown() override
    {
        // Connections go first, then the world, and the server last with the base class, so
        // nothing is closed after the thing it depends on.
        ana.reset();
        bo.reset();
        world.reset();
        ResetClientSettings();
        DevServerFixture::TearDown();
    }
    std::unique_ptr<engine::net::HubConnection> Connect(std::int64_t userId, const std::string& name)
    {
        // The board takes the player's name from the server's side, so it must be in the database
        // before an entry is shown. Replacing an existing row keeps the setup repeatable.
        Server().Db().Execute("INSERT OR REPLACE INTO player_names(user_id, name) VALUES(?1, ?2)", {userId, name});
        engine::net::HubConnectionOptions options;
        options.Url = BaseUrl() + "/hub";
        // The session token is what tells the server which player a connection belongs to, so each
        // connection gets its own.
        const std::string token = Server().IssueSession(userId).Token;
        options.AccessToken = [token] { return token; };
        auto connection = std::make_unique<engine::net::HubConnection>(std::move(options));
        bool started = false;
        connection->Start({}, [&started](std::optional<std::string> error) { started = !error; });
        EXPECT_TRUE(StepUntil([&] {
            // Polled by hand because StepUntil reaches the connections through the members, and
            // this one is assigned to its member only after Connect returns.
            connection->Poll();
            return started;
        }));
        return connection;
    }
    // Drives the battle and both connections from one thread, since hub callbacks run inside Poll.
    // The condition is tested before the first step, and a wait that lasts over 20 seconds of real
    // time returns false.
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->Step();
            if (ana) ana->Poll();
            if (bo) bo->Poll();
            std::this_thread::yield();
        }
        return true;
    }
    // Fights the active dimension's stage to its victory in automatic combat.
    void Win(const DimensionData& dimension)
    {
        const std::shared_ptr<DimensionStage> stage = dimension.ToStage();
        ASSERT_TRUE(stage);
        ASSERT_TRUE(world->Load(stage, GameMode::Dimension));
        // Clears calls recorded while loading, so an outcome found below belongs to this battle.
        world->Screens().calls.clear();
        // The battle has to run out of waves, or neither outcome would be reported.
        world->Levels().InfiniteWaves = false;
        world->StartBattle();
        const auto called = [&](const char* call) {
            const auto& calls = world->Screens().calls;
            return std::find(calls.begin(), calls.end(), call) != calls.end();
        };
        ASSERT_TRUE(StepUntil([&] {
            if (Hero* hero = GameManager::Instance()->PlayerHero.get(); hero != nullptr && hero->Health() && hero->IsAlive()) {
                // Repeated on each step while the hero lives, so damage does not add up and
                // automatic combat cannot lose by attrition. The maximum is raised first to make
                // room for the value.
                hero->Health()->SetMaxValue(1e7f);
                hero->Health()->SetValue(1e7f);
            }
            // A defeat ends the wait too. The assertion that follows then reports it at once and
            // not after the full time limit.
            return called("GameOverMenu.Victory") || called("GameOverMenu.Defeat(lost)");
        })) << "automatic combat ends the dimension";
        ASSERT_TRUE(called("GameOverMenu.Victory"));
        ASSERT_TRUE(world->Screens().lastStats);
        EXPECT_GT(world->Screens().lastStats->EnemyKilled, 0) << "the dimension was fought";
        // The victory routine is started here with the statistics the menu received. The caller
        // checks its effects: the active dimension emptied and the entry sent to the hub.
        const engine::Coroutine end = GameManager::Instance()->StartCoroutine(GameOverHelper::Victory(world->Screens().lastStats));
        ASSERT_TRUE(StepUntil([&] { return !end.running(); }));
    }

    VelkoCore::testing::FakeRESTGameHost restHost;
    std::unique_ptr<StageWorld> world;
    std::shared_ptr<DimensionManagerData> design;
    std::unique_ptr<engine::net::HubConnection> ana, bo;
    // Declared before the seam that refers to it, so the seam is removed first when the fixture is
    // destroyed.
    TwoConnections hubs;
    VelkoCore::ScopedSeam<IGameHub> hubInstalled{hubs};
};

TEST_F(DimensionLeaderboardRun, AWonDimensionReachesTheOtherPlayersBoardAndPreview)
{
    // Ana summons (the compass's generation) and enters her dimension.
    const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
    ASSERT_TRUE(record);
    // Dimensions are summoned at the player's stage level.
    PlayerSaveData::Instance().UserData_()->GetData(true)->CurrentStageLevel = 12;
    // No settings and no random source are passed, so the level can vary from run to run. Later
    // checks compare with the summoned dimension and not with fixed numbers.
    record->ActiveDimension = std::make_shared<DimensionData>(design->GenerateNewDimension(SummonTypes::Unstable));
    StoreDimensionSave(record);
    // A copy by value, because the victory empties the active record and the later checks need the
    // dimension as it was summoned.
    const DimensionData summoned = *record->ActiveDimension;
    ASSERT_FALSE(summoned.IsEmpty(true));
    ASSERT_EQ(summoned.DimensionStageId.DimensionStageId, 6);

    Win(summoned);
    // Emptied by the victory itself: no try was spent on the way, since Win loads the stage
    // without the entry panel.
    EXPECT_TRUE(CurrentDimensionSave()->ActiveDimension->IsEmpty(true)) << "a won dimension is used up";
    // Polling goes on until the server has answered, so the entry is processed before Bo asks for
    // the board.
    ASSERT_TRUE(StepUntil([&] { return hubs.submitted == 1; })) << "her entry goes to the hub";
    EXPECT_EQ(hubs.refusal, "") << "the server takes the client's dimension record";

    // Bo asks for the board and finds Ana's row.
    std::optional<ws::WSDimensionLeaderboardData> board;
    GameManager::Instance()->SubmitDimensionLeaderboardGet(std::nullopt, [&board](const ws::WSGameSync& answer) {
        board = answer.GetDataAs<ws::WSDimensionLeaderboardData>();
    });
    ASSERT_TRUE(StepUntil([&] { return board.has_value(); })) << "the board's answer reaches Bo";
    ASSERT_TRUE(board->Data);
    // Exactly one row: Bo has submitted nothing, and merely connecting does not put him on the
    // board.
    ASSERT_EQ(board->Data->size(), 1u);
    const ws::WSDimensionLeaderboardEntry& row = board->Data->front();
    EXPECT_EQ(row.Name, std::optional<std::string>("Ana"));
    EXPECT_EQ(row.Level, summoned.GetEvaluatedDimensionLevel(false));

    // His row of her entry asks for her dimension as its preview does, and
    // the answer reads back as the dimension she won.
    engine::GameObject* rowObject = engine::Object::Instantiate(DimensionLeaderboardEntryTemplate());
    auto* entry = rowObject->GetComponent<DimensionLeaderboardEntry>();
    ASSERT_NE(entry, nullptr);
    entry->SetEntry(row, false);
    EXPECT_EQ(entry->PlayerNameText->text(), "Ana");
    ASSERT_TRUE(entry->Data);
    std::optional<ws::WSDimensionLeaderboardSubmitEntry> preview;
    // The same request serves two purposes. Without a user id it returns the board, with one it
    // returns that player's submitted entry. The id comes from the row object, so this also shows
    // that the row kept it.
    GameManager::Instance()->SubmitDimensionLeaderboardGet(entry->Data->UserId, [&preview](const ws::WSGameSync& answer) {
        preview = answer.GetDataAs<ws::WSDimensionLeaderboardSubmitEntry>();
    });
    ASSERT_TRUE(StepUntil([&] { return preview.has_value(); })) << "the preview's answer reaches Bo";
    ASSERT_TRUE(preview->DimensionData);
    // The entry carries the dimension as a JSON string inside the answer's own JSON, so it is
    // parsed a second time here. This closes the round trip from Ana's client through the server
    // to Bo.
    const DimensionData shown = VelkoCore::JsonExtensions::DeserializeJson<DimensionData>(*preview->DimensionData);
    EXPECT_EQ(shown.DimensionStageId.DimensionStageId, 6);
    EXPECT_EQ(shown.Level, summoned.Level);
    EXPECT_EQ(shown.Rarity, summoned.Rarity);
    EXPECT_FALSE(shown.IsEmpty(false)) << "the row shows it in the read-only popup";
}

}  // namespace
}  // namespace Valdrenn::testing
