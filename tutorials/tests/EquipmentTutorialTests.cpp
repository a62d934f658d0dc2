// The equipment tutorial on the real hub, inventory, upgrade and stage
// screens, pressed like a player: the step sequence as a table of player
// states (helmet worn or not, body powered up already, gold for 0 to 3
// power-ups, inventory open), gold really spent, one power-up per step,
// and what it holds given back on a stop (the power-up listener and the
// unusable button, the grid's sort listener, the still scroll views).
#include "progression/tests/HubFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "app/records/AnimationCurve.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/PowerUpUI.h"
#include "screens/inventory/ui/UpgradeTemplates.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/EquipmentTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "ui/slots/VelkoItemSlot.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using ::testing::ElementsAreArray;

// The tests need no more of a quest node than its id and level, so the rest keeps its defaults.
std::shared_ptr<QuestNodeData> Node(int id, int level)
{
    auto node = std::make_shared<QuestNodeData>();
    node->QuestNodeIdentifier = id;
    node->Level = level;
    return node;
}

// The ids under which the tutorial finds its step data. They differ in part from the names that
// Use returns: the game mode and the region both come back as StageTile. There are three body
// upgrade steps, so three is also the most power-ups a table row can expect.
constexpr const char* StepIds[] = {"OpenInventory", "ClickItem", "ClickItemInventory", "EquipItem", "CloseInventory",
    "SelectBody", "UpgradeButton", "UpgradeBody1", "UpgradeBody2", "UpgradeBody3", "CloseUpgrade", "ShowWorldmap",
    "SelectGameMode", "SelectRegion", "EnterMission"};

