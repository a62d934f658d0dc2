/*
 * Turns hits into floating combat text and supplies the helpers around them: classification, a
 * text dump, copies for other targets and the health link's tag. The damage and heal functions
 * choose an amount and a style and skip hidden hits, the status and custom ones bring their own
 * text, and all of them end in Show, which finds the anchor and the style key. The shared state is
 * two function-local statics, the tag and the key tables, each built at first use and unchanged
 * afterwards.
 */
#include "combat/units/HitInfo.h"

#include "abilities/UnitAbility.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/CombatSettings.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/units/Unit.h"
#include "platform/engine/Transform.h"
#include "platform/media/Feedback.h"
#include "platform/system/NumberFormat.h"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <cmath>

namespace Valdrenn {

namespace {
struct HealthLinkTag {};

const char* TypeName(HitInfoType type)
{
    switch (type) {
    case HitInfoType::NormalDamage: return "NormalDamage";
    case HitInfoType::Heal: return "Heal";
    case HitInfoType::SkillDamage: return "SkillDamage";
    case HitInfoType::ShieldDamage: return "ShieldDamage";
    case HitInfoType::StatusEffect: return "StatusEffect";
    case HitInfoType::CastSpell: return "CastSpell";
    case HitInfoType::TalentAction: return "TalentAction";
    case HitInfoType::DamageOverTimePoison: return "DamageOverTimePoison";
    case HitInfoType::DamageOverTimeBleed: return "DamageOverTimeBleed";
    case HitInfoType::Experience: return "Experience";
    case HitInfoType::Currency: return "Currency";
    case HitInfoType::Item: return "Item";
    }
    // Reached only by a value outside the enum.
    return "NormalDamage";
}
// Must equal the number of enumerators, which run from 0 to 11 without gaps. A type added beyond
// this count would get the NormalDamage key.
constexpr std::size_t kTypeCount = 12;

std::string UnitText(const engine::Ref<Unit>& unit)
{
    const Unit* u = unit.get();
    return u == nullptr ? "null" : u->gameObject()->name();
}

std::string VectorText(const glm::vec3& v)
{
    return fmt::format("({}, {}, {})", engine::FormatNumber(v.x, "F2"), engine::FormatNumber(v.y, "F2"),
                       engine::FormatNumber(v.z, "F2"));
}

std::string ObjectText(const HitInfoObject& object)
{
    // Engine objects are held weakly, so one that has been destroyed prints as "null".
    if (const auto* engineObject = object.As<engine::Object>()) {
        return engineObject->name();
    }
    return object ? "rule object" : "null";
}

// The floating-text anchor of a unit, or null.
engine::Transform* Anchor(Unit* unit)
{
    if (unit == nullptr) {
        return nullptr;
    }
    // The dedicated text point comes first, then the chest, then the unit's own transform, so a
    // unit with neither point set still shows its numbers.
    if (engine::Transform* info = unit->InfoTextTransform.get()) {
        return info;
    }
    if (engine::Transform* chest = unit->UpperChestTransform.get()) {
        return chest;
    }
    return unit->transform();
}

// Copy clears the flag but keeps InfoObject2, so a hit tagged by the health link stays hidden
// through further copies.
bool TextHidden(const HitInfo& hit) { return hit.HideVisualizeText || (hit.InfoObject2 && hit.InfoObject2 == HealthLinkEffectType()); }

// The rounded-up number, or none below 1 (and for numbers that are not finite).
std::optional<long long> ShownNumber(float amount)
{
    // Rounding comes before the test against 1, so 0.3 is shown as 1 and 12.1 as 13; only amounts
    // of 0 or less fall below it.
    const double up = std::ceil(static_cast<double>(amount));
    // The upper limit keeps the cast below in range, since converting a double that long long
    // cannot hold is undefined.
    if (!std::isfinite(up) || up < 1 || up > 9.0e15) {
        return std::nullopt;
    }
    return static_cast<long long>(up);
}

void Show(Unit* unit, HitInfoType type, bool critical, const std::string& text)
{
    engine::Transform* anchor = Anchor(unit);
    if (anchor == nullptr) {
        return;
    }
    engine::FloatingText::Show(HitInfoExtensions::GetHitInfoType(type, critical), text, anchor->position());
}

HitInfoType AbilityStyle(const HitInfo& hit)
{
    // A hit from anything but a living ability, such as a talent or an effect, falls through to
    // the normal style.
    if (const auto* ability = hit.InfoObject.As<UnitAbility>()) {
        return ability->IsDefaultWeaponAbility() ? HitInfoType::NormalDamage : HitInfoType::SkillDamage;
    }
    return HitInfoType::NormalDamage;
}
}  // namespace

const HitInfoObject& HealthLinkEffectType()
{
    // One shared instance is essential because HitInfoObject compares by identity: a second
    // HealthLinkTag would not equal this one.
    static const HitInfoObject tag(std::make_shared<const HealthLinkTag>());
    return tag;
}

HitInfo HitInfo::Copy(Unit* target) const
{
    // Amounts, attacker and both rule objects carry over, including what the shield step has
    // already written.
    HitInfo copy = *this;
    copy.Target = engine::Ref<Unit>(target);
    copy.HideVisualizeText = false;
    return copy;
}

// DamageType, InfoObject2, AreaEffect and HideVisualizeText are not printed.
std::string HitInfo::ToString() const
{
    return fmt::format(
        "AmountDamage: {}\nAmountHeal: {}\nAmountDamageWithoutShieldAbsorb: {}\nAmountDamageShieldAbsorb: {}\n"
        "HitPoint: {}\nAttacker: {}\nTarget: {}\nInfoObject: {}\nCriticalHit: {}\nProjectile: {}\n"
        "ArmorPenetrationFlat: {}\nArmorPenetrationPercentage: {}",
        engine::FormatNumber(AmountDamage), engine::FormatNumber(AmountHeal),
        engine::FormatNumber(AmountDamageWithoutShieldAbsorb), engine::FormatNumber(AmountDamageShieldAbsorb),
        VectorText(HitPoint), UnitText(Attacker), UnitText(Target), ObjectText(InfoObject),
        CriticalHit ? "True" : "False", Projectile.slotIndex() != 0 ? "projectile" : "null", engine::FormatNumber(ArmorPenetrationFlat),
        engine::FormatNumber(ArmorPenetrationPercentage));
}

namespace HitInfoExtensions {

// As looks only at the engine object, so these three tests are false for plain rule objects and
// for destroyed effects or abilities.
bool IsDOT(const HitInfo& hit) { return hit.InfoObject.As<IDamageOverTimeEffect>() != nullptr; }
bool IsFromAbility(const HitInfo& hit) { return hit.InfoObject.As<UnitAbility>() != nullptr; }
bool IsFromEffect(const HitInfo& hit) { return hit.InfoObject.As<AbilityEffect>() != nullptr; }

const std::string& GetHitInfoType(HitInfoType type, bool critical)
{
    // Row 0 holds the plain keys and row 1 the critical ones: Heal gives "Heal" and
    // "HealCritical", while DamageOverTimePoison reads the same in both. Callers get references
    // into this table, which the static keeps valid.
    static const auto tables = [] {
        std::array<std::array<std::string, kTypeCount>, 2> t;
        for (std::size_t i = 0; i < kTypeCount; ++i) {
            const auto type = static_cast<HitInfoType>(i);
            t[0][i] = TypeName(type);
            const bool noSuffix = type == HitInfoType::DamageOverTimePoison || type == HitInfoType::DamageOverTimeBleed;
            t[1][i] = noSuffix ? t[0][i] : t[0][i] + "Critical";
        }
        return t;
    }();
    const auto index = static_cast<std::size_t>(type);
    // A negative type wraps to a huge index and so also falls back to entry 0.
    return tables[critical ? 1 : 0][index < kTypeCount ? index : 0];
}

void VisualizeDamageText(const HitInfo& hit, Unit* unit)
{
    if (TextHidden(hit)) {
        return;
    }
    float amount = 0;
    HitInfoType style = HitInfoType::NormalDamage;
    // Damage that reached health takes precedence: with 10 here and 20 absorbed, only the 10 is
    // shown.
    if (hit.AmountDamage > 0) {
        amount = hit.AmountDamage;
        if (hit.InfoObject.As<PoisonEffect>() != nullptr) {
            style = HitInfoType::DamageOverTimePoison;
        } else if (hit.InfoObject.As<BleedEffect>() != nullptr) {
            style = HitInfoType::DamageOverTimeBleed;
        } else {
            style = AbilityStyle(hit);
        }
    } else if (hit.AmountDamageWithoutShieldAbsorb <= 0) {
        // Nothing got past the shield, so the absorbed part is shown: 25 absorbed appears as 25 in
        // the shield style. A hit without any damage yields 0, which ShownNumber drops.
        amount = hit.AmountDamageShieldAbsorb > 0 ? hit.AmountDamageShieldAbsorb : 0.0f;
        style = HitInfoType::ShieldDamage;
    } else {
        // Damage was left after the shield although AmountDamage is not above 0, so that remainder
        // is shown instead.
        amount = hit.AmountDamageWithoutShieldAbsorb;
        style = AbilityStyle(hit);
    }
    if (const auto number = ShownNumber(amount)) {
        Show(unit, style, hit.CriticalHit, std::to_string(*number));
    }
}

void VisualizeHealText(const HitInfo& hit, Unit* unit)
{
    // The negated test also drops an amount that is not a number; a heal of 7.2 appears as "+8".
    if (TextHidden(hit) || !(hit.AmountHeal > 0)) {
        return;
    }
    if (const auto number = ShownNumber(hit.AmountHeal)) {
        Show(unit, HitInfoType::Heal, hit.CriticalHit, "+" + std::to_string(*number));
    }
}

void VisualizeStatusEffect(AbilityEffect* effect, Unit* unit)
{
    if (effect == nullptr) {
        return;
    }
    const auto& texts = CombatSettings().StatusEffectText;
    if (!texts) {
        return;
    }
    // Texts are keyed by the effect's type name; an effect without an entry shows nothing.
    const auto found = texts->find(std::string(effect->EffectTypeName()));
    if (found != texts->end()) {
        Show(unit, HitInfoType::StatusEffect, false, found->second);
    }
}

// There is no hit to ask here, so no hidden check applies and the text appears whenever the unit
// is not null.
void VisualizeCustomText(const std::string& text, Unit* unit, HitInfoType type) { Show(unit, type, false, text); }

}  // namespace HitInfoExtensions

}  // namespace Valdrenn
