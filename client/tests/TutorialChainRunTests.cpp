// A new guest's story in one run of the whole client against the dev server,
// on the shipped design data: the start of play (the direct intro loads the
// first story stage), the skill tutorial in that stage's wave, the hub's
// first-run tutorials after the victory; the stage, completed once, entered
// again opens chapter 1, whose hub arrival starts the equipment tutorial
// (the weapon powered up as far as the gold pays) that leads into the
// chapter's story stage; that stage's wave is too strong for the hero (the
// served level design scales enemies from level 3 up), and the lost battle
// leads through the repeat-battle tutorial to the first stage, now
// replayable, and its repeat toggle. The server keeps what every step
// changed.
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/records/AnimationCurve.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/GameOverMenu.h"
#include "client/ClientRun.h"
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/tests/TutorialRunSupport.h"
#include "combat/hero/Hero.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "items/Currency.h"
#include "items/ItemData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/Describe.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "screens/hero/ui/LevelUpMenu.h"
#include "social/ui/LeaderboardsMenu.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/GameLockButton.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

// What the run saw.
struct Story {
    // Skill tutorial.
    bool waveNamed = false;
    bool skillShown = false;
    float speedWhileShown = -1.0f;
    float speedAfterTap = -1.0f;
    StageRunReport firstStage;
    std::int32_t chapterAfterFirstStage = -1;
    std::int32_t chapterAfterReentry = -1;
    bool battleOnReentry = true;
    bool hubShownAgain = false;
    std::vector<std::string> arrivalTutorials;
    // Equipment tutorial.
    bool equipmentStarted = false;
    std::vector<std::string> equipmentTargets;
    std::int32_t goldBeforeEquipment = -1;
    std::int32_t goldAfterEquipment = -1;
    std::int32_t weaponPowerUps = -1;
    // The chapter's story stage.
    bool secondStageLoaded = false;
    std::int32_t secondStageLevel = -1;
    std::string secondStageQuest;
    std::string secondResult;
    // Repeat-battle tutorial.
    bool repeatStarted = false;
    std::vector<std::string> repeatTargets;
    bool toggleOn = false;
    std::int32_t selectedNode = -1;
    bool saved = false;
    std::string stoppedAt;
};

// Uses every control the running tutorial `name` highlights until it ends,
// recording the targets' names; false when it did not run or not end.
engine::Routine FollowTutorial(std::string name, std::vector<std::string>* targets, bool* started)
{
    for (int frame = 0; frame < 60 * 60 * 3 && !*started; ++frame) {
        *started = RunningTutorial() == name;
        if (!*started) co_yield nullptr;
    }
    engine::GameObject* used = nullptr;
    for (int frame = 0; frame < 60 * 60 * 5 && RunningTutorial() == name; ++frame) {
        const TutorialOverlay* overlay = TutorialOverlay::Instance();
        engine::GameObject* target = overlay != nullptr ? overlay->ActiveTarget() : nullptr;
        if (target == nullptr) used = nullptr;
        if (target != nullptr && target != used && !overlay->HasInteracted() && UseControl(*target)) {
            used = target;
            targets->push_back(target->name());
        }
        co_yield nullptr;
    }
}

// The skill tutorial's player beside the first stage's road.
engine::Routine SkillPlayer(std::shared_ptr<Story> story, std::shared_ptr<bool> done)
{
    for (int frame = 0; frame < 60 * 60 * 10 && !*done; ++frame) {
        const LevelManager* levels = LevelManager::Instance();
        if (!story->waveNamed && levels != nullptr && levels->CurrentMap && !levels->Waves().empty()
            && levels->Waves().front()) {
            // The design data leaves the choice of waves to the maps.
            NameWaves(*levels, "SkillTutorial");
            story->waveNamed = true;
        }
        GameMenu* battle = GameMenu::Current();
        const TutorialOverlay* overlay = TutorialOverlay::Instance();
        if (battle != nullptr && !battle->SpellSlots.empty() && battle->SpellSlots.front() && overlay != nullptr
            && overlay->ActiveTarget() == battle->SpellSlots.front()->gameObject()) {
            if (levels != nullptr) NameWaves(*levels, "");
            story->skillShown = true;
            story->speedWhileShown = engine::Time::timeScale();
            // The shipped hero carries no skill: the button is made tappable
            // as a bound skill makes it, then tapped.
            VelkoSkillSlot& slot = *battle->SpellSlots.front();
            slot.Disabled = false;
            if (auto* control = slot.gameObject()->GetComponent<engine::ui::Button>()) control->Press();
            slot.OnPointerClick(engine::ui::PointerEventData{});
            for (int i = 0; i < 30 && RunningTutorial() == "SkillTutorial"; ++i) co_yield nullptr;
            story->speedAfterTap = engine::Time::timeScale();
            co_return;
        }
        co_yield nullptr;
    }
}

