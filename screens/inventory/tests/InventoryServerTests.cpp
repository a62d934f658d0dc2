// The inventory screen against the dev server, driven like a player: a
// signed-in player's tables loaded, the screen opened, an item selected and
// equipped, one withdrawn from the storage, one locked; closing saves the
// dirty tables, and a fresh load shows the same screen.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/hero/Hero.h"
#include "combat/hero/HeroTemplate.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "devserver/routes/UserDataRoutes.h"
#include "items/records/ItemPrefabData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "ui/menus/UIGameScreens.h"
#include "ui/slots/VelkoItemSlot.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Plays one player's inventory session against the dev server, then loads the result a second time
// and compares. The fixture builds two item templates, loads the tables and opens the screen on
// demand. Press and Click step the engine once after acting, so the next line can read the result.
// Their pointers come from OpenScreen, which must run first. The order in the test matters: the
// record is seeded and saved, items are moved on the screen, the screen closes, the saves are
// awaited, and the local save data is destroyed before the reload.
class InventoryAgainstServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto data = std::make_shared<GameManagerData>();
        // Template 1 is a helmet and template 2 a body item, so Item(9, 1) below is a helmet and
        // Item(3, 2) a body item.
        for (auto [id, type] : {std::pair{1, ItemTypes::Helmet}, std::pair{2, ItemTypes::Body}}) {
            auto prefab = std::make_shared<ItemPrefabData>();
            prefab->Id = id;
            prefab->Name = "Template " + std::to_string(id);
            prefab->ItemType = type;
            data->Item->Items[type].push_back(prefab);
        }
        data->Game->MaxInventorySlots = 20;
        data->Game->MaxStorageSlots = 20;
        manager->InternalUpdate(data);
        // The templates are in place before the player's tables arrive. A failed load returns from
        // SetUp here, before saving is allowed.
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
    }

    static ItemData Item(std::int32_t uid, std::int32_t itemId)
    {
        ItemData item;
        item.UniqueInstanceId = uid;
        item.ItemId = itemId;
        item.ItemLevel = 10;
        return item;
    }
    // Goes through Save() on each call, so after the reload it reads the new save data rather than
    // the first session's record.
    std::shared_ptr<InventorySaveData> Inventory() { return Save().Inventory().CurrentData()->GetData(true); }
    static std::vector<std::int32_t> Uids(const std::vector<ItemData>& items)
    {
        std::vector<std::int32_t> out;
        for (const ItemData& i : items) out.push_back(i.UniqueInstanceId);
        return out;
    }

    void OpenScreen()
    {
        // Skipped when a GameManager already exists, as the test opens the screen twice. The
        // module list is set before the component is added, so the manager can find the empty list
        // when it starts.
        if (GameManager::Instance() == nullptr) {
            GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
            engine::GameObject::Create("GameManager")->AddComponent<GameManager>()->HeroAssetAddressable = RegisterHeroTemplate();
            engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        }
        screenObject = engine::Object::Instantiate(InventoryUITemplate());
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<InventoryUI>();
        screen->InternalInit();
        screen->Show();
        engine->Step(0.0);
    }
    // The path is relative to the screen's root. A missing path returns from this helper only and
    // the test body goes on, so look at the first failure reported.
    void Press(const std::string& path)
    {
        engine::Transform* at = screenObject->transform()->Find(path);
        ASSERT_NE(at, nullptr) << path;
        EXPECT_TRUE(at->gameObject()->GetComponent<engine::ui::Button>()->Press()) << path;
        engine->Step(0.0);
    }
    // Takes a grid position, not an item's unique id; at() throws when the position is out of
    // range.
    VelkoItemSlot& Slot(std::size_t i) { return *screen->ItemSlots().at(i); }
    void Click(std::size_t i)
    {
        Slot(i).OnPointerClick(engine::ui::PointerEventData{});
        engine->Step(0.0);
    }
    // Empty slots are skipped, so the result gives the items' order but no gaps between them.
    std::vector<std::int32_t> GridUids() const
    {
        std::vector<std::int32_t> uids;
        for (const auto& slot : screen->ItemSlots()) {
            if (slot && slot->Data) uids.push_back(slot->Data->UniqueInstanceId);
        }
        return uids;
    }
    // Reads the row from the server's side. Without a row or data it returns a null JSON value,
    // which the is_object check in the test catches.
    nlohmann::json Stored()
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, "user_inventory");
        return row && row->Data ? nlohmann::json::parse(*row->Data) : nlohmann::json();
    }

    void TearDown() override
    {
        PlayerDataFixture::TearDown();
        // The list is static and would otherwise carry over into later tests.
        GameManager::CustomModuleList = nullptr;
    }

    GameDataManager* manager = nullptr;
    engine::GameObject* screenObject = nullptr;
    InventoryUI* screen = nullptr;
};

