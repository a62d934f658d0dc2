// The skin preview of an offer: the preview hero instantiated under its
// tile, dressed and placed; a second skin releases the first model; a
// preview destroyed while its model loads leaves none behind. The pet
// preview does the same with the offered pet's model.

#include "screens/shop/tests/ShopFixture.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "items/PetSkinDrops.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ui/ShopPreview.h"
#include "ui/widgets/UIHero.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Runs the skin and pet previews on a bare tile, with models served from templates registered in
// the asset catalogue. A preview is initialized with its parent and then asked for a skin or pet;
// the model arrives frames later, so tests step the engine before looking. Models lists the live
// instances of the release-on-destroy group, which is how a model left behind would show. The
// module list hook and the catalogue's latency are static and must be set back.
class SkinPreviewTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The empty module list is set before the GameManager component is added, so the manager
        // finds it from the start.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        // The template carries just the two components that the test reads back from the model.
        engine::AssetCatalog::RegisterTemplate("preview-hero", "Heroes/PreviewHero", engine::Prefab("PreviewHero", [](engine::GameObject& root) {
            root.AddComponent<Skins>();
            root.AddComponent<UIHero>();
        }));
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->PreviewHeroAssetReference = std::make_shared<engine::AssetReferenceGameObject>("preview-hero");
        assets = engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        shop->SkinPreviewPosition = {1, 2, 3};
        shop->SkinPreviewScale = {2, 2, 2};
        tile = engine::GameObject::Create("Tile");
        // The tile stands away from the origin, so local and world positions differ: local (1, 2,
        // 3) is (11, 2, 3) in the world.
        tile->transform()->SetPosition({10, 0, 0});
        preview = tile->AddComponent<SkinPreview>();
    }
    void TearDown() override
    {
        // The hook is static and would otherwise carry over into the next test.
        GameManager::CustomModuleList = nullptr;
        ShopFixture::TearDown();
    }
    std::vector<engine::GameObject*> Models() const { return assets->Instances(AddressableGroupType::ReleaseOnDestroy); }

    GameManager* game = nullptr;
    AddressablesManager* assets = nullptr;
    engine::GameObject* tile = nullptr;
    SkinPreview* preview = nullptr;
};

TEST_F(SkinPreviewTest, TheOfferedSkinIsWornUnderTheTileAndASecondSkinReplacesTheFirst)
{
    int initialized = 0, shown = 0;
    preview->Initialize(tile->transform(), [&] { ++initialized; }, nullptr);
    // Initialize calls back at once, before any frame; the callback of Preview comes only with the
    // model.
    EXPECT_EQ(initialized, 1);
    preview->Preview(0, [&] { ++shown; });
    EXPECT_TRUE(Models().empty()) << "a frame passes first";
    engine.StepFrames(5);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(Models().size(), 1u);
    engine::GameObject* first = preview->PreviewObject.get();
    ASSERT_NE(first, nullptr);
    // The reference turns false once the object is destroyed, which the raw pointer beside it
    // cannot tell.
    const engine::Ref<engine::GameObject> firstModel(first);
    EXPECT_EQ(first->transform()->parent(), tile->transform());
    EXPECT_EQ(first->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(first->transform()->localScale(), glm::vec3(2, 2, 2));
    EXPECT_TRUE(first->GetComponent<UIHero>()->ShopHero);
    EXPECT_EQ(preview->PreviewHeroSkins.get(), first->GetComponent<Skins>());

    preview->Preview(1, [&] { ++shown; });
    engine.StepFrames(5);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(Models().size(), 1u) << "the first model was released";
    EXPECT_FALSE(firstModel);
    EXPECT_NE(preview->PreviewObject.get(), nullptr);

    // No frame is stepped after this, so Clean has to release the model immediately.
    preview->Clean();
    EXPECT_EQ(preview->PreviewObject.get(), nullptr);
    EXPECT_TRUE(Models().empty());
}

TEST_F(SkinPreviewTest, APreviewDestroyedWhileLoadingLeavesNoModel)
{
    // With three frames of latency, the two steps below stop in the middle of the load.
    engine::AssetCatalog::script().latencyFrames = 3;
    preview->Initialize(tile->transform(), {}, nullptr);
    int shown = 0;
    preview->Preview(0, [&] { ++shown; });
    engine.StepFrames(2);
    EXPECT_TRUE(Models().empty()) << "still loading";
    engine::Object::Destroy(tile);
    // Eight frames go well past the arrival, so a late model or callback would have shown up by
    // now.
    engine.StepFrames(8);
    EXPECT_TRUE(Models().empty());
    EXPECT_EQ(shown, 0) << "the destroyed tile is not called back";

    // This preview is never initialized and so has no parent.
    auto* orphan = engine::GameObject::Create("Orphan")->AddComponent<SkinPreview>();
    orphan->Preview(0, [&] { ++shown; });
    engine.StepFrames(5);
    EXPECT_EQ(shown, 0) << "no parent: nothing is loaded and nobody called back";
    EXPECT_TRUE(Models().empty());
    // Puts back the one-frame latency, since the script is shared through a static accessor.
    engine::AssetCatalog::script().latencyFrames = 1;
}

// Mirrors the skin fixture, but fills the pet list of the shop record with three pets of its own.
class PetPreviewTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        assets = engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        shop->PetObjects.clear();
        for (std::int32_t id : {0, 1, 2}) {
            auto pet = std::make_shared<PetData>();
            pet->PetId = id;
            // Pet 2 has a record but no model guid, although a template is registered for it. It
            // stands for a pet that is known but has nothing to load.
            if (id != 2) pet->PetGameObjectAssetReference.AssetGUID = "preview-pet-" + std::to_string(id);
            shop->PetObjects.push_back(pet);
            // The id is captured by value because the factory runs later, when the loop variable
            // is gone. The name it writes tells which template a model came from.
            engine::AssetCatalog::RegisterTemplate("preview-pet-" + std::to_string(id), "Pets/" + std::to_string(id),
                engine::Prefab("Pet", [id](engine::GameObject& root) { root.AddComponent<Pet>()->Name = std::to_string(id); }));
        }
        shop->PetPreviewPosition = {0, 1, 0};
        shop->PetPreviewEuler = {0, 45, 0};
        shop->PetPreviewScale = {3, 3, 3};
        tile = engine::GameObject::Create("Tile");
        tile->transform()->SetPosition({5, 0, 0});
        preview = tile->AddComponent<PetPreview>();
    }
    void TearDown() override
    {
        GameManager::CustomModuleList = nullptr;
        ShopFixture::TearDown();
    }
    std::vector<engine::GameObject*> Models() const { return assets->Instances(AddressableGroupType::ReleaseOnDestroy); }

    GameManager* game = nullptr;
    AddressablesManager* assets = nullptr;
    engine::GameObject* tile = nullptr;
    PetPreview* preview = nullptr;
};