std::int32_t GoldNow()
{
    const auto user = PlayerSaveData::Instance().UserRecord();
    return user ? user->Gold : -1;
}

std::int32_t WeaponPowerUps()
{
    const auto bag = PlayerSaveData::Instance().Inventory().CurrentData();
    const auto record = bag ? bag->GetData(true) : nullptr;
    if (!record || !record->EquippedItems) return -1;
    const auto worn = record->EquippedItems->find(ItemTypes::Body);
    return worn != record->EquippedItems->end() && worn->second ? worn->second->PowerUpItemLevel : -1;
}

engine::Routine PlayTheStory(std::shared_ptr<Story> story)
{
    // The hub's automatic-battle button with its feature lock (open at
    // every level), as the hub's layout carries it.
    UIManager* screens = UIManager::Instance();
    QuestSelectMenu* hub = screens != nullptr ? screens->GetMenu<QuestSelectMenu>() : nullptr;
    if (hub == nullptr || !hub->GPSButton) {
        story->stoppedAt = "no hub automatic-battle button";
        co_return;
    }
    if (hub->GPSButton->gameObject()->GetComponent<GameLockButton>() == nullptr) {
        hub->GPSButton->gameObject()->AddComponent<GameLockButton>();
    }

    // The first story stage, with the skill tutorial in its wave.
    const auto skillDone = std::make_shared<bool>(false);
    if (GameManager* game = GameManager::Instance()) game->StartCoroutine(SkillPlayer(story, skillDone));
    const auto first = std::make_shared<StageRunReport>();
    StageRunOptions options;
    options.play = true;
    engine::Routine stage = PlayStage(options, first);
    co_yield std::move(stage);
    *skillDone = true;
    story->firstStage = *first;
    if (const auto user = PlayerSaveData::Instance().UserRecord()) story->chapterAfterFirstStage = user->CurrentChapter;
    if (first->result != "victory") {
        story->stoppedAt = "the first stage: " + first->failure;
        co_return;
    }
    // Back at the hub, its first-run tutorials of chapter 0.
    const auto arrival = std::make_shared<StartOfPlayReport>();
    engine::Routine settle = SettleStartOfPlay(60.0, arrival);
    co_yield std::move(settle);
    story->arrivalTutorials = arrival->tutorials;
    // The won stage is completed once: entered again, it opens the next
    // chapter without a battle (the hub-to-stage intro leads the player
    // there); the player closes the stage selection.
    const auto user = PlayerSaveData::Instance().UserRecord();
    if (user && user->CurrentChapter == 0 && !EnterStage(1)) {
        story->stoppedAt = "the completed first stage could not be entered again";
        co_return;
    }
    co_yield nullptr;
    if (user) story->chapterAfterReentry = user->CurrentChapter;
    story->battleOnReentry = Fighting() || (LevelManager::Instance() != nullptr && LevelManager::Instance()->CurrentMap);
    for (int press = 0; press < 5; ++press) {
        StageSelectMenu* stages = StageSelectMenu::Current();
        if (stages == nullptr || !stages->IsOpen()) break;
        if (stages->StageGroupCloseButton && Pressable(*stages->StageGroupCloseButton)) {
            stages->StageGroupCloseButton->Press();
        } else {
            stages->Hide();
        }
        co_yield nullptr;
    }
    // A level-up screen still over the hub holds the hub's tutorials back
    // until the player closes it.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        LevelUpMenu* levelUp = screens->FindInstantiatedMenu<LevelUpMenu>();
        if (levelUp == nullptr || !levelUp->IsOpen()) break;
        if (levelUp->BackButton && Pressable(*levelUp->BackButton)) {
            levelUp->BackButton->Press();
        }
        co_yield nullptr;
    }
    // The stage selection opens over the hub, so the new chapter's hub
    // arrival comes with the player's next return to it: a look at the
    // leaderboards, which take the hub's place, and back.
    if (!hub->LeaderboardsButton || !Pressable(*hub->LeaderboardsButton) || !hub->LeaderboardsButton->Press()) {
        story->stoppedAt = "the hub's leaderboards button";
        co_return;
    }
    for (int frame = 0; frame < 5; ++frame) co_yield nullptr;
    LeaderboardsMenu* boards = screens->GetMenu<LeaderboardsMenu>();
    if (boards == nullptr || !boards->IsOpen() || !boards->CloseButton || !boards->CloseButton->Press()) {
        story->stoppedAt = "the leaderboards did not open and close";
        co_return;
    }
    story->hubShownAgain = hub->IsOpen();

    // The hub arrival of chapter 1: the equipment tutorial, into the next
    // story stage.
    story->goldBeforeEquipment = GoldNow();
    engine::Routine equipment = FollowTutorial("EquipmentTutorial", &story->equipmentTargets, &story->equipmentStarted);
    co_yield std::move(equipment);
    story->goldAfterEquipment = GoldNow();
    story->weaponPowerUps = WeaponPowerUps();
    if (!story->equipmentStarted) {
        story->stoppedAt = "no equipment tutorial at the hub";
        co_return;
    }
    for (int frame = 0; frame < 60 * 60 && !Fighting(); ++frame) co_yield nullptr;
    story->secondStageLoaded = Fighting();
    if (!story->secondStageLoaded) {
        story->stoppedAt = "the chapter's stage did not start";
        co_return;
    }
    if (const LevelManager* levels = LevelManager::Instance(); levels->CurrentMap->CurrentStage) {
        story->secondStageLevel = levels->CurrentMap->CurrentStage->Level;
        story->secondStageQuest = levels->CurrentMap->CurrentStage->QuestId;
    }
    for (int frame = 0; frame < 60 * 60 * 5 && story->secondResult.empty(); ++frame) {
        SwitchToAutomaticMode();
        story->secondResult = BattleResult();
        co_yield nullptr;
    }
    if (story->secondResult != "defeat") {
        story->stoppedAt = "the chapter's stage was not lost";
        co_return;
    }

    // The defeat screen's repeat-battle tutorial.
    engine::Routine repeat = FollowTutorial("GPSTutorial", &story->repeatTargets, &story->repeatStarted);
    co_yield std::move(repeat);
    if (const StageSelectMenu* stages = StageSelectMenu::Current(); stages != nullptr && stages->StageDetailPanel) {
        story->toggleOn = stages->StageDetailPanel->GPSToggle && stages->StageDetailPanel->GPSToggle->isOn();
        story->selectedNode = stages->LastSelectedNode ? stages->LastSelectedNode->QuestNodeIdentifier : -1;
    }
    const auto wait = std::make_shared<PendingSavesWait>();
    engine::Routine saving = WaitForPendingSaves(20.0, wait);
    co_yield std::move(saving);
    story->saved = wait->settled;
}

