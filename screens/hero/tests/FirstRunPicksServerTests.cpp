// The first-run picks against the dev server, like a player: the class
// confirmed on the class picker, the hero picked by a tap and Select, the pet picked with the right
// side and Select. The tables reloaded from the server hold exactly what
// was chosen.
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "items/ItemData.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/records/UserSkinData.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "screens/hero/ClassPick.h"
#include "screens/hero/SkillLoadoutData.h"
#include "screens/hero/ui/CharacterPickerUI.h"
#include "screens/hero/ui/ClassPickerUI.h"
#include "app/gamedata/GameManagerData.h"
#include "ui/menus/ModalPopupMenu.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/PetPickerUI.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"
#include "ui/widgets/UIHero.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Fixture for picks that are saved to the dev server. It replaces the shop's skins and pets with
// two of each, registers small model templates, and stores a user who has not picked yet. Open,
// Press and Reload then drive one screen after the other and read the result back.
class FirstRunPicksAgainstServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto shop = manager->ShopUI();
        ASSERT_NE(shop, nullptr);
        // The built-in entries are removed so that index and id match the position in the list:
        // entry 1 is skin 1, and likewise pet 1.
        shop->SkinObjects.clear();
        for (int i = 0; i < 2; ++i) {
            auto skin = std::make_shared<SkinData>();
            skin->SkinIndex = i;
            skin->Name = "Hero " + std::to_string(i);
            shop->SkinObjects.push_back(skin);
        }
        shop->PetObjects.clear();
        for (int i = 0; i < 2; ++i) {
            auto pet = std::make_shared<PetData>();
            pet->PetId = i;
            pet->PetName = "Pet " + std::to_string(i);
            pet->CanPullNewFromAirDrop = true;
            // Both pets share one model asset. The test tells them apart by PetId, not by what is
            // drawn.
            pet->PetGameObjectAssetReference.AssetGUID = "server-pet";
            shop->PetObjects.push_back(pet);
        }
        // The templates are registered before any screen opens, as the pets and the preview hero
        // refer to them only by the keys "server-pet" and "server-hero".
        engine::AssetCatalog::RegisterTemplate("server-pet", "Pets/ServerPet",
            engine::Prefab("Pet", [](engine::GameObject& root) { root.AddComponent<Pet>()->Name = "Model"; }));
        engine::AssetCatalog::RegisterTemplate("server-hero", "Heroes/ServerHero", engine::Prefab("Hero", [](engine::GameObject& root) {
            root.AddComponent<Hero>();
            root.AddComponent<Skins>();
            root.AddComponent<UIHero>();
        }));
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->PreviewHeroAssetReference = std::make_shared<engine::AssetReferenceGameObject>("server-hero");
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        engine::GameObject::Create("PlayerSpawnPoint1");
        engine::GameObject::Create("PlayerSpawnPoint2");

        // The save data must be loaded before the lines below change it, since they work on the
        // record that Load brought in.
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
        auto user = User();
        user->RequireAutoSetTalent = true;
        user->SelectedActiveSkills = std::vector<std::int32_t>{0, 0, 0, 0};
        Save().StoreUserRecord();
        // The state before the picks is sent to the server and waited for. The test therefore
        // starts from a stored user with the flag set and four zero skills, and later differences
        // come from the picks.
        SaveAndWait();
    }
    void TearDown() override
    {
        GameManager::CustomModuleList = nullptr;
        PlayerDataFixture::TearDown();
    }
    std::shared_ptr<UserDataSaveData> User() { return Save().UserRecord(); }
    std::shared_ptr<InventorySaveData> Inventory() { return Save().Inventory().CurrentData()->GetData(true); }
    // Builds a screen from its layout, initialises it while inactive, shows it and steps ten
    // frames of 0.02 s, or 0.2 s in all. The created object is handed back through the reference,
    // and the caller has to destroy it; the returned screen pointer dies with it.
    template <class Screen>
    Screen* Open(engine::Prefab layout, engine::GameObject*& object)
    {
        object = engine::Object::Instantiate(layout);
        object->SetActive(false);
        auto* screen = object->GetComponent<Screen>();
        screen->InternalInit();
        screen->Show();
        for (int i = 0; i < 10; ++i) engine->Step(0.02);
        return screen;
    }
    // Returns the outcome instead of asserting it, so a test can also expect a press to be
    // refused. A path that is not found gives false too; an object that is found must have a
    // Button.
    static bool Press(engine::GameObject* root, const char* path)
    {
        engine::Transform* at = root->transform()->Find(path);
        return at != nullptr && at->gameObject()->GetComponent<engine::ui::Button>()->Press();
    }
    // Waits for saves still under way, drops the save data instance and loads a new one, so later
    // reads come from the server and not from memory. Records fetched before this call belong to
    // the old instance, so User and Inventory must be called again.
    void Reload()
    {
        WaitForSaves();
        PlayerSaveData::DestroyInstance();
        ASSERT_TRUE(Load());
    }

    GameDataManager* manager = nullptr;
    GameManager* game = nullptr;
};

