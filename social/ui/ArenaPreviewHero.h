// ArenaPreviewHero: another player's look on a hero model standing in the
// hub: the weapon built from the snapshot's equipped items and the selected
// skin with its colour attribute (Neutral without a skin record), and an
// online (standing idle) or offline (seated on a chair) pose. The chair and
// the seated clip arrive later; an offline model shows its chair when it
// arrives, and a pose asked for early is applied once the hero is ready.
// The same pose asked twice is applied once. The chair goes back to the
// lobby group and is destroyed a frame after the model. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/animation/Animancer.h"

#include <optional>

namespace Valdrenn {

class Hero;
class PlayerSnapshot;
class Skins;
class WeaponVisual;

class ArenaPreviewHero final : public engine::CopyableComponent<ArenaPreviewHero> {
public:
    // ---- template values ----
    engine::AssetReferencePtr offlineAnimationReference;
    engine::Ref<engine::Transform> ChairTransform;
    engine::AssetReferenceGameObjectPtr AssetRefChair;

    // ---- found at set-up ----
    engine::Ref<Valdrenn::WeaponVisual> WeaponVisual;  // the first right-hand builder among the children
    engine::Ref<Valdrenn::Skins> Skins;
    engine::Ref<Valdrenn::Hero> Hero;
    engine::AnimationClipPtr OfflineAnimationClip;

    void Awake() override;
    void OnDestroy() override;

    // Shows a snapshot's weapon and skin (arena and squad-mate snapshots).
    void ShowPreview(PlayerSnapshot& hero);
    // Clears the weapon and resets the skin.
    void HidePreview();
    void SetOnline(bool online);

    engine::GameObject* Chair() const { return _chair.get(); }
    std::optional<bool> LastOnlineState() const { return _lastOnlineState; }
    // How often the seated clip was started (tests).
    int SeatedStarts() const { return _seatedStarts; }

private:
    void Initialize();
    static engine::Routine ApplyPose(engine::Ref<ArenaPreviewHero> self);

    engine::Ref<engine::GameObject> _chair;
    std::optional<bool> _isOnline;
    std::optional<bool> _lastOnlineState;
    bool _didAwake = false;
    int _seatedStarts = 0;
};

}  // namespace Valdrenn
