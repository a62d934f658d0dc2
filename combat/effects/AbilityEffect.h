// AbilityEffect: the base of the status effects that sit on a unit as
// components (stuns, slows, damage over time, buffs…). It holds who applied
// the effect, whom it affects, how long it still runs, its strength and its
// icon, counts the duration down every frame and cleans up when it ends.
//
// Effects are made and refreshed only by the unit's registry
// (Unit::AddEffectByType), which sets the fields and then calls ApplyEffect.
// A kind implements Apply (run at every ApplyEffect) and may extend
// LateApply and OnEffectRemoved. Ownership: the component belongs to the
// target's object; everything else holds engine::Ref. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "app/records/Color.h"
#include "combat/Fwd.h"

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace Valdrenn {

class AbilityEffect : public engine::Component {
public:
    // Raised with the icon and its tint once the icon is known (the sprite
    // is null for kinds without one).
    class EngineSpriteEvent : public engine::Event<engine::Sprite*, Color> {};

    static constexpr const char* TypeName = "AbilityEffect";
    // The registered type name: the registry keys its lists by it and design
    // data keys effect tables by it (factors, icons, texts).
    virtual std::string_view EffectTypeName() const { return TypeName; }

    // Tag of the effect; the registry sets it to the effect's type name.
    std::string UniqueObject;
    engine::Ref<Unit> Caster;
    engine::Ref<Unit> Target;
    engine::Ref<engine::Sprite> Sprite;
    Color SpriteColor{1, 1, 1, 1};
    // Remaining seconds; see IsPermanent.
    float Duration = 0;
    float EffectFactor = 0;
    bool IgnoreVisualizeIcon = false;
    // Set once the effect was removed; registry queries skip it.
    bool EffectDisabled = false;
    // Duration at the last ApplyEffect (the icon's radial fill).
    float MaxDuration = 0;
    EngineSpriteEvent SpriteLoadedEvent;

    // A duration of 0 or less, or the float maximum, never runs out.
    static bool IsPermanent(float duration);
    bool IsActive() const { return _active; }
    // The icon's fill: Duration / MaxDuration, 0 when either is not positive.
    float RemainingFraction() const;

    // Activates or re-activates the effect: Apply, MaxDuration := Duration,
    // then (with a target and a visible icon) the icon on the target's bar
    // when it is alive, and LateApply.
    void ApplyEffect();
    void OnSpriteLoaded(engine::Sprite* sprite, Color color);
    // Puts a copy of this effect (same kind, its own state, the caster,
    // remaining duration, factor and icon) on `other`, lists it in other's
    // registry, raises other's added event and applies it. Null when the
    // kind is not registered or `other` has no object.
    AbilityEffect* Transfer(Unit& other) const;
    // Removes the effect now (unregistered, disabled, its undo run); the
    // component goes at the end of the frame.
    void EndEffect() { Remove(); }

protected:
    // The kind's effect on its target.
    virtual void Apply() = 0;
    // After the icon was placed on the target's bar.
    virtual void LateApply() {}
    // The kind's undo, after the base removal steps; runs once.
    virtual void OnEffectRemoved() {}
    // Copies the state the kind itself declares onto `copy` (same kind).
    virtual void CopyKindStateTo(AbilityEffect& copy) const { (void)copy; }

    // The countdown.
    void Update() override;
    void OnDisable() override { Remove(); }
    void OnDestroy() override { Remove(); }

private:
    void Remove();

    bool _active = false;
    bool _removed = false;
};

// Periodic effects (bleed, burn, poison, healing over time).
class IDamageOverTimeEffect {
public:
    virtual ~IDamageOverTimeEffect() = default;
    // What the effect will still deal (or heal) in its remaining ticks.
    virtual float TotalDamageLeft() const { return 0; }
};

}  // namespace Valdrenn
