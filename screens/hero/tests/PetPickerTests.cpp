// The first-run pet picker pressed like a player: the two sides' buttons,
// the passive shown, the question naming the pet (the catalogue's name
// when a side's model did not load), and Select granting the pet silently
// once, however often it is pressed.
#include "abilities/PassiveTalentAction.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/tests/RewardFixture.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/PetPickerUI.h"
#include "screens/shop/PetData.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/StyledTooltip.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Builds a catalogue of three pets that differ in what the picker depends on: pet 0 has a model
// and a passive, pet 1 only a model, pet 2 neither. Each test then opens the real picker with the
// two ids it needs.
class PetPickerTest : public RewardFixture {
protected:
    void SetUp() override
    {
        RewardFixture::SetUp();
        // Static, so TearDown resets it; the empty list keeps the GameManager from bringing in
        // modules the picker test does not need.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        assets = engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        shop = manager->ShopUI();
        ASSERT_NE(shop, nullptr);
        shop->PetObjects.clear();
        for (std::int32_t id : {0, 1, 2}) {
            auto pet = std::make_shared<PetData>();
            pet->PetId = id;
            // Differs on purpose from the name on the model below, so the text on screen tells
            // which of the two sources was used.
            pet->PetName = "Catalogue pet " + std::to_string(id);
            pet->CanPullNewFromAirDrop = true;
            // Pet 2 gets no asset key although a template is registered for it too, so what stops
            // its load is the empty reference and not a missing template.
            if (id != 2) pet->PetGameObjectAssetReference.AssetGUID = "picker-pet-" + std::to_string(id);
            if (id == 0) {
                auto passive = std::make_shared<PassiveTalentAction>();
                passive->Id = 70;
                passive->SetAbilityName("Loyal bite");
                pet->Passives.push_back(passive);
            }
            shop->PetObjects.push_back(pet);
            // The id is captured by value, because the prefab's function may run long after this
            // loop has ended.
            engine::AssetCatalog::RegisterTemplate("picker-pet-" + std::to_string(id), "Pets/" + std::to_string(id),
                engine::Prefab("Pet", [id](engine::GameObject& root) {
                    root.AddComponent<Pet>()->Name = "Model pet " + std::to_string(id);
                }));
        }
        left = engine::GameObject::Create("Left");
        right = engine::GameObject::Create("Right");
    }
    void TearDown() override
    {
        GameManager::CustomModuleList = nullptr;
        RewardFixture::TearDown();
    }
    // The ids and the two places for the models are set before the picker is initialised and
    // shown, since showing starts the loads. The ten frames let the loads finish. A second call
    // overwrites object, so the earlier picker must be destroyed first.
    void Open(std::int32_t leftId, std::int32_t rightId)
    {
        object = engine::Object::Instantiate(PetPickerUITemplate());
        object->SetActive(false);
        picker = object->GetComponent<PetPickerUI>();
        picker->LeftPetIndex = leftId;
        picker->RightPetIndex = rightId;
        picker->LeftPickerPoint = engine::Ref<engine::Transform>(left->transform());
        picker->RightPickerPoint = engine::Ref<engine::Transform>(right->transform());
        picker->InternalInit();
        picker->Show();
        engine.StepFrames(10);
    }
    // The child must exist in the template; Find's result is used unchecked, here and in the two
    // helpers below.
    engine::ui::Button* Button(const char* name) const
    {
        return object->transform()->Find(name)->gameObject()->GetComponent<engine::ui::Button>();
    }
    std::string Text(const char* name) const
    {
        return object->transform()->Find(name)->gameObject()->GetComponent<engine::ui::TextLabel>()->text();
    }
    bool Active(const char* name) const { return object->transform()->Find(name)->gameObject()->activeSelf(); }

    GameManager* game = nullptr;
    AddressablesManager* assets = nullptr;
    std::shared_ptr<ShopUIData> shop;
    engine::GameObject* left = nullptr;
    engine::GameObject* right = nullptr;
    engine::GameObject* object = nullptr;
    PetPickerUI* picker = nullptr;
};