TEST_F(PetPreviewTest, ThePetStandsInTheTilePlacedByTheDesignDataAndASecondPetReplacesIt)
{
    int initialized = 0, shown = 0;
    auto drop = std::make_shared<PetDrop>();
    // The drop names pet 1 and stays attached, but the argument of Preview decides the model: the
    // later call with 0 shows pet 0.
    drop->PetId = 1;
    preview->Initialize(tile->transform(), [&] { ++initialized; }, drop);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(preview->Drop(), drop);
    preview->Preview(1, [&] { ++shown; });
    engine.StepFrames(6);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(Models().size(), 1u);
    engine::GameObject* model = preview->PreviewObject.get();
    ASSERT_NE(model, nullptr);
    const engine::Ref<engine::GameObject> first(model);
    EXPECT_EQ(model->GetComponent<Pet>()->Name, "1");
    EXPECT_EQ(model->transform()->parent(), tile->transform());
    EXPECT_EQ(model->transform()->localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(model->transform()->localScale(), glm::vec3(3, 3, 3));
    // The tile is not rotated, so the world rotation equals the designed 45 degrees. The tolerance
    // covers the way through quaternion and radians.
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(model->transform()->rotation()).y), 45.0f, 0.05f);

    preview->Preview(0, [&] { ++shown; });
    engine.StepFrames(6);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(Models().size(), 1u);
    EXPECT_FALSE(first) << "the first pet was released";
    EXPECT_EQ(preview->PreviewObject->GetComponent<Pet>()->Name, "0");
}

TEST_F(PetPreviewTest, NoModelOrADestroyedPreviewLeavesNothing)
{
    // Pet 2 has a record without a model, 7 has no record, and -1 lies below every id. Each must
    // still call back, with a null pet, so that a waiting caller is released.
    struct Case {
        std::int32_t pet;
        bool calledWithNone;
    } cases[] = {{2, true}, {7, true}, {-1, true}};
    for (const Case& c : cases) {
        int none = 0;
        // The callback holds the counter by reference, so the load has to finish within the four
        // frames stepped before the counter leaves scope.
        engine::Routine load = PetPreview::LoadPet(engine::Ref<PetPreview>(preview), c.pet, {}, {}, tile->transform(),
            [&none](Pet* pet) { none += pet == nullptr; });
        [[maybe_unused]] engine::Coroutine run = engine::Routines::StartFree(std::move(load));
        engine.StepFrames(4);
        EXPECT_EQ(none > 0, c.calledWithNone) << c.pet;
        EXPECT_TRUE(Models().empty()) << c.pet;
    }

    engine::AssetCatalog::script().latencyFrames = 3;
    preview->Initialize(tile->transform(), {}, nullptr);
    // Both callbacks are empty, so the preview must get by without them. The tile is then
    // destroyed after two of the three latency frames.
    preview->Preview(0, {});
    engine.StepFrames(2);
    engine::Object::Destroy(tile);
    engine.StepFrames(8);
    EXPECT_TRUE(Models().empty()) << "a model arriving for a destroyed tile is released";
    engine::AssetCatalog::script().latencyFrames = 1;
}

}  // namespace
}  // namespace Valdrenn::testing
