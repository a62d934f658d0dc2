// The inventory screen driven like a player: tabs, grid, selection, the
// item panel's actions and what they leave in the player's records.
#include "screens/inventory/tests/InventoryScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

// The tests fill the cached record with Own, open the screen, act through its buttons and slots,
// and then compare the grid, the item panel and the record. Own has to come before OpenScreen
// where a test needs items, and it leaves the tables clean, so a later dirty flag comes from the
// action under test. Grid rebuilds are deferred, so a frame is stepped before the slots are read
// again, whereas the record and the panel can be checked at once. Slots are addressed by grid
// position and items by their unique id, which differ as soon as a list changes.
class InventoryScreen : public InventoryScreenFixture {};

TEST_F(InventoryScreen, GridHasEverySlotOfTheTabAndMarksTheLockedOnes)
{
    Own({MakeItem(1, 1), MakeItem(2, 2)}, {MakeItem(3, 1)});
    OpenScreen();
    ASSERT_EQ(screen->ItemSlots().size(), 20u);
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{1, 2}));
    for (std::size_t i = 0; i < 20; ++i) {
        // Three of the 20 inventory slots are unlocked, so indices 0 to 2 are usable and 3 to 19
        // carry the mark.
        EXPECT_EQ(Slot(i).IsUnavailableItemRoot->activeSelf(), i >= 3) << i;
    }
    // The fill text follows every add and remove.
    ASSERT_TRUE(Save().InventoryAddItem(MakeItem(4, 1)));
    // Read before the frame step on purpose: the text follows the add directly, while the grid
    // shows item 4 only after the next step.
    EXPECT_EQ(screen->InventoryText->text(), "3/3");
    engine.Step();
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{1, 2, 4}));

    Press("Tabs/StorageButton");
    engine.Step();
    EXPECT_EQ(screen->CurrentInventoryTab, InventoryTab::Storage);
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{3}));
    EXPECT_FALSE(Shown("SellGroup"));
    // The open tab's button is disabled, so pressing it again would fail in Press.
    EXPECT_FALSE(Button("Tabs/StorageButton")->interactable());
    Press("Tabs/InventoryButton");
    engine.Step();
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_TRUE(Shown("SellGroup"));
}

TEST_F(InventoryScreen, EquipmentSlotFiltersTheGridWithItsItemFirst)
{
    // Items 2 and 3 share the body template with the worn item 9, while item 1 is a helmet and
    // must drop out of the filtered grid.
    Own({MakeItem(1, 1), MakeItem(2, 2), MakeItem(3, 2)}, {}, {MakeItem(9, 2)});
    OpenScreen();
    VelkoEquipSlot* body = screen->EquipmentSlotFor(ItemTypes::Body);
    ASSERT_NE(body, nullptr);
    Click(*body);
    engine.Step();
    EXPECT_TRUE(screen->InventoryWithStats);
    // The worn item gets a slot of its own in front of the 20 inventory slots, hence 21.
    ASSERT_EQ(screen->ItemSlots().size(), 21u);
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{9, 2, 3}));
    EXPECT_TRUE(Slot(0).EquippedSlotRoot->activeSelf());
    EXPECT_FALSE(Slot(1).EquippedSlotRoot->activeSelf());

    // An empty equipment slot: no extra slot, no equipped first.
    EXPECT_TRUE(screen->CloseSlotInventory());
    // No helmet is worn, so the grid falls back to 20 slots and its first item must not carry the
    // equipped mark.
    Click(*screen->EquipmentSlotFor(ItemTypes::Helmet));
    engine.Step();
    EXPECT_EQ(screen->ItemSlots().size(), 20u);
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{1}));
    EXPECT_FALSE(Slot(0).EquippedSlotRoot->activeSelf());
}

// The selected slot acts as a toggle. On the inventory tab the panel offers storing but not
// withdrawing.
TEST_F(InventoryScreen, SelectingShowsThePanelAndASecondClickHidesIt)
{
    Own({MakeItem(1, 1)});
    OpenScreen();
    EXPECT_FALSE(PanelVisible());
    Click(Slot(0));
    EXPECT_TRUE(PanelVisible());
    EXPECT_EQ(PanelName(), "Template 1");
    EXPECT_TRUE(Shown("PowerUpButton"));
    EXPECT_TRUE(panel->EquipItemButton->gameObject()->activeSelf());
    EXPECT_TRUE(panel->StoreItemButton->gameObject()->activeSelf());
    EXPECT_FALSE(panel->WithdrawItemButton->gameObject()->activeSelf());
    Click(Slot(0));
    EXPECT_FALSE(PanelVisible());
    EXPECT_EQ(screen->LastSelectedSlot.get(), nullptr);
}