class EquipmentTutorialTest : public HubFixture {
protected:
    // Records and design values come first, then the screens, then the tutorial manager. The hub
    // is shown only after the inventory and stage hooks point at this test's screens, as its
    // buttons lead there.
    void SetUp() override
    {
        HubFixture::SetUp();
        // Far above the levels reached here, so it is the gold that ends the power-ups and not the
        // level cap.
        Game().MaxUpgradePowerLevel = 10;
        auto curve = std::make_shared<AnimationCurve>();
        // A flat curve: 100 at both ends, so the item level has no effect on the price.
        curve->keys = {{0, 100.0f, 0, 0}, {1000, 100.0f, 0, 0}};
        Item().PowerUpCostItemLevelCurve = curve;
        Item().PowerUpPriceByRarity.clear();
        inventory->InventorySlotsUnlocked = 10;
        user->CurrentChapter = 2;
        user->CompletedTutorials = std::vector<std::string>{};
        userTable->SaveData(user);
        BuildStages();

        inventoryObject = engine::Object::Instantiate(InventoryUITemplate());
        // Switched off before the init, so the screen starts closed and opens only when it is
        // shown.
        inventoryObject->SetActive(false);
        screen = inventoryObject->GetComponent<InventoryUI>();
        screen->InternalInit();
        upgradeObject = engine::Object::Instantiate(PowerUpUITemplate());
        upgradeObject->SetActive(false);
        upgrade = upgradeObject->GetComponent<PowerUpUI>();
        upgrade->InternalInit();
        // The hub's inventory button goes through this hook, which makes it open the screen built
        // above.
        HubScreenHooks::Current().ShowInventory = [this] { screen->Show(); };
        hub->Show();

        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        screens.onHideStep = [this] { overlay->HideStep(); };
        tutorial = std::make_shared<EquipmentTutorial>();
        tutorial->ChapterToTrigger = 2;
        for (const char* id : StepIds) tutorial->TutorialData.emplace_back(id, TutorialHelperData{});
    }
    void TearDown() override
    {
        // Stopped before the base fixture goes, so the tutorial can still give back its listeners
        // and buttons while the screens exist.
        tutorials->StopActiveTutorial();
        HubFixture::TearDown();
    }
    // Builds the smallest stage tree with two choices: the Story tile and, below it, region 1 with
    // two nodes. These are the two tiles pressed on the way to the fight button.
    void BuildStages()
    {
        levels = std::make_shared<LevelManagerData>();
        auto stage = std::make_shared<Stage>();
        stage->MapId = 1;
        levels->Chapters.push_back(Chapter{stage});
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, stage}};
        auto region = std::make_shared<RegionData>();
        region->FriendlyName = "Outskirts";
        region->RegionId = 1;
        region->QuestNodeDatas = std::vector<std::shared_ptr<QuestNodeData>>{Node(1, 1), Node(2, 1)};
        levels->RegionData = {{1, region}};
        auto regions = std::make_shared<StageSelectData>();
        regions->RegionIds = std::vector<VelkoRegionId>{VelkoRegionId{1}};
        auto scenario = std::make_shared<StageSelectData>();
        scenario->StageText = "Story";
        // Hangs the region list under the story entry, which is what makes the second tile appear
        // after the first is pressed.
        scenario->SubData = regions;
        levels->StageSelectDatas = std::vector<std::shared_ptr<StageSelectData>>{scenario};
        // The stage data is handed over before the menu is created, so the menu finds it when it
        // is set up and shown.
        manager->InternalUpdate(levels);
        stages = engine::Object::Instantiate(StageSelectMenuTemplate())->GetComponent<StageSelectMenu>();
        stages->InternalInit();
        HubScreenHooks::Current().ShowStageSelect = [this] { stages->Show(); };
    }

    // The bag, the worn items and the gold, stored clean.
    void Own(std::vector<ItemData> bag, std::vector<ItemData> worn, std::int32_t gold)
    {
        inventory->SetInventory(bag);
        // Starts from an empty map, so nothing worn in an earlier round stays on.
        inventory->EquippedItems.emplace();
        // The slot follows from the item itself, so each item passed must have one. Of two items
        // for the same slot, the later one stays.
        for (const ItemData& item : worn) (*inventory->EquippedItems)[*InventorySaveData::SlotOf(item)] = item;
        inventoryTable->SaveData(inventory);
        user->Gold = gold;
        userTable->SaveData(user);
        CleanTables();
    }
    // The gold of the first `count` power-ups of `body`.
    static std::int32_t PriceOf(ItemData body, int count)
    {
        // The body is a copy, so the caller's item keeps its level. Each power-up is priced at the
        // level it starts from: three from level 0 add the prices at 0, 1 and 2, and a count of 0
        // gives 0.
        std::int32_t total = 0;
        for (int i = 0; i < count; ++i) {
            total += body.GetPowerUpPrice();
            ++body.PowerUpItemLevel;
        }
        return total;
    }

    bool Is(engine::GameObject* target, const engine::Ref<engine::ui::Button>& button) const
    {
        // Tests the reference first, so a button that is not there counts as no match instead of
        // being followed.
        return button && target == button->gameObject();
    }
    // Names each highlighted control and uses it like a player, until the
    // tutorial ends or its fight button is shown (`stopAt` stops there).
    std::vector<std::string> RunSteps(const std::string& stopAt = "EnterMission")
    {
        std::vector<std::string> steps;
        engine::GameObject* last = nullptr;
        // Ends when another tutorial or none is current. 3000 passes are the limit for one that
        // hangs, and the steps so far are returned.
        for (int i = 0; i < 3000 && tutorials->CurrentTutorial() == tutorial; ++i) {
            engine::GameObject* target = overlay->ActiveTarget();
            if (target != nullptr && target != last) {
                last = target;
                const std::string step = Use(target);
                steps.push_back(step);
                // The fight button is only named, not pressed, so the tutorial is still running
                // when this returns and the caller has to stop it.
                if (step == stopAt) return steps;
            } else if (target != nullptr && target == upgrade->PowerUpButton->gameObject() && upgrade->PowerUpButton->interactable()) {
                // The next power-up step on the same button: usable again.
                last = nullptr;
                // Goes round without a frame, so the button is used in the very state just seen.
                // With the last target cleared, the next pass takes it for a new step.
                continue;
            }
            engine.Step();
        }
        return steps;
    }
    std::string Use(engine::GameObject* target)
    {
        ItemInfoPanel* panel = screen->ItemInfoPanel.get();
        // The comma runs the press first and then gives the name as the result. The lines below
        // use the same form.
        if (Is(target, hub->InventoryButton)) return Press(hub->InventoryButton), "OpenInventory";
        if (Is(target, hub->QuestButton)) return Press(hub->QuestButton), "ShowWorldmap";
        if (Is(target, screen->CloseInventoryButton)) return Press(screen->CloseInventoryButton), "CloseInventory";
        if (Is(target, panel->EquipItemButton)) return Press(panel->EquipItemButton), "EquipItem";
        if (Is(target, panel->PowerUpItemButton)) return Press(panel->PowerUpItemButton), "UpgradeButton";
        if (Is(target, upgrade->CloseButton)) return Press(upgrade->CloseButton), "CloseUpgrade";
        if (Is(target, upgrade->PowerUpButton)) {
            // Read before the press, which raises it: from level 0 the step is named UpgradeBody1.
            const std::int32_t level = upgrade->PowerUpItem->PowerUpItemLevel;
            Press(upgrade->PowerUpButton);
            // Tries a second press in the same frame, which is expected to fail because the button
            // is held until the next step. Once one has succeeded the flag stays true and no
            // further attempt is made, until a test resets it.
            secondPressUsable = secondPressUsable || upgrade->PowerUpButton->Press();
            return "UpgradeBody" + std::to_string(level + 1);
        }
        // Not pressed, so no fight begins and the stage screen stays as the tutorial left it.
        if (Is(target, stages->StageDetailPanel->FightButton)) return "EnterMission";
        // Game modes and regions are entries of the same list, so both steps get the same name.
        for (const auto& entry : stages->StageGroupEntries) {
            if (entry && Is(target, entry->Button)) return Press(entry->Button), "StageTile";
        }
        // Comes before the test for a plain item slot, so a worn item is not mistaken for one in
        // the bag.
        if (auto* equip = target->GetComponent<VelkoEquipSlot>()) {
            equip->OnPointerClick(engine::ui::PointerEventData{});
            return equip->equipType == ItemTypes::Helmet ? "ClickItem" : "SelectBody";
        }
        if (auto* slot = target->GetComponent<VelkoItemSlot>()) {
            slot->OnPointerClick(engine::ui::PointerEventData{});
            return "ClickItemInventory";
        }
        // Nothing is pressed for an unknown control. Its name lands in the step list and shows up
        // in the failed comparison.
        return "other: " + target->name();
    }
    static void Press(const engine::Ref<engine::ui::Button>& button) { EXPECT_TRUE(button->Press()) << button->gameObject()->name(); }
    std::shared_ptr<InventorySaveData> Record() const { return inventoryTable->GetData(true); }
    // The argument includes inactive children, so views on panels that are hidden at the moment
    // are checked too.
    std::vector<engine::ui::ScrollRect*> Views() const
    {
        return stages->gameObject()->GetComponentsInChildren<engine::ui::ScrollRect>(true);
    }
    // Steps until the overlay highlights `button`; false when it never does.
    bool StepUntilHighlighted(const engine::Ref<engine::ui::Button>& button)
    {
        // The wanted button is looked for before anything is used, so it is returned unpressed.
        // All other highlighted controls on the way are used once each to move the tutorial on.
        for (int i = 0; i < 1200; ++i) {
            if (button && overlay->ActiveTarget() == button->gameObject()) return true;
            // A tutorial that has ended will highlight nothing more, so there is no point in
            // waiting out the remaining frames.
            if (tutorials->CurrentTutorial() != tutorial) return false;
            engine::GameObject* target = overlay->ActiveTarget();
            if (target != nullptr && target != used) {
                used = target;
                Use(target);
            }
            engine.Step();
        }
        return false;
    }

    // The worn body item (template 2) at `powerUps`.
    static ItemData Body(std::int32_t powerUps = 0)
    {
        // The unique id 10 differs from the helmets' 20 and 21, so a check by id can tell the
        // items apart.
        ItemData body = MakeItem(10, 2, 5);
        body.PowerUpItemLevel = powerUps;
        return body;
    }

    std::shared_ptr<LevelManagerData> levels;
    StageSelectMenu* stages = nullptr;
    engine::GameObject* inventoryObject = nullptr;
    InventoryUI* screen = nullptr;
    engine::GameObject* upgradeObject = nullptr;
    PowerUpUI* upgrade = nullptr;
    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    std::shared_ptr<EquipmentTutorial> tutorial;
    // Set by Use when a second press on the power-up button went through. Reset it before each
    // run.
    bool secondPressUsable = false;
    // The last control used outside RunSteps, which keeps its own. Being a member, it lasts
    // between calls, so a control that is still highlighted is not used again.
    engine::GameObject* used = nullptr;
};

