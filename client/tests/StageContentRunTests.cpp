// Every node of the built-in campaign, played to its end by the running
// client against the dev server, one case per node of the design data: a
// new guest wins the first story stage the start of play loads, reaches the
// node's chapter and the level just below it, enters the node from the
// stage selection and wins it in automatic mode. The server then holds the
// node's level, the gold the stage paid and the hero's first level-up; the
// run logs no error but the hub model's missing animation clips, and the
// maps raise what their design asks for (the final stand, the conversation,
// the scripted map events, the airdrop).
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/CollectTarget.h"
#include "battle/GameOverAirdrop.h"
#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "client/ClientRun.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "rewards/ui/RewardMenuScreen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

struct CampaignNode {
    std::int32_t region = 0;
    std::int32_t node = 0;
    std::int32_t chapter = 0;
    std::int32_t level = 0;
    NodeTypes type = NodeTypes::Normal;
};

void PrintTo(const CampaignNode& node, std::ostream* out) { *out << node.region << "-" << node.node; }

// The nodes of the built-in stage design, region by region.
std::vector<CampaignNode> BuiltInCampaignNodes()
{
    std::vector<CampaignNode> nodes;
    const std::shared_ptr<LevelManagerData> levels = LoadBuiltInGameData<LevelManagerData>();
    if (!levels) return nodes;
    for (const auto& [regionId, region] : levels->RegionData) {
        if (!region || !region->QuestNodeDatas) continue;
        for (const std::shared_ptr<QuestNodeData>& node : *region->QuestNodeDatas) {
            if (node) nodes.push_back({regionId, node->QuestNodeIdentifier, node->Chapter, node->Level, node->NodeType});
        }
    }
    return nodes;
}

bool IsFirstStage(const CampaignNode& node) { return node.region == 1 && node.node == 1; }

// What the run saw of the node.
struct NodeRun {
    StageRunReport first;
    StageRunReport node;
    std::int32_t seededLevel = 0;
    // The least gold the offered stage pays (its gold rewards' lower ends).
    std::int32_t stageGold = 0;
    std::string stageQuest;
    std::int32_t heroLevel = 0;
    std::int32_t goldAfter = 0;
    // Enemies the node's battle killed (the player's lifetime count).
    std::int32_t kills = 0;
    // Seen while the node's battle ran: the most fills of a collect target,
    // and the airdrop's chest on the map.
    std::int32_t collectFills = 0;
    bool chestLanded = false;
    std::string stoppedAt;
};

// Watches the running battle until `done`: collect-target fills and the
// airdrop's chest.
engine::Routine WatchBattle(std::shared_ptr<NodeRun> run, std::shared_ptr<bool> done)
{
    while (!*done) {
        const LevelManager* levels = LevelManager::Instance();
        const Wave* wave = levels != nullptr ? levels->CurrentWave.get() : nullptr;
        if (wave != nullptr && wave->CollectTarget) {
            run->collectFills = std::max(run->collectFills, wave->CollectTarget->collectedAmount);
        }
        GameDataManager* data = GameDataManager::RuntimeInstance();
        const std::shared_ptr<LevelManagerData> design = data != nullptr ? data->LevelManager() : nullptr;
        if (design && design->WaveRewardAirdropVisualData && design->WaveRewardAirdropVisualData->ChestGameObject) {
            run->chestLanded = true;
        }
        co_yield nullptr;
    }
}

std::int32_t LeastGold(Stage& stage)
{
    std::int32_t least = 0;
    for (const std::shared_ptr<IDropable>& drop : stage.GetRewards()) {
        if (const auto gold = std::dynamic_pointer_cast<Gold>(drop)) {
            least += gold->Type == Currency::DropType::MinMax ? gold->MinMaxValue.x : gold->Value;
        }
    }
    return least;
}

std::shared_ptr<Stage> OfferedStage(const CampaignNode& wanted)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> live = data != nullptr ? data->LevelManager() : nullptr;
    if (!live) return nullptr;
    const auto region = live->RegionData.find(wanted.region);
    if (region == live->RegionData.end() || !region->second || !region->second->QuestNodeDatas) return nullptr;
    for (const std::shared_ptr<QuestNodeData>& node : *region->second->QuestNodeDatas) {
        if (!node || node->QuestNodeIdentifier != wanted.node) continue;
        bool available = false;
        bool story = false;
        std::shared_ptr<Stage> stage = node->GetStage(*region->second, 0, available, story);
        return available ? stage : nullptr;
    }
    return nullptr;
}

