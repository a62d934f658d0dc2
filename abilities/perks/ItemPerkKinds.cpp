// The item-perk kinds: their handlers, stat stage, texts and the type table.
#include "abilities/perks/ItemPerkKinds.h"

// Gives item perks their effect on a unit, mostly by reacting to events. ApplyPerkAction
// subscribes lambdas to weapon or unit events and stores the subscriptions in _handlers; when an
// event fires, the lambda resolves its unit again and changes the hit, adds an effect, shortens
// cooldowns or deals damage back. The standing-still perk instead starts a per-frame coroutine
// from its movement handler, and the splinters perk hands itself to a grenade ability. The
// movement-speed perk works on the stats being built, and some kinds supply only text here, their
// values being read elsewhere. The lambdas capture this, so a subscription must not outlive its
// perk.
VALDRENN_RECORD_TABLES(Valdrenn::DisabledItemPerkAction, Valdrenn::DistanceMoreDamageItemPerkAction,
                       Valdrenn::IgnoreArmorItemPerkAction, Valdrenn::ImmovableObjectItemPerkAction,
                       Valdrenn::LowHealthAlwaysCriticalHitItemPerkAction,
                       Valdrenn::MovementSpeedToDamageItemPerkAction, Valdrenn::ProjectilePierceItemPerkAction,
                       Valdrenn::ReduceCooldownOnKillItemPerkAction, Valdrenn::RootOnHitItemPerkAction,
                       Valdrenn::RoughItemPerkAction, Valdrenn::SpikedItemPerkAction,
                       Valdrenn::SplintersItemPerkAction)

#include "abilities/UnitAbility.h"
#include "abilities/skills/ThrowSkills.h"
#include "combat/CombatRoutineHost.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "platform/engine/Transform.h"

#include <glm/geometric.hpp>

#include <limits>

namespace Valdrenn {

namespace {

// A weapon hit a perk may answer: it has a target, no status effect dealt
// it and the perk's unit is not blinded.
bool OnHitApplies(const Unit& unit, const HitInfo& hit)
{
    return hit.Target.get() != nullptr && !HitInfoExtensions::IsFromEffect(hit) && !unit.HasEffect<BlindEffect>();
}

// Serves both as the duration given to the armour buff and as the mark by which Watch recognises a
// buff that is still unlimited, so both uses must keep the same value.
constexpr float kUntilRemoved = std::numeric_limits<float>::max();

}  // namespace

float DistanceMoreDamageItemPerkAction::FactorAt(float distance) const
{
    // Written as a negated >= so that a NaN distance also ends here with the neutral factor.
    if (!(distance >= Range.MinValue)) {
        return 1.0f;
    }
    // The share is measured from zero, not from Range.MinValue, so the bonus starts with a step.
    // With Range 5 to 20 and ExtraDamage 0.4, distance 4 gives 1.0, 5 gives 1.1, 10 gives 1.2, and
    // 20 or more gives 1.4. A maximum of zero or less grants the full bonus and avoids the
    // division.
    const float share = Range.MaxValue > 0 ? distance / Range.MaxValue : 1.0f;
    const float clamped = share > 0 ? (share < 1 ? share : 1.0f) : 0.0f;
    return 1.0f + GetValue(ExtraDamage) * clamped;
}

void DistanceMoreDamageItemPerkAction::ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData>)
{
    const engine::Ref<Valdrenn::Unit> owner(&unit);
    _handlers.Add(unit.UnitWeapon().PreImpactEvent.Subscribe([this, owner](HitInfo& hit) {
        const Valdrenn::Unit* self = owner.get();
        const Valdrenn::Unit* target = hit.Target.get();
        if (self == nullptr || target == nullptr) {
            return;
        }
        const float distance = glm::distance(target->transform()->position(), self->transform()->position());
        // Multiplies the damage already in the hit, so several such perks compound: two factors of
        // 1.2 make 1.44.
        hit.AmountDamage *= FactorAt(distance);
    }));
}

void ImmovableObjectItemPerkAction::ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData>)
{
    _handlers.Add(unit.MoveStateChangedEvent.Subscribe([this](bool moving) { OnMoveStateChanged(moving); }));
}

// An effect that was ended elsewhere may still be referenced, so EffectDisabled is tested as well
// as null; Watch can then add a new buff.
bool ImmovableObjectItemPerkAction::HoldsArmorBuff() const
{
    const ArmorBuffEffect* effect = _armorBuffEffect.get();
    return effect != nullptr && !effect->EffectDisabled;
}

