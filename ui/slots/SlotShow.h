#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Valdrenn::slots {

// Shows or hides a part of a slot's layout; a part the layout leaves empty is
// skipped.
inline void Show(const engine::Ref<engine::GameObject>& object, bool show)
{
    if (object) object->SetActive(show);
}

template <class C>
void Show(const engine::Ref<C>& component, bool show)
{
    if (component) component->gameObject()->SetActive(show);
}

} // namespace Valdrenn::slots
