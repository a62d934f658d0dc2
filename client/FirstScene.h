// The composition root of the first scene: the engine manager starts before
// it, and its boot loader instantiates the manager templates in order.
#pragma once

#include "platform/engine/Prefab.h"

#include <string>
#include <vector>

namespace Valdrenn {

// The name of the first scene.
inline constexpr const char* kFirstSceneName = "Boot";

// The manager templates the boot loader instantiates, in this order. The list
// grows as the subsystems land.
std::vector<engine::Prefab> FirstSceneManagerTemplates();

// Registers VelkoEngineManager with the engine's before-first-scene hooks
// and the first scene (its boot loader with the templates above) as the scene
// that Application::Boot loads. Call once, before the engine boots.
void RegisterFirstScene();

// Stops the framework after the engine has shut down: scheduler threads
// joined, task tokens cancelled, queued main-thread work dropped. Until the
// game manager does this at quit, the client calls it after its run.
void StopFramework();

} // namespace Valdrenn
