// The battle tutorials in the whole client, for a guest signed in to the dev
// server, on the stages of the design data: the skill tutorial in a wave of
// the first story stage (battle time nearly stands still while the arrow
// moves, the tap on the first skill button restores speed 1, never listed
// as completed), and the automatic-repeat-battle tutorial after a battle
// really lost to a wave too strong for the hero (led back from the defeat
// screen to a replayable stage and its repeat toggle; the server keeps the
// completion).
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/GameOverMenu.h"
#include "client/ClientRun.h"
#include "client/StageRun.h"
#include "client/tests/TutorialRunSupport.h"
#include "client/PendingSaves.h"
#include "combat/hero/Hero.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/Describe.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/Tutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/GameLockButton.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

bool Running(const char* name) { return RunningTutorial() == name; }

// Uses the highlighted control; a control that takes no tap fails the run.
void Use(engine::GameObject& target) { EXPECT_TRUE(UseControl(target)) << target.name(); }

// Sends what changed and waits for the server's answer, so the next run (or
// the server's table) sees it.
engine::Routine SaveEverything(std::shared_ptr<bool> settled)
{
    const auto wait = std::make_shared<PendingSavesWait>();
    engine::Routine saving = WaitForPendingSaves(20.0, wait);
    co_yield std::move(saving);
    *settled = wait->settled;
}

class TutorialBattleRun : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
    }
    void TearDown() override
    {
        engine::Time::SetTimeScale(1.0f);
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        patch.reset();
        DevServerFixture::TearDown();
    }
    ClientResult Run(std::function<engine::Routine()> play)
    {
        ClientOptions options;
        options.frames = 200000;
        options.userDir = userDir.path().string();
        options.server = &Server();
        options.afterLoad = std::move(play);
        return RunClient(options);
    }
    Json ServerUser(std::int64_t userId)
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), userId, "user_data");
        return row && row->Data ? Json::parse(*row->Data) : Json::object();
    }

    engine::TemporaryFolder userDir;
    std::unique_ptr<devserver::PatchRoutes> patch;
};

// ------------------------------------------------------------ skill

struct SkillRun {
    bool waveNamed = false;
    bool started = false;
    bool highlighted = false;
    float speedWhileShown = -1.0f;
    float battleTimeWhileShown = -1.0f;
    bool arrowMoved = false;
    float speedAfterTap = -1.0f;
    bool endedAfterTap = false;
    bool listedAsCompleted = true;
    bool done = false;
};

// The player's side of the skill tutorial, beside the stage road: names the
// first wave once the map is there (the design data leaves the choice of
// waves to the maps), watches the step and taps the highlighted button.
engine::Routine WatchSkillWave(std::shared_ptr<SkillRun> run)
{
    for (int frame = 0; frame < 60 * 60 * 10 && !run->done; ++frame) {
        const LevelManager* levels = LevelManager::Instance();
        if (!run->waveNamed && levels != nullptr && levels->CurrentMap && !levels->Waves().empty()
            && levels->Waves().front()) {
            NameWaves(*levels, "SkillTutorial");
            run->waveNamed = true;
        }
        if (!run->started && Running("SkillTutorial")) {
            run->started = true;
            // Named once is enough.
            if (levels != nullptr) NameWaves(*levels, "");
        }
        GameMenu* battle = GameMenu::Current();
        engine::GameObject* target = Highlighted();
        if (battle != nullptr && !battle->SpellSlots.empty() && battle->SpellSlots.front() && target != nullptr
            && target == battle->SpellSlots.front()->gameObject()) {
            run->highlighted = true;
            run->speedWhileShown = engine::Time::timeScale();
            const float battleTime = engine::Time::time();
            const TutorialOverlay* overlay = TutorialOverlay::Instance();
            const glm::vec3 arrow = overlay->TutorialArrowRectTransform->transform()->position();
            for (int i = 0; i < 10; ++i) co_yield nullptr;
            run->battleTimeWhileShown = engine::Time::time() - battleTime;
            run->arrowMoved = overlay->TutorialArrowRectTransform->transform()->position() != arrow;
            // The shipped hero carries no skill: the button is made tappable
            // as a bound skill makes it, then tapped.
            VelkoSkillSlot& slot = *battle->SpellSlots.front();
            slot.Disabled = false;
            if (auto* control = slot.gameObject()->GetComponent<engine::ui::Button>()) control->Press();
            slot.OnPointerClick(engine::ui::PointerEventData{});
            for (int i = 0; i < 30 && Running("SkillTutorial"); ++i) co_yield nullptr;
            run->endedAfterTap = !Running("SkillTutorial");
            run->speedAfterTap = engine::Time::timeScale();
            break;
        }
        co_yield nullptr;
    }
}

