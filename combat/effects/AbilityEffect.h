// AbilityEffect: the base of the status effects that sit on a unit as
// components, and the marker of the periodic ones. Only the class tree the
// hit records classify by exists so far; the effect rules join with the
// status-effect code.
#pragma once

#include "platform/engine/Component.h"

#include <string_view>

namespace Valdrenn {

class AbilityEffect : public engine::Component {
public:
    // The registered type name design data keys effect tables by
    // (GameCombatSettings::StatusEffectText and the like).
    virtual std::string_view EffectTypeName() const { return "AbilityEffect"; }
};

// Periodic effects (bleed, burn, poison, healing over time).
class IDamageOverTimeEffect {
public:
    virtual ~IDamageOverTimeEffect() = default;
};

class PoisonEffect : public AbilityEffect, public IDamageOverTimeEffect {
public:
    std::string_view EffectTypeName() const override { return "PoisonEffect"; }
};
class BleedEffect : public AbilityEffect, public IDamageOverTimeEffect {
public:
    std::string_view EffectTypeName() const override { return "BleedEffect"; }
};

}  // namespace Valdrenn
