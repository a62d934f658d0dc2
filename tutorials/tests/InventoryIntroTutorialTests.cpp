// The inventory intro on the real inventory screen and message popup,
// pressed like a player: the optimiser's button and its confirmation (whose
// cancel button is unusable meanwhile, also when the tutorial is stopped
// there), the screen's close button, and the intro queued behind it. The
// starting equipment taken off by RemoveDefaultItems.
#include "screens/inventory/tests/InventoryScreenFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/UserDataSaveData.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/InventoryIntroTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "ui/menus/MenuTemplates.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using ::testing::ElementsAre;

// Stands in for the intro the inventory intro queues: unregistered, so its
// class name is its C++ name; it triggers as its test says.
class IntroTutorial final : public MenuTutorial {
public:
    // Decides CanTrigger() alone, so neither the chapter nor the completed list matters for this
    // class. True unless a case changes it.
    bool triggers = true;
    bool CanTrigger() const override { return triggers; }
};

class InventoryIntro : public InventoryScreenFixture {
protected:
    void SetUp() override
    {
        InventoryScreenFixture::SetUp();
        Game().MaxUpgradePowerLevel = 20;
        inventory->InventorySlotsUnlocked = 10;
        inventoryTable->SaveData(inventory);
        popupObject = engine::Object::Instantiate(ModalPopupTemplate());
        popup = popupObject->GetComponent<ModalPopupMenu>();
        popup->InternalInit();
        // The popup must be ready before a test starts, because the OptimizeGearYes step
        // highlights its confirm button.
        popup->AddressablesStart();

        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        screens.onHideStep = [this] { overlay->HideStep(); };
        tutorial = std::make_shared<InventoryIntroTutorial>();
        // All five steps are listed, although the tests start with the inventory already open and
        // first wait for the optimiser's button or the close button.
        for (const char* id : {"SummonBack", "OpenInventory", "OptimizeGear", "OptimizeGearYes", "InventoryBack"}) {
            tutorial->TutorialData.emplace_back(id, TutorialHelperData{});
        }
        next = std::make_shared<IntroTutorial>();
        design = std::make_shared<TutorialManagerData>();
        // The list shares the objects held by the fixture, so comparing CurrentTutorial() with
        // next is a comparison of pointers.
        design->HubTutorials = {tutorial, next};
        manager->InternalUpdate(design);
    }
    void TearDown() override
    {
        // A test may end with the queued intro still running, as the first one does.
        tutorials->StopActiveTutorial();
        InventoryScreenFixture::TearDown();
    }

    // Steps until the overlay highlights `button`; false when it never does.
    bool StepUntilHighlighted(const engine::Ref<engine::ui::Button>& button)
    {
        for (int i = 0; i < 600; ++i) {
            // An unset button is never dereferenced; the loop goes on stepping, in case it is set
            // later.
            if (button && overlay->ActiveTarget() == button->gameObject()) return true;
            engine.Step();
        }
        return false;
    }
    bool StepUntilCurrent(const std::shared_ptr<Tutorial>& wanted)
    {
        for (int i = 0; i < 600 && tutorials->CurrentTutorial() != wanted; ++i) engine.Step();
        // Compared once more after the loop, so a change made by the last step still counts.
        return tutorials->CurrentTutorial() == wanted;
    }
    std::vector<std::string> Completed() const
    {
        return user->CompletedTutorials ? *user->CompletedTutorials : std::vector<std::string>{};
    }

    engine::GameObject* popupObject = nullptr;
    ModalPopupMenu* popup = nullptr;
    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    std::shared_ptr<InventoryIntroTutorial> tutorial;
    std::shared_ptr<IntroTutorial> next;
    std::shared_ptr<TutorialManagerData> design;
};

