// The first-run hero picker pressed like a player: models at the spawn
// points, taps cast from the main camera against their colliders (taps on
// the interface and within the pause after going back ignored), the
// chosen model alone with its close-up camera, and Select granting the
// starter skin once: an owned skin is only selected.
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Cameras.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Collider.h"
#include "playerdata/records/UserSkinData.h"
#include "screens/hero/StarterSkinPick.h"
#include "screens/hero/ui/CharacterPickerUI.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/shop/SkinData.h"
#include "screens/shop/tests/ShopFixture.h"
#include "ui/widgets/UIHero.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// The screen is 1000 x 1000 pixels; the orthographic camera sees 10 x 10
// world units around the origin, so pixel p maps to world (p / 100 - 5).
glm::vec2 PixelOf(float worldX, float worldY) { return {(worldX + 5.0f) * 100.0f, (worldY + 5.0f) * 100.0f}; }

// The fixture sets up a square screen, a fixed camera and three spawn points whose positions the
// tap helpers count on. Changing one of these means changing PixelOf or TapModel too.
class CharacterPickerTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        // The id "picker-hero" is what the GameManager's asset reference below names, so both
        // strings have to be the same.
        engine::AssetCatalog::RegisterTemplate("picker-hero", "Heroes/PickerHero", engine::Prefab("PickerHero", [](engine::GameObject& root) {
            root.AddComponent<Hero>();
            root.AddComponent<Skins>();
            root.AddComponent<UIHero>();
            // The radius keeps the models apart for taps. They stand at x = -3, 0 and 3, so their
            // spheres cover -4 to -2, -1 to 1 and 2 to 4 and no tap can hit two of them.
            engine::GameObject::Create("Body", root.transform())->AddComponent<engine::SphereCollider>()->SetRadius(1.0f);
            // A camera inside the hero itself, there so that a test can see the picker switch it
            // off in favour of the one at the spawn point.
            engine::GameObject::Create("OwnCamera", root.transform())->AddComponent<engine::VirtualCamera>();
        }));
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->PreviewHeroAssetReference = std::make_shared<engine::AssetReferenceGameObject>("picker-hero");
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        shop->SkinObjects.clear();
        // Three skins with indices 0 to 2, one for each spawn point made below.
        for (int i = 0; i < 3; ++i) {
            auto skin = std::make_shared<SkinData>();
            skin->SkinIndex = i;
            skin->Name = "Hero " + std::to_string(i);
            skin->Description = "About hero " + std::to_string(i);
            shop->SkinObjects.push_back(skin);
        }
        // The pixel size and the camera belong together. The orthographic size is half the visible
        // height, so 5 gives 10 units over 1000 pixels, which is the 100 pixels per unit that
        // PixelOf uses.
        engine::Screen::SetSize(1000, 1000);
        auto* view = engine::GameObject::Create("MainCamera");
        view->SetTag(engine::Camera::kMainCameraTag);
        view->transform()->SetPosition({0, 0, -10});
        auto* camera = view->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5.0f;
        // The loop counts from 0 but the object names from 1, so point 0 is "PlayerSpawnPoint1" at
        // x = -3. The child camera is the close-up of that point.
        for (int i = 0; i < 3; ++i) {
            auto* point = engine::GameObject::Create("PlayerSpawnPoint" + std::to_string(i + 1));
            point->transform()->SetPosition({-3.0f + 3.0f * i, -2.0f, 0});
            engine::GameObject::Create("CloseUp", point->transform())->AddComponent<engine::VirtualCamera>();
            points.push_back(point);
        }
    }
    // The event system, the screen size and the module list are static and outlive the fixture's
    // objects, so they are put back before the base class cleans up.
    void TearDown() override
    {
        eui::EventSystem::Reset();
        engine::Screen::Reset();
        GameManager::CustomModuleList = nullptr;
        ShopFixture::TearDown();
    }
    void Open()
    {
        object = engine::Object::Instantiate(CharacterPickerUITemplate());
        object->SetActive(false);
        picker = object->GetComponent<CharacterPickerUI>();
        picker->InternalInit();
        picker->Show();
        // Several frames pass so that the models made from the asset reference are there when a
        // test reads playerHeroes.
        engine.StepFrames(10);
    }
    // Press and release at the same pixel, followed by one frame for the picker to react.
    void Tap(glm::vec2 pixel)
    {
        eui::EventSystem::PointerDown(pixel);
        eui::EventSystem::PointerUp(pixel);
        engine.StepFrames(1);
    }
    // Aims at the place where model i was first put, not at where it is now. For i = 2 this is
    // world (3, -2), which is pixel (800, 300). A test that moves a model has to tap it by its own
    // pixel.
    void TapModel(int i) { Tap(PixelOf(-3.0f + 3.0f * i, -2.0f)); }
    eui::Button* Button(const char* name) const
    {
        return object->transform()->Find(name)->gameObject()->GetComponent<eui::Button>();
    }
    // One flag per model in list order; an empty entry counts as not shown.
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (const auto& hero : picker->playerHeroes) shown.push_back(hero && hero->gameObject()->activeSelf());
        return shown;
    }
    int Priority(int i) const { return picker->Cameras[i]->priority(); }

    GameManager* game = nullptr;
    std::vector<engine::GameObject*> points;
    engine::GameObject* object = nullptr;
    CharacterPickerUI* picker = nullptr;
};

