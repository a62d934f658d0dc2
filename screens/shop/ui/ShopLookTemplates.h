// Stand-in models of the built-in skins: a body model (a skinned mesh named
// after the skin) and a body material per skin, under the GUIDs the shop's
// design data names ("skins-Body-N", "skins-Material-N", N = 0..7). The hero
// models of the hub, the inventory and the hero screens dress themselves
// from them. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace Valdrenn {

// Registers (or replaces) the templates and materials.
void RegisterLookTemplates();

// The GUIDs RegisterLookTemplates registers, bodies first.
const std::vector<std::string>& LookTemplateGuids();

}  // namespace Valdrenn
