// SkinnedMeshRendererDebug: a developer component beside a skinned body
// renderer: logs its bones (name, world position, Euler angles and
// rotation), moves another renderer's mesh onto this skeleton by bone name,
// and puts the bones from before the move back. Nothing in the game calls
// it. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

namespace Valdrenn {

class SkinnedMeshRenderer;

class SkinnedMeshRendererDebug final : public engine::CopyableComponent<SkinnedMeshRendererDebug> {
public:
    // The bones before the last MoveBones.
    std::vector<engine::Ref<engine::Transform>> prevBones;

    // Logs "Bones: <count>", then one "name -> position -> euler -> rotation"
    // line per bone of this object's renderer.
    void DebugSkin();
    // Logs the bones, keeps them in prevBones, then binds `other`'s mesh to
    // the bones of this skeleton with the same names (a missing name is
    // logged and left out).
    void MoveBones(const SkinnedMeshRenderer& other);
    // Puts prevBones back on this object's renderer when it holds any.
    void RevertBones();

    // The bone lines DebugSkin logs after its count line.
    static std::string BoneLines(const SkinnedMeshRenderer& renderer);
};

}  // namespace Valdrenn