TEST_F(CharacterPickerTest, ModelsStandAtTheSpawnPointsDressedAndWithoutTheirOwnCameras)
{
    // The middle point goes before Open, because the models are placed while the screen opens.
    engine::Object::DestroyImmediate(points[1]);
    Open();
    ASSERT_EQ(picker->playerHeroes.size(), 2u) << "a missing spawn point gets no model";
    for (std::size_t i = 0; i < 2; ++i) {
        Hero* hero = picker->playerHeroes[i].get();
        ASSERT_NE(hero, nullptr);
        EXPECT_TRUE(hero->IgnoreVisualUpdate);
        EXPECT_EQ(hero->transform()->parent(), picker->Spawnpoints[i]->transform());
        // The search includes inactive objects, so the camera is found whether or not its object
        // is switched on.
        EXPECT_FALSE(hero->gameObject()->GetComponentInChildren<engine::VirtualCamera>(true)->enabled());
        ASSERT_TRUE(picker->Cameras[i]);
        EXPECT_EQ(picker->Cameras[i]->transform()->parent(), picker->Spawnpoints[i]->transform());
    }
    // The list closes up over the missing point, but the skin does not move with it: the second
    // model stands at the third point and wears skin 2, not skin 1.
    EXPECT_EQ(picker->playerHeroes[1]->GetComponent<Skins>()->CurrentSkin()->SkinIndex, 2);
    EXPECT_FALSE(Button("SelectButton")->gameObject()->activeSelf());
}

TEST_F(CharacterPickerTest, TapsPickAModelExceptOnTheInterfaceOrJustAfterGoingBack)
{
    Open();
    ASSERT_EQ(picker->playerHeroes.size(), 3u);
    TapModel(2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(picker->SelectedHero.get(), picker->playerHeroes[2].get());
    // The chosen model's camera is raised far above the others, which stay at 1. Going back has to
    // lower it again, as checked after the close.
    EXPECT_EQ(Priority(2), 1001);
    EXPECT_EQ(Priority(0), 1);
    EXPECT_EQ(object->transform()->Find("HeroDescriptionRoot/HeroNameText")->gameObject()->GetComponent<eui::TextLabel>()->text(), "Hero 2");
    EXPECT_FALSE(object->transform()->Find("PassiveSlotRoot")->gameObject()->activeSelf()) << "no skin passive";

    // Back: a model stands right behind the close button; the release of
    // that press picks nothing.
    const glm::vec2 close = eui::UITest::CenterOf(*Button("CloseButton")->gameObject());
    // The reverse of PixelOf, pixel / 100 - 5, puts the model exactly under the button's centre.
    picker->playerHeroes[0]->transform()->SetPosition({close.x / 100.0f - 5.0f, close.y / 100.0f - 5.0f, 0});
    Tap(close);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(picker->SelectedHero.get(), nullptr);
    EXPECT_EQ(Priority(2), 1);

    // Just one frame has passed since going back, so this tap must be ignored. After a step of 0.3
    // the same tap picks the model, which shows that the pause is what held it off.
    TapModel(1);
    EXPECT_EQ(picker->SelectedHero.get(), nullptr) << "within the pause after going back";
    engine.Step(0.3);
    TapModel(1);
    EXPECT_EQ(picker->SelectedHero.get(), picker->playerHeroes[1].get());
}

TEST_F(CharacterPickerTest, SelectGrantsTheSkinOnceAndAnOwnedSkinIsOnlySelected)
{
    user->PurchasedSkins = std::vector<std::int32_t>{1};
    // The first two values are the skin id and the number of pulls: skin 1, pulled three times.
    // The checks below expect that record to come through unchanged.
    user->UserSkinDatas = std::vector<UserSkinData>{UserSkinData{1, 3, 0, UnitAttributeType::Red, 40}};
    userTable->SaveData(user);
    CleanTables();
    Open();
    // Called directly because the button is hidden while no model is chosen.
    picker->SelectClicked();
    EXPECT_FALSE(user->StarterSkinPicked) << "nothing selected: no change";
    EXPECT_TRUE(picker->IsOpen());

    TapModel(1);
    ASSERT_TRUE(Button("SelectButton")->Press());
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_EQ(user->SelectedSkin, 1);
    EXPECT_TRUE(user->StarterSkinPicked);
    EXPECT_EQ(*user->PurchasedSkins, std::vector<std::int32_t>{1});
    ASSERT_EQ(user->UserSkinDatas->size(), 1u) << "an owned starter skin gets no second record";
    // Still 3: an owned skin is neither pulled once more nor reset to a first pull.
    EXPECT_EQ((*user->UserSkinDatas)[0].SkinAmountPulled, 3);
    EXPECT_TRUE(picker->playerHeroes.empty());

    // Calls the grant without the screen. Skin 2 is not owned yet, so it is added behind skin 1
    // and gets a record of its own, with one pull and no attribute chosen.
    ASSERT_TRUE(StarterSkinPick::GrantStarterSkin(2));
    EXPECT_EQ(*user->PurchasedSkins, (std::vector<std::int32_t>{1, 2}));
    // A reference into the record list, valid as long as nothing is added to that list.
    const UserSkinData& fresh = user->UserSkinDatas->back();
    EXPECT_EQ(fresh.SkinId, 2);
    EXPECT_EQ(fresh.SkinAmountPulled, 1);
    EXPECT_EQ(fresh.SelectedAttribute, UnitAttributeType::Neutral);
}

}  // namespace
}  // namespace Valdrenn::testing