TEST_F(InventoryAgainstServer, EquipWithdrawAndLockReachTheServerAndComeBackOnTheNextLoad)
{
    // What the player owns when the session starts (saved to the server).
    {
        auto record = Inventory();
        record->InventorySlotsUnlocked = 10;
        record->StorageSlotsUnlocked = 10;
        // The map of worn items is optional and has to exist before the next line writes into it.
        record->EquippedItems.emplace();
        (*record->EquippedItems)[ItemTypes::Helmet] = Item(9, 1);
        record->SetInventory({Item(1, 1), Item(2, 2)});
        record->SetStorage({Item(3, 2), Item(4, 1)});
        Save().Inventory().CurrentData()->SaveData(record);
        SaveAndWait();
    }

    UIGameScreens screens;
    EXPECT_FALSE(screens.InventoryOpen());
    OpenScreen();
    EXPECT_TRUE(screens.InventoryOpen());
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{1, 2}));

    // The stats panel fills once the hero template has loaded.
    for (int i = 0; i < 60 && !screen->CachedHeroPrefab; ++i) engine->Step(1.0 / 60.0);
    // The loop above grants the load at most 60 steps, one simulated second; running out of them
    // fails here instead of hanging.
    ASSERT_TRUE(screen->LastUnitStats.has_value()) << "the stats of the worn gear";

    // Select the helmet: the panel and the stats preview show it; equip it
    // over the worn one.
    Click(0);
    EXPECT_EQ(screen->ItemInfoPanel->ItemNameText->text(), "Template 1");
    EXPECT_TRUE(screen->PowerLevelChangeText->gameObject()->activeSelf()) << "the stats preview the selected item";
    EXPECT_FALSE(screen->statBlocks.empty());
    Press("ItemInfo/Buttons/EquipItemButton");
    // Equipping swaps in place: the worn helmet 9 takes the cell item 1 left, so {1, 2} becomes
    // {9, 2}.
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{9, 2}));

    // Storage: withdraw the body item.
    Press("Tabs/StorageButton");
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{3, 4}));
    Click(0);
    Press("ItemInfo/Buttons/WithdrawItemButton");
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{4}));

    // Back in the bag: lock the withdrawn item.
    Press("Tabs/InventoryButton");
    // The withdrawn item joins at the end, at position 2, which the click below relies on.
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{9, 2, 3}));
    Click(2);
    Press("ItemInfo/Buttons/LockButton");
    EXPECT_TRUE(Slot(2).IsLockedItemRoot->activeSelf());

    // Closing saves the dirty tables.
    Press("CloseInventoryButton");
    EXPECT_FALSE(screens.InventoryOpen());
    // Read before the saves finish, the server's row could still be the seeded one.
    WaitForSaves();
    const nlohmann::json stored = Stored();
    ASSERT_TRUE(stored.is_object()) << "the server holds the inventory table";
    const std::string text = stored.dump();
    EXPECT_NE(text.find("\"lock\":true"), std::string::npos) << text;

    // A fresh load from the server shows the same screen.
    engine::Object::DestroyImmediate(screenObject);
    // Dropping the local save data makes the load below start from what the server holds.
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    auto record = Inventory();
    EXPECT_EQ(record->EquippedItems->at(ItemTypes::Helmet)->UniqueInstanceId, 1);
    EXPECT_EQ(Uids(record->GetInventory()), (std::vector<std::int32_t>{9, 2, 3}));
    EXPECT_EQ(Uids(record->GetStorage()), (std::vector<std::int32_t>{4}));
    EXPECT_TRUE(record->GetInventory().back().IsLocked);
    OpenScreen();
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{9, 2, 3}));
    EXPECT_EQ(screen->EquipmentSlotFor(ItemTypes::Helmet)->Data->UniqueInstanceId, 1);
    EXPECT_TRUE(Slot(2).IsLockedItemRoot->activeSelf());
    Press("Tabs/StorageButton");
    EXPECT_EQ(GridUids(), (std::vector<std::int32_t>{4}));
}

}  // namespace
}  // namespace Valdrenn::testing
