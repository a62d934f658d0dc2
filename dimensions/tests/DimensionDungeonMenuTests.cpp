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
#include "framework/tests/LoggerTestSupport.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/tests/StageFixture.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/GameLockButton.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Stands in for the popup service and records each notice as one "title: description" string, with
// a missing part read as empty. The action it receives is not run, so a test sees a notice but
// nothing that would follow from closing it.
class DungeonPopups final : public IPopupNotices {
public:
    std::vector<std::string> shown;
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
                Action) override
    {
        shown.push_back(title.value_or("") + ": " + description.value_or(""));
    }
};

// Builds a small design of three dungeons, a player with one cleared floor, and an initialised but
// not yet shown screen. Tests may still change the design through the shared pointer after SetUp;
// the screen picks the changes up as long as they are made before Show.
class DungeonScreenTest : public StageWorldData {
protected:
    void SetUp() override
    {
        StageWorldData::SetUp();
        // The repeat toggle is stored in the preferences. Without this reset, a value stored by
        // one test could change the button labels in the next.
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
        // Covers the three situations a tab can meet. Dungeon 5 has a disabled floor in the
        // middle, so its enabled floors 30, 50 and 60 are numbered 1, 2 and 3. Dungeon 6 has
        // nothing but a disabled floor, and dungeon 7 has a single open one.
        design->Dungeons[Id(5)] = {Floor(30), Floor(40, true), Floor(50), Floor(60)};
        design->Dungeons[Id(6)] = {Floor(20, true)};
        design->Dungeons[Id(7)] = {Floor(10)};
        design->DefaultSelectedDungeon = Id(5);
        manager->InternalUpdate(design);
        // In the clear record, s is the stage id and f the floor number counted over the enabled
        // floors, starting at 1. This entry marks the level-30 floor of dungeon 5 as cleared.
        User().StageCleared = UserDataJson::parse(R"([{"s": 5, "f": 1}])");
        // Lies below every enabled floor of dungeon 5, so the level gate would show at once if it
        // were on by default.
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
    // Returns a new object on each call, so a test can add a cost or a picture to one floor
    // without touching another.
    static std::shared_ptr<DimensionDungeon> Floor(std::int32_t level, bool disabled = false)
    {
        auto floor = std::make_shared<DimensionDungeon>();
        floor->Level = level;
        floor->Disabled = disabled;
        return floor;
    }
    // Looks the row up again on each call, so after a tab press Row(0) is the first row of the new
    // list. A missing row throws from at() instead of reading past the end.
    DungeonStageEntry& Row(std::size_t i) { return *screen->StageEntries.at(i); }

    std::shared_ptr<DimensionManagerData> design;
    LevelManager* driver = nullptr;
    DimensionDungeonMenu* screen = nullptr;
    DungeonPopups popups;
    // Must stay below popups: members are destroyed in reverse order, so the seam is released
    // while the recorder it points to still exists.
    VelkoCore::ScopedSeam<IPopupNotices> popupsInstalled{popups};
};

TEST_F(DungeonScreenTest, TabsAndRowsFollowTheEnabledFloorsAndTheClearRecord)
{
    screen->Show();
    // Three dungeons are designed but two tabs appear. The second tab therefore belongs to dungeon
    // 7, which the press further down relies on.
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
    // The row numbers skip the disabled floor: level 50 is B2 although it stands third in the
    // design. B1 is cleared and may be entered again, B2 opens because the floor before it is
    // cleared, and B3 stays shut because B2 is not.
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
    // Selecting the other tab has to do three things together: remember the dungeon, move the
    // border, and rebuild the rows. The row count drops from three to one, so rows left from
    // dungeon 5 would be noticed.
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
    // The gate is a design switch. With it on, the floor's own level is compared with the story
    // level: 150 against 20.
    design->CheckStageLevelToEnterDungeon = true;
    design->Dungeons[Id(5)] = {Floor(150)};
    screen->Show();
    ASSERT_EQ(screen->StageEntries.size(), 1u);
    // The press itself succeeds: the level gate does not disable the button but answers with a
    // notice that names both levels.
    ASSERT_TRUE(Row(0).EnterButton->Press());
    EXPECT_EQ(popups.shown, std::vector<std::string>{
                                "Error: You do not meet the requirements to enter the stage.\nRequired: Scenario Level 150 (current: 20)"});
    EXPECT_FALSE(driver->IsInGame);
}

TEST_F(DungeonScreenTest, TheCostIsPaidBeforeTheRepeatScreenTakesTheBattle)
{
    auto floor = Floor(30);
    // A cost of 5 is tried first with a balance of 2, then with 9, so the same button is seen to
    // refuse and to charge.
    floor->EntryCost = std::make_shared<UnstableEnergy>(5);
    design->Dungeons[Id(5)] = {floor};
    screen->Show();
    ASSERT_TRUE(screen->GPSToggleRoot->activeSelf());
    // Switching the toggle has two effects checked here: the choice is written to the preferences,
    // and the button label changes from Battle to one with the repeats.
    screen->GPSToggle->SetIsOn(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DimensionDungeonMenu::GPSKey(), 0), 1) << "the toggle is stored";
    EXPECT_NE(Row(0).EnterButtonText->text(), "Battle") << "the label counts the repeats";
    EXPECT_EQ(Row(0).EntryCostText->text(), "5");