TEST_F(FirstRunPicksAgainstServer, ClassHeroAndPetPicksReachTheServer)
{
    SkillLoadoutData loadout;
    loadout.Name = "Gunslinger";
    loadout.StartingActiveAbilities = {11, 12};
    loadout.StartingPassivesAbilities = {31};
    ItemData body;
    body.ItemId = 2;
    body.ItemLevel = 1;
    loadout.StartingItemLoadout[ItemTypes::Body] = body;
    // The whole table is replaced, so the Pistol class is the only one with a loadout and the
    // picker can be confirmed without browsing.
    manager->GameManager()->Game->DefaultSkillLoadouts = {{WeaponTypes::Pistol, loadout}};
    ModalPopupMenu::ClearQueue();
    engine::GameObject* classObject = nullptr;
    auto* classes = Open<ClassPickerUI>(ClassPickerUITemplate(), classObject);
    ASSERT_TRUE(classes->IsOpen());
    EXPECT_NE(classes->HeroPreview(), nullptr);
    ASSERT_TRUE(Press(classObject, "ConfirmButton"));
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    // The action is copied out first, because clearing the queue destroys the entry that holds it.
    const std::function<void()> yes = ModalPopupMenu::PopupQueueDatas().front().YesAction;
    ModalPopupMenu::ClearQueue();
    yes();
    EXPECT_FALSE(classes->IsOpen());
    engine::Object::DestroyImmediate(classObject);
    Save().SaveDirtyData();

    engine::GameObject* heroObject = nullptr;
    auto* heroes = Open<CharacterPickerUI>(CharacterPickerUITemplate(), heroObject);
    // The starter list is set after Open has already shown the screen. Hide and Show make the
    // picker build its heroes again, this time from skins 0 and 1.
    heroes->StarterSkinIndices = {0, 1};
    heroes->Hide();
    heroes->Show();
    for (int i = 0; i < 10; ++i) engine->Step(0.02);
    ASSERT_EQ(heroes->playerHeroes.size(), 2u);
    // The tap is made by handing the second hero straight to SelectHero; Select then confirms skin
    // 1.
    heroes->SelectHero(heroes->playerHeroes[1].get());
    ASSERT_TRUE(Press(heroObject, "SelectButton"));
    EXPECT_FALSE(heroes->IsOpen());

    engine::GameObject* petObject = nullptr;
    auto* pets = Open<PetPickerUI>(PetPickerUITemplate(), petObject);
    // One step to the right leads to pet 1, the id expected in the reloaded record.
    ASSERT_TRUE(Press(petObject, "RightButton"));
    ASSERT_TRUE(Press(petObject, "SelectButton"));
    // The first Select has picked the pet and closed the screen, so a second press must be refused
    // and cannot pick again.
    EXPECT_FALSE(Press(petObject, "SelectButton"));
    EXPECT_FALSE(pets->IsOpen());
    engine::Object::DestroyImmediate(heroObject);
    engine::Object::DestroyImmediate(petObject);

    Reload();
    const auto user = User();
    // Active and passive skills are both filled up to four slots: {11, 12} becomes {11, 12, 0, 0}
    // and {31} becomes {31, 0, 0, 0}.
    EXPECT_EQ(*user->SelectedActiveSkills, (std::vector<std::int32_t>{11, 12, 0, 0}));
    EXPECT_EQ(*user->SelectedPassiveSkills, (std::vector<std::int32_t>{31, 0, 0, 0}));
    EXPECT_FALSE(user->RequireAutoSetTalent);
    EXPECT_EQ(user->SelectedSkin, 1);
    EXPECT_TRUE(user->StarterSkinPicked);
    ASSERT_TRUE(user->PurchasedSkins);
    // A count of exactly 1 shows that the picked skin was added to the owned ones and was not
    // entered twice. The pets are checked in the same way.
    EXPECT_EQ(std::count(user->PurchasedSkins->begin(), user->PurchasedSkins->end(), 1), 1);
    ASSERT_TRUE(user->PurchasedPets);
    EXPECT_EQ(std::count(user->PurchasedPets->begin(), user->PurchasedPets->end(), 1), 1);
    EXPECT_EQ(user->SelectedPet, 1);
    const auto inventory = Inventory();
    ASSERT_TRUE(inventory->EquippedItems);
    const auto& worn = inventory->EquippedItems->at(ItemTypes::Body);
    ASSERT_TRUE(worn);
    EXPECT_EQ(worn->ItemId, 2);
    // The loadout's item was given no UniqueInstanceId above, while the worn one must have a
    // nonzero id after the round trip.
    EXPECT_NE(worn->UniqueInstanceId, 0);
}

}  // namespace
}  // namespace Valdrenn::testing
