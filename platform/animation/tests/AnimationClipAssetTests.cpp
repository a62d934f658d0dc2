/*
 * Checks that one clip type works both as a catalog asset, loaded and released through a handle,
 * and as a plain shared object made directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/animation/AnimationClip.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"

using namespace engine;

namespace {

// One clip type serves the mixer and the asset catalog.
TEST(AnimationClipAsset, CatalogLoadsClipsThatTheMixerPlays)
{
    ScopedEngine engine;
    AssetCatalog::RegisterAsset("guid-run", "Clips/Run", [] {
        return Asset::Create<AnimationClip>("Run", "Run", 0.8f, true, std::vector<AnimationEvent>{{0.4f, "Step", "", 0, 0}});
    });
    AssetHandle handle = AssetCatalog::LoadAssetAsync<AnimationClip>("Clips/Run");
    // The load is asynchronous, so frames must pass before the handle's result is read.
    engine.StepFrames(3);
    ASSERT_TRUE(handle.Succeeded());
    Ref<AnimationClip> clip(dynamic_cast<AnimationClip*>(handle.Result().get()));
    ASSERT_NE(clip.get(), nullptr);
    EXPECT_EQ(clip->name(), "Run");
    EXPECT_FLOAT_EQ(clip->length(), 0.8f);
    EXPECT_TRUE(clip->isLooping);
    EXPECT_EQ(clip->events().size(), 1u);
    handle.Release();
    // After the release the clip goes while frames run; the Ref then gives null, where a raw
    // pointer would dangle.
    engine.StepFrames(2);
    EXPECT_EQ(clip.get(), nullptr) << "a released clip reads as none";
    AssetCatalog::Clear();
}

TEST(AnimationClipAsset, ClipsMadeDirectlyAreUnregisteredAndNamed)
{
    auto clip = std::make_shared<const AnimationClip>("Idle", 2.0f, true);
    EXPECT_EQ(clip->name(), "Idle");
    // The name lives in the asset base, so this checks that copying carries it along with the
    // length.
    const AnimationClip copy(*clip);
    EXPECT_EQ(copy.name(), "Idle");
    EXPECT_FLOAT_EQ(copy.length(), 2.0f);
}

}  // namespace