    // Below the cost of 5. A refused entry must leave the balance at 2 and the screen open, so the
    // player loses nothing by pressing.
    User().UnstableEnergy = 2;
    ASSERT_TRUE(Row(0).EnterButton->Press());
    ASSERT_EQ(popups.shown.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the notice and leaves the rest of its wording open.
    EXPECT_EQ(popups.shown[0].rfind("Insufficient funds", 0), 0u) << popups.shown[0];
    EXPECT_TRUE(screen->IsOpen()) << "a player who cannot pay stays on the dungeon screen";
    EXPECT_EQ(User().UnstableEnergy, 2);

    // Now the cost can be met, and it is taken once: 9 - 5 = 4.
    User().UnstableEnergy = 9;
    ASSERT_TRUE(Row(0).EnterButton->Press());
    EXPECT_EQ(User().UnstableEnergy, 4);
    EXPECT_FALSE(screen->IsOpen()) << "paid: the repeat road takes over";
}

// The tab's boss icon and lock level, the row's picture, attribute marker
// and cost icon, the dungeon currencies' bar, and the scroll to the last
// enterable row one frame after the list is built.
TEST_F(DungeonScreenTest, TabsAndRowsShowTheirPicturesAndTheListScrollsAFrameLater)
{
    // Each sprite gets a name of its own, so the checks below can tell which asset reached which
    // image.
    engine::AssetCatalog::RegisterAsset("guid-boss", "Icons/Boss", [] { return engine::Asset::Create<engine::Sprite>("Boss"); });
    engine::AssetCatalog::RegisterAsset("guid-floor", "Icons/Floor", [] { return engine::Asset::Create<engine::Sprite>("Floor"); });
    auto boss = std::make_shared<DimensionBoss>();
    boss->Id = 3;
    boss->IconAssetReference = AssetReference{"guid-boss"};
    design->DimensionBosses = {boss};
    // The tab's icon is reached in two steps: the stage names a boss by id, and the boss holds the
    // icon reference.
    design->DimensionStages[0]->BossId = VelkoDimensionBossId(3);
    auto pictured = Floor(30);
    pictured->IconAssetReference = AssetReference{"guid-floor"};
    pictured->Attribute = UnitAttributeType::Green;
    pictured->EntryCost = std::make_shared<UnstableEnergy>(5);
    design->Dungeons[Id(5)] = {pictured, Floor(40, true), Floor(50), Floor(60)};
    // One known currency and one that does not exist. The unknown one must cost no more than its
    // own entry and a single warning; the known one still gets its place in the bar.
    design->DungeonCurrencyInfoTypes = {"UnstableEnergy", "NoSuchCoin"};
    // Starts before Show, because the warning about the unknown currency has to fall inside the
    // recording.
    VelkoCore::testing::ScopedRecording log;

    screen->Show();
    ASSERT_EQ(screen->StageEntries.size(), 3u);
    // Show builds the rows but leaves the scroll for later, so the content is still at 0 here. The
    // frames stepped next let the postponed move run.
    EXPECT_FLOAT_EQ(screen->ScrollView->content->anchoredPosition.y, 0.0f) << "not before the next frame";
    engine.StepFrames(3);

    ASSERT_TRUE(screen->CreditInfo);
    ASSERT_EQ(screen->CreditInfo->Entries().size(), 1u) << "the unknown kind is left out";
    EXPECT_TRUE(screen->CreditInfo->FindEntry(typeid(UnstableEnergy)) != nullptr);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Warning, "NoSuchCoin"), 1);
    ASSERT_TRUE(screen->LoadoutsButton);
    ASSERT_TRUE(screen->TypeEntries[0]->IconImage);
    ASSERT_NE(screen->TypeEntries[0]->IconImage->sprite(), nullptr) << "the boss's icon";
    EXPECT_EQ(screen->TypeEntries[0]->IconImage->sprite()->name(), "Boss");

    DungeonStageEntry& first = Row(0);
    ASSERT_TRUE(first.DungeonImage);
    ASSERT_NE(first.DungeonImage->sprite(), nullptr);
    EXPECT_EQ(first.DungeonImage->sprite()->name(), "Floor");
    ASSERT_EQ(first.AttributeButtons.size(), 4u);
    // A row has a marker for each of four attributes and shows the one that matches its floor:
    // Green for the first row. The second floor sets no attribute, so its row matches None.
    for (const auto& [attribute, marker] : first.AttributeButtons)
        EXPECT_EQ(marker->gameObject()->activeSelf(), attribute == UnitAttributeType::Green);
    EXPECT_TRUE(first.EntryCostImage->gameObject()->activeSelf());
    EXPECT_FALSE(Row(1).EntryCostImage->gameObject()->activeSelf()) << "no cost: no cost icon";
    for (const auto& [attribute, marker] : Row(1).AttributeButtons)
        EXPECT_EQ(marker->gameObject()->activeSelf(), attribute == UnitAttributeType::None);

    // B1 cleared: B2 is the last enterable row. Rows stand where the content
    // does (no layout pass), so the content moves by 1.5 rows and a spacing.
    EXPECT_TRUE(Row(1).CanEnterStage());
    EXPECT_FALSE(Row(2).CanEnterStage());
    // The target row is B2, one row down. The move is that row plus half a row, 1.5 * 160 = 240,
    // and one spacing of 10, so the content ends at -250.
    EXPECT_FLOAT_EQ(screen->ScrollView->content->anchoredPosition.y, -(1.5f * 160.0f + 10.0f));
}

