// A sale against the dev server, driven like a player: sell mode entered,
// one item marked by hand and the rares by their switch, the popup
// confirmed; the server then holds the inventory without the sold items
// and the player's gold, scrap and power cores.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameManagerData.h"
#include "devserver/routes/UserDataRoutes.h"
#include "framework/Seam.h"
#include "items/records/ItemPrefabData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "rewards/RewardServices.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/InventorySettingsMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/widgets/SmallControls.h"
#include "screens/inventory/ui/SellPopupMenu.h"
#include "ui/slots/VelkoItemSlot.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Drives the inventory's sale, settings and loadout menus against the dev server and checks what
// the server's tables and a fresh load hold afterwards. The fixture replaces the reward service
// with fixed prices, publishes game data with one helmet template and then loads the player. A
// test stores its start state with SaveAndWait, works the menus through their buttons and slots,
// and calls WaitForSaves before it reads anything back. At the end it drops PlayerSaveData and
// loads again, so the last checks rest on stored data and not on records still in memory.
class ServerSalePrices : public IRewardServices {
public:
    // Gold depends on the level alone, so a sale's total is three times the sum of the sold
    // levels, whatever the rarities.
    std::int32_t ItemSellPrice(const ItemData& item) override { return item.ItemLevel * 3; }
    // Dividing by a float keeps halves: level 8 gives 4, level 6 gives 3, and level 5 would give
    // 2.5. Only rares yield scrap and only epics yield power cores, so each currency in the result
    // points to one rarity.
    float SellScrap(Rarities rarity, std::int32_t level) override { return rarity == Rarities::Rare ? level / 2.0f : 0.0f; }
    float SellPowerCore(Rarities rarity, std::int32_t) override { return rarity == Rarities::Epic ? 4.0f : 0.0f; }
};

// Items built here refer to the template with id 1, so SetUp has to publish that template before a
// test stores any.
class InventoryAreaAgainstServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto data = std::make_shared<GameManagerData>();
        auto prefab = std::make_shared<ItemPrefabData>();
        prefab->Id = 1;
        prefab->Name = "Template 1";
        prefab->ItemType = ItemTypes::Helmet;
        data->Item->Items[ItemTypes::Helmet].push_back(prefab);
        data->Game->MaxInventorySlots = 20;
        data->Game->MaxStorageSlots = 20;
        // The game data goes in before Load, so the templates and slot limits are in place when
        // the player's records are read.
        manager->InternalUpdate(data);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // player that failed to load.
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
    }

    static ItemData Item(std::int32_t uid, Rarities rarity, std::int32_t level)
    {
        ItemData item;
        item.UniqueInstanceId = uid;
        item.ItemId = 1;
        item.ItemLevel = level;
        item.Rarity = rarity;
        return item;
    }
    std::shared_ptr<InventorySaveData> Inventory() { return Save().Inventory().CurrentData()->GetData(true); }
    // The path is relative to the root's transform. A missing object ends only this helper, not
    // the calling test, and the failure message carries the path. The step afterwards lets the
    // engine run once before the caller looks at the result.
    void Press(engine::GameObject* root, const std::string& path)
    {
        engine::Transform* at = root->transform()->Find(path);
        ASSERT_NE(at, nullptr) << path;
        EXPECT_TRUE(at->gameObject()->GetComponent<engine::ui::Button>()->Press()) << path;
        engine->Step(0.0);
    }
    // A missing row or a row without data comes back as a JSON null, which is why callers assert
    // is_object() before they read keys.
    nlohmann::json Stored(const char* table)
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, table);
        return row && row->Data ? nlohmann::json::parse(*row->Data) : nlohmann::json();
    }

    ServerSalePrices prices;
    // Declared after prices on purpose: members are destroyed in reverse order, so the seam goes
    // before the service it refers to.
    VelkoCore::ScopedSeam<IRewardServices> seam{prices};
    GameDataManager* manager = nullptr;
};

