// The inventory's roads to the hero's looks: the skin and pet passive slots
// of the skill row, a press on either opening its screen in place of the
// inventory, the appearance button, and the preview hero dressed by the
// appearance screen when the inventory shows.
#include "screens/inventory/tests/InventoryScreenFixture.h"

#include "abilities/PassiveTalentAction.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/hero/Hero.h"
#include "items/skins/Skins.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "playerdata/records/UserSkinData.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "screens/hero/ui/PetUI.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Follows the inventory's links to the appearance and pet screens, using a small shop of two skins
// and two pets. Index 0 of both kinds carries a passive and index 1 has none, so changing the
// user's selection shows both outcomes for a slot. BeforeScreen fills the shop and the user's
// record and builds the two neighbouring screens. The tests then open the inventory, click a slot
// or button and check which screen is open; the preview hero may take some frames to arrive and
// has to be waited for.
std::shared_ptr<PassiveTalentAction> Passive(std::int32_t id, const std::string& name)
{
    auto passive = std::make_shared<PassiveTalentAction>();
    passive->Id = id;
    passive->SetAbilityName(name);
    return passive;
}

class InventoryLooks : public InventoryScreenFixture {
protected:
    void BeforeScreen() override
    {
        // Set before the manager is added and taken back in TearDown, since the hook is static and
        // would otherwise reach later tests.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        // The key looks-preview joins this entry to the asset reference set below, so change both
        // together. The prefab is a bare Hero with a Skins component, which the preview test
        // fetches from the finished hero.
        engine::AssetCatalog::RegisterTemplate("looks-preview", "Heroes/LooksPreview", engine::Prefab("Preview", [](engine::GameObject& root) {
            root.AddComponent<Hero>();
            root.AddComponent<Skins>();
        }));
        game->PreviewHeroAssetReference = std::make_shared<engine::AssetReferenceGameObject>("looks-preview");
        const std::shared_ptr<ShopUIData> shop = manager->ShopUI();
        // Emptied first, so that a skin's position in the list equals its SkinIndex and no other
        // skins mix in. The pets below follow the same rule.
        shop->SkinObjects.clear();
        for (int i = 0; i < 2; ++i) {
            auto skin = std::make_shared<SkinData>();
            skin->SkinIndex = i;
            skin->Name = "Skin " + std::to_string(i);
            if (i == 0) skin->SkinPassive = Passive(70, "Grit");
            shop->SkinObjects.push_back(skin);
        }
        shop->PetObjects.clear();
        for (int i = 0; i < 2; ++i) {
            auto pet = std::make_shared<PetData>();
            pet->PetId = i;
            pet->PetName = "Pet " + std::to_string(i);
            if (i == 0) pet->Passives.push_back(Passive(80, "Bond"));
            shop->PetObjects.push_back(pet);
        }
        // Both skins and both pets are owned, so a test can switch to index 1 by changing the
        // selection alone.
        user->PurchasedSkins = std::vector<std::int32_t>{0, 1};
        user->PurchasedPets = std::vector<std::int32_t>{0, 1};
        // The stored choice for skin 0 is Blue. The preview test expects exactly this pair, so a
        // change here must be made there too.
        UserSkinData record;
        record.SkinId = 0;
        record.SelectedAttribute = UnitAttributeType::Blue;
        user->UserSkinDatas = std::vector<UserSkinData>{record};
        user->SelectedSkin = 0;
        user->SelectedPet = 0;
        // Both neighbouring screens are made inactive and initialised by hand before the inventory
        // needs them, so an open one later is the effect of a click.
        looksObject = engine::Object::Instantiate(AppearanceUITemplate());
        looksObject->SetActive(false);
        looks = looksObject->GetComponent<AppearanceUI>();
        looks->InternalInit();
        petsObject = engine::Object::Instantiate(PetUITemplate());
        petsObject->SetActive(false);
        pets = petsObject->GetComponent<PetUI>();
        pets->InternalInit();
    }
    void TearDown() override
    {
        GameManager::CustomModuleList = nullptr;
        InventoryScreenFixture::TearDown();
    }
    // Gives an empty string for a missing slot as well as for a slot without data, so a comparison
    // fails with a readable message instead of reading through null.
    static std::string Shows(const VelkoSkillSlot* slot) { return slot != nullptr && slot->Data ? slot->Data->Name : std::string(); }