TEST_F(EquipmentTutorialTest, TheStepsFollowThePlayersStateAndTheGoldSpent)
{
    struct Case {
        const char* what;
        bool helmetWorn;
        std::int32_t bodyPowerUps;
        int affordable;
        bool inventoryOpen;
        std::vector<std::string> steps;
    };
    // The way from the hub to the fight, the same for every player state: the world map, two tiles
    // and the fight button.
    const std::vector<std::string> walk{"ShowWorldmap", "StageTile", "StageTile", "EnterMission"};
    // Takes the first part by value and adds the common end to that copy, so each row spells out
    // only its own steps.
    auto with = [&walk](std::vector<std::string> head) {
        head.insert(head.end(), walk.begin(), walk.end());
        return head;
    };
    // A worn helmet drops the three helmet steps. Without gold the upgrade screen is still opened
    // and closed, just with no power-up between. A body that is powered up already skips the
    // equipment part, so an open inventory only has to be closed.
    const Case cases[] = {
        {"no helmet, gold for three", false, 0, 3, false,
            with({"OpenInventory", "ClickItem", "ClickItemInventory", "EquipItem", "SelectBody", "UpgradeButton",
                "UpgradeBody1", "UpgradeBody2", "UpgradeBody3", "CloseUpgrade", "CloseInventory"})},
        {"helmet worn, gold for two", true, 0, 2, false,
            with({"OpenInventory", "SelectBody", "UpgradeButton", "UpgradeBody1", "UpgradeBody2", "CloseUpgrade",
                "CloseInventory"})},
        {"gold for one", true, 0, 1, false,
            with({"OpenInventory", "SelectBody", "UpgradeButton", "UpgradeBody1", "CloseUpgrade", "CloseInventory"})},
        {"no gold", true, 0, 0, false,
            with({"OpenInventory", "SelectBody", "UpgradeButton", "CloseUpgrade", "CloseInventory"})},
        {"body powered up already, inventory open", true, 1, 3, true, with({"CloseInventory"})},
    };
    // Taken before the first tutorial starts, so every round is compared with the same untouched
    // state.
    const std::size_t listeners = upgrade->PowerUpButton->onClick.listenerCount();
    const std::size_t sortListeners = screen->OnItemsSorted.listenerCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user->CompletedTutorials = std::vector<std::string>{};
        std::vector<ItemData> worn{Body(c.bodyPowerUps)};
        if (c.helmetWorn) worn.push_back(MakeItem(20, 1, 5));
        // The gold is exactly the price of the affordable power-ups, so one more is always out of
        // reach. In the last row it covers levels 1, 2 and 3 and is meant to stay unspent.
        Own({MakeItem(21, 1, 5), MakeItem(22, 2, 4)}, worn, PriceOf(Body(c.bodyPowerUps), c.affordable));
        // An earlier round may have left the inventory open, which would change the steps of this
        // one.
        if (screen->IsOpen()) screen->Hide();
        // Forgets the tiles picked in the round before, so both have to be chosen again.
        stages->ClearSelection();
        stages->Show();  // open: the tutorial closes it first
        if (c.inventoryOpen) {
            screen->Show();
            engine.Step();
        }
        secondPressUsable = false;
        ASSERT_TRUE(tutorial->CanTrigger());
        tutorials->StartTutorial(tutorial);
        EXPECT_THAT(RunSteps(), ElementsAreArray(c.steps));
        EXPECT_FALSE(secondPressUsable) << "one power-up per step";

        const auto& equipped = *Record()->EquippedItems;
        const auto helmet = equipped.find(ItemTypes::Helmet);
        ASSERT_NE(helmet, equipped.end());
        ASSERT_TRUE(helmet->second);
        // 21 is the helmet from the bag, put on during the steps. 20 is the one worn from the
        // start.
        EXPECT_EQ(helmet->second->UniqueInstanceId, c.helmetWorn ? 20 : 21);
        const auto body = equipped.find(ItemTypes::Body);
        ASSERT_NE(body, equipped.end());
        // A body with a power-up gets no more, although the gold would pay for three.
        const int bought = c.bodyPowerUps == 0 ? c.affordable : 0;
        EXPECT_EQ(body->second->PowerUpItemLevel, c.bodyPowerUps + bought);
        // With gold for two and both bought the rest is 0. In the last row nothing is bought and
        // the full amount remains.
        EXPECT_EQ(Save().UserRecord()->Gold, PriceOf(Body(c.bodyPowerUps), c.affordable) - PriceOf(Body(c.bodyPowerUps), bought))
            << "every power-up paid";
        // Checked while the tutorial is still running at the fight button, so it is the end of the
        // power-up steps that gave these back and not the stop below.
        EXPECT_TRUE(upgrade->PowerUpButton->interactable()) << "usable again after the steps";
        EXPECT_EQ(upgrade->PowerUpButton->onClick.listenerCount(), listeners) << "the power-up listener removed";
        EXPECT_EQ(screen->OnItemsSorted.listenerCount(), sortListeners) << "no sort listener left";
        tutorials->StopActiveTutorial();
    }
}