TEST_F(InventoryScreen, EquipMovesTheItemAndSwapsTheWornOneIntoItsPlace)
{
    // Item 2 sits between 1 and 3, so a swap that appended the worn item 9 would give 1, 3, 9 and
    // be caught by the order check.
    Own({MakeItem(1, 1), MakeItem(2, 1), MakeItem(3, 2)}, {}, {MakeItem(9, 1)});
    OpenScreen();
    int weaponEvents = 0;
    auto token = screen->UpdateWeaponEvent.Subscribe([&] { ++weaponEvents; });
    Click(Slot(1));
    Press("ItemInfo/Buttons/EquipItemButton");
    engine.Step();
    EXPECT_EQ(weaponEvents, 1);
    auto record = Record();
    EXPECT_EQ(record->EquippedItems->at(ItemTypes::Helmet)->UniqueInstanceId, 2);
    EXPECT_EQ(Uids(record->GetInventory()), (std::vector<std::int32_t>{1, 9, 3}));
    // The table was clean after Own, so the flag shows that equipping marks the record for saving.
    EXPECT_TRUE(inventoryTable->IsDirty);
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{1, 9, 3}));
    EXPECT_EQ(screen->EquipmentSlotFor(ItemTypes::Helmet)->Data->UniqueInstanceId, 2);
    EXPECT_FALSE(PanelVisible());

    // Into an empty slot: the item leaves the list.
    Click(Slot(2));
    Press("ItemInfo/Buttons/EquipItemButton");
    engine.Step();
    EXPECT_EQ(weaponEvents, 2);
    EXPECT_EQ(Record()->EquippedItems->at(ItemTypes::Body)->UniqueInstanceId, 3);
    EXPECT_EQ(Uids(Record()->GetInventory()), (std::vector<std::int32_t>{1, 9}));
}

TEST_F(InventoryScreen, LoadingTheInventoryRaisesNoWeaponEvent)
{
    Own({MakeItem(1, 1)}, {}, {MakeItem(9, 1), MakeItem(8, 2)});
    int weaponEvents = 0;
    // Subscribed before the screen opens, so events raised by the first load would be counted as
    // well as those of the second.
    auto token = screen->UpdateWeaponEvent.Subscribe([&] { ++weaponEvents; });
    OpenScreen();
    screen->LoadInventory(*Record());
    EXPECT_EQ(weaponEvents, 0);
    EXPECT_EQ(screen->EquipmentSlotFor(ItemTypes::Body)->Data->UniqueInstanceId, 8);
}

TEST_F(InventoryScreen, EquipWithoutASlotForTheItemLeavesTheRecordUnchanged)
{
    Own({MakeItem(1, 1), MakeItem(2, 2)});
    OpenScreen();
    // The layout lost its helmet slot.
    auto& slots = screen->EquipmentSlots;
    // The slot is removed after opening, because the screen has to be set up before an item can be
    // selected in it.
    slots.erase(std::remove_if(slots.begin(), slots.end(), [](auto& s) { return s->equipType == ItemTypes::Helmet; }),
        slots.end());
    const auto before = Uids(Record()->GetInventory());
    Click(Slot(0));
    engine::LogCapture log;
    Press("ItemInfo/Buttons/EquipItemButton");
    engine.Step();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no equipment slot of its type"));
    EXPECT_EQ(Uids(Record()->GetInventory()), before);
    EXPECT_FALSE(Record()->EquippedItems->contains(ItemTypes::Helmet));
    // A refused equip must leave the table clean too, not just the lists equal, or an unchanged
    // record would be marked for saving.
    EXPECT_FALSE(inventoryTable->IsDirty);
}

TEST_F(InventoryScreen, ItemOfAnUnknownTemplateShowsItsFallbackNameAndNoActions)
{
    Own({MakeItem(5, 777)});
    OpenScreen();
    Click(Slot(0));
    // The fallback name is built from the unique id 5 and the template id 777.
    EXPECT_EQ(PanelName(), "Item 5 777");
    EXPECT_FALSE(panel->MainStatRoot->activeSelf());
    for (auto* button : {&panel->EquipItemButton, &panel->StoreItemButton, &panel->LockButton, &panel->PowerUpItemButton}) {
        EXPECT_FALSE((*button)->gameObject()->activeSelf());
    }
    // Even pressed from code, equip refuses and moves nothing.
    engine::LogCapture log;
    // The button is hidden, so the handler is called directly to show that it checks the template
    // itself and does not rely on the button's visibility.
    panel->EquipClicked();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "its template is not in the design data"));
    EXPECT_EQ(Uids(Record()->GetInventory()), (std::vector<std::int32_t>{5}));
}

