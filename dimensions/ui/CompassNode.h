// CompassNode: the compass on the hub map. Pressing it opens the compass
// screen over a hidden hub screen; while a feature lock on the same object
// keeps the compass locked, the press shows the lock's message instead and
// the "Locked" overlay is shown. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace Valdrenn {

class GameLockButton;

class CompassNode final : public engine::CopyableComponent<CompassNode> {
public:
    // The object's own button unless set; "Locked" under the object.
    engine::Ref<engine::ui::Button> NodeButton;
    engine::Ref<engine::GameObject> LockedRoot;

    CompassNode() = default;
    // A copy takes the parts; its registrations are its own.
    CompassNode(const CompassNode& other)
        : engine::CopyableComponent<CompassNode>(other), NodeButton(other.NodeButton), LockedRoot(other.LockedRoot)
    {
    }

    void Awake() override;
    void OnDestroy() override;
    void NodeButtonClicked();
    // Shows the overlay exactly while the lock keeps the compass locked.
    void GlbOnUpdateButtonEvent(GameLockButton* lock);

private:
    engine::Ref<GameLockButton> _lock;
    engine::EventSubscription _click;
    engine::EventSubscription _lockUpdate;
};

// A compass node: a button with a hidden "Locked" overlay, without a lock
// (the hub map adds one where the feature is gated).
engine::Prefab CompassNodeTemplate();
// The compass node standing in a 3D map such as the hub city: a box
// collider that the map's world click hits, the button that click presses
// and a hidden "Locked" marker; no lock.
engine::Prefab CompassMapNodeTemplate();

}  // namespace Valdrenn
