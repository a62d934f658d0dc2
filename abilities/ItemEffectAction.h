// Item special effects as a unit holds its copies: the number record, the
// base with its value resolution by the item's roll, the activation that
// files a copy in the unit's registry, and the kinds that other code reads
// through Unit::GetCachedItemEffects<T>() (the stat computation, skill
// efficiency). The kinds' own hooks and texts join with the item-effect
// code. Main thread only.
#pragma once

#include "abilities/CharacterData.h"
#include "combat/Fwd.h"
#include "combat/units/UnitStatsData.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Valdrenn {

class ItemData;

// Fixed: always MinValue; MinMax: interpolated by a roll.
enum class ValueType : std::int32_t { Fixed = 0, MinMax = 1 };
BOOST_DESCRIBE_ENUM(ValueType, Fixed, MinMax)

struct ItemEffectValueData {
    float MinValue = 0;
    float MaxValue = 0;
    Valdrenn::ValueType ValueType = Valdrenn::ValueType::Fixed;
    // Only the texts read it: non-flat numbers show × 100.
    BoostType Type = BoostType::Flat;

    friend bool operator==(const ItemEffectValueData&, const ItemEffectValueData&) = default;
    // MinValue for Fixed; else MinValue + (MaxValue - MinValue) × clamp(roll, 0, 1)
    // (a roll that is not a number counts as 0).
    float At(float roll) const;
};
BOOST_DESCRIBE_STRUCT(ItemEffectValueData, (), (MinValue, MaxValue, ValueType, Type))

class ItemEffectAction {
public:
    static constexpr const char* TypeName = "ItemEffectAction";
    virtual ~ItemEffectAction() = default;
    // The registered kind name the unit files copies under.
    virtual std::string_view EffectTypeName() const { return TypeName; }

    ItemEffectValueData ProcChanceFactor;
    // Set on activation; none on a prototype.
    engine::Ref<Unit> Owner;
    std::shared_ptr<Valdrenn::ItemData> ItemData;

    // The number at the bound item's roll (ItemEffectRollFactor), at the
    // override when given, at 1 without an item.
    float GetValue(const ItemEffectValueData& value, std::optional<float> overrideRollFactor = std::nullopt) const;
    // A copy of this prototype (its kind, its design members) owned by
    // `unit` and bound to `item`, appended to unit.ItemEffects and filed
    // under its kind in unit.CachedItemEffects. Null when the kind cannot be
    // copied (logged).
    std::shared_ptr<ItemEffectAction> ActivateItemEffect(Unit& unit, std::shared_ptr<Valdrenn::ItemData> item) const;

    // Run once by the unit's LateInit.
    virtual void LateInit(Unit& unit) { (void)unit; }
};
BOOST_DESCRIBE_STRUCT(ItemEffectAction, (), (ProcChanceFactor))

#define VALDRENN_ITEM_EFFECT_KIND(Kind)                                     \
    static constexpr const char* TypeName = #Kind;                          \
    std::string_view EffectTypeName() const override { return TypeName; }

// The clip never runs dry: the clip size becomes the largest int.
class NoReloadItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(NoReloadItemEffect)
};
BOOST_DESCRIBE_STRUCT(NoReloadItemEffect, (ItemEffectAction), ())

// Doubles the clip size (after the half-clip perk).
class DoubleClipSizeItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(DoubleClipSizeItemEffect)
};
BOOST_DESCRIBE_STRUCT(DoubleClipSizeItemEffect, (ItemEffectAction), ())

// Moves a share of the maximum health into the maximum shield.
class ConvertHealthToShieldBattleStartItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(ConvertHealthToShieldBattleStartItemEffect)
    ItemEffectValueData HealthToShieldFactor;
};
BOOST_DESCRIBE_STRUCT(ConvertHealthToShieldBattleStartItemEffect, (ItemEffectAction), (HealthToShieldFactor))

// Health regenerates in combat too, raised by HealthRegenFactor.
class AlwaysRegenerateHealthItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(AlwaysRegenerateHealthItemEffect)
    ItemEffectValueData HealthRegenFactor;
};
BOOST_DESCRIBE_STRUCT(AlwaysRegenerateHealthItemEffect, (ItemEffectAction), (HealthRegenFactor))

// More skill damage while the shield holds.
class ShieldMoreDamageItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(ShieldMoreDamageItemEffect)
    ItemEffectValueData DamageGainFactor;
};
BOOST_DESCRIBE_STRUCT(ShieldMoreDamageItemEffect, (ItemEffectAction), (DamageGainFactor))

// More skill damage at or below a share of the maximum health.
class HealthMoreDamageItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(HealthMoreDamageItemEffect)
    ItemEffectValueData DamageGainFactor;
    ItemEffectValueData ProcAtPercentage;
};
BOOST_DESCRIBE_STRUCT(HealthMoreDamageItemEffect, (ItemEffectAction), (DamageGainFactor, ProcAtPercentage))

#undef VALDRENN_ITEM_EFFECT_KIND

}  // namespace Valdrenn

// Type tables built once, in ItemEffectAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemEffectValueData, Valdrenn::ItemEffectAction, Valdrenn::NoReloadItemEffect,
                        Valdrenn::DoubleClipSizeItemEffect, Valdrenn::ConvertHealthToShieldBattleStartItemEffect,
                        Valdrenn::AlwaysRegenerateHealthItemEffect, Valdrenn::ShieldMoreDamageItemEffect,
                        Valdrenn::HealthMoreDamageItemEffect)
