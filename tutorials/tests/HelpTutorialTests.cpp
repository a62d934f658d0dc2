// The help-screen tutorials on the real inventory screen and message popup,
// pressed like a player: each step's highlighted control in order, the
// "No item" popup, the storage tab switched first, nothing worn, the
// grid-rebuild listener released at the end and on a stop, and a help
// start that runs again after its completion.
#include "screens/inventory/tests/InventoryScreenFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/UserDataSaveData.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/ClickSkillSlotTutorial.h"
#include "tutorials/ui/EquipTutorial.h"
#include "tutorials/ui/SellTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"
#include "tutorials/ui/UpgradeTutorial.h"
#include "ui/menus/MenuTemplates.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using ::testing::ElementsAre;

// Joins the real screen, a popup and a tutorial manager with its overlay, so a test can alternate
// engine steps with button presses. The overlay's ActiveTarget() tells which control the current
// step points at; a press comes only after the test has seen its control highlighted there.
class HelpTutorials : public InventoryScreenFixture {
protected:
    void SetUp() override
    {
        InventoryScreenFixture::SetUp();
        Game().MaxUpgradePowerLevel = 20;
        inventory->InventorySlotsUnlocked = 10;
        // Saved after the slot count is set, so the stored record includes it.
        inventoryTable->SaveData(inventory);
        popupObject = engine::Object::Instantiate(ModalPopupTemplate());
        popup = popupObject->GetComponent<ModalPopupMenu>();
        // The fixture makes the popup's start-up calls itself, in this order, before a tutorial
        // can ask for a message.
        popup->InternalInit();
        popup->AddressablesStart();

        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        // Connects the screens' hide-step callback to the real overlay. The lambda holds the
        // fixture and reads overlay when it runs, so overlay must be valid by the first call.
        screens.onHideStep = [this] { overlay->HideStep(); };
        // An existing but empty list: the tests compare Completed() with exact contents, so an
        // earlier entry would fail them.
        user->CompletedTutorials = std::vector<std::string>{};
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early with its tutorial still running, so it is
        // stopped here, while the screens it points at still exist.
        tutorials->StopActiveTutorial();
        InventoryScreenFixture::TearDown();
    }

    // Gives the new tutorial one entry per id, in the order of the list and with default helper
    // data: {"ClickInventory", "ClickSellButton"} makes two entries.
    template <class T>
    std::shared_ptr<T> Make(std::initializer_list<const char*> steps)
    {
        auto tutorial = std::make_shared<T>();
        for (const char* id : steps) tutorial->TutorialData.emplace_back(id, TutorialHelperData{});
        return tutorial;
    }
    // Steps until the overlay highlights `object`; false when it never does.
    bool StepUntilHighlighted(const engine::GameObject* object)
    {
        // The target is checked before each step, so one already highlighted costs no step, while
        // one that appears only in the 600th step is missed. A null object uses up all the steps
        // and gives false.
        for (int i = 0; i < 600; ++i) {
            if (object != nullptr && overlay->ActiveTarget() == object) return true;
            engine.Step();
        }
        return false;
    }
    bool StepUntilHighlighted(const engine::Ref<engine::ui::Button>& button)
    {
        // An unset button becomes a null object, which the overload above turns into false instead
        // of a dereference.
        return StepUntilHighlighted(button ? button->gameObject() : nullptr);
    }
    bool RunToEnd()
    {
        for (int i = 0; i < 600 && tutorials->CurrentTutorial(); ++i) engine.Step();
        // The loop ends either way, so the manager is asked again to tell a finished tutorial from
        // 600 steps used up.
        return tutorials->CurrentTutorial() == nullptr;
    }
    // A slot that holds the item but is hidden does not count, so the result may be null while the
    // grid changes. Look the slot up again after each step instead of keeping the pointer.
    VelkoItemSlot* GridSlotOf(std::int32_t uid) const
    {
        for (const auto& slot : screen->ItemSlots()) {
            if (slot && slot->Data && slot->Data->UniqueInstanceId == uid && slot->gameObject()->activeInHierarchy())
                return slot.get();
        }
        return nullptr;
    }
    // Returns a copy and treats a missing list as an empty one, so callers need not check the
    // optional.
    std::vector<std::string> Completed() const
    {
        return user->CompletedTutorials ? *user->CompletedTutorials : std::vector<std::string>{};
    }

    engine::GameObject* popupObject = nullptr;
    ModalPopupMenu* popup = nullptr;
    RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
};