TEST_F(EquipmentTutorialTest, AStopDuringThePowerUpsGivesTheButtonBackAndRemovesItsListener)
{
    // Gold for three leaves a third power-up open when the stop comes after the second. The worn
    // helmet keeps the helmet steps out.
    Own({}, {Body(0), MakeItem(20, 1, 5)}, PriceOf(Body(0), 3));
    stages->Show();
    const std::size_t listeners = upgrade->PowerUpButton->onClick.listenerCount();
    const std::size_t sortListeners = screen->OnItemsSorted.listenerCount();
    tutorials->StartTutorial(tutorial);
    ASSERT_TRUE(StepUntilHighlighted(upgrade->PowerUpButton));
    ASSERT_TRUE(upgrade->PowerUpButton->Press());
    EXPECT_FALSE(upgrade->PowerUpButton->interactable()) << "one power-up per step";
    // Both conditions are needed: the button can still be highlighted from the first step while it
    // is held, and only a usable one marks the second.
    auto second = [this] {
        return upgrade->PowerUpButton->interactable() && overlay->ActiveTarget() == upgrade->PowerUpButton->gameObject();
    };
    for (int i = 0; i < 60 && !second(); ++i) engine.Step();
    ASSERT_TRUE(second()) << "the second power-up";
    // Shows that the listener really is there during the steps. Without this, the equal count
    // after the stop could also mean that none was ever added.
    EXPECT_GT(upgrade->PowerUpButton->onClick.listenerCount(), listeners);
    ASSERT_TRUE(upgrade->PowerUpButton->Press());
    EXPECT_FALSE(upgrade->PowerUpButton->interactable()) << "held between the steps";
    // Comes right after a press, while the button is still held, so the stop itself has to make it
    // usable again.
    tutorials->StopActiveTutorial();
    EXPECT_TRUE(upgrade->PowerUpButton->interactable());
    EXPECT_EQ(upgrade->PowerUpButton->onClick.listenerCount(), listeners);
    EXPECT_EQ(screen->OnItemsSorted.listenerCount(), sortListeners);
    EXPECT_TRUE(user->CompletedTutorials->empty()) << "cancelled, not completed";
}

