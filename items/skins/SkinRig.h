// The parts of a hero model a skin dresses, as plain data: a skinned body
// renderer (its bone list, mesh and material), a mesh renderer (hair,
// glasses) and the humanoid bone lookup. Nothing here draws; tests and
// tools read what the skin put on the model. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"

#include <map>
#include <string>
#include <vector>

namespace Valdrenn {

class SkinnedMeshRenderer final : public engine::CopyableComponent<SkinnedMeshRenderer> {
public:
    // The skeleton the mesh is bound to, in the mesh's bone order.
    std::vector<engine::Ref<engine::Transform>> bones;
    // Name of the mesh the renderer draws.
    std::string sharedMesh;
    engine::Ref<engine::Material> material;
};

class MeshRenderer final : public engine::CopyableComponent<MeshRenderer> {
public:
    engine::Ref<engine::Material> material;
};

// The humanoid bones of a model by bone name ("Head", "Spine", ...).
class HumanoidBones final : public engine::CopyableComponent<HumanoidBones> {
public:
    std::map<std::string, engine::Ref<engine::Transform>> bones;
    // The bone, or none.
    engine::Transform* GetBoneTransform(const std::string& bone) const;
};

}  // namespace Valdrenn