    GameManager* game = nullptr;
    engine::GameObject* looksObject = nullptr;
    AppearanceUI* looks = nullptr;
    engine::GameObject* petsObject = nullptr;
    PetUI* pets = nullptr;
};

TEST_F(InventoryLooks, TheSkinAndPetSlotsShowTheirPassivesAndKeepOrHideWithoutOne)
{
    OpenScreen();
    ASSERT_TRUE(screen->SkinPassiveSkillSlot && screen->PetPassiveSkillSlot);
    EXPECT_EQ(Shows(screen->SkinPassiveSkillSlot.get()), "Grit");
    EXPECT_TRUE(screen->PetPassiveSkillSlot->gameObject()->activeSelf());
    EXPECT_EQ(Shows(screen->PetPassiveSkillSlot.get()), "Bond");

    user->SelectedSkin = 1;  // no passive
    user->SelectedPet = 1;   // no passive
    // The new selection is brought to the slots by an explicit redraw. Both passives are gone now,
    // yet the two slots follow different rules, so neither check can stand in for the other.
    screen->RedrawSlots();
    EXPECT_EQ(Shows(screen->SkinPassiveSkillSlot.get()), "Grit") << "a skin without a passive keeps the last one";
    EXPECT_FALSE(screen->PetPassiveSkillSlot->gameObject()->activeSelf()) << "a pet without a passive hides the slot";
}

TEST_F(InventoryLooks, ThePreviewHeroIsDressedInTheEquippedSkinWhenTheInventoryShows)
{
    OpenScreen();
    // Stops as soon as the hero is there and gives up after 30 frames; the assertion below then
    // ends the test before the null pointer is used.
    for (int i = 0; i < 30 && screen->PreviewHero() == nullptr; ++i) engine.Step();
    ASSERT_NE(screen->PreviewHero(), nullptr) << "the preview hero arrives";
    Skins* skins = screen->PreviewHero()->GetComponent<Skins>();
    ASSERT_TRUE(skins->CurrentSkin());
    EXPECT_EQ(skins->CurrentSkin()->SkinIndex, 0);
    EXPECT_EQ(skins->CurrentSkinAttribute(), UnitAttributeType::Blue);
    // Compares addresses: the appearance screen must hold this very component, not another one
    // dressed alike.
    EXPECT_EQ(looks->Model(), skins) << "the appearance screen dresses the inventory's model";
}

TEST_F(InventoryLooks, TheSkinSlotAndTheAppearanceButtonOpenTheAppearanceScreenInItsPlace)
{
    for (const char* road : {"slot", "button"}) {
        SCOPED_TRACE(road);
        OpenScreen();
        // road is a char pointer, so it is wrapped in a string to compare the text and not the
        // addresses.
        if (std::string(road) == "slot") {
            screen->SkinPassiveSkillSlot->OnPointerClick(engine::ui::PointerEventData{});
        } else {
            Press("AppearanceButton");
        }
        EXPECT_TRUE(looks->IsOpen());
        EXPECT_FALSE(screen->IsOpen());
        ASSERT_TRUE(looks->SelectedSkin);
        // Index 0 is the user's selected skin, so the screen opens on what the hero already wears.
        EXPECT_EQ(looks->SelectedSkin->SkinIndex, 0);
        ASSERT_TRUE(looks->CloseButton->Press());
        EXPECT_FALSE(looks->IsOpen());
        EXPECT_TRUE(screen->IsOpen()) << "closing the appearance screen brings the inventory back";
        // Closing the appearance screen has reopened the inventory. It is hidden here so that the
        // second road also starts from a closed screen.
        screen->Hide();
    }
}

TEST_F(InventoryLooks, ThePetSlotOpensThePetScreenInItsPlace)
{
    OpenScreen();
    // Calls the slot's click handler directly with a default event, so the test does not depend on
    // a pointer position.
    screen->PetPassiveSkillSlot->OnPointerClick(engine::ui::PointerEventData{});
    EXPECT_TRUE(pets->IsOpen());
    EXPECT_FALSE(screen->IsOpen());
}

}  // namespace
}  // namespace Valdrenn::testing
