#include "app/GameCamera.h"

#include "platform/engine/GameObject.h"

namespace Valdrenn {

GameCamera* GameCamera::Main()
{
    for (GameCamera* camera : engine::Object::FindObjectsOfType<GameCamera>()) {
        if (camera->IsMain) {
            return camera;
        }
    }
    return nullptr;
}

}  // namespace Valdrenn