engine::Routine PlayCampaignNode(CampaignNode wanted, std::shared_ptr<NodeRun> run)
{
    // The start of play's first story stage, taken over as it runs.
    const auto first = std::make_shared<StageRunReport>();
    StageRunOptions firstOptions;
    firstOptions.play = true;
    engine::Routine firstStage = PlayStage(firstOptions, first);
    co_yield std::move(firstStage);
    run->first = *first;
    if (first->result != "victory") {
        run->stoppedAt = "the first stage: " + first->failure;
        co_return;
    }
    if (!IsFirstStage(wanted)) {
        // The hub's first-run tutorials, then the progress that opens the node:
        // its chapter, and the level just below it.
        const auto arrival = std::make_shared<StartOfPlayReport>();
        engine::Routine settle = SettleStartOfPlay(60.0, arrival);
        co_yield std::move(settle);
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        if (!user) {
            run->stoppedAt = "no user record";
            co_return;
        }
        user->CurrentChapter = wanted.chapter;
        user->CurrentStageLevel = std::max(user->CurrentStageLevel, wanted.level - 1);
        run->seededLevel = user->CurrentStageLevel;
        PlayerSaveData::Instance().StoreUserRecord();
        const std::shared_ptr<Stage> offered = OfferedStage(wanted);
        if (!offered) {
            run->stoppedAt = "the node offers no stage";
            co_return;
        }
        run->stageGold = LeastGold(*offered);
        run->stageQuest = offered->QuestId;
        StageRunOptions options;
        options.play = true;
        options.region = wanted.region;
        options.node = wanted.node;
        const std::int32_t killsBefore = user->StatsTotalZombieKilled;
        const auto report = std::make_shared<StageRunReport>();
        const auto done = std::make_shared<bool>(false);
        if (GameManager* game = GameManager::Instance()) game->StartCoroutine(WatchBattle(run, done));
        engine::Routine stage = PlayStage(options, report);
        co_yield std::move(stage);
        *done = true;
        run->node = *report;
        if (const auto after = PlayerSaveData::Instance().UserRecord()) run->kills = after->StatsTotalZombieKilled - killsBefore;
    } else {
        run->node = *first;
        run->stageGold = 100;
        run->stageQuest = "first-story";
    }
    if (const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord()) {
        run->heroLevel = user->Level;
        run->goldAfter = user->Gold;
    }
}

class StageContentRun : public devserver::testing::DevServerFixture,
                        public ::testing::WithParamInterface<CampaignNode> {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        // The level-up queue is process-wide: a level-up an earlier run left
        // queued would hold this run's tutorials.
        RewardMenuScreen::ResetLevelUpQueue();
    }
    void TearDown() override
    {
        RewardMenuScreen::ResetLevelUpQueue();
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        DevServerFixture::TearDown();
    }
    Json ServerTable(std::int64_t userId, const char* table)
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), userId, table);
        return row && row->Data ? Json::parse(*row->Data) : Json::object();
    }

    engine::TemporaryFolder userDir;
};