// The shipped level design with enemies a hundred times tougher and
// stronger from level 3 up (the first story stage, level 2, stays as it
// is), and the stage template of the first region's quest type, which
// offers its story nodes again once their chapter is past.
std::string ToughFromLevelThree()
{
    const std::shared_ptr<LevelManagerData> levels = LoadBuiltInGameData<LevelManagerData>();
    if (!levels || levels->Chapters.empty() || !levels->Chapters.front().Story) return {};
    std::shared_ptr<Stage> normal = levels->Chapters.front().Story->Clone();
    normal->CompleteRewardList.clear();
    normal->QuestId.clear();
    levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, normal}};
    for (AnimationCurve* curve : {&levels->HealthScaleNew, &levels->DamageScaleNew}) {
        curve->keys = {{0.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 0.0f}, {3.0f, 100.0f, 0.0f, 0.0f},
            {100.0f, 100.0f, 0.0f, 0.0f}};
    }
    return engine::serializer::ToJson(*levels).dump();
}

// The price of a power-up, 50 gold a level: the shipped item design sets none.
constexpr std::int32_t kPowerUpPrice = 50;

std::string PricedPowerUps()
{
    const std::shared_ptr<GameManagerData> game = LoadBuiltInGameData<GameManagerData>();
    if (!game || !game->Item) return {};
    auto curve = std::make_shared<AnimationCurve>();
    curve->keys = {{0.0f, static_cast<float>(kPowerUpPrice), 0.0f, 0.0f}, {1000.0f, static_cast<float>(kPowerUpPrice), 0.0f, 0.0f}};
    game->Item->PowerUpCostItemLevelCurve = curve;
    game->Item->PowerUpPriceByRarity.clear();
    return engine::serializer::ToJson(*game).dump();
}

// The built-in entry cost of a story stage of the one difficulty, in gold.
std::int32_t StoryEntryGold()
{
    const std::shared_ptr<GameManagerData> game = LoadBuiltInGameData<GameManagerData>();
    if (!game || !game->Game || !game->Game->ScenarioStageCurrencyCosts) return 0;
    const auto& costs = *game->Game->ScenarioStageCurrencyCosts;
    if (costs.empty() || !costs.front() || std::string_view(costs.front()->KindName()) != "Gold") return 0;
    return static_cast<std::int32_t>(costs.front()->GetValue());
}

class TutorialChainRun : public devserver::testing::DevServerFixture {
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
    Json ServerTable(std::int64_t userId, const char* table)
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), userId, table);
        return row && row->Data ? Json::parse(*row->Data) : Json::object();
    }

    engine::TemporaryFolder userDir;
    std::unique_ptr<devserver::PatchRoutes> patch;
};