TEST_F(DungeonScreenTest, ATabsLockTakesTheLowestFloorLevelDisabledFloorsIncluded)
{
    // The lowest level, 20, belongs to the disabled floor and stands in the middle, so neither the
    // first floor nor the lowest enabled one (30) would give the expected result.
    design->Dungeons[Id(5)] = {Floor(50), Floor(20, true), Floor(30)};
    engine::GameObject* object = engine::GameObject::Create("Tab");
    // The lock sits on the same object as the tab and is added first, so it is already in place
    // when SetData looks for a level to write. Its starting level of 1 differs from the results,
    // which makes the change visible.
    auto* lock = object->AddComponent<GameLockButton>();
    lock->LevelUnlock.UnlockType = LevelUnlockType::StageLevelUnlock;
    lock->LevelUnlock.StageLevel = 1;
    auto* tab = object->AddComponent<DungeonTypeEntry>();
    tab->SetData(Id(5));
    EXPECT_EQ(lock->LevelUnlock.StageLevel, 20);
    // Dungeon 9 does not exist. With no floor there is no lowest level, and the lock must keep the
    // 20 from the call before.
    tab->SetData(Id(9));
    EXPECT_EQ(lock->LevelUnlock.StageLevel, 20) << "a stage without floors leaves the lock alone";
}