TEST_F(HelpTutorials, EquipLeadsFromTheSlotOfTheUnwornItemsKindToItsEquipButtonAndReleasesTheSortListener)
{
    // Item 2 is an unworn helmet, item 1 a worn item of kind 2. The tutorial must therefore pick
    // the helmet slot, although that slot is empty and another is filled.
    Own({MakeItem(2, 1, 30)}, {}, {MakeItem(1, 2, 10)});
    OpenScreen();
    // Counted with the screen open but before the tutorial starts, so the later checks measure
    // only what the tutorial adds, however many listeners the screen has itself.
    const std::size_t listeners = screen->OnItemsSorted.listenerCount();
    auto equip = Make<EquipTutorial>({"ClickEquippedSlot", "ClickItem", "EquipItem"});
    tutorials->StartTutorial(equip);

    VelkoEquipSlot* helmetSlot = screen->EquipmentSlotFor(ItemTypes::Helmet);
    ASSERT_NE(helmetSlot, nullptr);
    ASSERT_TRUE(StepUntilHighlighted(helmetSlot->gameObject())) << "the slot of the unworn helmet's kind";
    EXPECT_EQ(screen->OnItemsSorted.listenerCount(), listeners + 1) << "armed before the slot re-sorts the grid";
    Click(*helmetSlot);
    VelkoItemSlot* item = nullptr;
    // The press re-sorts the grid, so the slot of item 2 is looked up anew after every step.
    // StepUntilHighlighted would keep waiting for the one object it was given at the start.
    for (int i = 0; i < 600 && item == nullptr; ++i) {
        engine.Step();
        if (VelkoItemSlot* slot = GridSlotOf(2); slot != nullptr && overlay->ActiveTarget() == slot->gameObject())
            item = slot;
    }
    ASSERT_NE(item, nullptr) << "the helmet in the re-sorted grid";
    EXPECT_EQ(screen->OnItemsSorted.listenerCount(), listeners) << "released once the grid re-sorted";
    Click(*item);
    ASSERT_TRUE(StepUntilHighlighted(panel->EquipItemButton));
    EXPECT_TRUE(panel->EquipItemButton->Press());
    ASSERT_TRUE(RunToEnd());
    // Indexing a map without a helmet entry yields an empty optional, so a missing helmet fails
    // the assertion below instead of throwing.
    const auto worn = (*Record()->EquippedItems)[ItemTypes::Helmet];
    ASSERT_TRUE(worn);
    EXPECT_EQ(worn->UniqueInstanceId, 2);
    EXPECT_THAT(Completed(), ElementsAre("EquipTutorial"));
}

TEST_F(HelpTutorials, EquipWithEverythingWornShowsTheNoItemPopupAndEnds)
{
    // The only item owned is worn, so there is nothing left to equip.
    Own({}, {}, {MakeItem(1, 1, 10)});
    OpenScreen();
    // The count is static and can include popups shown earlier, so only its increase is compared.
    const int shown = ModalPopupMenu::ShownCount();
    tutorials->StartTutorial(Make<EquipTutorial>({"ClickEquippedSlot", "ClickItem", "EquipItem"}));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(overlay->ActiveTarget(), nullptr) << "no step shown";
    engine.Step();
    ASSERT_EQ(ModalPopupMenu::ShownCount(), shown + 1);
    EXPECT_EQ(popup->Title(), "No item");
    EXPECT_EQ(popup->Description(),
        "You currently have no item in your inventory to equip. Complete any battle on the world map to gather new items.");
    EXPECT_EQ(popup->ConfirmButtonText(), "Take me to the world map");
    EXPECT_THAT(Completed(), ElementsAre("EquipTutorial"));
    EXPECT_TRUE(popup->PressConfirm());
    engine.Step();
    EXPECT_FALSE(screen->IsOpen()) << "on the way to the world map";
}

TEST_F(HelpTutorials, UpgradeLeadsFromTheFirstWornSlotToThePowerUpButtonAndEndsWithNothingWorn)
{
    // The same tutorial object serves both halves, so the second half also needs an instance that
    // has already completed to start again.
    auto upgrade = Make<UpgradeTutorial>({"ClickEquippedSlot", "ClickItem", "PowerUpItem"});
    // Nothing worn: ends right after the common opening.
    Own({MakeItem(2, 1, 30)});
    OpenScreen();
    tutorials->StartTutorial(upgrade);
    ASSERT_TRUE(RunToEnd());
    EXPECT_THAT(Completed(), ElementsAre("UpgradeTutorial"));

    // Closed before the items change, so the second half opens the screen on the new set.
    screen->Hide();
    engine.Step();
    // Both items are helmets, 2 unworn and 1 worn. Waiting for item 1 in the grid shows that the
    // worn one is chosen although another of its kind is there.
    Own({MakeItem(2, 1, 30)}, {}, {MakeItem(1, 1, 10)});
    OpenScreen();
    tutorials->StartTutorial(upgrade);
    VelkoEquipSlot* helmetSlot = screen->EquipmentSlotFor(ItemTypes::Helmet);
    ASSERT_TRUE(StepUntilHighlighted(helmetSlot->gameObject()));
    Click(*helmetSlot);
    VelkoItemSlot* item = nullptr;
    for (int i = 0; i < 600 && item == nullptr; ++i) {
        engine.Step();
        if (VelkoItemSlot* slot = GridSlotOf(1); slot != nullptr && overlay->ActiveTarget() == slot->gameObject())
            item = slot;
    }
    ASSERT_NE(item, nullptr) << "the worn helmet in the filtered grid";
    Click(*item);
    ASSERT_TRUE(StepUntilHighlighted(panel->PowerUpItemButton));
    // The run stops at the highlighted button without pressing it, so its completion is not
    // checked here.
    tutorials->StopActiveTutorial();
}