TEST_F(PetPickerTest, SidesLoadTheirModelsAndTheButtonsSwap)
{
    Open(0, 1);
    ASSERT_TRUE(picker->LeftPet && picker->RightPet);
    EXPECT_EQ(picker->LeftPet->transform()->parent(), left->transform());
    // Only the Pet component is switched off; the object itself stays, so the model remains there
    // to look at.
    EXPECT_FALSE(picker->LeftPet->enabled()) << "the model's own behaviour stops";
    EXPECT_EQ(Text("LeftName"), "Model pet 0");
    EXPECT_EQ(Text("RightName"), "Model pet 1");
    // Before a side is chosen there is nothing to confirm, so Select is blocked and neither the
    // passive nor its tooltip is shown.
    EXPECT_FALSE(Button("SelectButton")->interactable());
    EXPECT_FALSE(Active("PassiveSlot"));
    EXPECT_FALSE(Active("Tooltip"));

    struct Step {
        const char* press;
        // The chosen side's own button goes unusable while the other stays open for a change of
        // mind. The passive flag is true for pet 0 alone, so the steps also check that it
        // disappears and comes back.
        bool leftUsable, rightUsable, passive;
        std::int32_t chosen;
        const char* question;
    } steps[] = {
        {"LeftButton", false, true, true, 0, "Do you want to pick Model pet 0?"},
        {"RightButton", true, false, false, 1, "Do you want to pick Model pet 1?"},
        {"LeftButton", false, true, true, 0, "Do you want to pick Model pet 0?"},
    };
    // The steps build on each other: the third returns to the left side and must give the same
    // state as the first, with nothing left from the right.
    for (const Step& step : steps) {
        ASSERT_TRUE(Button(step.press)->Press()) << step.press;
        EXPECT_EQ(Button("LeftButton")->interactable(), step.leftUsable) << step.press;
        EXPECT_EQ(Button("RightButton")->interactable(), step.rightUsable) << step.press;
        EXPECT_EQ(Active("PassiveSlot"), step.passive) << step.press;
        EXPECT_EQ(Active("Tooltip"), step.passive) << step.press;
        EXPECT_EQ(picker->ChosenPetIndex, step.chosen);
        EXPECT_EQ(Text("TopText"), step.question);
        EXPECT_TRUE(Button("SelectButton")->interactable());
    }
}

TEST_F(PetPickerTest, ASideWithoutAModelLoadsNothingAndIsNamedFromTheCatalogue)
{
    // Two ways to have no model: pet 2 is in the catalogue without an asset key, and id 7 is not
    // in the catalogue at all. Neither may keep the picker from opening.
    Open(2, 7);
    EXPECT_FALSE(picker->LeftPet) << "pet 2 has no model";
    EXPECT_FALSE(picker->RightPet) << "pet 7 is outside the catalogue";
    ASSERT_TRUE(Button("LeftButton")->Press());
    EXPECT_EQ(Text("TopText"), "Do you want to pick Catalogue pet 2?");
    // Removes the first picker before Open replaces the pointer to it, so only one picker is alive
    // for the next check.
    engine::GameObject::DestroyImmediate(object);
    Open(2, 1);
    EXPECT_TRUE(picker->RightPet) << "the other side still loads";
}

TEST_F(PetPickerTest, SelectGrantsThePetSilentlyOnceAndCloses)
{
    Open(0, 1);
    ASSERT_TRUE(Button("RightButton")->Press());
    // A separate reference to the model. It turns false only when the object is destroyed, while
    // the picker's own field could simply have been cleared.
    const engine::Ref<Pet> leftModel = picker->LeftPet;
    ASSERT_TRUE(Button("SelectButton")->Press());
    // Press reports false, so the first press has already made the button refuse further ones.
    EXPECT_FALSE(Button("SelectButton")->Press()) << "a second press in the same frame does nothing";
    // Called directly to get past the button: the method itself must also refuse a second grant,
    // and the checks below still find one pet and one data entry.
    picker->ConfirmSelection();
    ASSERT_TRUE(user->PurchasedPets);
    // The exact list, so a second entry for the same pet or the pet of the other side would fail
    // here.
    EXPECT_EQ(*user->PurchasedPets, std::vector<std::int32_t>{1});
    EXPECT_EQ(user->SelectedPet, 1);
    ASSERT_TRUE(user->UserPetDatas);
    EXPECT_EQ(user->UserPetDatas->size(), 1u) << "one grant, no duplicate pull";
    EXPECT_TRUE(screen.shown.empty()) << "silent: no reward screen";
    EXPECT_FALSE(picker->IsOpen());
    // The check on the model waits one frame after the hide for the release to take effect.
    engine.StepFrames(1);
    EXPECT_FALSE(leftModel) << "the models are released on hide";
}

}  // namespace
}  // namespace Valdrenn::testing