TEST_F(InventoryAreaAgainstServer, SoldItemsLeaveTheServerInventoryAndTheCurrenciesArrive)
{
    {
        auto record = Inventory();
        record->InventorySlotsUnlocked = 10;
        // Distinct levels make the sold set visible in the gold total. Items 1 to 4 are to be sold
        // and item 5, a common, must stay.
        record->SetInventory({Item(1, Rarities::Common, 10), Item(2, Rarities::Rare, 8), Item(3, Rarities::Epic, 5),
            Item(4, Rarities::Rare, 6), Item(5, Rarities::Common, 2)});
        Save().Inventory().CurrentData()->SaveData(record);
        SaveAndWait();
    }
    engine::GameObject* popupObject = engine::Object::Instantiate(SellPopupMenuTemplate());
    popupObject->SetActive(false);
    // The popup is created and initialised before the sale, because the second press of the sell
    // button is expected to open it without further help from the test.
    popupObject->GetComponent<SellPopupMenu>()->InternalInit();
    engine::GameObject* screenObject = engine::Object::Instantiate(InventoryUITemplate());
    screenObject->SetActive(false);
    auto* screen = screenObject->GetComponent<InventoryUI>();
    screen->InternalInit();
    screen->Show();
    engine->Step(0.0);

    // The same button has two roles: this press enters sell mode, and the press after the marking
    // asks for confirmation.
    Press(screenObject, "SellGroup/SellButton");
    screen->ItemSlots()[0]->OnPointerClick(engine::ui::PointerEventData{});  // the common of level 10
    screen->ItemSlots()[2]->OnPointerClick(engine::ui::PointerEventData{});  // the epic
    ASSERT_TRUE(screen->QualityToggle(Rarities::Rare)->Press());             // both rares
    Press(screenObject, "SellGroup/SellButton");
    auto* popup = popupObject->GetComponent<SellPopupMenu>();
    ASSERT_TRUE(popup->IsOpen());
    // Two items marked by hand plus two rares from the toggle make four.
    EXPECT_EQ(popup->m_Text1->text(), "Sell 4 items?");
    Press(popupObject, "Buttons/ConfirmButton");
    // The server rows are read only after this wait; before it they could still hold the state
    // from before the sale.
    WaitForSaves();

    const nlohmann::json inventory = Stored("user_inventory");
    ASSERT_TRUE(inventory.is_object());
    std::vector<int> left;
    for (const auto& [key, value] : inventory.items()) {
        // The prefix test alone is not enough: the sort setting is stored under "inv_st", which
        // also begins with "inv" but holds a number, so values that are not arrays are skipped.
        if (key.rfind("inv", 0) != 0 || !value.is_array()) continue;
        // Takes the id from "uid" and falls back to "UniqueInstanceId", then to -1, so an item is
        // counted whichever key it was stored under.
        for (const auto& item : value) left.push_back(item.value("uid", item.value("UniqueInstanceId", -1)));
    }
    EXPECT_EQ(left.size(), 1u) << inventory.dump();
    const nlohmann::json user = Stored("user_data");
    ASSERT_TRUE(user.is_object());
    // 29 levels at 3 gold each make 87. The default of -1 turns a missing key into a failed
    // comparison.
    EXPECT_EQ(user.value("Gold", -1), (10 + 8 + 5 + 6) * 3) << user.dump();
    // The rares of level 8 and 6 bring 4 and 3 scrap, 7 together; the one epic brings the 4 power
    // cores below.
    EXPECT_EQ(user.value("scr", -1), 4 + 3);
    EXPECT_EQ(user.value("pwc", -1), 4);

    // A fresh load shows the rest.
    engine::Object::DestroyImmediate(screenObject);
    engine::Object::DestroyImmediate(popupObject);
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    const auto rest = Inventory()->GetInventory();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest.front().UniqueInstanceId, 5);
    EXPECT_EQ(Save().Gold().GetValue(), 87);
}

TEST_F(InventoryAreaAgainstServer, SettingsChosenOnTheScreenAreStoredOnTheServer)
{
    {
        auto record = Inventory();
        record->InventorySlotsUnlocked = 10;
        // The item of the higher level is put in second, so sorting by item level has to swap the
        // two.
        record->SetInventory({Item(1, Rarities::Common, 3), Item(2, Rarities::Rare, 9)});
        Save().Inventory().CurrentData()->SaveData(record);
        SaveAndWait();
    }
    engine::GameObject* settingsObject = engine::Object::Instantiate(InventorySettingsMenuTemplate());
    settingsObject->SetActive(false);
    auto* settings = settingsObject->GetComponent<InventorySettingsMenu>();
    settings->InternalInit();
    settings->Show();
    settings->InventoryDropdown->SetValue(static_cast<int>(InventorySortType::ItemLevel));
    // This press switches the protection off: the stored "lsp" and the reloaded
    // DisableLoadoutSellProtection are both expected to be true.
    settings->LoadoutItemSellProtection->Press();
    settings->SellRarityEpicToggle->Press();
    Press(settingsObject, "CloseButton");
    EXPECT_FALSE(settings->IsOpen());
    WaitForSaves();

    const nlohmann::json stored = Stored("user_inventory");
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.value("inv_st", -1), static_cast<int>(InventorySortType::ItemLevel)) << stored.dump();
    EXPECT_EQ(stored.value("lsp", false), true);
    EXPECT_EQ(stored.value("ars", -1), static_cast<int>(Rarities::Epic));

    engine::Object::DestroyImmediate(settingsObject);
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    const auto record = Inventory();
    EXPECT_TRUE(record->DisableLoadoutSellProtection);
    // Level 9 comes before level 3, so item 2 leads although it was stored behind item 1.
    EXPECT_EQ(record->GetInventory().front().UniqueInstanceId, 2) << "stored in the sorted order";
}

