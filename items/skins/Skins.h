// Skins: dresses a hero model (in battle, in previews, on escort allies) in
// a skin of the shop list: the body renderer takes the skin's mesh (bound to
// the model's own bones by name) and the material of the chosen attribute;
// hair and glasses hang under the head and extra models on humanoid bones.
// Everything loads asynchronously into the ReleaseOnDestroy group; the four
// parts load at the same time, extra models one after another. A part that
// arrives after the component is gone, or (hair, glasses, extra models) for
// a skin that is no longer current, is released on arrival; the mesh and
// material are applied whenever they arrive.
//
// RandomSkin switches between prepared models and materials of an object.
//
// Main thread only.
#pragma once

#include "combat/records/UnitAttributeType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"
#include "screens/shop/Fwd.h"

#include <memory>
#include <vector>

namespace Valdrenn {

class SkinnedMeshRenderer;

class Skins final : public engine::CopyableComponent<Skins> {
public:
    engine::Ref<engine::Transform> BackPackTransform;
    engine::Ref<engine::Transform> PouchTransform;
    // Parent of hair and glasses.
    engine::Ref<engine::Transform> HeadTransform;
    // The body renderer whose mesh, bones and material the skin replaces.
    engine::Ref<Valdrenn::SkinnedMeshRenderer> SkinnedMeshRenderer;

    engine::Ref<engine::GameObject> Hair;
    engine::Ref<engine::GameObject> Glasses;
    engine::Ref<engine::GameObject> Backpack;
    std::vector<engine::Ref<engine::GameObject>> Attachments;

    // Applies the skin at position `index` of the shop list with the
    // attribute. An index outside the list, or the current skin and
    // attribute again, changes nothing.
    void SetSkin(int index, UnitAttributeType attribute);
    // SetSkin with a position drawn from the general random source in
    // 0 .. count - 2 (the last skin is never drawn) and Neutral; nothing
    // with an empty shop list.
    void SetRandomSkin();
    const std::shared_ptr<SkinData>& CurrentSkin() const { return _currentSkin; }
    UnitAttributeType CurrentSkinAttribute() const { return _currentSkinAttribute; }

private:
    void LoadBody(std::shared_ptr<SkinData> skin, UnitAttributeType attribute);
    void LoadHeadPart(const std::shared_ptr<SkinData>& skin, bool hair);
    void LoadAttachment(std::shared_ptr<SkinData> skin, std::size_t index);

    std::shared_ptr<SkinData> _currentSkin;
    UnitAttributeType _currentSkinAttribute = UnitAttributeType::None;
    // The body's bones before the first swap; skin meshes bind to these.
    std::vector<engine::Ref<engine::Transform>> _originalBonesList;
    bool _originalBonesStored = false;
};

class RandomSkin final : public engine::CopyableComponent<RandomSkin> {
public:
    // One object per look, and the materials their body renderer may take.
    std::vector<engine::Ref<engine::GameObject>> Skins;
    std::vector<engine::Ref<engine::Material>> SkinMaterials;

    // Activates the look at `skinIndex` (every other one off); its renderer
    // takes the material at `materialIndex` when both exist.
    void SetSkin(int skinIndex, int materialIndex);
    // Draws a look from 0 .. count - 2 and a material the same way (the last
    // of each is never drawn). Nothing without looks; without materials the
    // look is switched and no material is drawn.
    void Randomize();
};

}  // namespace Valdrenn
