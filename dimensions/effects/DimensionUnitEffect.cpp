/*
 * Hooks a combat rule onto a unit's events and fires it by chance. Setup filters the unit, gives
 * it shared ownership of the effect and calls AttachHandlers, which adds one listener per set
 * flag. Each listener draws Procced and then calls Apply, or ApplyRef for the events raised before
 * damage or healing is taken. Numbers go through ValueOf, which asks the owner stored by
 * StageEnterApply, so that call must come before Clone if the copy is to have an owner. A
 * shared_ptr must already hold the effect when Setup runs, because shared_from_this throws
 * otherwise.
 */
#include "dimensions/effects/DimensionUnitEffect.h"

#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "dimensions/DescribedClone.h"
#include "dimensions/DimensionMemberTemplates.h"
#include "dimensions/parameters/DimensionEffectDimensionParameter.h"
#include "framework/SeedRandom.h"

VALDRENN_RECORD_TABLES(Valdrenn::DimensionUnitEffect)

namespace Valdrenn {

namespace {

// One source for all effects, held as a bare pointer: it must stay alive until it is replaced or
// reset with null.
VelkoCore::IRandomizer* randomSource = nullptr;

DimensionMemberTemplates& EffectMembers()
{
    static DimensionMemberTemplates templates;
    return templates;
}

// Tests by bit position, not by flag value: flags 65 (OnDamage and OnCast) have bits 0 and 6 set.
bool HasFlag(DimensionUnitEffectType flags, int bit) { return (static_cast<std::int32_t>(flags) & (1 << bit)) != 0; }

}  // namespace

DimensionUnitEffect::~DimensionUnitEffect() = default;

// A copy joins no unit and holds no handlers of its own yet.
DimensionUnitEffect::DimensionUnitEffect(const DimensionUnitEffect& other)
    : std::enable_shared_from_this<DimensionUnitEffect>(),
      EffectDescription(other.EffectDescription),
      EffectType(other.EffectType),
      UnitIds(other.UnitIds),
      Chance(other.Chance),
      _instance(other._instance)
{
}

void DimensionUnitEffect::SetRandomSource(VelkoCore::IRandomizer* source) { randomSource = source; }

float DimensionUnitEffect::ValueOf(const DimensionParameterValueData& value) const
{
    // The owner is held weakly, so an effect that outlives its modifier falls back to the value
    // without a roll.
    const auto owner = _instance.lock();
    return owner ? owner->GetValue(value) : DimensionParameter::ValueAtRoll(value, std::nullopt);
}

bool DimensionUnitEffect::Procced() const
{
    VelkoCore::IRandomizer& source = randomSource != nullptr ? *randomSource : VelkoCore::SeedRandom::Default();
    // The comparison includes the limit: with a chance of 0.25, a draw of 0.25 fires and 0.26 does
    // not.
    return source.NextDouble() <= ValueOf(Chance);
}

std::shared_ptr<DimensionUnitEffect> DimensionUnitEffect::Clone() const
{
    std::shared_ptr<DimensionUnitEffect> copy = CloneThroughDescription<DimensionUnitEffect>(*this);
    // The described fields do not include the owner, so it is set by hand; without it the copy
    // would ignore the modifier's roll. The unit and tokens are not carried over, as they belong
    // to the original's listeners.
    if (copy) {
        copy->EffectType = EffectType;
        copy->_instance = _instance;
    }
    return copy;
}

void DimensionUnitEffect::StageEnterApply(const DimensionEffectDimensionParameter& param)
{
    // A modifier not owned by a shared pointer leaves the effect without an owner.
    _instance = std::static_pointer_cast<const DimensionEffectDimensionParameter>(param.weak_from_this().lock());
}

void DimensionUnitEffect::Setup(Unit& unit)
{
    // A missing list admits every unit, but a list that is present and empty admits none. A unit
    // without an asset guid is never listed, even if an id's guid is empty too.
    if (UnitIds) {
        const auto& reference = unit.AssetReferenceGameObject();
        const std::string guid = reference ? reference->AssetGUID() : std::string();
        bool listed = false;
        for (const VelkoUnitId& id : *UnitIds) listed = listed || (!guid.empty() && id.UnitGuid == guid);
        if (!listed) return;
    }
    // The listeners hold only weak pointers, so this entry keeps the effect alive once the caller
    // drops its own pointer.
    unit.DimensionUnitEffects.push_back(shared_from_this());
    AttachHandlers(unit);
}

void DimensionUnitEffect::AttachHandlers(Unit& unit)
{
    // Tokens issued by another unit's events must not be passed to this unit's RemoveListener. For
    // the same unit they are kept, so a repeated call replaces each handler instead of adding a
    // second one.
    if (_unit != nullptr && _unit != &unit) _tokens = {};
    _unit = &unit;
    // With a weak capture, a handler left on an event does nothing once the effect is gone, rather
    // than keeping it alive.
    const std::weak_ptr<DimensionUnitEffect> weak = weak_from_this();
    // A hit copy: fire when the chance succeeds and the amount is not 0 (the
    // chance is drawn first, so a hit without the amount still spends a roll).
    auto onHit = [weak](bool heal) {
        return [weak, heal](HitInfo hit) {
            const auto self = weak.lock();
            if (!self || !self->Procced()) return;
            if ((heal ? hit.AmountHeal : hit.AmountDamage) != 0) self->Apply(&hit, nullptr);
        };
    };
    // Takes the hit by reference, unlike onHit, so ApplyRef can change the amounts that are about
    // to be taken.
    auto onRef = [weak](bool heal) {
        return [weak, heal](HitInfo& hit) {
            const auto self = weak.lock();
            if (!self || !self->Procced()) return;
            if ((heal ? hit.AmountHeal : hit.AmountDamage) != 0) self->ApplyRef(hit);
        };
    };
    for (int bit = 0; bit < 8; ++bit) {
        if (!HasFlag(EffectType, bit)) continue;
        engine::EventToken& token = _tokens[static_cast<std::size_t>(bit)];
        switch (bit) {
            case 0:
                unit.UnitWeapon().PostImpactEvent.RemoveListener(token);
                token = unit.UnitWeapon().PostImpactEvent.AddListener(onHit(false));
                break;
            case 1:
                unit.PreReceiveDamageEvent.RemoveListener(token);
                token = unit.PreReceiveDamageEvent.AddListener(onRef(false));
                break;
            case 2:
                unit.PostReceiveDamageEvent.RemoveListener(token);
                token = unit.PostReceiveDamageEvent.AddListener(onHit(false));
                break;
            case 3:
                // Same event as case 0, told apart by the amount tested. An effect with both flags
                // has two listeners here, each with its own token and its own chance draw.
                unit.UnitWeapon().PostImpactEvent.RemoveListener(token);
                token = unit.UnitWeapon().PostImpactEvent.AddListener(onHit(true));
                break;
            case 4:
                unit.PreReceiveHealEvent.RemoveListener(token);
                token = unit.PreReceiveHealEvent.AddListener(onRef(true));
                break;
            case 5:
                unit.PostReceiveHealEvent.RemoveListener(token);
                token = unit.PostReceiveHealEvent.AddListener(onHit(true));
                break;
            case 6:
                unit.PostCastAbilityEvent.RemoveListener(token);
                // No hit exists for a cast, so Apply must accept a null hit here, and a null
                // ability as well on respawn.
                token = unit.PostCastAbilityEvent.AddListener([weak](UnitAbility* ability) {
                    const auto self = weak.lock();
                    if (self && self->Procced()) self->Apply(nullptr, ability);
                });
                break;
            default:
                unit.RespawnEvent.RemoveListener(token);
                token = unit.RespawnEvent.AddListener([weak]() {
                    const auto self = weak.lock();
                    if (self && self->Procced()) self->Apply(nullptr, nullptr);
                });
                break;
        }
    }
}

std::string DimensionUnitEffect::GetDescription(const std::string& description,
                                                const DimensionEffectDimensionParameter& param,
                                                DescriptionValueList& values) const
{
    namespace ser = engine::serializer;
    std::string text = EffectDescription;
    // The new phrase contains {Chance} again, so the loop below can fill in the number.
    // "Hits{Chance} stun" becomes "Hits have a {Chance} chance to stun", while a chance of 1 or
    // more drops the phrase.
    text = ReplaceText(std::move(text), "{Chance}",
                      param.GetValue(Chance) >= 1 ? std::string() : std::string(" have a {Chance} chance to"));
    // Looking up the dynamic type lets a derived kind's own members, such as Duration, be filled
    // too. Placeholders that do not resolve stay in the text.
    const ser::TypeEntry* entry = ser::RegistryOf<DimensionUnitEffect>().FindByType(typeid(*this));
    if (entry != nullptr && entry->fromBase != nullptr) {
        const void* instance = entry->fromBase(const_cast<DimensionUnitEffect*>(this));
        for (const std::string& placeholder : DimensionParameter::FindAttributes(text, false)) {
            const std::string name = placeholder.substr(1, placeholder.size() - 2);
            if (std::optional<std::string> value =
                    EffectMembers().Resolve(instance, entry->ops().record(), name, placeholder, values))
                text = ReplaceText(std::move(text), placeholder, *value);
        }
    }
    return ReplaceText(description, "{Effect}", text);
}

}  // namespace Valdrenn
