#include "framework/AddressablesExtensions.h"
#include "framework/GameObjectExtensions.h"
#include "framework/RadialLayoutExtensions.h"

#include <gtest/gtest.h>

#include "app/AddressableAssetHelper.h"
#include "app/AddressablesManager.h"
#include "framework/VelkoEngine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"

namespace VelkoCore {
namespace {

namespace ui = engine::ui;

class StatusEffect : public engine::Component {
public:
    int stacks = 0;
    float remaining = 0.0f;

private:
    std::string _source;

public:
    const std::string& source() const { return _source; }
    void SetSource(std::string value) { _source = std::move(value); }
    BOOST_DESCRIBE_CLASS(StatusEffect, (), (stacks, remaining), (), (_source))
};

class OtherEffect : public engine::Component {
public:
    int stacks = 0;
    BOOST_DESCRIBE_CLASS(OtherEffect, (), (stacks), (), ())
};

TEST(GameObjectExtensions, SetLayerReachesInactiveGrandchildren)
{
    engine::ScopedEngine engine;
    auto* root = engine::GameObject::Create("Root");
    auto* child = engine::GameObject::Create("Child", root->transform());
    auto* grandchild = engine::GameObject::Create("Grandchild", child->transform());
    grandchild->SetActive(false);
    GameObjectExtensions::SetLayer(root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(grandchild->layer(), 5);
    GameObjectExtensions::SetLayer(nullptr, 3);
}

TEST(GameObjectExtensions, CloneComponentCopiesOwnMembersOfTheSameClassOnly)
{
    engine::ScopedEngine engine;
    auto* from = engine::GameObject::Create("A")->AddComponent<StatusEffect>();
    auto* to = engine::GameObject::Create("B")->AddComponent<StatusEffect>();
    from->stacks = 3;
    from->remaining = 1.5f;
    from->SetSource("Poison");
    EXPECT_EQ(GameObjectExtensions::CloneComponent<StatusEffect>(to, from), to);
    EXPECT_EQ(to->stacks, 3);
    EXPECT_FLOAT_EQ(to->remaining, 1.5f);
    EXPECT_EQ(to->source(), "Poison");

    auto* other = engine::GameObject::Create("C")->AddComponent<OtherEffect>();
    other->stacks = 9;
    EXPECT_EQ(GameObjectExtensions::CloneComponent<StatusEffect>(other, from), nullptr);
    EXPECT_EQ(other->stacks, 9) << "left unchanged";
}

TEST(TransformExtensions, ClearChildTransformsWaitsForTheEndOfTheFrameUnlessImmediate)
{
    engine::ScopedEngine engine;
    auto* root = engine::GameObject::Create("Root");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject::Create("Child", root->transform());
    }
    struct Clearer : engine::Component {
        void Update() override { TransformExtensions::ClearChildTransforms(transform(), false); }
    };
    auto* clearer = root->AddComponent<Clearer>();
    struct Counter : engine::Component {
        int seen = -1;
        engine::GameObject* root = nullptr;
        void LateUpdate() override { seen = root->childCount(); }
    };
    auto* counter = engine::GameObject::Create("Counter")->AddComponent<Counter>();
    counter->root = root;
    engine.Step();
    EXPECT_EQ(counter->seen, 3) << "still there in the same frame";
    EXPECT_EQ(root->childCount(), 0);
    clearer->SetEnabled(false);

    engine::GameObject::Create("Again", root->transform());
    TransformExtensions::ClearChildTransforms(root->transform(), true);
    EXPECT_EQ(root->childCount(), 0);
}

TEST(TransformExtensions, ThePopWithoutAnImageOnlyScalesUpAndBack)
{
    engine::ScopedEngine engine;
    auto* target = engine::GameObject::Create("Pop")->transform();
    engine::Coroutine pop = engine::Routines::StartFree(
        TransformExtensions::AnimateScaleTransformColorLerp(target, nullptr, 0.4f, glm::vec3(2.0f)));
    float peak = 1.0f;
    for (int i = 0; i < 20 && pop.running(); ++i) {
        engine.Step(0.05);
        peak = std::max(peak, target->localScale().x);
    }
    EXPECT_FALSE(pop.running());
    EXPECT_GT(peak, 1.5f);
    EXPECT_FLOAT_EQ(target->localScale().x, 1.0f);
}

TEST(RectTransformExtensions, WorldRectIsCentredOnTheWorldPosition)
{
    engine::ScopedEngine engine;
    auto* rect = engine::GameObject::Create("Panel")->AddComponent<ui::RectTransform>();
    rect->sizeDelta = {100, 50};
    rect->transform()->SetPosition({10, 20, 0});
    rect->transform()->SetLocalScale(glm::vec3(2.0f));
    EXPECT_EQ(RectTransformExtensions::WorldRect(rect), (Rect{-90, -30, 200, 100}));
}

TEST(RadialLayoutExtensions, SetLayoutCopiesTheFourSettings)
{
    engine::ScopedEngine engine;
    auto* layout = engine::GameObject::Create("Ring")->AddComponent<ui::RadialLayout>();
    Valdrenn::RadialLayoutExtensions::SetLayout(layout, {120.0f, 10.0f, 170.0f, 90.0f});
    EXPECT_FLOAT_EQ(layout->fDistance, 120.0f);
    EXPECT_FLOAT_EQ(layout->MinAngle, 10.0f);
    EXPECT_FLOAT_EQ(layout->MaxAngle, 170.0f);
    EXPECT_FLOAT_EQ(layout->StartAngle, 90.0f);
}

// ---- sprites from the catalog ----

class SpriteTest : public ::testing::Test {
protected:
    SpriteTest()
    {
        engine::AssetCatalog::Clear();
        engine::AssetCatalog::RegisterAsset("g-sword", "Icons/Sword", [] {
            return engine::Asset::Create<engine::Sprite>("Sword");
        });
        engine::AssetCatalog::RegisterAsset("g-shield", "Icons/Shield", [] {
            return engine::Asset::Create<engine::Sprite>("Shield");
        });
        engine::GameObject::Create("Assets")->AddComponent<Valdrenn::AddressablesManager>();
        image = engine::GameObject::Create("Icon")->AddComponent<ui::Image>();
    }
    ~SpriteTest() override
    {
        engine::AssetCatalog::Clear();
        VelkoEngine::Exit();
    }
    static engine::AssetReferenceSpritePtr Ref(std::string guid)
    {
        return std::make_shared<engine::AssetReferenceSprite>(std::move(guid));
    }

