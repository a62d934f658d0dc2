// The status-effect kinds by registered type name: how the registry makes a
// component of a kind that design data or a caller names. A name that is not
// registered here is not a status effect. Main thread only.
#pragma once

#include "platform/engine/GameObject.h"
#include "combat/Fwd.h"

#include <string>
#include <string_view>

namespace Valdrenn {

namespace AbilityEffectTypes {

using Factory = AbilityEffect* (*)(engine::GameObject&);

// Registers (or replaces) a kind; the built-in kinds are registered on first use.
void Register(std::string typeName, Factory factory);
// Null when `typeName` names no registered kind.
Factory Find(std::string_view typeName);

template <class T>
void Register()
{
    Register(T::TypeName, [](engine::GameObject& object) -> AbilityEffect* { return object.AddComponent<T>(); });
}

}  // namespace AbilityEffectTypes

}  // namespace Valdrenn
