// Sell mode pressed like a player on the headless screen: marking by hand
// and by rarity, the loadout protection, the sell popup and the sale.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "items/Currency.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "rewards/RewardServices.h"
#include "screens/inventory/tests/InventoryScreenFixture.h"
#include "screens/inventory/ui/SellPopupMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using Json = engine::serializer::Json;

// An item sells for its level in gold, and a rare adds 3 scrap, so the expected sums can be read
// off the item lists: levels 4 and 6 with one rare give 10 gold and 3 scrap.
class LevelPrices : public IRewardServices {
public:
    std::int32_t ItemSellPrice(const ItemData& item) override { return item.ItemLevel; }
    float SellScrap(Rarities rarity, std::int32_t) override { return rarity == Rarities::Rare ? 3.0f : 0.0f; }
    float SellPowerCore(Rarities, std::int32_t) override { return 0.0f; }
};

// The tests drive the whole sale through buttons. The first press of the sell button enters sell
// mode, clicks and rarity switches set marks, the next press asks the question, and the popup's
// confirm button sells. Loadout or error questions go to the modal queue instead of the sell
// popup, so the tests look at both.
class SellMode : public InventoryScreenFixture {
protected:
    void SetUp() override
    {
        InventoryScreenFixture::SetUp();
        popupObject = engine::Object::Instantiate(SellPopupMenuTemplate());
        // The popup starts inactive, so an open popup in a test is the result of the screen's own
        // call.
        popupObject->SetActive(false);
        popup = popupObject->GetComponent<SellPopupMenu>();
        popup->InternalInit();
        inventory->InventorySlotsUnlocked = 10;
        inventoryTable->SaveData(inventory);
    }

    // Takes the level before the item id, the reverse of MakeItem, so that most tests can leave
    // the item id at 1.
    static ItemData Of(std::int32_t uid, Rarities rarity, std::int32_t level = 10, std::int32_t itemId = 1)
    {
        ItemData item = MakeItem(uid, itemId, level);
        item.Rarity = rarity;
        return item;
    }
    // A saved build that wears `uid` as its helmet.
    void Loadout(std::int32_t uid, bool protection)
    {
        // The "ei" object maps a slot name to an instance id. The three lists are empty but must
        // be present, since a build without them counts as an empty slot and is not updated by a
        // sale.
        Json build{{"ln", "Set 1"}, {"ac", Json::array()}, {"pa", Json::array()}, {"sput", Json::array()},
            {"ei", Json{{"Helmet", uid}}}};
        inventory->CharacterLoadouts = Json::array({build});
        // The record stores the setting the other way round: protection on is saved as false.
        inventory->DisableLoadoutSellProtection = !protection;
        inventoryTable->SaveData(inventory);
    }
    // Slots without an item are skipped, so the result has one entry per shown item and its length
    // also tells how many items the grid holds.
    std::vector<bool> Marks() const
    {
        std::vector<bool> marks;
        for (const auto& slot : screen->ItemSlots()) {
            if (slot && slot->Data) marks.push_back(slot->IsSelected);
        }
        return marks;
    }
    // The queue must not be empty, so tests check its size before calling this. The reference is
    // to a queue entry, which is why actions are copied out before ClearQueue.
    const ModalPopupMenu::PopupQueueData& Modal() const { return ModalPopupMenu::PopupQueueDatas().front(); }
    std::int32_t Gold() { return Save().Gold().GetValue(); }
    std::int32_t Scrap() { return Save().Scrap().GetValue(); }
    engine::ui::Toggle* Switch(Rarities rarity) const { return screen->QualityToggle(rarity); }
    // Looks at the object's own active flag, not at its parents, so the answer does not depend on
    // the popup being open. A path that finds nothing counts as not shown.
    bool PopupShows(const std::string& path) const
    {
        engine::Transform* at = popupObject->transform()->Find(path);
        return at != nullptr && at->gameObject()->activeSelf();
    }
    void PressPopup(const std::string& path)
    {
        engine::Transform* at = popupObject->transform()->Find(path);
        ASSERT_NE(at, nullptr) << path;
        // The press itself must be accepted; a button that refuses it fails the test here and not
        // at some later check.
        EXPECT_TRUE(at->gameObject()->GetComponent<engine::ui::Button>()->Press()) << path;
    }