TEST_F(InventoryIntro, ThePlayerOptimisesTheGearAndLeavesThenTheIntroIsQueued)
{
    // Both are helmets: the unworn item 2 has level 30, the worn item 1 level 10, so the optimiser
    // has something better to offer.
    Own({MakeItem(2, 1, 30)}, {}, {MakeItem(1, 1, 10)});
    OpenScreen();
    ASSERT_TRUE(tutorial->CanTrigger());
    tutorials->StartTutorial(tutorial);

    ASSERT_TRUE(StepUntilHighlighted(screen->OptimizeGearButton));
    EXPECT_TRUE(screen->OptimizeGearButton->Press());
    ASSERT_TRUE(StepUntilHighlighted(engine::Ref<engine::ui::Button>(popup->ConfirmButton()))) << "the optimiser's confirmation";
    EXPECT_FALSE(popup->CancelButton()->interactable()) << "the confirmation cannot be cancelled";
    EXPECT_TRUE(popup->ConfirmButton()->Press());
    ASSERT_TRUE(StepUntilHighlighted(screen->CloseInventoryButton));
    // The fixture has a single popup, so a cancel button left unusable by this step would stay so
    // for later messages.
    EXPECT_TRUE(popup->CancelButton()->interactable()) << "usable again after the step";
    // Read only after the close button is highlighted, when the confirmed optimisation has taken
    // effect.
    const auto worn = (*Record()->EquippedItems)[ItemTypes::Helmet];
    ASSERT_TRUE(worn);
    EXPECT_EQ(worn->UniqueInstanceId, 2) << "the optimiser wore the stronger helmet";
    EXPECT_TRUE(screen->CloseInventoryButton->Press());

    // The press on the close button ends the inventory intro, and the manager then starts the
    // queued one without a call from the test.
    ASSERT_TRUE(StepUntilCurrent(next));
    EXPECT_THAT(Completed(), ElementsAre("InventoryIntroTutorial"));
}

TEST_F(InventoryIntro, WithNothingToOptimiseOnlyTheWayBackIsShownAndTheIntroIsQueuedWhenItTriggers)
{
    struct Case {
        const char* what;
        bool introTriggers;
    };
    for (const Case& c : {Case{"intro offered", true}, Case{"intro not offered", false}}) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, or the entry left by the first would satisfy the check in the
        // second.
        user->CompletedTutorials = std::vector<std::string>{};
        next->triggers = c.introTriggers;
        // The unworn helmet has level 5 and the worn one level 10, so there is no improvement to
        // offer.
        Own({MakeItem(2, 1, 5)}, {}, {MakeItem(1, 1, 10)});
        OpenScreen();
        const int popups = ModalPopupMenu::ShownCount();
        tutorials->StartTutorial(tutorial);
        ASSERT_TRUE(StepUntilHighlighted(screen->CloseInventoryButton));
        EXPECT_EQ(ModalPopupMenu::ShownCount(), popups) << "no optimiser asked";
        EXPECT_TRUE(screen->CloseInventoryButton->Press());
        // When the intro is not offered, the loop uses up all 600 steps, which gives a wrongly
        // queued tutorial time to show up.
        for (int i = 0; i < 600 && tutorials->CurrentTutorial() != next; ++i) engine.Step();
        EXPECT_EQ(tutorials->CurrentTutorial() == next, c.introTriggers);
        EXPECT_THAT(Completed(), ElementsAre("InventoryIntroTutorial"));
        // In the first case the queued intro is running now, and the next StartTutorial would be
        // refused while it does.
        tutorials->StopActiveTutorial();
    }
}

TEST_F(InventoryIntro, AStopDuringTheConfirmationMakesItsCancelButtonUsableAgain)
{
    Own({MakeItem(2, 1, 30)}, {}, {MakeItem(1, 1, 10)});
    OpenScreen();
    tutorials->StartTutorial(tutorial);
    ASSERT_TRUE(StepUntilHighlighted(screen->OptimizeGearButton));
    EXPECT_TRUE(screen->OptimizeGearButton->Press());
    ASSERT_TRUE(StepUntilHighlighted(engine::Ref<engine::ui::Button>(popup->ConfirmButton())));
    // An assertion, because the check after the stop proves something only if the button was
    // unusable before it.
    ASSERT_FALSE(popup->CancelButton()->interactable());
    tutorials->StopActiveTutorial();
    EXPECT_TRUE(popup->CancelButton()->interactable());
    EXPECT_EQ(overlay->ActiveTarget(), nullptr);
    EXPECT_TRUE(Completed().empty()) << "cancelled, not completed";
}

