// Nothing is declared here any more: the behaviours call the unit's casting
// (Unit::CastAbility) and the abilities' own rules directly. The header stays
// only while a last file still includes it; it then goes.
#pragma once

#include "combat/Fwd.h"
#include "framework/Seam.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Fwd.h"
#include "abilities/Fwd.h"

#include <glm/vec3.hpp>

#include <functional>
#include <optional>
#include <string>