    // Declared before the seam that refers to it. Members are destroyed in reverse order, so the
    // seam ends while the prices still exist.
    LevelPrices prices;
    VelkoCore::ScopedSeam<IRewardServices> seam{prices};
    engine::GameObject* popupObject = nullptr;
    SellPopupMenu* popup = nullptr;
};

TEST_F(SellMode, MarkedItemsAreSoldForTheirSumsAndTheGoldIsReported)
{
    std::vector<std::int32_t> reported;
    // The subscription is kept in a local, and reported is declared before it, so the list
    // outlives the callback that writes to it. The cast lets through only currency messages.
    auto quests = QuestManager::MessageSent().Subscribe([&reported](const QuestObject& message, bool) {
        if (const auto* obtain = dynamic_cast<const ObtainCurrencyQuest*>(&message)) reported.push_back(obtain->TargetValue);
    });
    Own({Of(1, Rarities::Common, 4), Of(2, Rarities::Rare, 6), Of(3, Rarities::Rare, 8)});
    OpenScreen();
    Press("SellGroup/SellButton");
    EXPECT_TRUE(screen->SellMode);
    EXPECT_TRUE(Shown("SellGroup/CancelSellButton"));
    EXPECT_TRUE(Shown("SellGroup/RareQualityToggle"));

    Click(Slot(0));
    Click(Slot(1));
    EXPECT_EQ(Marks(), (std::vector<bool>{true, true, false}));
    // The same button that entered sell mode now asks about the two marked items.
    Press("SellGroup/SellButton");
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->m_Text1->text(), "Sell 2 items?");
    EXPECT_EQ(popup->RewardSlots().size(), 2u) << "gold 10 and scrap 3";
    EXPECT_TRUE(PopupShows("Buttons/CancelButton"));

    PressPopup("Buttons/ConfirmButton");
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(screen->SellMode);
    EXPECT_EQ(Uids(Record()->GetInventory()), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(Gold(), 10);
    EXPECT_EQ(Scrap(), 3);
    EXPECT_EQ(reported, (std::vector<std::int32_t>{10})) << "only the gold is reported";
    // The record is correct at once, but the grid is read only after two frames.
    engine.Step();
    engine.Step();
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{3}));
    // Item 3 now stands in the first slot, whose mark belonged to item 1, and must not inherit it.
    EXPECT_EQ(Marks(), (std::vector<bool>{false}));
}

TEST_F(SellMode, NoKeepsTheSelectionAndAWorthlessSaleAsksForItems)
{
    Own({Of(1, Rarities::Common, 0), Of(2, Rarities::Common, 5)});
    OpenScreen();
    Press("SellGroup/SellButton");
    // This item has level 0 and is common, so it brings neither gold nor scrap. With all sums at 0
    // the screen asks for a selection although one item is marked.
    Click(Slot(0));
    Press("SellGroup/SellButton");
    EXPECT_FALSE(popup->IsOpen());
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_EQ(Modal().Title, "Please select the Items you'd like to sell.");
    ModalPopupMenu::ClearQueue();
    EXPECT_TRUE(screen->SellMode);

    // The second item adds 5 gold, which makes the sale worthwhile. The first is still marked, as
    // the refused attempt left the selection alone.
    Click(Slot(1));
    Press("SellGroup/SellButton");
    ASSERT_TRUE(popup->IsOpen());
    PressPopup("Buttons/CancelButton");
    EXPECT_TRUE(screen->SellMode);
    EXPECT_EQ(Marks(), (std::vector<bool>{true, true}));
    EXPECT_EQ(Record()->GetInventory().size(), 2u);
    EXPECT_EQ(Gold(), 0);
}

