// The stage detail panel inside the stage-select screen, pressed like a
// player: the advance-region reward, the entry price per difficulty, the
// gear power colour, the repeat toggle, and the refusals of the fight
// button (busy driver, full inventory, short balance, once-only chapter
// checks), none of which may take the entry cost.
#include "progression/tests/StageFixture.h"

#include "app/PopupNotices.h"
#include "battle/LevelManager.h"
#include "framework/RESTGameHost.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerTables.h"
#include "progression/RegionData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/quests/StageQuest.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/stages/JournalButton.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Stands in for the popup service and stores each notice instead of showing it, so a test can
// compare the exact texts and decide itself when a notice is confirmed.
class RecordingPopups : public IPopupNotices {
public:
    // The ok action is kept but not run. A test has to call it to play the player's press on the
    // button.
    struct Shown {
        std::string title, description;
        Action ok;
    };
    std::vector<Shown> shown;
    // An absent title or description is stored as an empty string. The third text is dropped, so
    // no expectation can depend on it.
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
                Action okAction) override
    {
        shown.push_back({title.value_or(""), description.value_or(""), std::move(okAction)});
    }
    // Joins the notices in the order they arrived, each as "title: description" plus a line break.
    // An empty result therefore means that nothing was shown, which is how the silent case of the
    // refusal test is checked.
    std::string Texts() const
    {
        std::string all;
        for (const Shown& s : shown) all += s.title + ": " + s.description + "\n";
        return all;
    }
};

// Returns the base type because the price list holds currencies of any kind. Each call makes a new
// object, so two prices never share one.
std::shared_ptr<Currency> GoldOf(std::int32_t amount)
{
    auto gold = std::make_shared<Gold>();
    gold->Value = amount;
    return gold;
}

// Builds a stage-select screen over a small world: one region, one node, one quest and an empty
// inventory. The tests fill the detail panel through Fill and read it back by object path.
class StageDetailPanelTest : public StageWorldData {
protected:
    void SetUp() override
    {
        // Has to run first, since the lines below already use the inherited levels, quests and
        // configuration.
        StageWorldData::SetUp();
        // Preferences are not part of the fixture's objects, so a repeat toggle remembered by one
        // test could otherwise reach the next.
        engine::PlayerPrefs::DeleteAll();
        levels->StageDifficulties = std::vector<std::string>{"Normal", "Hard", "Nightmare"};
        // Each difficulty adds 30 to a node's level: the node at 20 becomes 20 + 1 * 30 = 50 at
        // difficulty 1.
        levels->LevelsPerDifficulty = 30;
        auto objective = std::make_shared<StageQuest>();
        objective->HeadingText = "Clear the yard";
        quests->StageQuests["yard"] = objective;
        // Indexed by difficulty: 5 gold at difficulty 0 and 9 at difficulty 1. Higher difficulties
        // use the last entry.
        configuration->Game->ScenarioStageCurrencyCosts = std::vector<std::shared_ptr<Currency>>{GoldOf(5), GoldOf(9)};

        inventoryTable = std::make_shared<InventoryDB>();
        inventory = std::make_shared<InventorySaveData>();
        // Gives the optional an empty set of equipped items, so that tests can dereference it and
        // add gear.
        inventory->EquippedItems.emplace();
        inventory->InventorySlotsUnlocked = 10;
        inventory->SetInventory({});
        inventoryTable->SaveData(inventory);
        inventoryTable->SetDirty(false);
        PlayerSaveData::Instance().Inventory().SetCurrentData(inventoryTable);

        region = std::make_shared<RegionData>();
        region->RegionId = 1;
        region->AttributeType = UnitAttributeType::Red;
        // Below the node's level of 20, so by default a filled stage takes the region's attribute.
        region->AttributeStartLevel = 10;
        node = std::make_shared<QuestNodeData>();
        node->Level = 20;
        // Enough for either price, so a refusal for lack of gold happens only where a test lowers
        // the balance.
        User().Gold = 100;
        // Progress stands at 20, which puts stages 30 and 45 ahead of the player.
        User().CurrentStageLevel = 20;

        screen = engine::Object::Instantiate(StageSelectMenuTemplate())->GetComponent<StageSelectMenu>();
        screen->InternalInit();
        screen->Show();
        // Opened by hand, since these tests fill the panel directly instead of choosing a node on
        // the screen.
        screen->StageDetailPopupRoot->SetActive(true);
        panel = screen->StageDetailPanel.get();
        driver = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    }

