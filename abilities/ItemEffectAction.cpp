// Item effects: value at the item's roll and the activation onto a unit.
#include "abilities/ItemEffectAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::ItemEffectValueData, Valdrenn::ItemEffectAction, Valdrenn::NoReloadItemEffect,
                       Valdrenn::DoubleClipSizeItemEffect, Valdrenn::ConvertHealthToShieldBattleStartItemEffect,
                       Valdrenn::AlwaysRegenerateHealthItemEffect, Valdrenn::ShieldMoreDamageItemEffect,
                       Valdrenn::HealthMoreDamageItemEffect)

#include "combat/units/Unit.h"
#include "framework/VelkoReflectionExtensions.h"
#include "items/ItemData.h"

namespace Valdrenn {

float ItemEffectValueData::At(float roll) const
{
    if (ValueType == Valdrenn::ValueType::Fixed) {
        return MinValue;
    }
    const float clamped = roll > 0 ? (roll < 1 ? roll : 1.0f) : 0.0f;  // NaN reads as 0
    return MinValue + (MaxValue - MinValue) * clamped;
}

float ItemEffectAction::GetValue(const ItemEffectValueData& value, std::optional<float> overrideRollFactor) const
{
    if (overrideRollFactor) {
        return value.At(*overrideRollFactor);
    }
    return value.At(ItemData ? ItemData->ItemEffectRollFactor : 1.0f);
}

std::shared_ptr<ItemEffectAction> ItemEffectAction::ActivateItemEffect(Unit& unit,
                                                                       std::shared_ptr<Valdrenn::ItemData> item) const
{
    // Non-owning handle on this prototype for the copier (it only reads it).
    const std::shared_ptr<ItemEffectAction> self(std::shared_ptr<ItemEffectAction>(),
                                                 const_cast<ItemEffectAction*>(this));
    std::shared_ptr<ItemEffectAction> copy = VelkoCore::VelkoReflectionExtensions::VelkoDeepClone(self);
    if (!copy) {
        return nullptr;
    }
    copy->Owner = engine::Ref<Unit>(&unit);
    copy->ItemData = std::move(item);
    unit.ItemEffects.push_back(copy);
    unit.CachedItemEffects[std::string(copy->EffectTypeName())].push_back(copy);
    return copy;
}

}  // namespace Valdrenn

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(NoReloadItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(DoubleClipSizeItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(ConvertHealthToShieldBattleStartItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(AlwaysRegenerateHealthItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(ShieldMoreDamageItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(HealthMoreDamageItemEffect, ItemEffectAction);

}  // namespace Valdrenn
