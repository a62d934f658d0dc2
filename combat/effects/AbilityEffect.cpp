#include "combat/effects/AbilityEffect.h"

#include "app/SubsystemSeams.h"
#include "battle/BattleHud.h"
#include "combat/effects/AbilityEffectTypes.h"
#include "combat/units/Unit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

#include <limits>

namespace Valdrenn {

bool AbilityEffect::IsPermanent(float duration)
{
    // NaN compares false both ways: treat it as permanent rather than as an
    // effect that ends at once without a cause.
    return !(duration > 0) || duration >= std::numeric_limits<float>::max();
}

float AbilityEffect::RemainingFraction() const
{
    if (!(Duration > 0) || !(MaxDuration > 0)) {
        return 0;
    }
    return Duration / MaxDuration;
}

void AbilityEffect::ApplyEffect()
{
    _active = true;
    Apply();
    MaxDuration = Duration;
    if (EffectDisabled) {
        return;  // the kind ended itself (cleanse, strip): no icon to show
    }
    Unit* target = Target.get();
    if (target == nullptr || IgnoreVisualizeIcon) {
        return;
    }
    if (target->IsAlive()) {
        BattleHud().AddStatusEffectIcon(*target, *this);
    }
    LateApply();
}

void AbilityEffect::OnSpriteLoaded(engine::Sprite* sprite, Color color)
{
    Sprite = engine::Ref<engine::Sprite>(sprite);
    SpriteColor = color;
    SpriteLoadedEvent.Invoke(sprite, color);
}

AbilityEffect* AbilityEffect::Transfer(Unit& other) const
{
    const auto factory = AbilityEffectTypes::Find(EffectTypeName());
    if (factory == nullptr || other.gameObject() == nullptr) {
        return nullptr;
    }
    AbilityEffect* copy = factory(*other.gameObject());
    if (copy == nullptr) {
        return nullptr;
    }
    CopyKindStateTo(*copy);
    copy->UniqueObject = UniqueObject;
    copy->Caster = Caster;
    copy->Target = engine::Ref<Unit>(&other);
    copy->Duration = Duration;
    copy->EffectFactor = EffectFactor;
    copy->Sprite = Sprite;
    copy->SpriteColor = SpriteColor;
    copy->IgnoreVisualizeIcon = IgnoreVisualizeIcon;
    other.RegisterEffect(*copy);
    other.AbilityEffectAddedEvent.Invoke(copy);
    copy->ApplyEffect();
    return copy;
}

void AbilityEffect::Update()
{
    if (!_active || IsPermanent(Duration)) {
        return;
    }
    Duration -= engine::Time::deltaTime();
    if (Duration <= 0) {
        // Removed at once (the component goes at the end of the frame), so
        // an effect of the kind applied later in this frame starts afresh.
        Remove();
    }
}

void AbilityEffect::Remove()
{
    if (_removed) {
        return;
    }
    _removed = true;
    Unit* target = Target.get();
    if (target != nullptr) {
        target->RemoveEffect(EffectTypeName());
    }
    engine::Object::Destroy(this);
    EffectDisabled = true;
    if (target != nullptr && !IgnoreVisualizeIcon) {
        BattleHud().RemoveStatusEffectIcon(*target, *this);
    }
    OnEffectRemoved();
}

}  // namespace Valdrenn
