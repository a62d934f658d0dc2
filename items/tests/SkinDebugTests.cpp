// The developer bone tool of skinned renderers: logging, moving a mesh onto
// this skeleton by bone name, and undoing it.

#include "items/skins/SkinRig.h"
#include "items/skins/SkinnedMeshRendererDebug.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Walks through the tool in its order of use: log the current bones, take over another mesh with
// MoveBones, then go back with RevertBones, which needs the earlier move to have something to
// restore.
TEST(SkinDebug, MovedBonesFollowTheNamesOfThisSkeletonAndRevertRestoresThem)
{
    engine::ScopedEngine engine;
    engine::LogCapture log;
    auto* hero = engine::GameObject::Create("Hero");
    auto* body = hero->AddComponent<SkinnedMeshRenderer>();
    body->sharedMesh = "hero-body";
    auto* hips = engine::GameObject::Create("Hips", hero->transform());
    // Moves one bone off the origin so that the two lines of BoneLines differ in more than the
    // name.
    hips->transform()->SetPosition({0, 1, 0});
    auto* spine = engine::GameObject::Create("Spine", hero->transform());
    body->bones = {engine::Ref<engine::Transform>(hips->transform()), engine::Ref<engine::Transform>(spine->transform())};
    auto* tool = hero->AddComponent<SkinnedMeshRendererDebug>();

    tool->DebugSkin();
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Bones: 2"));
    // One line per bone in list order, with no line break after the last. The final group is the
    // identity rotation as a quaternion.
    EXPECT_EQ(SkinnedMeshRendererDebug::BoneLines(*body),
              "Hips -> (0.00, 1.00, 0.00) -> (0.00, 0.00, 0.00) -> (0.00000, 0.00000, 0.00000, 1.00000)\n"
              "Spine -> (0.00, 0.00, 0.00) -> (0.00, 0.00, 0.00) -> (0.00000, 0.00000, 0.00000, 1.00000)");

    // A separate root object: its bones share names with the hero's but are different transforms,
    // so the pointer checks below tell the two skeletons apart.
    auto* skin = engine::GameObject::Create("Skin");
    auto* other = skin->AddComponent<SkinnedMeshRenderer>();
    other->sharedMesh = "knight-body";
    // The order differs from the hero's Hips, Spine on purpose of the check: after the move the
    // list must read Spine, Hips, with the unmatched Tail left out and no gap in its place.
    for (const char* name : {"Spine", "Tail", "Hips"})
        other->bones.emplace_back(engine::GameObject::Create(name, skin->transform())->transform());
    tool->MoveBones(*other);
    EXPECT_EQ(body->sharedMesh, "knight-body");
    ASSERT_EQ(body->bones.size(), 2u);
    EXPECT_EQ(body->bones[0].get(), spine->transform()) << "in the other mesh's bone order";
    EXPECT_EQ(body->bones[1].get(), hips->transform());
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Bone with name: Tail is missing!"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Bones From THIS: 2"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Bones From OTHER: 2"));

    // Brings back the bone list from before the move, including its order of Hips before Spine.
    tool->RevertBones();
    ASSERT_EQ(body->bones.size(), 2u);
    EXPECT_EQ(body->bones[0].get(), hips->transform());
    EXPECT_EQ(body->bones[1].get(), spine->transform());
}

}  // namespace
}  // namespace Valdrenn::testing