// An id the design data cannot resolve hides only its own part of the panel. The item still has a
// known template, so its name and actions stay.
TEST_F(InventoryScreen, UnknownPerksAndArtifactsAreShownAsAbsent)
{
    ItemData item = MakeItem(6, 1);
    item.ItemPerks.push_back({4242, 0.5f});
    item.ArtifactLinkId = 9191;
    Own({item});
    OpenScreen();
    Click(Slot(0));
    EXPECT_EQ(PanelName(), "Template 1");
    EXPECT_TRUE(panel->PerkRows().empty());
    EXPECT_FALSE(panel->PerksRoot->activeSelf());
    EXPECT_FALSE(panel->ArtifactPreviewRoot->activeSelf());
    EXPECT_TRUE(panel->EquipItemButton->gameObject()->activeSelf()) << "a known template keeps its actions";
}

TEST_F(InventoryScreen, AStoredSortModeOutsideTheEnumerationKeepsTheListsOrder)
{
    const ItemList items{MakeItem(3, 2, 5), MakeItem(1, 1, 50), MakeItem(2, 1, 9)};
    // The values lie on both sides of the enumeration. SortItems returns false for them but still
    // fills the output in the input's order, so a caller that ignores the result loses no items.
    for (std::int32_t mode : {-1, 6, 42}) {
        ItemList sorted;
        EXPECT_FALSE(InventorySaveData::SortItems(static_cast<InventorySortType>(mode), items, sorted));
        EXPECT_EQ(Uids(sorted), (std::vector<std::int32_t>{3, 1, 2})) << mode;
    }
    // The record's sort in a known mode reorders; the grid shows the record's order.
    ItemList byLevel;
    // Item level sorts from high to low: 50, 9 and 5 give the ids 1, 2, 3.
    EXPECT_TRUE(InventorySaveData::SortItems(InventorySortType::ItemLevel, items, byLevel));
    Own(byLevel);
    OpenScreen();
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(InventoryScreen, ARebuildThatChangesTheSelectedSlotsItemClearsTheSelection)
{
    Own({MakeItem(1, 1), MakeItem(2, 1)});
    OpenScreen();
    Click(Slot(0));
    ASSERT_EQ(panel->Data->UniqueInstanceId, 1);
    // A reward lands at the front of the list while the screen is open.
    auto record = Record();
    // The new item 7 takes index 0, so the selected slot would now stand for a different item than
    // the one in the panel. Keeping the selection would let the panel act on the wrong item.
    record->SetInventory({MakeItem(7, 2), MakeItem(1, 1), MakeItem(2, 1)});
    inventoryTable->SaveData(record);
    CleanTables();
    screen->SortItemSlots(*record);
    engine.Step();
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{7, 1, 2}));
    EXPECT_EQ(screen->LastSelectedSlot.get(), nullptr);
    EXPECT_FALSE(PanelVisible());
    // The stale panel's actions reach nothing.
    {
        engine::LogCapture log;
        // Called directly because the panel is hidden by now. The handler must notice that no slot
        // is selected any more and leave the storage empty.
        panel->StoreItemClicked();
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "select the item again"));
    }
    EXPECT_EQ(Uids(Record()->GetStorage()), std::vector<std::int32_t>{});

    // A rebuild that keeps the item keeps the selection.
    Click(Slot(1));
    // The record is unchanged, so slot 1 still holds item 1 after the rebuild and the selection
    // survives.
    screen->SortItemSlots(*Record());
    engine.Step();
    EXPECT_EQ(screen->LastSelectedSlot.get(), &Slot(1));
}