TEST_F(SellMode, RaritySwitchesMarkTheirRarityAndFollowHandMarks)
{
    // Built here but owned only in the last part, so the first part runs with unlocked rares
    // alone.
    ItemData locked = Of(4, Rarities::Rare);
    locked.IsLocked = true;
    Own({Of(1, Rarities::Rare), Of(2, Rarities::Common), Of(3, Rarities::Rare)});
    OpenScreen();
    Press("SellGroup/SellButton");
    ASSERT_NE(Switch(Rarities::Rare), nullptr);
    Switch(Rarities::Rare)->Press();
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true}));
    Switch(Rarities::Rare)->Press();
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));

    // Every rare by hand turns the switch on, one unmarked turns it off.
    Click(Slot(0));
    EXPECT_FALSE(Switch(Rarities::Rare)->isOn());
    Click(Slot(2));
    EXPECT_TRUE(Switch(Rarities::Rare)->isOn());
    // The switch goes off because one rare is unmarked, but that must not clear the others: the
    // mark on the third item stays.
    Click(Slot(0));
    EXPECT_FALSE(Switch(Rarities::Rare)->isOn());
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true}));

    // Leaving clears marks and switches.
    Press("SellGroup/CancelSellButton");
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Shown("SellGroup/RareQualityToggle"));

    // A locked rare keeps the switch off by hand and is never marked.
    Own({Of(1, Rarities::Rare), locked});
    // The screen is closed and opened again to take in the new item list.
    screen->Hide();
    OpenScreen();
    Press("SellGroup/SellButton");
    Click(Slot(0));
    // A click on the locked item leaves it unmarked, yet it still counts as a rare, so one mark
    // out of two rares does not turn the switch on.
    Click(Slot(1));
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(Switch(Rarities::Rare)->isOn());
}

TEST_F(SellMode, AutomaticSelectionWaitsForThePassWhenTheDesignSaysSo)
{
    Own({Of(1, Rarities::Rare), Of(2, Rarities::Common)});
    inventory->AutoRaritySelection = Rarities::Rare;
    inventoryTable->SaveData(inventory);
    OpenScreen();
    Press("SellGroup/SellButton");
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false})) << "rares selected on entering";
    Press("SellGroup/CancelSellButton");

    auto design = std::make_shared<UIManagerData>();
    design->LockSellSelectionBehindSlayerPass = true;
    manager->InternalUpdate(design);
    // The screen stays open; the automatic selection is decided anew each time sell mode is
    // entered, here with the new design data.
    Press("SellGroup/SellButton");
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false})) << "no pass was ever unlocked";
}

TEST_F(SellMode, ProtectedLoadoutItemsAreRefusedAndTheRestStillSells)
{
    Own({Of(1, Rarities::Common, 5), Of(2, Rarities::Common, 7)});
    Loadout(1, true);
    OpenScreen();
    Press("SellGroup/SellButton");
    // A click on a protected loadout item opens a message and leaves the item unmarked.
    Click(Slot(0));
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_EQ(Modal().Title, "Uh oh...");
    EXPECT_NE(Modal().Description->find("is used in one of your loadout."), std::string::npos);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false}));
    ModalPopupMenu::ClearQueue();

    // Marked by the switch, the loadout item is left out at the sale.
    Switch(Rarities::Common)->Press();
    Press("SellGroup/SellButton");
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_EQ(Modal().Title, "Uh oh...");
    EXPECT_NE(Modal().Description->find("The following items are not sold:\n"), std::string::npos);
    // The action is copied because clearing the queue ends the entry it belongs to. Calling it
    // carries on with the items that may be sold.
    const auto ok = Modal().OkAction;
    ModalPopupMenu::ClearQueue();
    ok();
    ASSERT_TRUE(popup->IsOpen());
    // The switch covered two items, and one is held by the loadout, so the question speaks of one.
    // Only the level 7 item is then paid.
    EXPECT_EQ(popup->m_Text1->text(), "Sell 1 item?");
    PressPopup("Buttons/ConfirmButton");
    EXPECT_EQ(Uids(Record()->GetInventory()), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(Gold(), 7);
}

