// The typed events of combat. Listeners run in subscription order; Subscribe
// returns a handle that removes its listener when it goes out of scope.
// PreHitInfoEvent hands the one hit record by reference (each handler sees
// the changes of those before it); the by-value events give every listener
// its own copy. Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Event.h"
#include "abilities/Fwd.h"

namespace Valdrenn {

class VelkoProjectile;

class PreHitInfoEvent : public engine::Event<HitInfo&> {};
class PostHitInfoEngineEvent : public engine::Event<HitInfo> {};
// The argument may be null (a death without a killer).
class EngineUnitEvent : public engine::Event<Unit*> {};
class EngineAbilityEvent : public engine::Event<UnitAbility*> {};
// (old value, new value).
class EngineFloatFloatEvent : public engine::Event<float, float> {};
class EngineProjectileEvent : public engine::Event<VelkoProjectile*> {};
class EngineProjectileDataEvent : public engine::Event<ProjectileData*> {};
class AbilityEffectEvent : public engine::Event<AbilityEffect*> {};

}  // namespace Valdrenn
