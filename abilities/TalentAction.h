// Talent rule objects as design data holds them: polymorphic prototypes
// written with their registered type name, cloned per owner before use. A
// clone reads its numbers at the point index of the points spent on it.
// Talents outside the talent-point tree count OverrideTalentSpent points.
#pragma once

#include "abilities/AbilityIds.h"
#include "abilities/CharacterData.h"
#include "abilities/talents/TalentValueData.h"
#include "combat/Fwd.h"
#include "framework/VelkoReflectionExtensions.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Valdrenn {

// Talents that carry an identity (abilities, runes, passives).
class ITalentActionId {
public:
    virtual ~ITalentActionId() = default;
    virtual std::int32_t TalentId() const = 0;
    virtual void SetTalentId(std::int32_t value) = 0;
};
BOOST_DESCRIBE_STRUCT(ITalentActionId, (), ())

class TalentAction {
public:
    virtual ~TalentAction() = default;

    // The unit this clone belongs to (none on a design-data prototype).
    engine::Ref<Unit> OverrideUnit() const { return _overrideUnit; }
    void SetOverrideUnit(engine::Ref<Unit> value) { _overrideUnit = value; }
    // The hero build the clone reads; a new talent holds a new empty one.
    const std::shared_ptr<Valdrenn::CharacterData>& CharacterData() const { return _characterData; }
    void SetCharacterData(std::shared_ptr<Valdrenn::CharacterData> value) { _characterData = std::move(value); }
    // Points spent on a talent outside the talent-point tree.
    std::int32_t OverrideTalentSpent() const { return _overrideTalentSpent; }
    void SetOverrideTalentSpent(std::int32_t value) { _overrideTalentSpent = value; }

    // Set while a description is built for an enemy's ability.
    bool InternalFromMonster() const { return _internalFromMonster; }
    void SetInternalFromMonster(bool value) { _internalFromMonster = value; }

    // Run once by the owning unit's LateInit, once its rule objects are in
    // place; warms the point index.
    virtual void LateInit(Unit& unit) { (void)unit, (void)TalentIndex(); }

    // Points spent; the write sets OverrideTalentSpent.
    virtual std::int32_t TalentSpent() const { return _overrideTalentSpent; }
    void SetTalentSpent(std::int32_t value) { _overrideTalentSpent = value; }
    // The point index values are read at: max(0, TalentSpent - 1), so one
    // point reads a record's StartValue.
    std::int32_t TalentIndex() const;
    // A value record at TalentIndex + levelOffset (descriptions pass 1 to
    // preview the next point), raised by the owner's talent-value boosts.
    virtual float GetValue(const TalentValueData& record, std::int32_t levelOffset) const;
    virtual std::int32_t GetValueInt(const TalentValueData& record, std::int32_t levelOffset) const;
    // Whether another point can go on the talent; no cap outside the tree.
    bool HasNotMaxed(std::int32_t talentSpent) const { (void)talentSpent; return true; }
    // The talent-upgrade preview; only the talent-up kinds answer.
    virtual std::string GetTalentUpDescription(std::int32_t talentBoost) const { (void)talentBoost; return "?"; }
    virtual std::string GetTalentUpDescriptionBoostType() const { return "?"; }
    virtual float GetTalentUpBoostValue(std::int32_t talentBoost) const { (void)talentBoost; return 0; }

    // Every substring from a `start` character to the next `end` character,
    // in order; with `trim` without the two characters. An unclosed start
    // ends the search.
    static std::vector<std::string> FindAttributes(std::string_view text, bool trim, char start, char end);

    // A new talent of the same run-time kind with this talent's design
    // members copied (deep), owned by `unit` with `characterData`; an ability
    // talent also takes `rune`. The copy counts 1 point spent and starts with
    // empty caches; this talent is unchanged. A kind that is neither
    // registered under TalentAction nor TalentAction itself cannot be copied:
    // the failure is logged and none returned.
    std::shared_ptr<TalentAction> Clone(engine::Ref<Unit> unit, std::shared_ptr<Valdrenn::CharacterData> characterData,
                                        std::optional<VelkoRuneId> rune) const {
        // Non-owning handle on this object for the copier (it only reads it).
        const std::shared_ptr<TalentAction> self(std::shared_ptr<TalentAction>(), const_cast<TalentAction*>(this));
        std::shared_ptr<TalentAction> copy = VelkoCore::VelkoReflectionExtensions::VelkoDeepClone(self);
        if (!copy) return nullptr;
        copy->_overrideUnit = unit;
        copy->_characterData = std::move(characterData);
        copy->OnCloned(rune);
        copy->_overrideTalentSpent = 1;
        copy->ClearCachedValues();
        return copy;
    }

protected:
    // Run on a fresh clone after its owner is set; ability talents keep the rune.
    virtual void OnCloned(const std::optional<VelkoRuneId>& rune) { (void)rune; }
    // Forgets the values computed for the owner.
    virtual void ClearCachedValues() { _cachedTalentPerkValue.reset(); }

private:
    std::optional<float> _cachedTalentPerkValue;
    engine::Ref<Unit> _overrideUnit;
    std::shared_ptr<Valdrenn::CharacterData> _characterData = std::make_shared<Valdrenn::CharacterData>();
    std::int32_t _overrideTalentSpent = 0;
    bool _internalFromMonster = false;
};
BOOST_DESCRIBE_STRUCT(TalentAction, (), ())

// A talent that grants an active ability.
class BaseAbilityTalentAction : public TalentAction, public ITalentActionId {
public:
    std::int32_t AbilityId = 0;
    // The rune attached to this clone (set by Clone; not design data).
    std::optional<VelkoRuneId> OverrideRune;

    std::int32_t TalentId() const override { return AbilityId; }
    void SetTalentId(std::int32_t value) override { AbilityId = value; }

protected:
    void OnCloned(const std::optional<VelkoRuneId>& rune) override { OverrideRune = rune; }
};
BOOST_DESCRIBE_STRUCT(BaseAbilityTalentAction, (TalentAction, ITalentActionId), (AbilityId))

// The talent that grants a weapon's default attack.
class WeaponAbilityTalentAction : public BaseAbilityTalentAction {};
BOOST_DESCRIBE_STRUCT(WeaponAbilityTalentAction, (BaseAbilityTalentAction), ())

}  // namespace Valdrenn

// Type tables built once, in TalentAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ITalentActionId, Valdrenn::TalentAction, Valdrenn::BaseAbilityTalentAction, Valdrenn::WeaponAbilityTalentAction)
