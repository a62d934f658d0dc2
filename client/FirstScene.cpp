#include "client/FirstScene.h"

#include "app/GameDataBuiltIn.h"
#include "app/GameDataManager.h"

#include "framework/GameObjectLoader.h"
#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace Valdrenn {

std::vector<engine::Prefab> FirstSceneManagerTemplates()
{
    return {
        // The design-data manager with one holder template per kind, each
        // carrying its built-in record.
        engine::Prefab("GameDataManager",
            [](engine::GameObject& root) {
                auto* manager = root.AddComponent<GameDataManager>();
                manager->HolderPrefabs = CreateBuiltInHolderTemplates(root.transform());
            }),
    };
}

void RegisterFirstScene()
{
    VelkoCore::VelkoEngineManager::RegisterBeforeFirstSceneLoad();
    engine::SceneManager::RegisterScene(kFirstSceneName, [](engine::Scene) {
        // The loader's fields are set while its template is built, before it
        // wakes and instantiates the managers.
        engine::Prefab loader("GameObjectLoader", [](engine::GameObject& root) {
            engine::GameObject* canvas = engine::GameObject::Create("LoadingCanvas", root.transform());
            auto* component = root.AddComponent<VelkoCore::GameObjectLoader>();
            component->PrefabGameObjectsToLoad = FirstSceneManagerTemplates();
            component->LoadingCanvas = engine::Ref<engine::GameObject>(canvas);
        });
        engine::Object::Instantiate(loader);
    });
    engine::SceneManager::SetFirstScene(kFirstSceneName);
}

void StopFramework()
{
    if (VelkoCore::VelkoEngine::IsInitialized()) {
        VelkoCore::VelkoEngine::Exit();
    }
}

} // namespace Valdrenn