    engine::LogCapture log;
    engine::ScopedEngine engine;
    ui::Image* image = nullptr;
};

TEST_F(SpriteTest, AnEmptyReferenceLeavesTheImageHiddenWithoutASprite)
{
    AddressablesExtensions::SetSprite(Ref(""), image, true);
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_FALSE(image->gameObject()->activeSelf());
}

TEST_F(SpriteTest, TheImageShowsOnceTheSpriteArrivesAndANewSpriteReleasesTheOld)
{
    AddressablesExtensions::SetSprite(Ref("g-sword"), image, true);
    EXPECT_FALSE(image->gameObject()->activeSelf());
    engine.Step();
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->name(), "Sword");
    EXPECT_TRUE(image->gameObject()->activeSelf());
    EXPECT_EQ(engine::AssetCatalog::LoadCount("g-sword"), 1);

    AddressablesExtensions::SetSprite(Ref("g-shield"), image, false);
    engine.Step();
    EXPECT_EQ(image->sprite()->name(), "Shield");
    EXPECT_EQ(engine::AssetCatalog::LoadCount("g-sword"), 0) << "the helper released the sprite it tracked";

    engine::Object::Destroy(image->gameObject());
    engine.Step();
    EXPECT_EQ(engine::AssetCatalog::LoadCount("g-shield"), 0) << "released with the image's object";
}

TEST_F(SpriteTest, AReferenceHoldingItsSpriteIsUsedWithoutRegisteringIt)
{
    auto reference = Ref("g-sword");
    engine::AssetHandle own = reference->LoadAssetAsync<engine::Sprite>();
    engine.Step();
    AddressablesExtensions::SetSprite(reference, image, true);
    engine.StepFrames(2);
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_TRUE(image->gameObject()->activeSelf());
    EXPECT_EQ(engine::AssetCatalog::LoadCount("g-sword"), 1) << "no load of its own";
    EXPECT_EQ(image->GetComponent<Valdrenn::AddressableAssetHelper>(), nullptr);
}

TEST_F(SpriteTest, AnImageDestroyedBeforeTheLoadReleasesOnlyThisCallsLoad)
{
    auto reference = Ref("g-sword");
    engine::AssetCatalog::script().failingKeys.insert("g-sword");
    engine::AssetHandle own = reference->LoadAssetAsync<engine::Sprite>();
    engine.Step();
    ASSERT_EQ(own.Status(), engine::AsyncOperationStatus::Failed);
    engine::AssetCatalog::script().failingKeys.clear();

    // The reference's load has no result: the call loads the sprite itself.
    AddressablesExtensions::SetSprite(reference, image, true);
    engine::Object::DestroyImmediate(image->gameObject());
    engine.StepFrames(3);
    EXPECT_EQ(engine::AssetCatalog::counters().loads, 2);
    EXPECT_EQ(engine::AssetCatalog::LoadCount("g-sword"), 0) << "this call's sprite is given back";
    EXPECT_TRUE(reference->IsValid()) << "the reference's own load is untouched";
}

TEST_F(SpriteTest, SetActionCallsOnceWithNoneOnAFailedLoad)
{
    engine::AssetCatalog::script().failingKeys.insert("g-sword");
    auto* receiver = engine::GameObject::Create("Receiver")->AddComponent<ui::Image>();
    int calls = 0;
    engine::Sprite* got = reinterpret_cast<engine::Sprite*>(1);
    AddressablesExtensions::SetAction(Ref("g-sword"), receiver, [&](engine::Sprite* sprite) {
        ++calls;
        got = sprite;
    });
    engine.StepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);

    int invalidCalls = 0;
    AddressablesExtensions::SetAction(nullptr, receiver, [&](engine::Sprite* sprite) { invalidCalls += sprite == nullptr; });
    EXPECT_EQ(invalidCalls, 1);
}

TEST_F(SpriteTest, SetActionRegistersTheSpriteWithTheReceiver)
{
    auto* receiver = engine::GameObject::Create("Receiver")->AddComponent<ui::Image>();
    engine::Sprite* got = nullptr;
    AddressablesExtensions::SetAction(Ref("g-shield"), receiver, [&](engine::Sprite* sprite) { got = sprite; });
    engine.Step();
    ASSERT_NE(got, nullptr);
    auto* helper = receiver->GetComponent<Valdrenn::AddressableAssetHelper>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->Data(), got);
    EXPECT_FALSE(helper->IsUsingManager());
}

} // namespace
} // namespace VelkoCore