    // The quest id ties the stage to the objective registered in SetUp, which supplies the "Clear
    // the yard" heading. The level given here is the stage's own and is independent of the node's
    // level.
    std::shared_ptr<Stage> MakeStage(std::int32_t level)
    {
        auto stage = std::make_shared<Stage>();
        stage->Level = level;
        stage->QuestId = "yard";
        return stage;
    }
    // Passes the fixture's region and node along on each call, so a test can change either and
    // fill again to see the effect.
    void Fill(std::shared_ptr<Stage> stage, std::int32_t difficulty = 0, bool isStory = false)
    {
        panel->SetData(region, difficulty, node, std::move(stage), isStory);
    }
    std::string Text(const std::string& path) const
    {
        engine::Transform* at = panel->transform()->Find(path);
        auto* label = at != nullptr ? at->gameObject()->GetComponent<engine::ui::TextLabel>() : nullptr;
        return label != nullptr ? label->text() : "<none>";
    }
    // Reads only the object's own active flag, not that of its parents. A path that doesn't exist
    // counts as not shown.
    bool Shown(const std::string& path) const
    {
        engine::Transform* at = panel->transform()->Find(path);
        return at != nullptr && at->gameObject()->activeSelf();
    }

    VelkoCore::ScopedSeam<IPopupNotices> popupsInstalled{popups};
    RecordingPopups popups;
    std::shared_ptr<InventoryDB> inventoryTable;
    // Tests edit this object after it was handed to the table and expect the panel to follow the
    // change.
    std::shared_ptr<InventorySaveData> inventory;
    std::shared_ptr<RegionData> region;
    std::shared_ptr<QuestNodeData> node;
    StageSelectMenu* screen = nullptr;
    StageSelectDetailPanel* panel = nullptr;
    LevelManager* driver = nullptr;
};

