/*
 * Checks how sprites named by a reference reach an image or a callback, and when their loads are
 * given back. The fixture fills the catalog with two sprites and creates the asset manager and a
 * target image. A test then calls SetSprite or SetAction and steps the engine, because a sprite
 * that still has to load arrives only on a later frame. The catalog's load count for a guid shows
 * whether a sprite is still held: 1 while in use, 0 once released.
 */
#include "framework/AddressablesExtensions.h"

#include <gtest/gtest.h>

#include "app/AddressableAssetHelper.h"
#include "app/AddressablesManager.h"
#include "framework/VelkoEngine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"

namespace Valdrenn {
namespace {

namespace ui = engine::ui;
using VelkoCore::AddressablesExtensions;
using VelkoCore::VelkoEngine;

// ---- sprites from the catalog ----

class SpriteTest : public ::testing::Test {
protected:
    // The engine and owner members are already built when this body runs, which the game objects
    // created here rely on. The catalog is static, so it is cleared before the two sprites are
    // registered.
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
    // Runs before the members are destroyed, so the catalog is emptied and VelkoEngine exits while
    // the scoped engine still exists.
    ~SpriteTest() override
    {
        engine::AssetCatalog::Clear();
        VelkoEngine::Exit();
    }
    // Every call makes a separate reference object. A test that needs the reference's own load
    // must keep the pointer and pass that same one on.
    static engine::AssetReferenceSpritePtr Ref(std::string guid)
    {
        return std::make_shared<engine::AssetReferenceSprite>(std::move(guid));
    }

    // Declaration order matters: the log capture is built first and destroyed last, so it spans
    // the engine's whole life, and the owner goes away before the engine.
    engine::LogCapture log;
    engine::ScopedEngine engine;
    VelkoCore::ScopedAssetOwner owner{&AddressableAssetOwner::Shared()};
    // Not owned here; the pointer is dead once the image's game object is destroyed.
    ui::Image* image = nullptr;
};

TEST_F(SpriteTest, AnEmptyReferenceLeavesTheImageHiddenWithoutASprite)
{
    // No frame is stepped afterwards, so the image has to be hidden within the call itself.
    AddressablesExtensions::SetSprite(Ref(""), image, true);
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_FALSE(image->gameObject()->activeSelf());
}

TEST_F(SpriteTest, TheImageShowsOnceTheSpriteArrivesAndANewSpriteReleasesTheOld)
{
    AddressablesExtensions::SetSprite(Ref("g-sword"), image, true);
    // The image stays hidden while the load is pending, so no blank picture shows for a frame.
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

    // Destroy takes effect during the next step, so the release can be checked only after it.
    engine::Object::Destroy(image->gameObject());
    engine.Step();
    EXPECT_EQ(engine::AssetCatalog::LoadCount("g-shield"), 0) << "released with the image's object";
}

TEST_F(SpriteTest, AReferenceHoldingItsSpriteIsUsedWithoutRegisteringIt)
{
    auto reference = Ref("g-sword");
    // The reference now holds a load of its own, which accounts for the single count expected
    // below; a second load by SetSprite would make it 2.
    engine::AssetHandle own = reference->LoadAssetAsync<engine::Sprite>();
    engine.Step();
    AddressablesExtensions::SetSprite(reference, image, true);
    engine.StepFrames(2);
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_TRUE(image->gameObject()->activeSelf());
    EXPECT_EQ(engine::AssetCatalog::LoadCount("g-sword"), 1) << "no load of its own";
    // No helper on the image means nothing there would release a sprite that belongs to the
    // reference.
    EXPECT_EQ(image->GetComponent<Valdrenn::AddressableAssetHelper>(), nullptr);
}

TEST_F(SpriteTest, AnImageDestroyedBeforeTheLoadReleasesOnlyThisCallsLoad)
{
    auto reference = Ref("g-sword");
    // Makes the reference's own load fail, leaving it with a valid handle but no sprite to reuse.
    engine::AssetCatalog::script().failingKeys.insert("g-sword");
    engine::AssetHandle own = reference->LoadAssetAsync<engine::Sprite>();
    engine.Step();
    ASSERT_EQ(own.Status(), engine::AsyncOperationStatus::Failed);
    // Lifted before SetSprite, so that the second load can succeed and there is a sprite to give
    // back.
    engine::AssetCatalog::script().failingKeys.clear();

    // The reference's load has no result: the call loads the sprite itself.
    AddressablesExtensions::SetSprite(reference, image, true);
    // Immediate destruction removes the image before any frame runs, so the load finishes with no
    // target left.
    engine::Object::DestroyImmediate(image->gameObject());
    engine.StepFrames(3);
    // Two loads: the reference's failed one and the one SetSprite started.
    EXPECT_EQ(engine::AssetCatalog::counters().loads, 2);
    EXPECT_EQ(engine::AssetCatalog::LoadCount("g-sword"), 0) << "this call's sprite is given back";
    EXPECT_TRUE(reference->IsValid()) << "the reference's own load is untouched";
}

TEST_F(SpriteTest, SetActionCallsOnceWithNoneOnAFailedLoad)
{
    engine::AssetCatalog::script().failingKeys.insert("g-sword");
    auto* receiver = engine::GameObject::Create("Receiver")->AddComponent<ui::Image>();
    int calls = 0;
    // A non-null marker that is never dereferenced; finding null afterwards proves that the
    // callback ran and passed null.
    engine::Sprite* got = reinterpret_cast<engine::Sprite*>(1);
    AddressablesExtensions::SetAction(Ref("g-sword"), receiver, [&](engine::Sprite* sprite) {
        ++calls;
        got = sprite;
    });
    // More frames than one load needs, so a repeated callback would show up in the count.
    engine.StepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);

    int invalidCalls = 0;
    // With a null reference the callback runs inside the call, so the count is checked without a
    // step. It rises only if the sprite passed is null.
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
    // The helper sits on the receiver's object and holds the same sprite the callback got, which
    // ties the release to that object's life.
    EXPECT_EQ(helper->Data(), got);
    EXPECT_FALSE(helper->IsUsingManager());
}

} // namespace
} // namespace Valdrenn
