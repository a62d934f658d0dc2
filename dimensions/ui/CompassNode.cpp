/*
 * Connects the compass on the map to the compass screen and to the feature lock beside it. Awake
 * finds the button, the "Locked" overlay and the lock and registers for their events; from then on
 * a press either shows the lock's message or swaps the hub screen for the compass, and each lock
 * update redraws the overlay. OnDestroy gives the registrations back. The two templates build
 * objects whose parts match what Awake looks up.
 */
#include "dimensions/ui/CompassNode.h"

#include "dimensions/ui/CompassMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/physics/Collider.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/GameLockButton.h"

namespace Valdrenn {

namespace ui = engine::ui;

void CompassNode::Awake()
{
    if (!NodeButton) NodeButton = engine::Ref<ui::Button>(GetComponent<ui::Button>());
    if (!LockedRoot) {
        if (engine::Transform* locked = transform()->Find("Locked")) LockedRoot = engine::Ref<engine::GameObject>(locked->gameObject());
    }
    // The callbacks hold a Ref and test it, so an event that arrives after the node is gone does
    // nothing.
    const engine::Ref<CompassNode> self(this);
    if (NodeButton) _click = NodeButton->onClick.Subscribe([self] { if (self) self->NodeButtonClicked(); });
    if (GameLockButton* lock = GetComponent<GameLockButton>()) {
        _lock = engine::Ref<GameLockButton>(lock);
        _lockUpdate = lock->UpdateButtonEvent.Subscribe([self](GameLockButton* updated) {
            if (self) self->GlbOnUpdateButtonEvent(updated);
        });
    }
}

void CompassNode::OnDestroy()
{
    _click = {};
    _lockUpdate = {};
}

void CompassNode::GlbOnUpdateButtonEvent(GameLockButton* lock)
{
    if (LockedRoot && lock != nullptr) LockedRoot->SetActive(!lock->IsUnlocked());
}

void CompassNode::NodeButtonClicked()
{
    // A node without a lock component counts as open.
    if (_lock && !_lock->IsUnlocked()) {
        _lock->ShowLockMessage();
        return;
    }
    UIManager* menus = UIManager::Instance();
    CompassMenu* compass = menus != nullptr ? menus->GetMenu<CompassMenu>() : nullptr;
    if (compass == nullptr) {
        engine::Debug::LogError("The compass screen is not loaded; the compass cannot be opened.");
        return;
    }
    // The compass is shown before the hub is hidden, and a missing compass returned above, so the
    // hub is never closed with nothing to replace it.
    compass->Show();
    if (QuestSelectMenu* hub = menus->FindInstantiatedMenu<QuestSelectMenu>(); hub != nullptr && hub->IsOpen()) hub->Hide();
}

engine::Prefab CompassNodeTemplate()
{
    return engine::Prefab("CompassNode", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {200, 200};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateNode(root, "Locked", {0, 0}, {200, 200}).AddComponent<ui::Image>();
        root.transform()->Find("Locked")->gameObject()->SetActive(false);
        // CompassNode goes on last, after the button and the "Locked" child that its Awake looks
        // up.
        root.AddComponent<CompassNode>();
    });
}

engine::Prefab CompassMapNodeTemplate()
{
    return engine::Prefab("CompassNode", [](engine::GameObject& root) {
        root.AddComponent<engine::BoxCollider>()->SetSize({2.0f, 3.0f, 2.0f});
        root.AddComponent<ui::Button>();
        engine::GameObject::Create("Locked", root.transform())->SetActive(false);
        root.AddComponent<CompassNode>();
    });
}

}  // namespace Valdrenn