// Multiples of 15 are counted within each hundred: 115 qualifies because 15 is left over, while
// 105 leaves 5 and fails although it is 7 * 15. A full hundred qualifies only below 100 times the
// number of difficulties, so 200 passes with three (200 < 300) but not with two.
TEST(StageDetailAdvanceRegion, EveryFifteenthLevelAndTheHundredsWithinTheDifficulties)
{
    const struct {
        std::int32_t level;
        std::size_t difficulties;
        bool qualifies;
    } cases[] = {
        {15, 3, true}, {30, 3, true}, {90, 3, true}, {115, 3, true}, {190, 3, true},
        {14, 3, false}, {31, 3, false}, {105, 3, false}, {0, 3, true},
        {100, 2, true}, {100, 1, false}, {200, 3, true}, {200, 2, false}, {300, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(StageSelectDetailPanel::IsRegionAdvanceLevel(c.level, c.difficulties), c.qualifies);
    }
}

TEST_F(StageDetailPanelTest, TheAdvanceRegionRewardGoesOntoACloneOnceAndOnlyAheadOfTheProgress)
{
    // Adds one for each reward that casts to the advance-region type, so a doubled reward would
    // show as 2.
    const auto countAdvance = [](const Stage& stage) {
        int n = 0;
        for (const auto& drop : stage.GetRewards()) n += dynamic_cast<AdvanceRegionDrop*>(drop.get()) != nullptr;
        return n;
    };
    // Level 30 qualifies and lies above the progress of 20, so the reward is due.
    const std::shared_ptr<Stage> given = MakeStage(30);
    Fill(given);
    ASSERT_NE(panel->_stage, given) << "the reward goes onto a clone";
    EXPECT_EQ(countAdvance(*panel->_stage), 1);
    EXPECT_EQ(countAdvance(*given), 0) << "the stage handed in is never changed";

    // Level 45 would also earn the reward, but the stage already carries one. With nothing to add,
    // the panel keeps the very object it was given.
    const std::shared_ptr<Stage> holding = MakeStage(45);
    holding->CompleteRewardList.push_back(std::make_shared<AdvanceRegionDrop>());
    Fill(holding);
    EXPECT_EQ(panel->_stage, holding);
    EXPECT_EQ(countAdvance(*panel->_stage), 1) << "no second reward";

    // Progress equal to the stage's level is already enough to withhold the reward. As 60 is a
    // multiple of 15, nothing but the progress can be the cause.
    User().CurrentStageLevel = 60;
    const std::shared_ptr<Stage> behind = MakeStage(60);
    Fill(behind);
    EXPECT_EQ(panel->_stage, behind);
    EXPECT_EQ(countAdvance(*panel->_stage), 0) << "the player has reached the level already";
}

TEST_F(StageDetailPanelTest, TitleElementAndEntryPricePerDifficulty)
{
    Fill(MakeStage(21));
    // The number is the node's level at the chosen difficulty, not the stage's level of 21.
    EXPECT_EQ(Text("Title"), "Clear the yard - 20");
    EXPECT_EQ(panel->_stage->AttributeType, UnitAttributeType::Red) << "node level 20 is above the region's start 10";
    EXPECT_TRUE(Shown("Red"));
    EXPECT_FALSE(Shown("Green"));
    ASSERT_TRUE(panel->_stage->EntryCost);
    EXPECT_EQ(panel->_stage->EntryCost->GetValue(), 5);
    EXPECT_NE(panel->_stage->EntryCost, configuration->Game->ScenarioStageCurrencyCosts->front()) << "a copy";
    EXPECT_TRUE(Shown("FightCurrency"));
    EXPECT_EQ(Text("FightCurrency/Value"), "5");

    Fill(MakeStage(21), 7);
    EXPECT_EQ(panel->_stage->EntryCost->GetValue(), 9) << "beyond the list: its last price";

    // The attribute is judged by the node's level at the difficulty: 50 is above 40 and gives Red,
    // while 20 at difficulty 0 gives Neutral.
    region->AttributeStartLevel = 40;
    // With no prices configured the stage gets no entry cost at all, and the price display is
    // hidden.
    configuration->Game->ScenarioStageCurrencyCosts->clear();
    Fill(MakeStage(21), 1);
    EXPECT_EQ(Text("Title"), "Clear the yard - 50") << "the node's level at the difficulty";
    EXPECT_EQ(panel->_stage->AttributeType, UnitAttributeType::Red);
    Fill(MakeStage(21), 0);
    EXPECT_EQ(panel->_stage->AttributeType, UnitAttributeType::Neutral) << "level 20 is not above the start 40";
    EXPECT_FALSE(Shown("Red"));
    EXPECT_FALSE(panel->_stage->EntryCost);
    EXPECT_FALSE(Shown("FightCurrency"));
}

TEST_F(StageDetailPanelTest, GearPowerTakesTheColourOfTheHighestThresholdReached)
{
    const Color low{1, 0, 0, 1}, mid{1, 1, 0, 1}, high{0, 1, 0, 1};
    // The keys are ratios of the player's power to the recommended power. A ratio of 0.95 reaches
    // 0.8 but not 1.2 and takes the middle colour; 1.5 passes 1.2 and takes the high one.
    levels->RecommendedGearPowerColors = std::map<float, Color>{{0.0f, low}, {0.8f, mid}, {1.2f, high}};
    ItemData item;
    item.ItemLevel = 50;
    (*inventory->EquippedItems)[ItemTypes::Body] = item;
    (*inventory->EquippedItems)[ItemTypes::Helmet] = std::nullopt;
    const std::int32_t power = ItemData(item).GetPowerLevel();
    // With a power of zero the first two cases would also recommend zero and turn into copies of
    // the third.
    ASSERT_GT(power, 10);

    struct Case {
        const char* what;
        float recommended;
        Color expected;
    };
    const Case cases[] = {
        {"power just below the recommendation", static_cast<float>(power) / 0.95f, mid},
        {"power well above", static_cast<float>(power) / 1.5f, high},
        {"no recommended power: the highest threshold, no division by zero", 0.0f, high},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A single key makes the recommended power the same at whatever level the panel looks it
        // up.
        levels->RecommendedGearPowerLevel = AnimationCurve{{{0, c.recommended, 0, 0}}};
        Fill(MakeStage(21));
        const auto* label = panel->CombatPowerText.get();
        // The recommended power is cut to a whole number for display: a power of 100 against 100 /
        // 0.95 = 105.26 would read "100/105".
        EXPECT_EQ(label->text(), std::to_string(power) + "/" + std::to_string(static_cast<std::int32_t>(c.recommended)));
        EXPECT_EQ(label->color(), c.expected);
    }
}

// Follows one preference through four fills: switched on by a press, kept for the next stage,
// forced on when the screen came from the automatic battle, and written back to 0 by a story
// stage.
TEST_F(StageDetailPanelTest, TheRepeatToggleIsRememberedPerUserAndForcedFromTheAutomaticBattle)
{
    Fill(MakeStage(21));
    ASSERT_TRUE(Shown("GPS"));
    EXPECT_FALSE(panel->GPSToggle->isOn());
    EXPECT_EQ(Text("FightButton/Text"), "Fight");
    ASSERT_TRUE(panel->GPSToggle->Press());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(StageSelectDetailPanel::GPSKey(), 0), 1);
    EXPECT_EQ(Text("FightButton/Text"), "x" + std::to_string(PlayerSaveData::Instance().GetGPSRepeatAmount(true)) + " Fight");
    Fill(MakeStage(22));
    EXPECT_TRUE(panel->GPSToggle->isOn()) << "remembered";

    // Clearing the stored value first shows that the toggle is now on because of CameFromGPS and
    // not because it was remembered.
    engine::PlayerPrefs::SetInt(StageSelectDetailPanel::GPSKey(), 0);
    screen->CameFromGPS = true;
    Fill(MakeStage(23));
    EXPECT_TRUE(panel->GPSToggle->isOn());
    EXPECT_FALSE(panel->GPSToggle->interactable()) << "locked while opened from the automatic battle";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(StageSelectDetailPanel::GPSKey(), 0), 1);

    // CameFromGPS is still set here, so this also shows that a story stage overrides the forced
    // repeat.
    Fill(MakeStage(24), 0, true);
    EXPECT_FALSE(Shown("GPS")) << "a story stage has no repeat";
    EXPECT_EQ(Text("FightButton/Text"), "Fight");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(StageSelectDetailPanel::GPSKey(), 0), 0);
}

