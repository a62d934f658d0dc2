// The pet screen against the dev server, like a player: the inventory's pet
// button opens it, the player looks through the pets, selects an owned one
// and later browses and closes; the user table reloaded from the server
// holds the pet selected, and closing after browsing changed nothing.
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Audio.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "screens/hero/ui/PetUI.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/PetData.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Runs the pet screen inside the real menu system: menus come from registered templates through
// UIManager, and the user comes from the dev server. Pets 0 to 2 are owned, pet 3 is not, and pet
// 0 is stored as the selected one before each test.
class PetScreenAgainstServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto shop = manager->ShopUI();
        ASSERT_NE(shop, nullptr);
        shop->PetObjects.clear();
        for (int i = 0; i < 4; ++i) {
            auto pet = std::make_shared<PetData>();
            pet->PetId = i;
            pet->PetName = "Pet " + std::to_string(i);
            // All four pets share one model, because these tests follow the selected id and not
            // what is drawn.
            pet->PetGameObjectAssetReference.AssetGUID = "screen-server-pet";
            shop->PetObjects.push_back(pet);
        }
        engine::AssetCatalog::RegisterTemplate("screen-server-pet", "Pets/ScreenServerPet",
            engine::Prefab("Pet", [](engine::GameObject& root) { root.AddComponent<Pet>()->Name = "Model"; }));
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        engine::GameObject* root = engine::GameObject::Create("UIManager");
        root->AddComponent<engine::AudioSource>()->SetOwnedClip(engine::AudioClip::Make("click", 0.1f));
        // The references from the three registrations are joined into one list, which UIManager
        // needs before it loads. The tests go from the inventory to the pet screen, so both sets
        // must be in it.
        auto references = RegisterMenuTemplates();
        for (auto& reference : RegisterInventoryMenuTemplates()) references.push_back(std::move(reference));
        for (auto& reference : RegisterPetScreenTemplates()) references.push_back(std::move(reference));
        ui = root->AddComponent<UIManager>();
        ui->UIMenuAssetReferences = std::move(references);
        ui->RequestLoadingOverlayPrefab = RequestOverlayTemplate();
        // At most 600 steps of 0.02, or 12 seconds of engine time. If the menus never load, the
        // assertion below fails instead of the loop running forever.
        for (int i = 0; i < 600 && !ui->MenuLoaded(); ++i) engine->Step(0.02);
        ASSERT_TRUE(ui->MenuLoaded());

        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
        auto user = Save().UserRecord();
        user->PurchasedPets = std::vector<std::int32_t>{0, 1, 2};
        // The starting choice is pet 0, so a later reading of 1 proves that the player's selection
        // was saved.
        user->SelectedPet = 0;
        Save().StoreUserRecord();
        // Waits until this state is on the server, so a reload in the test starts from it and not
        // from an empty user.
        SaveAndWait();
    }
    void TearDown() override
    {
        GameManager::CustomModuleList = nullptr;
        PlayerDataFixture::TearDown();
    }
    // Ten steps of 0.02 give the screens 0.2 seconds of engine time to open, close and load.
    void Steps() { for (int i = 0; i < 10; ++i) engine->Step(0.02); }
    // A missing path, a missing button and a refused press all return false, so a caller's
    // ASSERT_TRUE reports them without a crash.
    static bool Press(engine::Component* screen, const std::string& path)
    {
        engine::Transform* at = screen->transform()->Find(path);
        auto* button = at != nullptr ? at->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
        return button != nullptr && button->Press();
    }
    // Sends the click straight to the pet's slot, which only looks at that pet; the stored choice
    // changes through SelectButton.
    void Browse(PetUI& pets, std::int32_t id)
    {
        engine::Transform* at = pets.transform()->Find("PetSlots/Pet" + std::to_string(id));
        ASSERT_NE(at, nullptr) << id;
        at->gameObject()->GetComponent<VelkoPetSlot>()->OnPointerClick(engine::ui::PointerEventData{});
        Steps();
    }
    // Goes the player's way through the inventory instead of showing the screen directly, which
    // also covers the change from one menu to the other. It uses EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    PetUI& OpenFromInventory()
    {
        InventoryUI* inventory = ui->GetMenu<InventoryUI>();
        EXPECT_NE(inventory, nullptr);
        inventory->Show();
        Steps();
        EXPECT_TRUE(Press(inventory, "PetButton"));
        Steps();
        PetUI* pets = ui->FindInstantiatedMenu<PetUI>();
        EXPECT_NE(pets, nullptr);
        EXPECT_TRUE(pets->IsOpen());
        EXPECT_FALSE(inventory->IsOpen()) << "the pet screen takes the inventory's place";
        return *pets;
    }
    // Waits for saves that are already under way but asks for none, so the selection must have
    // requested its own save. Dropping the instance then forces a real load. User records fetched
    // before this call are out of date afterwards.
    std::int32_t StoredPet()
    {
        WaitForSaves();
        PlayerSaveData::DestroyInstance();
        EXPECT_TRUE(Load());
        return Save().UserRecord()->SelectedPet;
    }

    GameDataManager* manager = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(PetScreenAgainstServer, SelectStoresTheOwnedPetAndCloseKeepsIt)
{
    PetUI& pets = OpenFromInventory();
    Browse(pets, 3);
    EXPECT_FALSE(pets.SelectButton->interactable()) << "pet 3 is not owned";
    // Pet 2 is owned as well and looked at first, so storing 1 shows that the last pet browsed
    // counts and not the first usable one.
    Browse(pets, 2);
    Browse(pets, 1);
    ASSERT_TRUE(Press(&pets, "SelectButton"));
    Steps();
    EXPECT_FALSE(pets.IsOpen());
    EXPECT_TRUE(ui->GetMenu<InventoryUI>()->IsOpen()) << "the inventory comes back";
    EXPECT_EQ(StoredPet(), 1);

    // The user was replaced by the reload inside StoredPet, so this opening works on the record
    // just read from the server.
    PetUI& again = OpenFromInventory();
    // Pet 2 is owned and could have been selected, so only the choice of Close over Select keeps
    // it from being stored.
    Browse(again, 2);
    ASSERT_TRUE(Press(&again, "CloseButton"));
    Steps();
    EXPECT_EQ(StoredPet(), 1) << "browsing and closing stores nothing";
}

}  // namespace
}  // namespace Valdrenn::testing
