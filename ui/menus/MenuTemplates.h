// The screen templates of the framework's screens, as the scene would hold
// them: each a Prefab (root canvas with the screen component and its named
// widgets on the "UI" layer) registered in the asset catalog under
// "UI/<Type>" with the GUID "ui-<Type>".
//
// RegisterMenuTemplates registers them (again, if asked) and returns the
// references for UIManager::UIMenuAssetReferences, in load order: title
// screen, issue report, idle fader, popup, option popup, input popup,
// loading screen, toasts, purchase blocker. The menu types become
// reachable by name. Main thread only.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

namespace engine::ui {
class MeshText;
}

namespace Valdrenn {

std::vector<engine::AssetReferenceGameObjectPtr> RegisterMenuTemplates();

// Single templates (tests build screens from them directly).
engine::Prefab ModalPopupTemplate();
engine::Prefab RequestOverlayTemplate();

// A user-interface node for templates: on the UI layer with a rectangle at
// `position` (relative to its parent) of `size`.
engine::GameObject& TemplateNode(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size);
// A text label node that lets touches through.
engine::ui::MeshText& TemplateLabel(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size);
// A button node: image, button and a "Text" label of the same size.
engine::GameObject& TemplateButton(engine::GameObject& parent, const char* name, glm::vec2 position,
    glm::vec2 size = {300, 100});

} // namespace Valdrenn
