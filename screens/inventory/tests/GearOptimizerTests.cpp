// The gear optimizer's comparisons and its popups, and the slot purchase,
// pressed on the headless inventory screen.
#include "items/records/ItemPrefabData.h"
#include "screens/inventory/GearOptimizer.h"
#include "screens/inventory/tests/InventoryScreenFixture.h"
#include "items/Currency.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"

#include "app/MenuSprites.h"
#include "framework/Seam.h"
#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class GearOptimizer : public InventoryScreenFixture {
protected:
    // The base runs first, since the lines after it write through inventory and inventoryTable.
    // The power-up ceiling of 20 leaves room above the boost of 10 used below, so a boosted item
    // still has something to gain.
    void SetUp() override
    {
        InventoryScreenFixture::SetUp();
        Game().MaxUpgradePowerLevel = 20;
        inventory->InventorySlotsUnlocked = 10;
        inventoryTable->SaveData(inventory);
    }
    static ItemData Boosted(std::int32_t uid, std::int32_t itemId, std::int32_t level, std::int32_t powerUp)
    {
        ItemData item = MakeItem(uid, itemId, level);
        item.PowerUpItemLevel = powerUp;
        return item;
    }
    static std::int32_t Power(ItemData item) { return item.GetPowerLevel(); }
    // Keys the items by the slot they belong to. The result of SlotOf is dereferenced unchecked,
    // so pass equippable items; of two items for the same slot the later one wins.
    static std::map<ItemTypes, std::optional<ItemData>> Wearing(std::vector<ItemData> items)
    {
        std::map<ItemTypes, std::optional<ItemData>> worn;
        for (const ItemData& item : items) worn[*InventorySaveData::SlotOf(item)] = item;
        return worn;
    }
};

TEST_F(GearOptimizer, BestPowerTakesTheStrongestItemOfEverySlot)
{
    // The table below rests on this: if level 30 did not outrank level 10, its expected gains
    // would mean nothing.
    ASSERT_LT(Power(MakeItem(1, 1, 10)), Power(MakeItem(1, 1, 30))) << "power grows with the level";
    const ItemData weak = MakeItem(1, 1, 10), strong = MakeItem(2, 1, 30), body = MakeItem(3, 2, 10);
    struct Case {
        const char* what;
        std::vector<ItemData> worn, all;
        bool better;
    };
    // Item ids 1 and 2 belong to different slots. In the last row the strongest helmet is already
    // worn, and the gain comes from body filling an empty slot.
    const Case cases[] = {
        {"the best is worn", {strong}, {strong, weak}, false},
        {"an equal item in the bag is no gain", {weak}, {weak, MakeItem(9, 1, 10)}, false},
        {"a stronger item in the bag", {weak}, {weak, strong}, true},
        {"a slot owned but not worn", {strong}, {strong, body}, true},
    };
    for (const Case& c : cases) {
        const GearPower power = CompareGearPower(Wearing(c.worn), c.all);
        EXPECT_EQ(power.Best > power.Current, c.better) << c.what;
        // Guards the rows that expect no gain: a Best below Current would satisfy the check above
        // but is just as wrong.
        EXPECT_GE(power.Best, power.Current) << c.what;
    }
}

TEST_F(GearOptimizer, UpgradeCandidatesCompareThePotentialNotTheCurrentPower)
{
    const ItemData worn = Boosted(1, 1, 20, 10);   // strong now, little room
    const ItemData rough = Boosted(2, 1, 25, 0);   // weaker now, more potential
    const ItemData body = MakeItem(3, 2, 40);      // no body worn: never a candidate
    ASSERT_GT(Power(worn), Power(rough));
    // The worn helmet is passed in as well and must not be offered against itself. It is level 20
    // with 10 power-ups, while rough is level 25 with none: worn wins today, but with both fully
    // upgraded the five extra levels decide for rough.
    const std::vector<ItemData> candidates = UpgradeCandidates(Wearing({worn}), {worn, rough, body});
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates.front().UniqueInstanceId, 2);
}

TEST_F(GearOptimizer, OptimizeWearsTheBestGearThenOffersTheHighlight)
{
    // The first list is the bag and the third is worn: a level 10 helmet against levels 30 and 28.
    // The level 28 one stays behind level 30 in potential too.
    Own({MakeItem(2, 1, 30), Boosted(3, 1, 28, 0)}, {}, {MakeItem(1, 1, 10)});
    OpenScreen();
    Press("OptimizeGearButton");
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    // A copy, not a reference: ClearQueue empties the queue that holds the original, and the
    // action is still needed after that.
    const auto question = ModalPopupMenu::PopupQueueDatas().front();
    EXPECT_EQ(question.Title, "Gear Optimizer");
    EXPECT_NE(question.Description->find("Do you want to optimize your gear from Gear Power Level"), std::string::npos);
    EXPECT_EQ(question.YesText, "Optimize");
    // Emptied before the action runs, so a popup found later must have been queued by it.
    ModalPopupMenu::ClearQueue();
    question.YesAction();
    EXPECT_EQ(Record()->EquippedItems->at(ItemTypes::Helmet)->UniqueInstanceId, 2);
    // The record and the slot on screen are checked apart, since one could change without the
    // other.
    EXPECT_EQ(screen->EquipmentSlotFor(ItemTypes::Helmet)->Data->UniqueInstanceId, 2);
    engine.Step();
    // Nothing beats the level 30 helmet once upgraded: no second question.
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty());

    // Pressed again: already optimized; its Ok still runs the check.
    Press("OptimizeGearButton");
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().front().Description, "Your gear is already optimized!");
}

