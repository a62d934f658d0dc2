// GameObjectLoader: the first scene's boot loader. At start-up it
// instantiates its templates under its own object, in order, each copy named
// exactly like its template; a copy that carries a manager runs that
// manager's start-up while it is created. LoadingCanvas and
// LoadingCanvasLoadingText are the boot loading screen that other code shows
// and hides through Instance().
//
// Fields are set before the component wakes: build the loader in a template
// (or on an inactive object that is then activated). Main thread only.
#pragma once

#include "framework/MonoSingleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

#include <vector>

namespace VelkoCore {

class GameObjectLoader : public MonoSingleton<GameObjectLoader> {
public:
    // Templates instantiated at start-up, in order; empty templates are skipped.
    std::vector<engine::Prefab> PrefabGameObjectsToLoad;
    engine::Ref<engine::GameObject> LoadingCanvas;
    // The loading screen's text element (a component on LoadingCanvas).
    engine::Ref<engine::Component> LoadingCanvasLoadingText;

    void Initialize() override;
};

} // namespace VelkoCore