TEST_F(HelpTutorials, SellSwitchesFromTheStorageTabFirst)
{
    struct Case {
        const char* what;
        bool storageTab;
    };
    // The completed list is not cleared between the cases, which is why two runs are expected to
    // leave a single entry at the end.
    for (const Case& c : {Case{"inventory tab", false}, Case{"storage tab", true}}) {
        SCOPED_TRACE(c.what);
        Own({MakeItem(2, 1, 30)}, {MakeItem(3, 2, 5)});
        OpenScreen();
        if (c.storageTab) screen->ShowStorageTab();
        engine.Step();
        tutorials->StartTutorial(Make<SellTutorial>({"ClickInventory", "ClickSellButton"}));
        // From the inventory tab the sell button must be reached without any press, as the test
        // makes none in that case.
        if (c.storageTab) {
            ASSERT_TRUE(StepUntilHighlighted(screen->InventoryButton));
            EXPECT_TRUE(screen->InventoryButton->Press());
        }
        ASSERT_TRUE(StepUntilHighlighted(screen->SellButton));
        EXPECT_EQ(screen->CurrentInventoryTab, InventoryTab::Inventory);
        EXPECT_TRUE(screen->SellButton->Press());
        ASSERT_TRUE(RunToEnd());
        // Takes back the sell press and closes the screen, so the next case begins from a fresh
        // OpenScreen().
        screen->CancelSellClicked();
        screen->Hide();
        engine.Step();
    }
    EXPECT_THAT(Completed(), ElementsAre("SellTutorial")) << "completed once; it ran again all the same";
}

TEST_F(HelpTutorials, ClickSkillSlotEndsOnTheSkillsButtonAndAStartWhileItRunsIsRefused)
{
    Own({MakeItem(2, 1, 30)});
    OpenScreen();
    engine::LogCapture logs;
    tutorials->StartTutorial(Make<ClickSkillSlotTutorial>({"TapSkill"}));
    ASSERT_TRUE(StepUntilHighlighted(screen->SkillsButton));
    // The refused start must leave the first tutorial in place: it is still finished through its
    // own button, and only its name is listed afterwards.
    tutorials->StartTutorial(Make<SellTutorial>({"ClickSellButton"}));
    EXPECT_TRUE(logs.Contains(engine::LogType::Log, "still in progress"));
    EXPECT_TRUE(screen->SkillsButton->Press());
    ASSERT_TRUE(RunToEnd());
    EXPECT_THAT(Completed(), ElementsAre("ClickSkillSlotTutorial"));
}

TEST_F(HelpTutorials, AStopWhileTheGridReSortsReleasesTheSortListener)
{
    Own({MakeItem(2, 1, 30)}, {}, {MakeItem(1, 2, 10)});
    OpenScreen();
    const std::size_t listeners = screen->OnItemsSorted.listenerCount();
    tutorials->StartTutorial(Make<EquipTutorial>({"ClickEquippedSlot", "ClickItem", "EquipItem"}));
    VelkoEquipSlot* helmetSlot = screen->EquipmentSlotFor(ItemTypes::Helmet);
    ASSERT_TRUE(StepUntilHighlighted(helmetSlot->gameObject()));
    ASSERT_EQ(screen->OnItemsSorted.listenerCount(), listeners + 1);
    // The slot is highlighted but not yet clicked, so the listener is registered and the re-sort
    // that would release it has not come. The stop itself has to remove it.
    tutorials->StopActiveTutorial();
    EXPECT_EQ(screen->OnItemsSorted.listenerCount(), listeners);
    EXPECT_EQ(overlay->ActiveTarget(), nullptr);
    EXPECT_TRUE(Completed().empty());
}

}  // namespace
}  // namespace Valdrenn::testing
