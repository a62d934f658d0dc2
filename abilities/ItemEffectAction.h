// Item special effects: the number record and the base every kind derives
// from. A prototype lives in a blueprint of the design data; activating it
// on a unit makes a copy bound to the unit and the item, files it in the
// unit's registry and arms it so that the kind's Activate runs at every
// respawn. The same prototypes, bound to an item or to none, build the
// tooltip texts. The kinds the stat computation and skill efficiency read
// live here; the others are in itemeffects/ItemEffectKinds.h. Main thread
// only.
#pragma once

#include "abilities/records/CharacterData.h"
#include "combat/Fwd.h"
#include "combat/records/UnitStatsData.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"
#include "items/Fwd.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Valdrenn {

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

// Handlers a rule object holds for one life of its unit. Copying gives an
// empty set: a copy of a rule object never shares its original's handlers.
class LifeHandlers {
public:
    LifeHandlers() = default;
    LifeHandlers(const LifeHandlers&) {}
    LifeHandlers& operator=(const LifeHandlers&) { return *this; }
    LifeHandlers(LifeHandlers&&) noexcept = default;
    LifeHandlers& operator=(LifeHandlers&&) noexcept = default;

    void Add(engine::EventSubscription subscription) { _subscriptions.push_back(std::move(subscription)); }
    void Clear() { _subscriptions.clear(); }
    std::size_t size() const { return _subscriptions.size(); }

private:
    std::vector<engine::EventSubscription> _subscriptions;
};

class ItemEffectAction : public std::enable_shared_from_this<ItemEffectAction> {
public:
    using DescriptionValues = std::vector<std::pair<std::string, ItemEffectValueData>>;

    static constexpr const char* TypeName = "ItemEffectAction";
    virtual ~ItemEffectAction() = default;
    // The registered kind name the unit files copies under.
    virtual std::string_view EffectTypeName() const { return TypeName; }

    ItemEffectValueData ProcChanceFactor;
    // Set on activation; none on a prototype.
    engine::Ref<Unit> Owner;
    // Set on activation and by GetRuntimeDescription; none for a blueprint preview.
    std::shared_ptr<Valdrenn::ItemData> ItemData;

    // The number at the bound item's roll (ItemEffectRollFactor), at the
    // override when given, at 1 without an item.
    float GetValue(const ItemEffectValueData& value, std::optional<float> overrideRollFactor = std::nullopt) const;
    // A copy of this prototype (its kind, its design members) owned by
    // `unit` and bound to `item`, appended to unit.ItemEffects, filed under
    // its kind in unit.CachedItemEffects and armed: its Activate runs at
    // every RespawnEvent of the unit. Null when the kind cannot be copied
    // (logged).
    std::shared_ptr<ItemEffectAction> ActivateItemEffect(Unit& unit, std::shared_ptr<Valdrenn::ItemData> item) const;

    // The kind's hook, run at every respawn of the owner (RunActivate).
    virtual void Activate() {}
    // ProcChanceFactor's MinValue + clamp(roll, 0, 1) × (MaxValue - MinValue),
    // whatever its value type.
    virtual float GetProcChance(float rollFactor) const;
    // One proc roll: a draw in [0, 1) of the shared seeded source ≤ the
    // chance at the bound item's roll (1 without an item).
    bool Procced() const;
    // Fills the kind's own placeholders; the base returns the text unchanged.
    virtual std::string HandleRuntimeDescription(const std::string& description) { return description; }
    // Run once by the unit's LateInit.
    virtual void LateInit(Unit& unit) { (void)unit; }