TEST_F(InventoryScreen, StoreAndWithdrawMoveTheItemBetweenTheLists)
{
    Own({MakeItem(1, 1), MakeItem(2, 1)}, {MakeItem(3, 2)});
    OpenScreen();
    Click(Slot(0));
    Press("ItemInfo/Buttons/StoreItemButton");
    engine.Step();
    EXPECT_EQ(Uids(Record()->GetInventory()), (std::vector<std::int32_t>{2}));
    // A moved item goes to the end of the target list, behind item 3.
    EXPECT_EQ(Uids(Record()->GetStorage()), (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{2}));

    // Storage holds 2 unlocked: full now.
    Click(Slot(0));
    // Storage now has 2 of its 2 unlocked slots in use, so the press queues a popup and item 2
    // stays in the inventory.
    Press("ItemInfo/Buttons/StoreItemButton");
    ASSERT_FALSE(ModalPopupMenu::PopupQueueDatas().empty());
    EXPECT_EQ(Uids(Record()->GetInventory()), (std::vector<std::int32_t>{2}));
    ModalPopupMenu::ClearQueue();

    Press("Tabs/StorageButton");
    engine.Step();
    Click(Slot(0));
    EXPECT_TRUE(panel->WithdrawItemButton->gameObject()->activeSelf());
    Press("ItemInfo/Buttons/WithdrawItemButton");
    engine.Step();
    EXPECT_EQ(Uids(Record()->GetInventory()), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(Uids(Record()->GetStorage()), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{1}));
}

// Locking takes effect on the first press. The second press only queues a question, so the item
// must still be locked while the popup is unanswered.
TEST_F(InventoryScreen, LockLocksAtOnceAndAsksBeforeUnlocking)
{
    Own({MakeItem(1, 1)});
    OpenScreen();
    Click(Slot(0));
    Press("ItemInfo/Buttons/LockButton");
    EXPECT_TRUE(Record()->GetInventory().front().IsLocked);
    EXPECT_TRUE(Slot(0).IsLockedItemRoot->activeSelf());
    EXPECT_TRUE(inventoryTable->IsDirty);
    Press("ItemInfo/Buttons/LockButton");
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_TRUE(Record()->GetInventory().front().IsLocked);
}

TEST_F(InventoryScreen, LevelLabelCarriesTheParagonLevelOnlyFromOne)
{
    struct Case {
        int level, paragon;
        const char* text;
    } cases[] = {
        {5, 0, "<size=30>Lv. 5</size>"},
        {60, 3, "<size=30>Lv. 60 <color=#09bbe3>+3</color></size>"},
    };
    for (const Case& c : cases) {
        user->Level = c.level;
        user->ParagonLevel = c.paragon;
        // The user has to be saved before the screen opens, and the Hide at the end of the loop
        // lets the next case open it anew with its own levels.
        userTable->SaveData(user);
        OpenScreen();
        EXPECT_EQ(screen->CharacterLevelTexts.front()->text(), c.text);
        screen->Hide();
    }
}

TEST_F(InventoryScreen, ClosingSavesAndClearsTheSelection)
{
    Own({MakeItem(1, 1)});
    OpenScreen();
    Click(Slot(0));
    // Counted after the selection, so the difference of exactly one belongs to closing the screen.
    const int saves = Save().SaveRequestCount();
    Press("CloseInventoryButton");
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(screen->LastSelectedSlot.get(), nullptr);
    EXPECT_EQ(Save().SaveRequestCount(), saves + 1);
}

TEST_F(InventoryScreen, SkillClickLogsAndOpensNothing)
{
    OpenScreen();
    ASSERT_EQ(screen->ActiveSkillSlots.size(), 3u);
    engine::LogCapture log;
    // The general skills button leads to the first active skill slot, which is why the log names
    // Slot0.
    Press("SkillsButton");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Click on skill: Slot0 (activeSkill=True"));
}

TEST_F(InventoryScreen, SkillSlotsTakeTheirUnlockRulesAndALockedClickOpensNothing)
{
    user->Level = 9;
    userTable->SaveData(user);
    LevelUnlock level10;
    level10.UnlockType = LevelUnlockType::LevelUnlock;
    level10.Level = 10;
    LevelUnlock level1 = level10;
    level1.Level = 1;
    // Two rules meet three slots. At level 9 the first is open and the second, needing level 10,
    // is locked; the third has no rule of its own and gets LevelUnlock::None().
    Game().ActiveSkillSlotUnlocks = {level1, level10};
    OpenScreen();
    ASSERT_EQ(screen->ActiveSkillSlots.size(), 3u);
    EXPECT_TRUE(screen->ActiveSkillSlots[0]->Unlocked);
    EXPECT_FALSE(screen->ActiveSkillSlots[1]->Unlocked);
    EXPECT_EQ(screen->ActiveSkillSlots[2]->UnlockLevel, LevelUnlock::None());
    engine::LogCapture log;
    // The click on a locked slot is still logged, with Unlocked=False, so the log line alone does
    // not mean that a skill was available.
    screen->ActiveSkillSlots[1]->OnPointerClick(engine::ui::PointerEventData{});
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Click on skill: Slot1 (activeSkill=True, Unlocked=False)"));
}

}  // namespace
}  // namespace Valdrenn::testing