// A new dimension's base level: the story level, or the best cleared floor's
// level (floors numbered over the enabled ones) times the factor, rounded
// with halves to even, when that is higher and the design asks for it.
TEST_F(DungeonScreenTest, TheDimensionLevelFollowsTheBestClearedFloor)
{
    struct Case {
        bool scale;
        float factor;
        std::int32_t story;
        const char* cleared;
        std::int32_t level;
    };
    // With the switch off, a cleared level-60 floor changes nothing. Floor 2 at factor 0.5 gives
    // 50 * 0.5 = 25, which beats 20. The two quarter cases fix the rounding: 7.5 goes up to 8 but
    // 12.5 goes down to 12. Floor 9 of dungeon 5 is beyond its three enabled floors, and dungeon 6
    // has no enabled floor, so both count as 0. In the mixed record 30 beats 10, and the entry
    // with a text for its stage id is passed over.
    const Case cases[] = {
        {false, 1.0f, 20, R"([{"s":5,"f":3}])", 20},
        {true, 0.5f, 20, R"([{"s":5,"f":2}])", 25},                   // B2 is the level-50 floor
        {true, 0.5f, 20, R"([{"s":5,"f":1}])", 20},                   // 15 is below the story level
        {true, 0.25f, 0, R"([{"s":5,"f":1}])", 8},                    // 7.5 rounds to 8
        {true, 0.25f, 0, R"([{"s":5,"f":2}])", 12},                   // 12.5 rounds to 12
        {true, 1.0f, 3, R"([{"s":9,"f":1},{"s":5,"f":9},{"s":6,"f":1}])", 3},  // unknown dungeon or floor: 0
        {true, 1.0f, 3, R"([{"s":7,"f":1},{"s":5,"f":1},{"s":"x"}])", 30},      // the best of all dungeons
        {true, 1.0f, 3, "[]", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleared);
        VelkoCore::testing::ScopedRecording log;
        // The cases share one design and one player, so both settings, the story level and the
        // record are written anew each time; a value left out would carry over from the case
        // before.
        design->ScaleDimensionLevelWithDungeon = c.scale;
        design->DimensionLevelDungeonFactor = c.factor;
        User().CurrentStageLevel = c.story;
        User().StageCleared = UserDataJson::parse(c.cleared);
        EXPECT_EQ(design->GetDimensionLevel(), c.level) << c.factor;
    }
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// Runs in a full stage world instead of the fixture above, because the screen is opened from
// elsewhere: once by a button on the repeat screen, once by the presenter used after a battle.
TEST(DungeonScreenOpeners, TheRepeatScreenAndTheGameOverRoadOpenTheDungeonScreen)
{
    StageWorld::Options options;
    options.repeatScreen = true;
    options.moreScreens = {&RegisterDungeonTemplates};
    StageWorld world(options);
    DimensionDungeonMenu* dungeons = DimensionDungeonMenu::Current();
    ASSERT_NE(dungeons, nullptr);
    // Must be closed at the start, or the checks below would pass without the press doing
    // anything.
    EXPECT_FALSE(dungeons->IsOpen());
    GPSMenu* repeat = GPSMenu::Current();
    ASSERT_NE(repeat, nullptr);
    repeat->Show();
    ASSERT_TRUE(repeat->BossesButton && repeat->BossesButton->Press());
    EXPECT_TRUE(dungeons->IsOpen()) << "the repeat screen's bosses button";
    // Closes the screen between the two ways in, so the second check depends on the presenter
    // alone.
    dungeons->Hide();
    GameOverScreensPresenter().ShowDungeonScreen();
    EXPECT_TRUE(dungeons->IsOpen()) << "the clean-up after a dungeon battle";
}

// A dungeon node is shown only while its dungeon has an enabled floor (and
// follows later design data); pressing it opens the screen on its dungeon.
TEST(DungeonScreenOpeners, ADungeonNodeOpensItsDungeonWhileItHasAnEnabledFloor)
{
    StageWorld::Options options;
    options.moreScreens = {&RegisterDungeonTemplates};
    StageWorld world(options);
    const auto id = [](std::int32_t n) {
        VelkoDimensionStageId stage;
        stage.DimensionStageId = n;
        return stage;
    };
    const auto floor = [](bool disabled) {
        auto made = std::make_shared<DimensionDungeon>();
        made->Level = 10;
        made->Disabled = disabled;
        return made;
    };
    // The first floor of dungeon 5 is disabled in each design, so its node depends on the second
    // floor: one enabled floor anywhere in the list is enough. Dungeon 6 is the default selection
    // even while its floor is disabled, so a screen that opens on 5 must have taken the choice
    // from the node.
    const auto makeDesign = [&](bool fiveOpen, bool sixOpen) {
        auto design = std::make_shared<DimensionManagerData>();
        for (std::int32_t n : {5, 6}) {
            auto stage = std::make_shared<DimensionStage>();
            stage->Id = n;
            design->DimensionStages.push_back(stage);
        }
        design->Dungeons[id(5)] = {floor(true), floor(!fiveOpen)};
        design->Dungeons[id(6)] = {floor(!sixOpen)};
        design->DefaultSelectedDungeon = id(6);
        return design;
    };
    // Has to come before the nodes are made, since each node's visibility is checked right after
    // its creation.
    world.Data().InternalUpdate(makeDesign(true, false));

    struct Case {
        std::int32_t stage;
        bool shown;
    };
    std::vector<DungeonNode*> nodes;
    // Stage 9 has neither a stage nor a dungeon in the design and must simply stay hidden. Hidden
    // nodes are collected too, because they are checked again after the design changes.
    for (const Case c : {Case{5, true}, Case{6, false}, Case{9, false}}) {
        SCOPED_TRACE(c.stage);
        DungeonNode* node = engine::Object::Instantiate(DungeonNodeTemplate(id(c.stage)))->GetComponent<DungeonNode>();
        EXPECT_EQ(node->gameObject()->activeSelf(), c.shown);
        nodes.push_back(node);
    }
    DimensionDungeonMenu* dungeons = DimensionDungeonMenu::Current();
    ASSERT_NE(dungeons, nullptr);
    ASSERT_TRUE(nodes[0]->NodeButton && nodes[0]->NodeButton->Press());
    EXPECT_TRUE(dungeons->IsOpen());
    EXPECT_EQ(dungeons->LastSelectedDungeon, std::optional<VelkoDimensionStageId>(id(5)));
    ASSERT_EQ(dungeons->TypeEntries.size(), 1u) << "the all-disabled dungeon has no tab";
    // Dungeon 5 has two floors, but the disabled one gets no row.
    EXPECT_EQ(dungeons->StageEntries.size(), 1u);

    // New design data: dungeon 5 all disabled, dungeon 6 opened.
    world.Data().InternalUpdate(makeDesign(false, true));
    // The new design is installed first and announced second, so whatever answers the notice
    // already reads the new data. The node of dungeon 6 has been hidden since it was made and must
    // still react, so its listening cannot depend on being shown.
    world.Data().InvokePatchLoaded();
    EXPECT_FALSE(nodes[0]->gameObject()->activeSelf());
    EXPECT_TRUE(nodes[1]->gameObject()->activeSelf());
    EXPECT_FALSE(nodes[2]->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Valdrenn::testing