TEST_F(EquipmentTutorialTest, AStopOnTheWayToTheStageLetsTheScrollViewsScrollAgain)
{
    // Helmet worn, body powered up and inventory closed: the tutorial goes straight to the world
    // map and on to the tiles.
    Own({}, {Body(1), MakeItem(20, 1, 5)}, 0);
    stages->Show();
    const std::size_t sortListeners = screen->OnItemsSorted.listenerCount();
    tutorials->StartTutorial(tutorial);
    // With no views the two loops below would pass without checking anything.
    ASSERT_FALSE(Views().empty());
    bool held = false;
    // Uses each highlighted control until the first tile has been pressed, and then leaves the
    // tutorial in the middle of the stage choice.
    for (int i = 0; i < 1200 && !held; ++i) {
        engine::GameObject* target = overlay->ActiveTarget();
        if (target != nullptr && target != used) {
            used = target;
            if (Use(target) == "StageTile") held = true;
        }
        engine.Step();
    }
    ASSERT_TRUE(held) << "the game-mode tile was shown";
    // Confirms that the views are held before the stop. Otherwise finding them enabled afterwards
    // would say nothing.
    for (auto* view : Views()) ASSERT_FALSE(view->enabled());
    tutorials->StopActiveTutorial();
    for (auto* view : Views()) EXPECT_TRUE(view->enabled());
    EXPECT_EQ(screen->OnItemsSorted.listenerCount(), sortListeners) << "no sort listener left";
}

TEST_F(EquipmentTutorialTest, ItTriggersAtItsChapterOnly)
{
    struct Case {
        std::int32_t chapterToTrigger;
        std::int32_t chapter;
        bool completed;
        bool expected;
    };
    // The values are the tutorial's chapter, the player's chapter, completed and expected. A
    // player at 1 is too early for 2, and a completed tutorial does not come back. The last two
    // rows cover a negative chapter and one far beyond the player's.
    for (const Case& c : {Case{2, 2, false, true}, Case{2, 1, false, false}, Case{2, 2, true, false},
             Case{-1, 0, false, false}, Case{1000000, 2, false, false}}) {
        tutorial->ChapterToTrigger = c.chapterToTrigger;
        // Only the record in memory changes from row to row; the table is not saved in between.
        user->CurrentChapter = c.chapter;
        user->CompletedTutorials = c.completed ? std::vector<std::string>{"EquipmentTutorial"} : std::vector<std::string>{};
        EXPECT_EQ(tutorial->CanTrigger(), c.expected) << c.chapterToTrigger << " " << c.chapter << " " << c.completed;
    }
}

}  // namespace
}  // namespace Valdrenn::testing
