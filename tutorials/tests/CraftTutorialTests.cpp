// The crafting tutorial on the real crafting screen over the player's
// records: its trigger as a table of player states, the first owned rare
// helmet blueprint, the list scrolled to the affordable row, the recipe and
// craft steps pressed like a player, a refused craft that opens no reward
// screen ending the wait, no matching row leaving the crafting steps out,
// and the equipment tutorial queued only when it can trigger.
#include "screens/inventory/tests/UpgradeScreenFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/CraftTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Stands in for the equipment tutorial: unregistered, so its class name is
// its C++ name; it triggers as its test says.
class EquipmentTutorial final : public MenuTutorial {
public:
    // True by default, so it follows the crafting tutorial unless a test turns it off.
    bool triggers = true;
    bool CanTrigger() const override { return triggers; }
};

// The ids that the blueprints point at as their item. The tests count on item 1 being a helmet and
// item 2 being worn on the body in the fixture's records.
constexpr std::int32_t HelmetTemplate = 1;
constexpr std::int32_t BodyTemplate = 2;

// The scrap amount is the one entry in the override costs, so a test can set a balance against
// exactly this number.
std::shared_ptr<Blueprint> MakeBlueprint(std::int32_t id, std::int32_t itemId, Rarities rarity, std::int32_t scrap)
{
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->InternalBlueprintId = id;
    blueprint->ItemId = itemId;
    blueprint->Rarity = rarity;
    auto cost = std::make_shared<Scrap>();
    cost->Value = scrap;
    blueprint->OverrideCosts = std::vector<std::shared_ptr<Currency>>{cost};
    return blueprint;
}

class CraftTutorialTest : public UpgradeRecordsFixture {
protected:
    // The base fixture runs first because the manager, the user record and the tables filled here
    // come from it. Design data goes in before the owned ids, and the tutorial list comes last,
    // once both tutorials exist.
    void SetUp() override
    {
        UpgradeRecordsFixture::SetUp();
        // An empty store in memory, so no preference left by another test can change what the
        // tutorial does.
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        // 1 mythic helmet, 2 rare body, 3 rare helmet (30 scrap), 4 rare
        // helmet (10 scrap); 99 is owned but not in the design data.
        design = std::make_shared<CraftManagerData>();
        design->HelmetBlueprints = {MakeBlueprint(1, HelmetTemplate, Rarities::Mythic, 5),
            MakeBlueprint(3, HelmetTemplate, Rarities::Rare, 30), MakeBlueprint(4, HelmetTemplate, Rarities::Rare, 10)};
        // This one is rare as well and stands before 3 in the owned list, so a search by rarity
        // alone would stop at it and not at the helmet.
        design->BodyBlueprints = {MakeBlueprint(2, BodyTemplate, Rarities::Rare, 5)};
        manager->InternalUpdate(design);
        OwnBlueprints({1, 2, 99, 3, 4});
        // 40 pays for either rare helmet, but after one craft of 30 only 10 is left, which no
        // longer pays for blueprint 3.
        user->Scrap = 40;
        user->CurrentChapter = 2;
        user->CompletedTutorials = std::vector<std::string>{};
        userTable->SaveData(user);

        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        // Passes the hide call on to the real overlay, whose active target the tests poll to see
        // which control is highlighted.
        screens.onHideStep = [this] { overlay->HideStep(); };
        tutorial = std::make_shared<CraftTutorial>();
        tutorial->ChapterToTrigger = 2;
        // Each step gets an empty helper entry under its id. The tests look at the highlighted
        // control, not at the helper's contents.
        for (const char* id : {"CloseSummonUI", "OpenCraftMenu", "SelectRecipe", "Craft"}) {
            tutorial->TutorialData.emplace_back(id, TutorialHelperData{});
        }
        next = std::make_shared<EquipmentTutorial>();
        auto record = std::make_shared<TutorialManagerData>();
        record->HubTutorials = {tutorial, next};
        manager->InternalUpdate(record);
    }
    void TearDown() override
    {
        // The pointer is still null if the set-up stopped early. A running tutorial is stopped
        // before the base fixture takes down the records and screens it works on.
        if (tutorials != nullptr) tutorials->StopActiveTutorial();
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        UpgradeRecordsFixture::TearDown();
    }
    // Replaces the whole list instead of adding to it, so every call states all the player owns.
    // The order of the ids is kept, and the search for the first rare blueprint depends on it. An
    // empty argument stores a list that is present but empty.
    void OwnBlueprints(std::vector<std::int32_t> ids)
    {
        craft->CraftBlueprintList.emplace();
        for (std::int32_t id : ids) craft->CraftBlueprintList->emplace_back(id, 1);
        craftTable->SaveData(craft);
    }
    // The object is switched off before its init, so it is the call to Open that shows it. One
    // frame then passes before the rows are placed, and the screen pointer must be set by then
    // because PlaceRows reads the entries through it.
    void OpenCraft()
    {
        craftObject = engine::Object::Instantiate(CraftMenuTemplate());
        craftObject->SetActive(false);
        screen = craftObject->GetComponent<CraftMenu>();
        screen->InternalInit();
        CraftMenu::Open();
        engine.Step();
        PlaceRows();
    }
    // Rows as a list layout would place them: 100 apart.
    void PlaceRows()
    {
        // Row 0 lies at 0, row 1 at -100 and row 2 at -200, so moving the content up by 200 brings
        // row 2 to the top. Rows drawn later have to be placed again.
        for (std::size_t i = 0; i < screen->BlueprintEntries().size(); ++i) {
            screen->BlueprintEntries()[i]->transform()->SetLocalPosition({0.0f, -100.0f * static_cast<float>(i), 0.0f});
        }
    }
    // Gives null when the list has no row for the id. The pointer belongs to the screen's current
    // rows, so look it up again after the list has been redrawn.
    BlueprintPanelEntry* Row(std::int32_t id) const
    {
        for (const auto& row : screen->BlueprintEntries()) {
            if (row->Blueprint()->InternalBlueprintId == id) return row.get();
        }
        return nullptr;
    }
    // Gives the number of rows when the id is missing, which is no valid index. Check with Row
    // first that the row is there.
    std::size_t IndexOf(std::int32_t id) const
    {
        const auto& rows = screen->BlueprintEntries();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->Blueprint()->InternalBlueprintId == id) return i;
        }
        return rows.size();
    }
    // Looks before it steps, so a control that is already highlighted costs no frame and stays
    // unpressed. The button is taken by reference and tested on each pass, so one that the screen
    // fills in later is still noticed. Gives false after 600 frames.
    bool StepUntilHighlighted(const engine::Ref<engine::ui::Button>& button)
    {
        for (int i = 0; i < 600; ++i) {
            if (button && overlay->ActiveTarget() == button->gameObject()) return true;
            engine.Step();
        }
        return false;
    }
    // Steps until the crafting tutorial no longer runs, then a few frames
    // more for a queued one to start.
    bool RunToEnd()
    {
        // Declared outside the loop because it also tells the result: it stays below 600 only if
        // the tutorial ended in time. The second loop does not count towards the result, so a
        // follower that never starts is not a failure here, and the caller checks that itself.
        int i = 0;
        for (; i < 600 && tutorials->CurrentTutorial() == tutorial; ++i) engine.Step();
        for (int j = 0; j < 30 && tutorials->CurrentTutorial() != next; ++j) engine.Step();
        return i < 600;
    }
    // Reads from the table rather than from the test's own user pointer, and turns a missing list
    // into an empty one so that results can be compared directly.
    std::vector<std::string> Completed() const
    {
        const auto stored = userTable->GetData(true);
        return stored->CompletedTutorials ? *stored->CompletedTutorials : std::vector<std::string>{};
    }

    std::shared_ptr<CraftManagerData> design;
    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    std::shared_ptr<CraftTutorial> tutorial;
    std::shared_ptr<EquipmentTutorial> next;
    engine::GameObject* craftObject = nullptr;
    CraftMenu* screen = nullptr;
};