TEST_F(InventoryAreaAgainstServer, ALoadoutSavedAndLoadedRestoresGearSkillsAndUtilitiesOnTheServer)
{
    {
        auto record = Inventory();
        record->InventorySlotsUnlocked = 10;
        // EquippedItems is optional and has to be given a value before the next line dereferences
        // it.
        record->EquippedItems.emplace();
        (*record->EquippedItems)[ItemTypes::Helmet] = Item(1, Rarities::Rare, 10);
        record->SetInventory({Item(2, Rarities::Epic, 12)});
        Save().Inventory().CurrentData()->SaveData(record);
        auto user = Save().UserData().CurrentData()->GetData(true);
        user->SelectedActiveSkills = std::vector<std::int32_t>{11, 12};
        Save().UserData().CurrentData()->SaveData(user);
        auto talent = Save().Talent().CurrentData()->GetData(true);
        talent->SpentUtils = CharacterLoadoutData::SpentList{{"util-a", 3}};
        Save().Talent().CurrentData()->SaveData(talent);
        SaveAndWait();
    }
    engine::GameObject* menuObject = engine::Object::Instantiate(LoadoutsMenuTemplate());
    menuObject->SetActive(false);
    auto* menu = menuObject->GetComponent<LoadoutsMenu>();
    menu->InternalInit();
    menu->Show();
    ASSERT_TRUE(menu->Tabs().at(0)->Button->Press());
    Press(menuObject, "Panel/Buttons/SaveLoadoutButton");
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    // The action is copied out before ClearQueue, which removes the queue entry that owns it.
    // Calling the copy stands in for the player's yes.
    const auto save = ModalPopupMenu::PopupQueueDatas().front().YesAction;
    ModalPopupMenu::ClearQueue();
    save();
    WaitForSaves();

    // Other gear, skills and utilities, stored on the server too.
    {
        auto record = Inventory();
        // Puts the epic on in place of the rare helmet, so the later check for item 1 can pass
        // only if the loadout brings it back.
        ASSERT_TRUE(record->TryEquipItem(Item(2, Rarities::Epic, 12)));
        Save().Inventory().CurrentData()->SaveData(record);
        auto user = Save().UserData().CurrentData()->GetData(true);
        user->SelectedActiveSkills = std::vector<std::int32_t>{99};
        Save().UserData().CurrentData()->SaveData(user);
        auto talent = Save().Talent().CurrentData()->GetData(true);
        talent->SpentUtils = CharacterLoadoutData::SpentList{};
        Save().Talent().CurrentData()->SaveData(talent);
        SaveAndWait();
    }
    // Show and the tab press are repeated so that the load works on the same first loadout that
    // was saved.
    menu->Show();
    ASSERT_TRUE(menu->Tabs().at(0)->Button->Press());
    Press(menuObject, "Panel/Buttons/LoadLoadoutButton");
    EXPECT_FALSE(menu->IsOpen());
    WaitForSaves();

    const std::string talentText = Stored("user_talent").dump();
    EXPECT_NE(talentText.find("util-a"), std::string::npos) << talentText;
    engine::Object::DestroyImmediate(menuObject);
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Inventory()->EquippedItems->at(ItemTypes::Helmet)->UniqueInstanceId, 1);
    const auto user = Save().UserData().CurrentData()->GetData(true);
    // Two skills were saved and four entries come back: the list is filled up with zeros to four.
    EXPECT_EQ(*user->SelectedActiveSkills, (std::vector<std::int32_t>{11, 12, 0, 0}));
    // The spent points of the build, read back from the server's talent table.
    const auto talent = Save().Talent().CurrentData()->GetData(true);
    ASSERT_TRUE(talent->SpentUtils.has_value());
    EXPECT_EQ(*talent->SpentUtils, (CharacterLoadoutData::SpentList{{"util-a", 3}}));
    const auto stored = CharacterLoadoutData::FromStored((*Inventory()->CharacterLoadouts)[0]);
    ASSERT_TRUE(stored.EquippedItems.has_value());
    // A stored loadout names its gear by unique instance id, here 1, and does not hold the item
    // itself.
    EXPECT_EQ(stored.EquippedItems->at(ItemTypes::Helmet), 1);
}

}  // namespace
}  // namespace Valdrenn::testing
