// A dimension unit effect: the payload of a DimensionEffectDimensionParameter,
// a small combat rule hooked onto a unit's events (its hits, damage or
// healing it receives, casts, respawn) that fires with a chance. Each
// targeted unit gets its own copy; the copy reads its values at the owning
// modifier's roll. The kinds are beside this file. Main thread only.
#pragma once

#include "combat/records/UnitIds.h"
#include "dimensions/DimensionParameter.h"
#include "platform/engine/Event.h"
#include "platform/serializer/Describe.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VelkoCore {
class IRandomizer;
}

namespace Valdrenn {

class DimensionEffectDimensionParameter;
class Unit;
class UnitAbility;
struct HitInfo;

// The events that trigger an effect (flags).
enum class DimensionUnitEffectType : std::int32_t {
    None = 0,
    OnDamage = 1,
    OnPreTakeDamage = 2,
    OnPostTakeDamage = 4,
    OnHeal = 8,
    OnPreTakeHeal = 16,
    OnPostTakeHeal = 32,
    OnCast = 64,
    OnSpawn = 128,
};
BOOST_DESCRIBE_ENUM(DimensionUnitEffectType, None, OnDamage, OnPreTakeDamage, OnPostTakeDamage, OnHeal, OnPreTakeHeal,
                    OnPostTakeHeal, OnCast, OnSpawn)

class DimensionUnitEffect : public std::enable_shared_from_this<DimensionUnitEffect> {
public:
    virtual ~DimensionUnitEffect();

    std::string EffectDescription;
    DimensionUnitEffectType EffectType = DimensionUnitEffectType::None;
    // The unit kinds that receive the effect; none: every unit.
    std::optional<std::vector<VelkoUnitId>> UnitIds;
    // Chance to fire, in [0, 1].
    DimensionParameterValueData Chance;

    // The owning modifier; its roll drives every value of the effect.
    std::shared_ptr<const DimensionEffectDimensionParameter> Instance() const { return _instance.lock(); }

    // Fires on a copy of a hit (`hit`), an ability cast (`ability`) or with nothing.
    virtual void Apply(const HitInfo* hit, UnitAbility* ability) = 0;
    // The text of EffectDescription with its member templates filled, put in
    // for "{Effect}"; value records go to `values` for the owner to format.
    virtual std::string GetDescription(const std::string& description, const DimensionEffectDimensionParameter& param,
                                       DescriptionValueList& values) const;
    // Joins the unit (when it is one of UnitIds): the unit keeps this copy
    // and each flag's handler is attached once.
    virtual void Setup(Unit& unit);
    // Fires on the hit itself, before the unit's shield and health take it.
    virtual void ApplyRef(HitInfo& hitInfo) { (void)hitInfo; }
    // Remembers the owner (the modifier entering the stage).
    virtual void StageEnterApply(const DimensionEffectDimensionParameter& param);
    virtual void MergeWith(const DimensionUnitEffect& effect) { (void)effect; }

    // A new effect of the same kind: public fields copied through its
    // description (references shared), then the owner. None for an
    // unregistered kind (logged).
    std::shared_ptr<DimensionUnitEffect> Clone() const;
    // The chance roll: a draw of the random source at most the chance.
    bool Procced() const;
    // `value` at the owner's roll (no owner: the minimum).
    float ValueOf(const DimensionParameterValueData& value) const;

    // The source Procced draws from; null restores the shared default.
    static void SetRandomSource(VelkoCore::IRandomizer* source);

protected:
    DimensionUnitEffect() = default;
    DimensionUnitEffect(const DimensionUnitEffect& other);
    DimensionUnitEffect& operator=(const DimensionUnitEffect&) = delete;

    // Attaches the handlers of every set flag to `unit` (detaching first).
    void AttachHandlers(Unit& unit);

private:
    std::weak_ptr<const DimensionEffectDimensionParameter> _instance;
    Unit* _unit = nullptr;
    std::array<engine::EventToken, 8> _tokens{};
};
BOOST_DESCRIBE_STRUCT(DimensionUnitEffect, (), (EffectDescription, EffectType, UnitIds, Chance))

}  // namespace Valdrenn

// Type tables built once, in DimensionUnitEffect.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DimensionUnitEffect)