TEST_F(CraftTutorialTest, ItTriggersAtItsChapterWithRoomAndAnAffordableOwnedRareHelmetBlueprint)
{
    // The defaults describe a player for whom every condition holds, so the first row needs no
    // more than its name.
    struct Case {
        const char* what;
        std::int32_t chapter = 2;
        std::int32_t slots = 3;
        std::vector<std::int32_t> owned{1, 2, 99, 3, 4};
        std::int32_t scrap = 40;
        bool completed = false;
        bool expected = true;
    };
    // With blueprint 3 first, a balance of 20 is short of its 30 and the answer is no. With only
    // blueprint 4 owned, the same 20 covers its 10 and the answer is yes.
    const Case cases[] = {
        {"all hold"},
        {"another chapter", 3, 3, {1, 2, 99, 3, 4}, 40, false, false},
        {"inventory full", 2, 1, {1, 2, 99, 3, 4}, 40, false, false},
        {"no rare helmet owned", 2, 3, {1, 2, 99}, 40, false, false},
        // The first rare helmet (3) decides, though 4 would be affordable.
        {"first rare helmet short", 2, 3, {1, 2, 99, 3, 4}, 20, false, false},
        {"only the cheaper one owned", 2, 3, {4}, 20, false, true},
        {"already completed", 2, 3, {1, 2, 99, 3, 4}, 40, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user->CurrentChapter = c.chapter;
        user->Scrap = c.scrap;
        user->CompletedTutorials = c.completed ? std::vector<std::string>{"CraftTutorial"} : std::vector<std::string>{};
        userTable->SaveData(user);
        // A single unlocked slot leaves no room for the crafted item, while three do.
        inventory->InventorySlotsUnlocked = c.slots;
        inventoryTable->SaveData(inventory);
        OwnBlueprints(c.owned);
        EXPECT_EQ(tutorial->CanTrigger(), c.expected);
    }
}

TEST_F(CraftTutorialTest, TheFirstRareBlueprintIsTheFirstOwnedRareHelmetThatTheDesignDataNames)
{
    // 0 can stand for no result because no blueprint in the design data has that id.
    struct Case {
        const char* what;
        std::vector<std::int32_t> owned;
        std::int32_t expected;  // 0: none
    };
    // The design data lists 3 before 4, yet owning 4 first gives 4: the player's order counts, not
    // the design's.
    const Case cases[] = {
        {"owned order decides", {1, 2, 99, 4, 3}, 4},
        {"mythic and body skipped", {1, 2, 3}, 3},
        {"unknown ids dropped", {99}, 0},
        {"nothing owned", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnBlueprints(c.owned);
        const std::shared_ptr<Blueprint> found = CraftTutorial::GetFirstRareBlueprint();
        EXPECT_EQ(found ? found->InternalBlueprintId : 0, c.expected);
    }
    // Empty design data replaces the full set, so even id 3, found a moment ago, no longer leads
    // to a blueprint.
    manager->InternalUpdate(std::make_shared<CraftManagerData>());
    OwnBlueprints({3});
    EXPECT_EQ(CraftTutorial::GetFirstRareBlueprint(), nullptr) << "no design blueprints";
}

TEST_F(CraftTutorialTest, TheListScrollsToTheAffordableRowAndARefusedCraftEndsTheTutorial)
{
    // Both rounds share one fixture, so each has to reset what the previous one changed: the
    // completed list, the balance and the screen.
    for (const bool equipmentTriggers : {true, false}) {
        SCOPED_TRACE(equipmentTriggers ? "equipment offered" : "equipment not offered");
        user->CompletedTutorials = std::vector<std::string>{};
        user->Scrap = 40;
        userTable->SaveData(user);
        next->triggers = equipmentTriggers;
        OpenCraft();
        // Switched on beforehand so that there is something for the tutorial to switch off.
        screen->ShowAllToggle->SetIsOn(true);
        tutorials->StartTutorial(tutorial);
        // The switch goes off first (the list is drawn again), the scroll
        // comes a moment later.
        for (int i = 0; i < 600 && screen->ShowAllToggle->isOn(); ++i) engine.Step();
        EXPECT_FALSE(screen->ShowAllToggle->isOn()) << "the list shows the owned blueprints only";
        // The redraw gave the list new rows without positions. They must be placed before the
        // scroll, which takes its offset from the row.
        PlaceRows();
        BlueprintPanelEntry* row = Row(3);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(StepUntilHighlighted(row->EntryButton));
        // The content moves up by as much as the row lies below the top, so a row at index 2 needs
        // an offset of 200.
        EXPECT_FLOAT_EQ(screen->ContentRectTransform->localPosition().y, 100.0f * static_cast<float>(IndexOf(3)))
            << "the row came to the top of the list";
        EXPECT_TRUE(row->EntryButton->Press());
        ASSERT_TRUE(StepUntilHighlighted(screen->CraftButton));
        // The balance falls short before the press: the craft is refused,
        // no reward screen opens, and the tutorial does not wait for one.
        Save().Scrap().Consume(30);
        // The return value is left unchecked, since the refusal shows in the balance of 40 - 30 =
        // 10 that stays untouched and in the tutorial coming to its end.
        screen->CraftButton->Press();
        ASSERT_TRUE(RunToEnd());
        // Compares two truth values, so one line covers both rounds: the follower runs exactly
        // when it may trigger.
        EXPECT_EQ(tutorials->CurrentTutorial() == next, equipmentTriggers);
        EXPECT_EQ(Completed(), std::vector<std::string>{"CraftTutorial"});
        EXPECT_EQ(Save().Scrap().GetValue(), 10) << "nothing spent by the refused craft";
        tutorials->StopActiveTutorial();
        // Removed at once rather than at the end of a frame, so the next round does not open its
        // screen beside the old one.
        engine::Object::DestroyImmediate(craftObject);
    }
}

TEST_F(CraftTutorialTest, WithoutAnAffordableRareHelmetRowTheCraftingStepsAreLeftOut)
{
    // 5 is short of both rare helmets at 10 and 30, but it would pay for the mythic helmet and the
    // rare body blueprint. Only rarity and item type taken together leave no row.
    user->Scrap = 5;
    userTable->SaveData(user);
    OpenCraft();
    ASSERT_EQ(screen->GetFirstBlueprintByRarity(Rarities::Rare, ItemTypes::Helmet), nullptr);
    tutorials->StartTutorial(tutorial);
    int highlighted = 0;
    // Steps by hand instead of calling RunToEnd, because each frame has to be checked for a
    // highlighted control.
    for (int i = 0; i < 600 && tutorials->CurrentTutorial() == tutorial; ++i) {
        if (overlay->ActiveTarget() != nullptr) ++highlighted;
        engine.Step();
    }
    EXPECT_EQ(highlighted, 0) << "no step shown";
    for (int j = 0; j < 30 && tutorials->CurrentTutorial() != next; ++j) engine.Step();
    EXPECT_EQ(tutorials->CurrentTutorial(), next) << "the equipment tutorial still follows";
    EXPECT_EQ(Completed().front(), "CraftTutorial");
}

}  // namespace
}  // namespace Valdrenn::testing
