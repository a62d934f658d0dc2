// The tutorial screens' templates: the input-blocking screen
// ("UI/TutorialInputBlockMenu"), registered in the asset catalog by the
// composition root, and the step overlay, built under the tutorial
// manager's object. Main thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace Valdrenn {

class TutorialOverlay;

inline constexpr const char* TutorialInputBlockMenuGuid = "ui-TutorialInputBlockMenu";

engine::Prefab TutorialInputBlockMenuTemplate();
// Registers the input-blocking screen's template; returns its reference
// for UIManager::UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterTutorialMenuTemplates();
// Builds the step overlay ("TutorialOverlay": darkened layer, layout root
// with the cut-out, border, bubble with its text, arrow, their feedbacks,
// one fade group) under `parent`; it starts inactive.
TutorialOverlay& BuildTutorialOverlay(engine::GameObject& parent);

}  // namespace Valdrenn
