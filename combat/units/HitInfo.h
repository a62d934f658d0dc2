// HitInfo: one damage or healing event on its way from a source to a unit.
// The before-hooks get it by reference and may change it; the after-hooks
// get copies. HitInfoExtensions classifies a hit by the rule object that
// produced it and shows the floating combat numbers. Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "platform/engine/Cast.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "abilities/Fwd.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace Valdrenn {

enum class DamageType : std::int32_t { Physical = 0, Fire = 1, Poison = 2, Bleed = 3 };

// Style of a floating combat text.
enum class HitInfoType : std::int32_t {
    NormalDamage = 0,
    Heal = 1,
    SkillDamage = 2,
    ShieldDamage = 3,
    StatusEffect = 4,
    CastSpell = 5,
    TalentAction = 6,
    DamageOverTimePoison = 7,
    DamageOverTimeBleed = 8,
    Experience = 9,
    Currency = 10,
    Item = 11,
};

// The rule object a hit came from: an engine object (an ability or a status
// effect component, a wave) held weakly, or a plain rule object (a talent,
// an item effect, a tag) held shared. Compares by identity.
class HitInfoObject {
public:
    HitInfoObject() = default;
    HitInfoObject(std::nullptr_t) {}
    explicit HitInfoObject(engine::Object* object) : _object(object) {}
    template <class T>
    explicit HitInfoObject(std::shared_ptr<T> rule)
        : _rule(std::move(rule)), _ruleType(_rule ? &typeid(T) : nullptr)
    {
    }

    // The engine object as T, or null (also once it is destroyed).
    template <class T>
    T* As() const
    {
        return engine::Cast<T>(_object.get());
    }
    // The plain rule object when it was given as a T exactly, else null.
    template <class T>
    const T* RuleAs() const
    {
        return _ruleType != nullptr && *_ruleType == typeid(T) ? static_cast<const T*>(_rule.get()) : nullptr;
    }
    const void* Identity() const
    {
        return _rule ? _rule.get() : static_cast<const void*>(_object.get());
    }
    explicit operator bool() const { return Identity() != nullptr; }
    friend bool operator==(const HitInfoObject& a, const HitInfoObject& b) { return a.Identity() == b.Identity(); }

private:
    engine::Ref<engine::Object> _object;
    std::shared_ptr<const void> _rule;
    const std::type_info* _ruleType = nullptr;
};

struct HitInfo {
    // Damage to apply; after the shield step the part that reached health.
    float AmountDamage = 0;
    Valdrenn::DamageType DamageType = Valdrenn::DamageType::Physical;
    float AmountHeal = 0;
    // Set by the shield step: damage left after a partly absorbing shield.
    float AmountDamageWithoutShieldAbsorb = 0;
    // Set by the shield step: what the shield took.
    float AmountDamageShieldAbsorb = 0;
    glm::vec3 HitPoint{0.0f};
    // Credited with the hit (kill credit); a heal may leave it empty.
    engine::Ref<Unit> Attacker;
    engine::Ref<Unit> Target;
    bool CriticalHit = false;
    HitInfoObject InfoObject;
    // Second tag; the dimension health link marks its copies here.
    HitInfoObject InfoObject2;
    engine::Ref<HeroProjectile> Projectile;
    engine::Ref<Valdrenn::AreaEffect> AreaEffect;
    float ArmorPenetrationFlat = 0;
    // Percent (0..100) of the target's armour ignored.
    float ArmorPenetrationPercentage = 0;
    bool HideVisualizeText = false;

    // A copy for another target, with the floating text shown again.
    HitInfo Copy(Unit* target) const;
    // Twelve "Name: value" lines joined by line feeds.
    std::string ToString() const;
};

// The tag the dimension health link puts into InfoObject2 of the hits it
// passes on to linked units; such hits show no floating text.
const HitInfoObject& HealthLinkEffectType();

namespace HitInfoExtensions {

// InfoObject is a status effect marked as damage over time.
bool IsDOT(const HitInfo& hit);
bool IsFromAbility(const HitInfo& hit);
bool IsFromEffect(const HitInfo& hit);
// The renderer's style key: the type's name, with "Critical" appended for a
// critical hit (never for the two damage-over-time styles). Built once.
const std::string& GetHitInfoType(HitInfoType type, bool critical);
void VisualizeDamageText(const HitInfo& hit, Unit* unit);
void VisualizeHealText(const HitInfo& hit, Unit* unit);
void VisualizeStatusEffect(AbilityEffect* effect, Unit* unit);
void VisualizeCustomText(const std::string& text, Unit* unit, HitInfoType type);

}  // namespace HitInfoExtensions

}  // namespace Valdrenn
