/*
 * Runs a model's greeting and idle clips from one coroutine, started at each enabling. Animate
 * drives the sequence and waits on Load for every clip; Load records the loaded asset for the
 * release at destruction and hands back a separate copy for the mixer to play. The model can go
 * away during any wait, so the component is held through a Ref that is tested again before its
 * members are used.
 */
#include "dimensions/ui/HunterVisual.h"

#include "app/AddressablesManager.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"

#include <memory>

namespace Valdrenn {

void HunterVisual::OnEnable()
{
    if (Renderer) Renderer->SetActive(false);
    if (Mixer) Mixer->Stop();
    StartCoroutine(Animate(engine::Ref<HunterVisual>(this)));
}

void HunterVisual::OnDestroy()
{
    // The group has to be the one Load passed when loading. Without a manager the release is
    // skipped, but both lists are still cleared.
    if (AddressablesManager* assets = AddressablesManager::Instance()) {
        for (const auto& asset : _loadedAssets)
            if (asset) assets->ReleaseAsset(AddressableGroupType::Lobby, asset.get());
    }
    _loadedAssets.clear();
    _loadedClips.clear();
}

engine::Routine HunterVisual::Load(engine::Ref<HunterVisual> self, engine::AssetReferencePtr reference,
                                   engine::AnimationClipPtr* delivered)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    // Ending here leaves the caller's slot null, which Animate treats as a clip that did not load.
    if (assets == nullptr || !reference || !reference->RuntimeKeyIsValid()) co_return;
    std::function<void(engine::AnimationClip*)> arrived = [self, delivered](engine::AnimationClip* clip) {
        if (!self || clip == nullptr) return;
        self->_loadedAssets.emplace_back(clip);
        // The mixer plays shared clips: a copy of the loaded data.
        *delivered = std::make_shared<const engine::AnimationClip>(*clip);
    };
    engine::Routine load = assets->LoadAssetCoroutine<engine::AnimationClip>(AddressableGroupType::Lobby, std::move(reference),
                                                                             std::move(arrived));
    co_yield std::move(load);
}

engine::Routine HunterVisual::Animate(engine::Ref<HunterVisual> self)
{
    auto greeting = std::make_shared<engine::AnimationClipPtr>();
    {
        engine::Routine load = Load(self, self->GreetAssetReference, greeting.get());
        co_yield std::move(load);
    }
    if (!self) co_return;
    // The greeting keeps its slot (index 0) even when it did not load.
    self->_loadedClips.push_back(*greeting);
    if (*greeting) {
        if (self->Renderer) self->Renderer->SetActive(true);
        if (self->Mixer) self->Mixer->Play(*greeting);
        co_yield engine::WaitForSeconds((*greeting)->length());
        if (!self) co_return;
    }
    // The loop suspends on each load, so it walks a copy of the list rather than a member of a
    // component that may be gone on resuming.
    const std::vector<engine::AssetReferencePtr> idles = self->IdleAnimationAssetReferences;
    for (const auto& reference : idles) {
        auto clip = std::make_shared<engine::AnimationClipPtr>();
        engine::Routine load = Load(self, reference, clip.get());
        co_yield std::move(load);
        if (!self) co_return;
        self->_loadedClips.push_back(*clip);
    }
    while (self && self->gameObject()->activeInHierarchy()) {
        bool played = false;
        // Index 0 is the greeting's slot.
        for (std::size_t i = 1; self && i < self->_loadedClips.size(); ++i) {
            const engine::AnimationClipPtr clip = self->_loadedClips[i];
            if (!clip) continue;
            played = true;
            if (self->Mixer) self->Mixer->Play(clip);
            co_yield engine::WaitForSeconds(clip->length());
            if (self && self->Mixer) self->Mixer->Stop(clip);
        }
        // With no clip to play nothing above suspends, so without this wait the outer loop would
        // spin forever within one frame.
        if (!played) co_yield engine::WaitForSeconds(kEmptyPassSeconds);
    }
}

}  // namespace Valdrenn