TEST_F(SellMode, UnprotectedSaleUpdatesTheLoadoutWithTheWornItem)
{
    // The third list holds what the character wears: item 9, of the same item id as the sold
    // helmet, ready to take its place in the build.
    Own({Of(1, Rarities::Common, 5)}, {}, {Of(9, Rarities::Rare, 1, 1)});
    Loadout(1, false);
    OpenScreen();
    Press("SellGroup/SellButton");
    Click(Slot(0));
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_EQ(Modal().Title, "Loadout Sell Protection");
    // Without protection the player is asked twice: once when marking the item and again when
    // selling it.
    const auto select = Modal().YesAction;
    ModalPopupMenu::ClearQueue();
    select();
    EXPECT_EQ(Marks(), (std::vector<bool>{true}));

    Press("SellGroup/SellButton");
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_EQ(Modal().YesText, "Sell and Update Loadout");
    const auto sell = Modal().YesAction;
    ModalPopupMenu::ClearQueue();
    sell();
    PressPopup("Buttons/ConfirmButton");
    EXPECT_TRUE(Record()->GetInventory().empty());
    // The build pointed to the sold instance 1 and now points to the worn instance 9.
    EXPECT_EQ((*Record()->CharacterLoadouts)[0]["ei"]["Helmet"], 9);
}

TEST_F(SellMode, MarksStayWithTheirItemsAcrossARebuild)
{
    Own({Of(1, Rarities::Common, 5), Of(2, Rarities::Common, 7), Of(3, Rarities::Common, 9)});
    OpenScreen();
    Press("SellGroup/SellButton");
    Click(Slot(0));
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false}));
    // The marked item leaves elsewhere: the item now in its slot is unmarked.
    Save().InventoryRemoveItem(Record()->GetInventory().front());
    engine.Step();
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{2, 3}));
    // The second item has moved into the first slot. A mark tied to the slot instead of the item
    // would show up here.
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false}));
}

TEST_F(SellMode, OnlyItemsStillOwnedAtYesAreSoldAndPaid)
{
    Own({Of(1, Rarities::Common, 5), Of(2, Rarities::Common, 7)});
    OpenScreen();
    Press("SellGroup/SellButton");
    Click(Slot(0));
    Click(Slot(1));
    Press("SellGroup/SellButton");
    ASSERT_TRUE(popup->IsOpen());
    Save().InventoryRemoveItem(Record()->GetInventory().front());  // gone while the popup is open
    // The question was asked for 5 + 7 gold. The owned items are looked at again on yes, so the
    // removed level 5 item is neither sold nor paid.
    PressPopup("Buttons/ConfirmButton");
    EXPECT_TRUE(Record()->GetInventory().empty());
    EXPECT_EQ(Gold(), 7) << "paid for the item sold only";
}

TEST_F(SellMode, ALockedItemAtYesStopsTheSale)
{
    Own({Of(1, Rarities::Common, 5)});
    OpenScreen();
    Press("SellGroup/SellButton");
    Click(Slot(0));
    Press("SellGroup/SellButton");
    // The lock is set after the question is already open, so only a check made on yes can find it.
    Slot(0).Data->IsLocked = true;
    PressPopup("Buttons/ConfirmButton");
    EXPECT_EQ(Record()->GetInventory().size(), 1u);
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty()) << "shown one frame later";
    // The message is queued on the next frame, so one step is needed before it can be read.
    engine.Step();
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_EQ(Modal().Title, "A item is locked");
    EXPECT_EQ(Gold(), 0);
}

TEST_F(SellMode, TheSellPopupForgetsTheCancelOfAnEarlierQuestion)
{
    int cancels = 0, oks = 0;
    SellPopupMenu::ShowYesNoModal("Q", "", {}, "YES", "NO", nullptr, [&cancels] { ++cancels; });
    EXPECT_FALSE(PopupShows("Description")) << "an empty text hides its label";
    // Shown over the first question, with no cancel action of its own; the button must disappear
    // and the old callback must not run.
    SellPopupMenu::ShowOkModal("T", "D", {}, "OK", [&oks] { ++oks; });
    EXPECT_FALSE(PopupShows("Buttons/CancelButton"));
    // Keeps the popup open after an answer, so the same action can be pressed twice and counted.
    popup->HideOnResponseClicked = false;
    PressPopup("Buttons/ConfirmButton");
    PressPopup("Buttons/ConfirmButton");
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(oks, 2);
    EXPECT_EQ(cancels, 0);
}

}  // namespace
}  // namespace Valdrenn::testing