// Presses the fight button once for each reason to refuse and checks the notice, the gold, the
// chapter and the driver. The cases share one fixture, so the loop restores what an earlier case
// changed.
TEST_F(StageDetailPanelTest, RefusedStartsKeepTheEntryCost)
{
    int spent = 0;
    // Counts spending messages as a second check beside the balance, which would miss a cost that
    // was taken and then given back.
    const auto token = QuestManager::MessageSent().AddListener([&spent](const QuestObject& message, bool) {
        if (dynamic_cast<const SpendCurrencyQuest*>(&message) != nullptr) ++spent;
    });
    // The popups field holds the expected text; the fixture's recorder has the same name. Each
    // arrange step sets the current chapter itself, because the loop doesn't reset it.
    struct Case {
        const char* what;
        std::function<void(Stage&)> arrange;
        std::string popups;
        std::int32_t chapterAfter;
    };
    const Case cases[] = {
        {"a completable-once stage of another chapter",
         [this](Stage& s) { s.IsCompletableOnce = true; s.ChapterIndex = 3; User().CurrentChapter = 2; },
         "Uh oh...: Failed to start quest.\n", 2},
        {"an already completed stage of another chapter",
         [this](Stage& s) {
             s.IsCompletableOnce = true; s.ChapterIndex = 1; User().CurrentChapter = 2;
             User().CompletedQuests = std::vector<std::string>{"yard"};
         },
         "Uh oh...: Quest is already completed.\n", 2},
        {"an already completed stage of the player's chapter advances it silently",
         [this](Stage& s) {
             s.IsCompletableOnce = true; s.ChapterIndex = 2; User().CurrentChapter = 2;
             User().CompletedQuests = std::vector<std::string>{"yard"};
         },
         "", 3},
        {"an over-full inventory",
         [this](Stage&) { User().CurrentChapter = 2; inventory->InventorySlotsUnlocked = 3; inventory->InventorySize = 4; },
         "Notice: You don't have enough inventory space to start this mission.\nRequired inventory space: 0\n", 2},
        {"a short balance", [this](Stage&) { User().CurrentChapter = 2; User().Gold = 4; },
         "Insufficient funds: Not enough Gold to enter this area.\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        popups.shown.clear();
        User().Gold = 100;
        User().CompletedQuests.reset();
        inventory->InventorySlotsUnlocked = 10;
        inventory->InventorySize = 0;
        const std::shared_ptr<Stage> stage = MakeStage(21);
        c.arrange(*stage);
        // Read after arrange, since the short-balance case lowers the gold to 4, one below the
        // price of 5.
        const std::int32_t gold = User().Gold;
        Fill(stage);
        ASSERT_TRUE(panel->FightButton->Press());
        // Lets a few frames pass so that a start spread over later frames would still be noticed
        // by the checks below.
        engine.StepFrames(3);
        EXPECT_EQ(popups.Texts(), c.popups);
        EXPECT_EQ(User().Gold, gold) << "the cost stays with the player";
        EXPECT_EQ(User().CurrentChapter, c.chapterAfter);
        EXPECT_EQ(spent, 0);
        EXPECT_FALSE(driver->IsInGame);
    }
    // The listener holds a reference to the local counter, so it must not stay registered after
    // this function returns.
    QuestManager::MessageSent().RemoveListener(token);
}

TEST_F(StageDetailPanelTest, TheFullInventoryNoticeSendsThePlayerToClearTheInventory)
{
    // Four items in three slots: the inventory is over its limit, which makes the fight button
    // refuse.
    inventory->InventorySlotsUnlocked = 3;
    inventory->InventorySize = 4;
    // Set so that the check after the confirmation can see the selected node being cleared.
    screen->LastSelectedRegion = region;
    screen->LastSelectedNode = node;
    Fill(MakeStage(21));
    ASSERT_TRUE(panel->FightButton->Press());
    ASSERT_EQ(popups.shown.size(), 1u);
    ASSERT_TRUE(popups.shown[0].ok);
    engine::LogCapture quiet;  // the inventory screen is not loaded here
    popups.shown[0].ok();
    EXPECT_EQ(screen->LastSelectedNode, nullptr) << "the selection is forgotten";
    EXPECT_EQ(User().Gold, 100);
}

TEST_F(StageDetailPanelTest, ABusyDriverRefusesWithItsMessage)
{
    // A current map is all it takes for the driver to count as busy; no battle has to be running.
    driver->CurrentMap = engine::Ref<Map>(engine::GameObject::Create("Map")->AddComponent<Map>());
    Fill(MakeStage(21));
    ASSERT_TRUE(panel->FightButton->Press());
    EXPECT_EQ(popups.Texts(), "Error: Unable to start another battle.\n");
    EXPECT_EQ(User().Gold, 100);
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// Completed takes precedence: once it is set, availability changes nothing. The unknown mark needs
// a stage that is available but not completed, and with neither flag both marks stay hidden.
TEST(JournalButtonTest, ShowsTheItemLevelsAndTheCompletedOrUnknownMark)
{
    engine::ScopedEngine engine;
    auto* root = engine::GameObject::Create("Journal");
    // The test never assigns the button's fields, so the button has to find its parts among these
    // named children.
    for (const char* part : {"ItemLevel", "Unknown", "Completed", "Boss"}) {
        auto* child = engine::GameObject::Create(part, root->transform());
        if (std::string(part) == "ItemLevel") child->AddComponent<engine::ui::MeshText>();
    }
    auto* button = root->AddComponent<JournalButton>();
    Stage stage;
    stage.ItemLevelRange = {12, 17};
    const struct {
        bool completed, available, completedShown, unknownShown;
    } cases[] = {{true, true, true, false}, {true, false, true, false}, {false, true, false, true}, {false, false, false, false}};
    for (const auto& c : cases) {
        // The trace shows both flags as digits: "10" is completed but not available.
        SCOPED_TRACE(std::to_string(c.completed) + std::to_string(c.available));
        button->SetStage(stage, c.completed, c.available);
        EXPECT_EQ(button->ItemLevelText->text(), "12-17");
        EXPECT_EQ(button->Completed->activeSelf(), c.completedShown);
        EXPECT_EQ(button->Unknown->activeSelf(), c.unknownShown);
        EXPECT_TRUE(button->Boss->activeSelf()) << "left as the layout sets it";
    }
}

}  // namespace
}  // namespace Valdrenn::testing
