// HunterVisual: the hunter model's animation on the hunter screen. When the
// model is enabled its renderer hides and the mixer stops; the greeting clip
// loads (the renderer shows once it arrives) and plays once, then the idle
// clips load in order and play one after another, round after round, while
// the model stays active. A round with no idle clip to play waits
// kEmptyPassSeconds before looking again. Clips are loaded into the Lobby
// group and released when the model is destroyed; one that fails to load is
// kept as no clip. Main thread only.
#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace engine {
class AnimancerComponent;
}

namespace Valdrenn {

class HunterVisual final : public engine::CopyableComponent<HunterVisual> {
public:
    static constexpr float kEmptyPassSeconds = 1.0f;

    engine::Ref<engine::AnimancerComponent> Mixer;
    // The model's visible part, hidden until the greeting clip has arrived.
    engine::Ref<engine::GameObject> Renderer;
    std::vector<engine::AssetReferencePtr> IdleAnimationAssetReferences;
    engine::AssetReferencePtr GreetAssetReference;

    // The greeting's slot first, then the idle clips; none for a clip that
    // did not load. Every enabling appends its clips again.
    const std::vector<engine::AnimationClipPtr>& LoadedClips() const { return _loadedClips; }

    void OnEnable() override;
    void OnDestroy() override;

private:
    static engine::Routine Animate(engine::Ref<HunterVisual> self);
    static engine::Routine Load(engine::Ref<HunterVisual> self, engine::AssetReferencePtr reference,
                                engine::AnimationClipPtr* delivered);

    std::vector<engine::AnimationClipPtr> _loadedClips;
    // The loaded assets themselves, released with the model.
    std::vector<engine::Ref<engine::AnimationClip>> _loadedAssets;
};

}  // namespace Valdrenn