// Can be called with no buff held: EndEffect is skipped for a missing or already disabled effect,
// and the reference is cleared either way.
void ImmovableObjectItemPerkAction::DropArmorBuff()
{
    if (ArmorBuffEffect* effect = _armorBuffEffect.get(); effect != nullptr && !effect->EffectDisabled) {
        effect->EndEffect();
    }
    _armorBuffEffect = engine::Ref<ArmorBuffEffect>();
}

// Moving stops the watch and removes the buff at once, without waiting for the next frame.
// Stopping starts a watch unless one is running, so repeated stop events do not stack coroutines.
void ImmovableObjectItemPerkAction::OnMoveStateChanged(bool moving)
{
    if (moving) {
        if (engine::Component* host = _host.get(); host != nullptr && _updateCoroutine.running()) {
            host->StopCoroutine(_updateCoroutine);
        }
        _updateCoroutine = engine::Coroutine();
        DropArmorBuff();
        return;
    }
    Valdrenn::Unit* unit = Unit.get();
    if (unit == nullptr || _updateCoroutine.running()) {
        return;
    }
    engine::Component* host = CombatRoutineHost(unit);
    // The host is remembered because the coroutine has to be stopped on the same component that
    // started it.
    _host = engine::Ref<engine::Component>(host);
    _updateCoroutine = host->StartCoroutine(Watch());
}

engine::Routine ImmovableObjectItemPerkAction::Watch()
{
    bool first = true;
    while (true) {
        Valdrenn::Unit* unit = Unit.get();
        if (unit == nullptr || !unit->IsAlive()) {
            // Clearing the handle when the unit is gone or dead lets a later stop event start a
            // new watch.
            _updateCoroutine = engine::Coroutine();
            co_return;
        }
        // The first pass only yields, so the standing time is first tested when the coroutine
        // resumes.
        if (!first) {
            if (unit->HasNotMoved(GetValue(MoveDuration)) && !HoldsArmorBuff()) {
                _armorBuffEffect = engine::Ref<ArmorBuffEffect>(unit->AddEffect<ArmorBuffEffect>(unit, kUntilRemoved));
            } else if (HoldsArmorBuff() && !unit->HasNotMoved(GetValue(MoveDuration)) &&
                       _armorBuffEffect.get()->Duration >= kUntilRemoved) {
                DropArmorBuff();
            }
        }
        first = false;
        co_yield engine::WaitForNextFrame{};
    }
}

// Reads the movement-speed bonus as accumulated so far, so bonuses added after this stage are not
// converted. A bonus of 0.2 with Ratio 0.5 adds 0.1 to the damage bonus; a negative one lowers it.
void MovementSpeedToDamageItemPerkAction::LateApplyStats(Valdrenn::Unit*, UnitStatsData& stats)
{
    stats.DamageBonusPercentage += stats.MovementSpeedBonusPercentage * GetValue(Ratio);
}

void ReduceCooldownOnKillItemPerkAction::ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData>)
{
    const engine::Ref<Valdrenn::Unit> owner(&unit);
    _handlers.Add(unit.UnitWeapon().KillUnitEvent.Subscribe([this, owner](HitInfo) {
        Valdrenn::Unit* self = owner.get();
        if (self == nullptr) {
            return;
        }
        for (const auto& ref : self->Abilities) {
            if (UnitAbility* ability = ref.get(); ability != nullptr && ability->IsOnCooldown()) {
                // The minus sign turns the perk value into a reduction: a CooldownReduction of 0.1
                // is passed as -0.1. Abilities that are ready are skipped.
                ability->AddCooldown(BoostType::PercentageTotal, -GetValue(CooldownReduction));
            }
        }
    }));
}

void RootOnHitItemPerkAction::ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData>)
{
    const engine::Ref<Valdrenn::Unit> owner(&unit);
    _handlers.Add(unit.UnitWeapon().PreImpactEvent.Subscribe([this, owner](HitInfo& hit) {
        Valdrenn::Unit* self = owner.get();
        if (self != nullptr && OnHitApplies(*self, hit)) {
            // The perk's unit is passed along with the effect, which is why the handler needs a
            // live self and not just a target.
            hit.Target.get()->AddEffect<RootEffect>(self, GetValue(RootDuration));
        }
    }));
}

void RoughItemPerkAction::ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData>)
{
    const engine::Ref<Valdrenn::Unit> owner(&unit);
    _handlers.Add(unit.UnitWeapon().PreImpactEvent.Subscribe([this, owner](HitInfo& hit) {
        Valdrenn::Unit* self = owner.get();
        if (self != nullptr && OnHitApplies(*self, hit)) {
            hit.Target.get()->AddEffect<BleedEffect>(self, GetValue(Duration));
        }
    }));
}

