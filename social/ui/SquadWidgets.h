// Small widget helpers shared by the squad screen and its rows.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Valdrenn::squad_widgets {

// The component T on the object at `path` under `root`; none on a miss.
template <class T>
engine::Ref<T> Part(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return engine::Ref<T>(at ? at->gameObject()->GetComponent<T>() : nullptr);
}

// The object at `path` under `root`; none on a miss.
inline engine::Ref<engine::GameObject> Node(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return engine::Ref<engine::GameObject>(at ? at->gameObject() : nullptr);
}

inline void SetActive(const engine::Ref<engine::GameObject>& go, bool active)
{
    if (go) go->SetActive(active);
}

}  // namespace Valdrenn::squad_widgets