    // The tooltip text: binds ItemData to `itemData`, takes the crafting
    // configuration's template of the kind, fills the proc chance, the
    // kind's placeholders and the bare status-effect names of the factor table.
    std::string GetRuntimeDescription(std::shared_ptr<Valdrenn::ItemData> itemData);
    // The factor placeholders, then each (placeholder, number): Fixed shows
    // MinValue; MinMax shows the value at the item's roll, or the range
    // minimum-maximum without an item; non-flat numbers × 100. A MinMax
    // placeholder that does not end in "}" is left alone.
    std::string ProcessDescriptions(const std::string& description, const DescriptionValues& values) const;
    // Every occurrence of `search` (ignoring case) as the highlighted number,
    // in the format the first written occurrence gives.
    static std::string ReplaceCaseInsensitive(const std::string& input, std::string_view search, float value);

    // Drops the handlers of the owner's previous life, then runs Activate.
    // The respawn event calls it, so a respawned unit's handlers run once.
    void RunActivate();
    // How many handlers the copy holds for the owner's current life.
    std::size_t HeldHandlerCount() const { return _lifeHandlers.size(); }

protected:
    // Keeps a handler the kind attached in Activate for the owner's current life.
    void Hold(engine::EventSubscription subscription) { _lifeHandlers.Add(std::move(subscription)); }

private:
    LifeHandlers _lifeHandlers;
    LifeHandlers _armed;
};
BOOST_DESCRIBE_STRUCT(ItemEffectAction, (), (ProcChanceFactor))

// The kind name every item-effect kind declares (itemeffects/ItemEffectKinds.h uses it too).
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
    std::string HandleRuntimeDescription(const std::string& description) override
    {
        return ProcessDescriptions(description, {{"{HealthToShieldFactor}", HealthToShieldFactor}});
    }
};
BOOST_DESCRIBE_STRUCT(ConvertHealthToShieldBattleStartItemEffect, (ItemEffectAction), (HealthToShieldFactor))

// Health regenerates in combat too, raised by HealthRegenFactor.
class AlwaysRegenerateHealthItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(AlwaysRegenerateHealthItemEffect)
    ItemEffectValueData HealthRegenFactor;
    std::string HandleRuntimeDescription(const std::string& description) override
    {
        return ProcessDescriptions(description, {{"{HealthRegenFactor}", HealthRegenFactor}});
    }
};
BOOST_DESCRIBE_STRUCT(AlwaysRegenerateHealthItemEffect, (ItemEffectAction), (HealthRegenFactor))

// More skill damage while the shield holds.
class ShieldMoreDamageItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(ShieldMoreDamageItemEffect)
    ItemEffectValueData DamageGainFactor;
    std::string HandleRuntimeDescription(const std::string& description) override
    {
        return ProcessDescriptions(description, {{"{DamageGainFactor}", DamageGainFactor}});
    }
};
BOOST_DESCRIBE_STRUCT(ShieldMoreDamageItemEffect, (ItemEffectAction), (DamageGainFactor))

// More skill damage at or below a share of the maximum health.
class HealthMoreDamageItemEffect : public ItemEffectAction {
public:
    VALDRENN_ITEM_EFFECT_KIND(HealthMoreDamageItemEffect)
    ItemEffectValueData DamageGainFactor;
    ItemEffectValueData ProcAtPercentage;
    std::string HandleRuntimeDescription(const std::string& description) override
    {
        return ProcessDescriptions(description,
                                   {{"{DamageGainFactor}", DamageGainFactor}, {"{ProcAtPercentage}", ProcAtPercentage}});
    }
};
BOOST_DESCRIBE_STRUCT(HealthMoreDamageItemEffect, (ItemEffectAction), (DamageGainFactor, ProcAtPercentage))

}  // namespace Valdrenn

// Type tables built once, in ItemEffectAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemEffectValueData, Valdrenn::ItemEffectAction, Valdrenn::NoReloadItemEffect,
                        Valdrenn::DoubleClipSizeItemEffect, Valdrenn::ConvertHealthToShieldBattleStartItemEffect,
                        Valdrenn::AlwaysRegenerateHealthItemEffect, Valdrenn::ShieldMoreDamageItemEffect,
                        Valdrenn::HealthMoreDamageItemEffect)
