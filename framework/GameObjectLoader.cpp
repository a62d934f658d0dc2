/*
 * Finishes the singleton base's start-up before instantiating templates, so managers in the copies
 * start after it.
 */
#include "framework/GameObjectLoader.h"

namespace VelkoCore {

void GameObjectLoader::Initialize()
{
    MonoSingleton<GameObjectLoader>::Initialize();
    for (const engine::Prefab& prefab : PrefabGameObjectsToLoad) {
        if (!prefab) {
            continue;
        }
        engine::Object::Instantiate(prefab, transform(), prefab.name());
    }
}

} // namespace VelkoCore