engine::Routine PlaySkillWave(std::shared_ptr<SkillRun> run, std::shared_ptr<StageRunReport> report)
{
    if (GameManager* game = GameManager::Instance()) game->StartCoroutine(WatchSkillWave(run));
    StageRunOptions options;
    options.play = true;
    engine::Routine stage = PlayStage(options, report);
    co_yield std::move(stage);
    run->done = true;
    if (const auto user = PlayerSaveData::Instance().UserRecord(); user) {
        const auto& done = user->CompletedTutorials;
        run->listedAsCompleted = done && std::count(done->begin(), done->end(), "SkillTutorial") > 0;
    }
}

TEST_F(TutorialBattleRun, TheFirstStoryStagesWaveNearlyFreezesTheBattleUntilTheSkillTap)
{
    const auto run = std::make_shared<SkillRun>();
    const auto stage = std::make_shared<StageRunReport>();
    const ClientResult result = Run([run, stage] { return PlaySkillWave(run, stage); });
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_TRUE(run->waveNamed);
    ASSERT_TRUE(run->started) << "the listed skill tutorial starts from the wave";
    ASSERT_TRUE(run->highlighted) << "the first skill button is shown";
    EXPECT_FLOAT_EQ(run->speedWhileShown, GameManager::PauseTimeScale);
    EXPECT_GE(run->battleTimeWhileShown, 0.0f);
    EXPECT_LT(run->battleTimeWhileShown, 0.001f) << "battle time nearly stands still";
    EXPECT_TRUE(run->arrowMoved) << "the arrow bounces on unscaled time";
    EXPECT_TRUE(run->endedAfterTap);
    EXPECT_FLOAT_EQ(run->speedAfterTap, GameManager::UnpauseTimeScale);
    EXPECT_EQ(stage->result, "victory") << stage->failure << ": the battle goes on to its end";
    EXPECT_TRUE(stage->backAtHub);
    EXPECT_EQ(stage->journalEntriesLeft, 0);
    EXPECT_FALSE(run->listedAsCompleted) << "never listed as completed";
    const Json user = ServerUser(result.report.userId);
    const Json done = user.value("tutorials", Json::array());
    EXPECT_EQ(std::count(done.begin(), done.end(), "SkillTutorial"), 0) << user.dump();
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 2) << "the stage was won and saved";
}

// ------------------------------------------------------------ repeat battle

struct RepeatRun {
    std::string result;
    bool started = false;
    std::vector<std::string> steps;
    bool toggleOn = false;
    std::int32_t selectedNode = -1;
    bool ended = false;
    bool saved = false;
};

// The steps' names as the player sees them.
std::string StepName(const engine::GameObject& target)
{
    const GameOverMenu* over = GameOverMenu::Current();
    if (over != nullptr && over->BackButton && &target == over->BackButton->gameObject()) return "back";
    const StageSelectMenu* stages = StageSelectMenu::Current();
    if (stages != nullptr && stages->StageDetailPanel && stages->StageDetailPanel->GPSToggle
        && &target == stages->StageDetailPanel->GPSToggle->gameObject()) {
        return "repeat toggle";
    }
    if (stages != nullptr) {
        for (const auto& group : stages->StageGroupEntries) {
            if (group && group->Button && &target == group->Button->gameObject()) return "group";
        }
        for (const auto& row : stages->StageListEntries) {
            if (!row) continue;
            for (const auto& button : row->StageButtons) {
                if (button && &target == button->gameObject()) return "stage";
            }
        }
    }
    return "other: " + target.name();
}

