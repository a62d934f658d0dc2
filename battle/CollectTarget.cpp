#include "battle/CollectTarget.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace Valdrenn {

void CollectTarget::SetCollidersActive(bool active, bool includeTriggers, bool includeChildren)
{
    const std::vector<engine::Collider*> colliders =
        includeChildren ? GetComponentsInChildren<engine::Collider>(true) : GetComponents<engine::Collider>();
    for (engine::Collider* collider : colliders) {
        if (!collider->isTrigger() || includeTriggers) {
            collider->SetEnabled(active);
        }
    }
}

}  // namespace Valdrenn