TEST_F(TutorialChainRun, TheSkillEquipmentAndRepeatBattleTutorialsFollowEachOtherInOneRun)
{
    const std::string design = ToughFromLevelThree();
    ASSERT_FALSE(design.empty());
    patch = std::make_unique<devserver::PatchRoutes>(Server());
    patch->SetKindContent("LevelManagerData", design);
    const std::string items = PricedPowerUps();
    ASSERT_FALSE(items.empty());
    patch->SetKindContent("GameManagerData", items);

    const auto story = std::make_shared<Story>();
    ClientOptions options;
    options.frames = 400000;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.afterLoad = [story] { return PlayTheStory(story); };
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_EQ(story->stoppedAt, "");

    // The start of play loads the first story stage; the hub's first-run
    // tutorials follow its victory.
    EXPECT_TRUE(story->firstStage.takenOver) << "the stage the start of play loaded";
    EXPECT_THAT(story->arrivalTutorials, ::testing::Contains("SummonIntroTutorial"));
    // The skill tutorial in the first stage's wave.
    EXPECT_TRUE(story->waveNamed);
    EXPECT_TRUE(story->skillShown);
    EXPECT_FLOAT_EQ(story->speedWhileShown, GameManager::PauseTimeScale);
    EXPECT_FLOAT_EQ(story->speedAfterTap, GameManager::UnpauseTimeScale);
    EXPECT_EQ(story->firstStage.result, "victory") << story->firstStage.failure;
    EXPECT_EQ(story->chapterAfterFirstStage, 0);
    EXPECT_EQ(story->chapterAfterReentry, 1) << "the completed first story stage opens the next chapter";
    EXPECT_FALSE(story->battleOnReentry) << "without a battle";
    EXPECT_TRUE(story->hubShownAgain);

    // The equipment tutorial at its chapter.
    EXPECT_TRUE(story->equipmentStarted);
    ASSERT_FALSE(story->equipmentTargets.empty());
    EXPECT_EQ(story->equipmentTargets.front(), "InventoryButton");
    EXPECT_EQ(story->equipmentTargets.back(), "FightButton") << ::testing::PrintToString(story->equipmentTargets);
    // As far as the gold pays: the k-th power-up costs k times the price;
    // the tutorial's fight button then pays the story stage's entry.
    const std::int32_t powerUps = story->weaponPowerUps;
    ASSERT_GE(powerUps, 1) << ::testing::PrintToString(story->equipmentTargets);
    const std::int32_t entry = StoryEntryGold();
    ASSERT_GT(entry, 0) << "the built-in story stages cost gold to enter";
    EXPECT_EQ(story->goldBeforeEquipment - story->goldAfterEquipment,
        kPowerUpPrice * powerUps * (powerUps + 1) / 2 + entry);
    if (powerUps < 3) {
        EXPECT_LT(story->goldAfterEquipment + entry, kPowerUpPrice * (powerUps + 1)) << "the next one was too dear";
    }
    EXPECT_TRUE(story->secondStageLoaded);
    EXPECT_EQ(story->secondStageLevel, 3);
    EXPECT_EQ(story->secondStageQuest, "second-story") << "the chapter's story stage";
    EXPECT_EQ(story->secondResult, "defeat");

    // The repeat-battle tutorial after the lost battle.
    EXPECT_TRUE(story->repeatStarted);
    ASSERT_FALSE(story->repeatTargets.empty());
    EXPECT_EQ(story->repeatTargets.front(), "BackButton") << ::testing::PrintToString(story->repeatTargets);
    EXPECT_EQ(story->repeatTargets.back(), "Toggle") << "the repeat toggle last";
    EXPECT_TRUE(story->toggleOn);
    EXPECT_EQ(story->selectedNode, 1) << "the first stage, replayable in chapter 1";
    EXPECT_TRUE(story->saved);

    // What the server keeps.
    const Json user = ServerTable(result.report.userId, "user_data");
    EXPECT_EQ(user.value("CurrentChapter", -1), 1) << user.dump();
    const Json done = user.value("tutorials", Json::array());
    EXPECT_THAT(done, ::testing::Contains("DirectGameIntroTutorial")) << "the start of play first: " << user.dump();
    EXPECT_THAT(done, ::testing::Contains("SummonIntroTutorial")) << user.dump();
    EXPECT_THAT(done, ::testing::Contains("EquipmentTutorial")) << user.dump();
    EXPECT_THAT(done, ::testing::Contains("GPSTutorial")) << user.dump();
    EXPECT_EQ(std::count(done.begin(), done.end(), "SkillTutorial"), 0) << user.dump();
    EXPECT_EQ(user.value("Gold", -1), story->goldAfterEquipment) << "the spent gold is saved";
}

}  // namespace
}  // namespace Valdrenn::testing