engine::Routine LoseAndRepeat(std::shared_ptr<RepeatRun> run)
{
    // The hub's automatic-battle button with its feature lock (open at
    // every level), as the hub's layout carries it.
    UIManager* screens = UIManager::Instance();
    QuestSelectMenu* hub = screens != nullptr ? screens->GetMenu<QuestSelectMenu>() : nullptr;
    if (hub == nullptr || !hub->GPSButton) {
        ADD_FAILURE() << "no hub automatic-battle button";
        co_return;
    }
    if (hub->GPSButton->gameObject()->GetComponent<GameLockButton>() == nullptr) {
        hub->GPSButton->gameObject()->AddComponent<GameLockButton>();
    }
    // A new player's start of play leaves its first story stage running;
    // otherwise the player enters it.
    const LevelManager* loaded = LevelManager::Instance();
    if ((loaded == nullptr || !loaded->CurrentMap) && !EnterStage(1)) {
        ADD_FAILURE() << "stage 1-1 could not be entered";
        co_return;
    }
    for (int frame = 0; frame < 60 * 60 && !Fighting(); ++frame) co_yield nullptr;
    if (!Fighting()) {
        ADD_FAILURE() << "the battle did not start";
        co_return;
    }
    for (int frame = 0; frame < 60 * 60 * 5 && run->result.empty(); ++frame) {
        SwitchToAutomaticMode();
        run->result = BattleResult();
        co_yield nullptr;
    }
    if (run->result != "defeat") co_return;

    engine::GameObject* last = nullptr;
    for (int frame = 0; frame < 60 * 60 * 2; ++frame) {
        if (Running("GPSTutorial")) run->started = true;
        if (run->started && !Running("GPSTutorial")) break;
        engine::GameObject* target = Highlighted();
        if (target != nullptr && target != last) {
            last = target;
            run->steps.push_back(StepName(*target));
            Use(*target);
        }
        co_yield nullptr;
    }
    run->ended = run->started && !Running("GPSTutorial");
    if (const StageSelectMenu* stages = StageSelectMenu::Current(); stages != nullptr && stages->StageDetailPanel) {
        run->toggleOn = stages->StageDetailPanel->GPSToggle && stages->StageDetailPanel->GPSToggle->isOn();
        run->selectedNode = stages->LastSelectedNode ? stages->LastSelectedNode->QuestNodeIdentifier : -1;
    }
    const auto settled = std::make_shared<bool>(false);
    engine::Routine save = SaveEverything(settled);
    co_yield std::move(save);
    run->saved = *settled;
}

// The shipped stage design with one more node in region 1, a normal stage
// the player can replay, and enemies a hundred times tougher and stronger
// than the hero can bear.
std::string ToughStageDesign()
{
    const std::shared_ptr<LevelManagerData> levels = LoadBuiltInGameData<LevelManagerData>();
    if (!levels || levels->Chapters.empty() || !levels->Chapters.front().Story || !levels->RegionData.count(1)) return {};
    for (AnimationCurve* curve : {&levels->HealthScaleNew, &levels->DamageScaleNew}) {
        for (auto& key : curve->keys) key.value *= 100.0f;
    }
    std::shared_ptr<Stage> normal = levels->Chapters.front().Story->Clone();
    levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, normal}};
    auto replay = std::make_shared<QuestNodeData>();
    replay->QuestNodeIdentifier = 3;
    replay->QuestType = QuestTypes::DangerousTargetChurch;
    replay->NodeType = NodeTypes::Normal;
    replay->Chapter = 0;
    replay->Level = 1;
    RegionData& region = *levels->RegionData.at(1);
    if (!region.QuestNodeDatas) region.QuestNodeDatas.emplace();
    region.QuestNodeDatas->push_back(replay);
    return engine::serializer::ToJson(*levels).dump();
}

TEST_F(TutorialBattleRun, ABattleLostToAToughWaveLeadsFromTheDefeatToAReplayableStagesRepeatToggle)
{
    const std::string design = ToughStageDesign();
    ASSERT_FALSE(design.empty());
    patch = std::make_unique<devserver::PatchRoutes>(Server());
    patch->SetKindContent("LevelManagerData", design);

    const auto run = std::make_shared<RepeatRun>();
    const ClientResult result = Run([run] { return LoseAndRepeat(run); });
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_EQ(run->result, "defeat") << "the wave beats the hero";
    ASSERT_TRUE(run->started) << "the defeat screen queued the listed tutorial";
    EXPECT_THAT(run->steps, ::testing::ElementsAre("back", "group", "group", "stage", "repeat toggle"));
    EXPECT_TRUE(run->ended);
    EXPECT_TRUE(run->toggleOn);
    EXPECT_EQ(run->selectedNode, 3) << "the replayable stage, not the story stage";
    EXPECT_TRUE(run->saved);
    const Json user = ServerUser(result.report.userId);
    EXPECT_THAT(user.value("tutorials", Json::array()), ::testing::Contains("GPSTutorial")) << user.dump();
}

}  // namespace
}  // namespace Valdrenn::testing
