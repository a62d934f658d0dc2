// The skin preview of an offer: the preview hero instantiated under its
// tile, dressed and placed; a second skin releases the first model; a
// preview destroyed while its model loads leaves none behind.

#include "screens/shop/tests/ShopFixture.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "screens/shop/ui/ShopPreview.h"
#include "ui/widgets/UIHero.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class SkinPreviewTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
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
        tile->transform()->SetPosition({10, 0, 0});
        preview = tile->AddComponent<SkinPreview>();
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
    SkinPreview* preview = nullptr;
};

TEST_F(SkinPreviewTest, TheOfferedSkinIsWornUnderTheTileAndASecondSkinReplacesTheFirst)
{
    int initialized = 0, shown = 0;
    preview->Initialize(tile->transform(), [&] { ++initialized; }, nullptr);
    EXPECT_EQ(initialized, 1);
    preview->Preview(0, [&] { ++shown; });
    EXPECT_TRUE(Models().empty()) << "a frame passes first";
    engine.StepFrames(5);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(Models().size(), 1u);
    engine::GameObject* first = preview->PreviewObject.get();
    ASSERT_NE(first, nullptr);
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

    preview->Clean();
    EXPECT_EQ(preview->PreviewObject.get(), nullptr);
    EXPECT_TRUE(Models().empty());
}

TEST_F(SkinPreviewTest, APreviewDestroyedWhileLoadingLeavesNoModel)
{
    engine::AssetCatalog::script().latencyFrames = 3;
    preview->Initialize(tile->transform(), {}, nullptr);
    int shown = 0;
    preview->Preview(0, [&] { ++shown; });
    engine.StepFrames(2);
    EXPECT_TRUE(Models().empty()) << "still loading";
    engine::Object::Destroy(tile);
    engine.StepFrames(8);
    EXPECT_TRUE(Models().empty());
    EXPECT_EQ(shown, 0) << "the destroyed tile is not called back";

    auto* orphan = engine::GameObject::Create("Orphan")->AddComponent<SkinPreview>();
    orphan->Preview(0, [&] { ++shown; });
    engine.StepFrames(5);
    EXPECT_EQ(shown, 0) << "no parent: nothing is loaded and nobody called back";
    EXPECT_TRUE(Models().empty());
    engine::AssetCatalog::script().latencyFrames = 1;
}

}  // namespace
}  // namespace Valdrenn::testing