TEST_F(GearOptimizer, TheHighlightMarksTheItemsWithMorePotential)
{
    // Level 20 with 10 power-ups beats a plain level 25 today, so the press brings the notice with
    // an Ok, not the question with a Yes.
    Own({Boosted(2, 1, 25, 0), MakeItem(3, 1, 5)}, {}, {Boosted(1, 1, 20, 10)});
    OpenScreen();
    Press("OptimizeGearButton");
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    const auto ok = ModalPopupMenu::PopupQueueDatas().front().OkAction;
    ModalPopupMenu::ClearQueue();
    ok();
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty()) << "asked at the end of the frame";
    engine.Step();
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    const auto offer = ModalPopupMenu::PopupQueueDatas().front();
    EXPECT_EQ(offer.Description,
        "I've found 1 better item(s) once they are upgraded! Do you want me to highlight them?");
    ModalPopupMenu::ClearQueue();
    offer.YesAction();
    // Slot indexes follow the order given to Own. Index 0 is the level 25 item, the one counted in
    // the text; index 1 is level 5, whose potential stays below the worn helmet.
    EXPECT_TRUE(Slot(0).IsSelected);
    EXPECT_FALSE(Slot(1).IsSelected);
}

// The menu sprites by name, so a test sees which picture a product takes.
class NamedSprites final : public IMenuSprites {
public:
    // The GUID carries the number of the enum value, so different sprites give different
    // references and a test can rebuild the expected text.
    AssetReference Sprite(MenuSprite sprite) override
    {
        AssetReference reference;
        reference.AssetGUID = "sprite-" + std::to_string(static_cast<int>(sprite));
        return reference;
    }
};

TEST_F(GearOptimizer, SlotProductsShowTheSlotPictureOfTheirTab)
{
    // Declared before the seam and therefore destroyed after it: the seam refers to this object
    // and must not outlive it.
    NamedSprites sprites;
    VelkoCore::ScopedSeam<IMenuSprites> installed(sprites);
    // Two different prices, so a product that took the other tab's price would fail.
    Game().InventorySlotPrice = 50;
    Game().StorageSlotPrice = 70;
    const auto bag = screen->SlotProduct(InventoryTab::Inventory);
    const auto storage = screen->SlotProduct(InventoryTab::Storage);
    EXPECT_EQ(bag->OverrideContentSpriteAssetReference.AssetGUID, "sprite-" + std::to_string(static_cast<int>(MenuSprite::InventorySlot)));
    EXPECT_EQ(storage->OverrideContentSpriteAssetReference.AssetGUID, "sprite-" + std::to_string(static_cast<int>(MenuSprite::StorageSlot)));
    EXPECT_EQ(bag->Currency->Value, 50);
    EXPECT_EQ(storage->Currency->Value, 70);
}

TEST_F(GearOptimizer, ALockedSlotSellsOneMoreSlotForThePremiumCurrency)
{
    engine::GameObject* popupObject = engine::Object::Instantiate(PurchasePopupTemplate());
    popupObject->SetActive(false);
    auto* purchase = popupObject->GetComponent<PurchasePopupMenu>();
    purchase->InternalInit();
    Game().InventorySlotPrice = 50;
    // Replaces the ten slots of SetUp. With two unlocked, indexes 0 and 1 are open and index 5 is
    // locked, so a click on it offers a purchase.
    inventory->InventorySlotsUnlocked = 2;
    inventoryTable->SaveData(inventory);
    Own({MakeItem(1, 1, 5)});
    OpenScreen();

    // Too little premium currency: the insufficient-funds notice, nothing bought.
    Click(Slot(5));
    ASSERT_TRUE(purchase->IsOpen());
    ASSERT_TRUE(purchase->CurrentProduct);
    EXPECT_EQ(purchase->CurrentProduct->ProductName, "Purchase Inventory Slot");
    EXPECT_EQ(purchase->CurrentProduct->Currency->Value, 50);
    ASSERT_TRUE(purchase->m_ConfirmButton->Press());
    engine.Step();
    EXPECT_EQ(Record()->InventorySlotsUnlocked, 2);

    // 60 coins against a price of 50 leave 10. The click on index 5 buys a single slot, 2 to 3,
    // not the slots up to that index.
    Save().MutatedCoin().Add(60);
    Click(Slot(5));
    ASSERT_TRUE(purchase->IsOpen());
    ASSERT_TRUE(purchase->m_ConfirmButton->Press());
    for (int i = 0; i < 5; ++i) engine.Step();
    EXPECT_EQ(Save().MutatedCoin().GetValue(), 10);
    EXPECT_EQ(Record()->InventorySlotsUnlocked, 3);

    // The storage tab sells storage slots.
    Press("Tabs/StorageButton");
    engine.Step();
    Click(Slot(10));
    ASSERT_TRUE(purchase->IsOpen());
    EXPECT_EQ(purchase->CurrentProduct->ProductName, "Purchase Storage Slot");
}

}  // namespace
}  // namespace Valdrenn::testing
