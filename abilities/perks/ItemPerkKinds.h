// The item-perk kinds that attach handlers when the kit is built
// (ApplyPerkAction; the handlers live as long as the perk object), change
// the stats in a late stage, or are looked up by abilities and projectiles
// through Unit::GetCachedPerk. The stat-boost, skill-boost, talent-boost and
// half-clip kinds are in ItemPerkAction.h. Registered under ItemPerkAction
// in ItemPerkKinds.cpp. Main thread only.
#pragma once

#include "abilities/ItemPerkAction.h"
#include "combat/effects/StatEffects.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"

namespace Valdrenn {


// A perk that does nothing (factor placeholders only in its text).
class DisabledItemPerkAction : public ItemPerkAction {
public:
    DisabledItemPerkAction() { RoundBy = 1; }
};
BOOST_DESCRIBE_STRUCT(DisabledItemPerkAction, (ItemPerkAction), ())

// Weapon hits on targets at least Range.MinValue away deal up to
// ExtraDamage more, reached at Range.MaxValue (Range used raw, not rolled).
class DistanceMoreDamageItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData ExtraDamage;
    ItemPerkValueData Range;
    // The damage factor at distance `distance`.
    float FactorAt(float distance) const;
    void ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData> itemData) override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(DistanceMoreDamageItemPerkAction, (ItemPerkAction), (ExtraDamage, Range))

// Projectiles ignore IgnoreArmor (a percentage, unscaled) more armour.
class IgnoreArmorItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData IgnoreArmor;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(IgnoreArmorItemPerkAction, (ItemPerkAction), (IgnoreArmor))

// An armour buff while the unit has stood still for MoveDuration seconds;
// moving ends it at once. ArmorIncrease only feeds the text (the buff's
// strength is the effect's own factor).
class ImmovableObjectItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData ArmorIncrease;
    ItemPerkValueData MoveDuration;
    void ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData> itemData) override;
    std::string HandleRuntimeDescription(const std::string& description) override;
    bool HoldsArmorBuff() const;

private:
    void OnMoveStateChanged(bool moving);
    engine::Routine Watch();
    void DropArmorBuff();
    engine::Coroutine _updateCoroutine;
    engine::Ref<engine::Component> _host;
    engine::Ref<ArmorBuffEffect> _armorBuffEffect;
};
BOOST_DESCRIBE_STRUCT(ImmovableObjectItemPerkAction, (ItemPerkAction), (ArmorIncrease, MoveDuration))

// Projectiles are critical while health / max health is at most HealthRange.
class LowHealthAlwaysCriticalHitItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData HealthRange;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(LowHealthAlwaysCriticalHitItemPerkAction, (ItemPerkAction), (HealthRange))

// Damage bonus percentage += movement-speed bonus percentage × Ratio (late stage).
class MovementSpeedToDamageItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData Ratio;
    void LateApplyStats(Valdrenn::Unit* unit, UnitStatsData& stats) override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(MovementSpeedToDamageItemPerkAction, (ItemPerkAction), (Ratio))

// A weapon shot not pierced by the pierce effect pierces with chance PierceChance.
class ProjectilePierceItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData PierceChance;
    void ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData> itemData) override
    {
        (void)unit, (void)itemData;
    }
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(ProjectilePierceItemPerkAction, (ItemPerkAction), (PierceChance))

// Every kill shortens the running cooldowns by CooldownReduction of their total.
class ReduceCooldownOnKillItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData CooldownReduction;
    void ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData> itemData) override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(ReduceCooldownOnKillItemPerkAction, (ItemPerkAction), (CooldownReduction))

// Weapon hits (not from status effects, not while blinded) root the target.
class RootOnHitItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData RootDuration;
    void ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData> itemData) override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(RootOnHitItemPerkAction, (ItemPerkAction), (RootDuration))

// Weapon hits (not from status effects, not while blinded) make the target
// bleed for Duration; the bleed's strength is the effect's own.
class RoughItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData Damage;
    ItemPerkValueData Ticks;
    ItemPerkValueData Duration;
    void ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData> itemData) override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(RoughItemPerkAction, (ItemPerkAction), (Damage, Ticks, Duration))

// Damage taken from a living attacker is answered with armour ×
// ArmorThornsDamage; thorns never answer thorns.
class SpikedItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData ArmorThornsDamage;
    // The info object of thorns hits.
    static const HitInfoObject& ThornsTag();
    void ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData> itemData) override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(SpikedItemPerkAction, (ItemPerkAction), (ArmorThornsDamage))

// Units the grenade hits bleed for Duration; read by the grenade skill,
// which keeps the perk.
class SplintersItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData Damage;
    ItemPerkValueData Ticks;
    ItemPerkValueData Duration;
    // Hands the perk to the unit's first grenade skill.
    void ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData> itemData) override;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(SplintersItemPerkAction, (ItemPerkAction), (Damage, Ticks, Duration))

}  // namespace Valdrenn

// Type tables built once, in ItemPerkKinds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DisabledItemPerkAction, Valdrenn::DistanceMoreDamageItemPerkAction,
                        Valdrenn::IgnoreArmorItemPerkAction, Valdrenn::ImmovableObjectItemPerkAction,
                        Valdrenn::LowHealthAlwaysCriticalHitItemPerkAction,
                        Valdrenn::MovementSpeedToDamageItemPerkAction, Valdrenn::ProjectilePierceItemPerkAction,
                        Valdrenn::ReduceCooldownOnKillItemPerkAction, Valdrenn::RootOnHitItemPerkAction,
                        Valdrenn::RoughItemPerkAction, Valdrenn::SpikedItemPerkAction,
                        Valdrenn::SplintersItemPerkAction)