TEST_F(InventoryIntro, ItTriggersInChapterZeroOnly)
{
    struct Case {
        std::int32_t chapter;
        bool completed;
        bool expected;
    };
    // Chapter 0 with an empty list is the only case giving true. Changing the chapter to 1, or
    // listing the tutorial as completed, is enough by itself to give false.
    for (const Case& c : {Case{0, false, true}, Case{1, false, false}, Case{0, true, false}}) {
        user->CurrentChapter = c.chapter;
        user->CompletedTutorials = c.completed ? std::vector<std::string>{"InventoryIntroTutorial"}
                                               : std::vector<std::string>{};
        EXPECT_EQ(tutorial->CanTrigger(), c.expected) << c.chapter << " " << c.completed;
    }
}

TEST_F(InventoryIntro, RemoveDefaultItemsTakesOffOnlyTheUnchangedStartingEquipment)
{
    // The defaults have instance id 0 while the worn items have ids of their own. MakeItem(1, 1,
    // 1) must still count as the default helmet, so the match cannot rest on the instance id.
    ItemData helmet = MakeItem(0, 1, 1);
    ItemData body = MakeItem(0, 2, 1);
    Game().DefaultEquippedItems = {{ItemTypes::Helmet, std::make_shared<ItemData>(helmet)},
                                   {ItemTypes::Body, std::make_shared<ItemData>(body)}};
    struct Case {
        const char* what;
        ItemData wornHelmet;
        ItemData wornBody;
        std::vector<ItemTypes> left;
    };
    // Each of these two differs from its default in one respect besides the id: levelled has level
    // 2 instead of 1, poweredUp has the default level but a PowerUpItemLevel of 1.
    ItemData levelled = MakeItem(4, 1, 2);
    ItemData poweredUp = MakeItem(5, 2, 1);
    poweredUp.PowerUpItemLevel = 1;
    // The last case shows that items are matched slot by slot. Item 2 is of the helmet's kind but
    // sits in the body slot, whose default is of kind 2, so it stays; item 6 equals the helmet
    // default and goes.
    const Case cases[] = {
        {"both unchanged", MakeItem(1, 1, 1), MakeItem(2, 2, 1), {}},
        {"a higher level stays", levelled, MakeItem(2, 2, 1), {ItemTypes::Helmet}},
        {"a power-up stays", MakeItem(1, 1, 1), poweredUp, {ItemTypes::Body}},
        {"another item stays", MakeItem(6, 1, 1), MakeItem(2, 1, 1), {ItemTypes::Body}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty Stock entry is there to be dropped: the loop below accepts only slots that
        // hold an item.
        inventory->EquippedItems = std::map<ItemTypes, std::optional<ItemData>>{
            {ItemTypes::Helmet, c.wornHelmet}, {ItemTypes::Body, c.wornBody}, {ItemTypes::Stock, std::nullopt}};
        // Resets the dirty state after the setup, so the check at the end of the case reflects
        // what RemoveDefaultItems did.
        CleanTables();
        InventoryIntroTutorial::RemoveDefaultItems();
        std::vector<ItemTypes> left;
        for (const auto& [slot, item] : *Record()->EquippedItems) {
            EXPECT_TRUE(item.has_value()) << "no empty entries kept";
            left.push_back(slot);
        }
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(inventoryTable->GetDirty()) << "stored for the save";
    }

    // Without a default equipment nothing changes.
    Game().DefaultEquippedItems.clear();
    // This helmet was taken off in the first case, where a default matched it. With the defaults
    // cleared it has to stay, so one entry remains.
    inventory->EquippedItems = std::map<ItemTypes, std::optional<ItemData>>{{ItemTypes::Helmet, MakeItem(1, 1, 1)}};
    InventoryIntroTutorial::RemoveDefaultItems();
    EXPECT_EQ(Record()->EquippedItems->size(), 1u);
}

}  // namespace
}  // namespace Valdrenn::testing