TEST_P(StageContentRun, TheNodeIsWonAndTheServerKeepsItsLevelAndGold)
{
    const CampaignNode wanted = GetParam();
    const auto run = std::make_shared<NodeRun>();
    engine::LogCapture log;
    ClientOptions options;
    options.frames = 400000;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.afterLoad = [wanted, run] { return PlayCampaignNode(wanted, run); };
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_EQ(run->stoppedAt, "");

    const StageRunReport& node = run->node;
    EXPECT_EQ(node.failure, "");
    EXPECT_EQ(node.result, "victory");
    EXPECT_TRUE(node.backAtHub);
    // The gold is net of the entry cost the detail panel showed.
    EXPECT_GE(node.goldGained + node.entryCostShown, run->stageGold)
        << run->stageQuest << ": the stage's gold and what the kills dropped";
    if (wanted.type != NodeTypes::Event && !node.takenOver) {
        EXPECT_GT(node.entryCostShown, 0) << "a story stage costs its entry";
    }
    if (wanted.type == NodeTypes::Event) {
        EXPECT_EQ(node.stageLevelAfter, node.stageLevelBefore) << "an event stage raises no story level";
        // The win counted on this player's progress of the running event.
        const auto rows = Server().Db().Query("SELECT data FROM hub_worldmap_event_progress WHERE user_id = ?1",
            {static_cast<std::int64_t>(result.report.userId)});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(devserver::AsText(rows[0][0]))[0].value("node_progress", -1), 1);
    } else {
        EXPECT_EQ(node.stageLevelAfter, std::max(node.stageLevelBefore, wanted.level)) << "the node's level";
    }
    if (!IsFirstStage(wanted)) {
        EXPECT_EQ(node.stageLevelBefore, run->seededLevel);
        // The first stage's kills leave the hero short of level 2; a second
        // won stage reaches it.
        EXPECT_GE(run->heroLevel, 2);
        EXPECT_GT(run->kills, 0);
        EXPECT_TRUE(run->chestLanded) << "the supply chest drops after the win";
    }
    // What the stage's map asks of the battle.
    const auto logged = [&log](const std::string& text) { return log.Contains(engine::LogType::Log, text); };
    if (run->stageQuest == "lost-courier") {
        EXPECT_TRUE(logged("Set Text: Valdrenn")) << "the courier greets the player by name";
    }
    if (run->stageQuest == "pumpworks-supplies") {
        EXPECT_EQ(run->collectFills, 2) << "both loads of medical crates";
    }
    if (run->stageQuest == "dockside-siege") {
        EXPECT_GE(run->kills, 10) << "the siege breaks at ten kills";
    }
    if (run->stageQuest == "quarry-breach") {
        for (const char* raised : {"MapEvent1 raises PlayParticle(11)", "MapEvent2 raises SpawnWave",
                                   "MapEvent2 raises DisableObject(21,22)", "MapEvent3 raises StartFinalWave",
                                   "Final Wave -> ", "Set Text: You lit the brazier"}) {
            EXPECT_TRUE(logged(raised)) << raised;
        }
    }

    const Json user = ServerTable(result.report.userId, "user_data");
    EXPECT_EQ(user.value("CurrentStageLevel", -1), node.stageLevelAfter) << user.dump();
    EXPECT_EQ(user.value("Gold", -1), run->goldAfter) << "the gold is saved";
    EXPECT_EQ(user.value("lvl", -1), run->heroLevel) << user.dump();

    // No error but the hub model's aim mixer without clips, and the hub
    // connection's start and stop racing the unpaced run (its first attempt
    // replaced by the second, the chat history asked as the run quits).
    const std::vector<std::string> known = {"[Animancer]", "SignalR start failed", "[ClientGetChatHistory] Invocation canceled",
                                            "TaskCanceledException"};
    for (const engine::LogMessage& message : log.messages()) {
        const bool error = message.type == engine::LogType::Error || message.type == engine::LogType::Exception
                           || message.type == engine::LogType::Assert;
        const bool listed = std::any_of(known.begin(), known.end(),
                                        [&](const std::string& text) { return message.message.find(text) != std::string::npos; });
        if (error && !listed) {
            ADD_FAILURE() << "error logged: " << message.message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltInCampaign, StageContentRun, ::testing::ValuesIn(BuiltInCampaignNodes()),
    [](const ::testing::TestParamInfo<CampaignNode>& info) {
        return "Node" + std::to_string(info.param.region) + "_" + std::to_string(info.param.node);
    });

// The campaign itself: three regions over two chapters, with story, normal
// and boss nodes.
TEST(StageContent, TheCampaignHasThreeRegionsOverTwoChaptersWithEveryNodeKind)
{
    const std::vector<CampaignNode> nodes = BuiltInCampaignNodes();
    std::vector<std::int32_t> regions;
    std::vector<std::int32_t> chapters;
    std::vector<NodeTypes> kinds;
    for (const CampaignNode& node : nodes) {
        if (std::find(regions.begin(), regions.end(), node.region) == regions.end()) regions.push_back(node.region);
        if (std::find(chapters.begin(), chapters.end(), node.chapter) == chapters.end()) chapters.push_back(node.chapter);
        if (std::find(kinds.begin(), kinds.end(), node.type) == kinds.end()) kinds.push_back(node.type);
    }
    EXPECT_GE(regions.size(), 3u);
    EXPECT_EQ(chapters.size(), 2u);
    for (const NodeTypes kind : {NodeTypes::Story, NodeTypes::Normal, NodeTypes::Boss}) {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << static_cast<int>(kind);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