// One tag, built on the first call, is shared by every spiked perk. That lets a unit recognise
// thorns sent by another unit's perk, not just its own.
const HitInfoObject& SpikedItemPerkAction::ThornsTag()
{
    static const HitInfoObject tag(std::make_shared<const SpikedItemPerkAction>());
    return tag;
}

void SpikedItemPerkAction::ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData>)
{
    const engine::Ref<Valdrenn::Unit> owner(&unit);
    _handlers.Add(unit.PostReceiveDamageEvent.Subscribe([this, owner](HitInfo hit) {
        Valdrenn::Unit* self = owner.get();
        Valdrenn::Unit* attacker = hit.Attacker.get();
        // The tag test stops endless recursion: if A and B both carry this perk, A's thorns damage
        // B, whose handler sees the tag and returns. Self-inflicted damage and attackers that are
        // gone or dead get no answer either.
        if (self == nullptr || hit.InfoObject == ThornsTag() || attacker == nullptr || attacker == self ||
            !attacker->IsAlive()) {
            return;
        }
        HitInfo thorns;
        // Depends on the wearer's armour and damage multiplier, not on the damage received: armour
        // 50, multiplier 1.2 and ArmorThornsDamage 0.1 give 6.
        thorns.AmountDamage = self->UnitStats.Armor * self->GetDamageMultiplier(true) * GetValue(ArmorThornsDamage);
        thorns.Attacker = owner;
        thorns.Target = engine::Ref<Valdrenn::Unit>(attacker);
        thorns.InfoObject = ThornsTag();
        attacker->Damage(thorns);
    }));
}

// As in the other overrides below, each pair ties a placeholder to the perk value shown in its
// place, so the key must match the spelling used in the description text, braces included.
std::string DistanceMoreDamageItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{ExtraDamage}", ExtraDamage}, {"{Range}", Range}});
}
std::string IgnoreArmorItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{IgnoreArmor}", IgnoreArmor}});
}
std::string ImmovableObjectItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{ArmorIncrease}", ArmorIncrease}, {"{MoveDuration}", MoveDuration}});
}
std::string LowHealthAlwaysCriticalHitItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{HealthRange}", HealthRange}});
}
std::string MovementSpeedToDamageItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{Ratio}", Ratio}});
}
std::string ProjectilePierceItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{PierceChance}", PierceChance}});
}
std::string ReduceCooldownOnKillItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{CooldownReduction}", CooldownReduction}});
}
std::string RootOnHitItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{RootDuration}", RootDuration}});
}
std::string RoughItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{Damage}", Damage}, {"{Duration}", Duration}});
}
std::string SpikedItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{ArmorThornsDamage}", ArmorThornsDamage}});
}
// The grenade needs shared ownership, but only a raw this is at hand, so the owning pointer is
// looked up in ItemPerks by address. If the perk is not listed there, nothing is attached.
// Abilities must already be filled, since it is searched just once.
void SplintersItemPerkAction::ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData> itemData)
{
    (void)itemData;
    // The kit loader lists the copy in ItemPerks before applying it.
    std::shared_ptr<SplintersItemPerkAction> self;
    for (const auto& perk : unit.ItemPerks) {
        if (perk.get() == this) self = std::static_pointer_cast<SplintersItemPerkAction>(perk);
    }
    if (!self) {
        return;
    }
    for (const auto& ref : unit.Abilities) {
        if (auto* grenade = dynamic_cast<ThrowGrenateAbility*>(ref.get())) {
            // The move leaves self empty, so the return is required: going on would give a second
            // grenade ability a null perk.
            grenade->SplintersItemPerkAction = std::move(self);
            return;
        }
    }
}

std::string SplintersItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    return ProcessDescriptions(description, {{"{Damage}", Damage}, {"{Duration}", Duration}});
}

// Registrations of the perk kinds, made once at start-up.
VALDRENN_REGISTER_TYPE(DisabledItemPerkAction, ItemPerkAction);
// The kinds registered here match the record tables at the top and the extern list in the header;
// a new kind has to be added to all three to keep them in step.
VALDRENN_REGISTER_TYPE(DistanceMoreDamageItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(IgnoreArmorItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(ImmovableObjectItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(LowHealthAlwaysCriticalHitItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(MovementSpeedToDamageItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(ProjectilePierceItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(ReduceCooldownOnKillItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(RootOnHitItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(RoughItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(SpikedItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(SplintersItemPerkAction, ItemPerkAction);

}  // namespace Valdrenn
