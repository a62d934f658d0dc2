// Unit: the status-effect registry and its queries.
#include "combat/units/Unit.h"

#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/CombatSettings.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/effects/AbilityEffectTypes.h"
#include "combat/units/HitInfo.h"
#include "dimensions/DimensionParameterKinds.h"
#include "framework/StrongRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"

#include <algorithm>

namespace Valdrenn {

namespace {
constexpr std::string_view kImmunityEffect = "ImmunityEffect";
constexpr std::string_view kStripEffect = "StripEffect";

bool Contains(const std::vector<std::string>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A request of `requested` seconds loses to a running effect with `remaining`
// seconds left; permanent durations count as the longest.
bool ShorterThanRunning(float requested, float remaining)
{
    const bool requestPermanent = AbilityEffect::IsPermanent(requested);
    const bool runningPermanent = AbilityEffect::IsPermanent(remaining);
    if (requestPermanent || runningPermanent) {
        // A permanent request never loses, not even to a running permanent effect; a timed one
        // loses to a permanent one. Equal finite durations do not count as shorter, so they
        // refresh the effect.
        return !requestPermanent;
    }
    return requested < remaining;
}
}  // namespace

// Returns null when the effect is refused, the running effect unchanged when the request is
// shorter, and otherwise the new or refreshed effect. The refusals come first, so a refused
// request changes nothing on the unit.
AbilityEffect* Unit::AddEffectByType(std::string_view effectType, Unit* caster, float duration)
{
    engine::GameObject* own = gameObject();
    if (own == nullptr || own->destroyRequested()) {
        return nullptr;
    }
    const GameCombatSettings& settings = CombatSettings();
    const bool beneficial = Contains(settings.BeneficialEffects, effectType);
    if (!IsAlive()) {
        return nullptr;
    }
    if (const auto& data = UnitData(); data && Contains(data->ImmunityTypes, effectType)) {
        return nullptr;
    }
    for (const auto& parameter : DimensionParams) {
        const auto* immunity = dynamic_cast<const EffectImmunityDimensionParameter*>(parameter.get());
        if (immunity != nullptr && immunity->EffectType == effectType) {
            return nullptr;
        }
    }
    // An active ImmunityEffect stops what is neither listed as beneficial nor the StripEffect. The
    // unit's own ImmunityTypes and the dimension parameters above refuse even beneficial effects.
    if (!beneficial && effectType != kStripEffect && GetEffectByType(kImmunityEffect) != nullptr) {
        return nullptr;
    }
    const auto factory = AbilityEffectTypes::Find(effectType);
    if (factory == nullptr) {
        engine::Debug::LogError("The type " + std::string(effectType) + " is not assignable an AbilityEffect!");
        return nullptr;
    }

    AbilityEffect* effect = GetEffectByType(effectType);
    if (effect != nullptr && effect->destroyRequested()) {
        effect = nullptr;  // going at the end of the frame: a new one starts
    }
    if (effect != nullptr && ShorterThanRunning(duration, effect->Duration)) {
        return effect;
    }
    if (effect == nullptr) {
        // Resistance is rolled only for a new effect; extending a running one cannot be resisted.
        // SkillResistance 0.3 resists rolls up to 0.3. The test for more than 0 is needed because
        // a roll of exactly 0 would otherwise resist at resistance 0.
        if (!beneficial && UnitStats.SkillResistance > 0 &&
            VelkoCore::StrongRandom::Default().NextDouble() <= UnitStats.SkillResistance) {
            HitInfoExtensions::VisualizeCustomText("Resisted", this, HitInfoType::StatusEffect);
            return nullptr;
        }
        effect = factory(*own);
        if (effect == nullptr) {
            return nullptr;
        }
        _abilityEffects[std::string(effectType)].push_back(engine::Ref<AbilityEffect>(effect));
    }

    // From here a new and a refreshed effect are treated alike, so a refresh also hands the effect
    // over to the latest caster and replaces its duration.
    const std::string type(effectType);
    effect->UniqueObject = type;
    effect->Target = engine::Ref<Unit>(this);
    effect->Caster = engine::Ref<Unit>(caster);
    effect->Duration = duration;

    const auto icon = settings.AbilityEffectIcons.find(type);
    const auto colorEntry = settings.AbilityEffectColors.find(type);
    // A type without a colour entry is shown in white, and one without a factor entry gets
    // EffectFactor 0.
    const Color color = colorEntry != settings.AbilityEffectColors.end() ? colorEntry->second : Color{1, 1, 1, 1};
    const auto factor = settings.AbilityEffectFactors.find(type);
    effect->EffectFactor = factor != settings.AbilityEffectFactors.end() ? factor->second : 0.0f;

    if (icon != settings.AbilityEffectIcons.end() && icon->second.RuntimeKeyIsValid()) {
        effect->IgnoreVisualizeIcon = false;
        // The icon goes to whichever effect of the type is enabled when it
        // arrives (the one asked for may have ended meanwhile).
        engine::AssetCatalog::LoadAssetAsync<engine::Sprite>(icon->second.AssetGUID)
            .Completed([self = engine::Ref<Unit>(this), type, color](const engine::AssetHandle& handle) {
                // The load may finish after the unit is gone, hence the Ref and the copies of type
                // and color in the capture.
                Unit* unit = self.get();
                if (unit == nullptr) {
                    return;
                }
                if (AbilityEffect* current = unit->FirstEnabledEffect(type)) {
                    current->OnSpriteLoaded(dynamic_cast<engine::Sprite*>(handle.Result().get()), color);
                }
            });
    } else {
        effect->IgnoreVisualizeIcon = true;
        effect->OnSpriteLoaded(nullptr, color);
    }
    effect->SpriteColor = color;

    // Listeners get an effect whose target, caster, duration and factor are set but which is not
    // applied yet. The event and ApplyEffect run on a refresh too, so both must cope with an
    // effect they have seen before.
    AbilityEffectAddedEvent.Invoke(effect);
    effect->ApplyEffect();
    return effect;
}

// The base name AbilityEffect::TypeName collects every live effect, disabled ones included, and
// does not look at uniqueObject. A concrete name returns only enabled effects whose own type name
// matches, narrowed by uniqueObject if given. References to destroyed effects are skipped but stay
// in the lists.
std::vector<AbilityEffect*> Unit::GetEffectsByType(std::string_view effectType,
                                                   std::optional<std::string_view> uniqueObject) const
{
    std::vector<AbilityEffect*> effects;
    if (effectType == AbilityEffect::TypeName) {
        for (const auto& [type, list] : _abilityEffects) {
            for (const auto& ref : list) {
                if (AbilityEffect* effect = ref.get()) effects.push_back(effect);
            }
        }
        return effects;
    }
    const auto found = _abilityEffects.find(effectType);
    if (found == _abilityEffects.end()) {
        return effects;
    }
    for (const auto& ref : found->second) {
        AbilityEffect* effect = ref.get();
        if (effect == nullptr || effect->EffectDisabled || effect->EffectTypeName() != effectType) {
            continue;
        }
        if (uniqueObject && effect->UniqueObject != *uniqueObject) {
            continue;
        }
        effects.push_back(effect);
    }
    return effects;
}

// With several matches, the one registered first is returned.
AbilityEffect* Unit::GetEffectByType(std::string_view effectType, std::optional<std::string_view> uniqueObject) const
{
    const auto effects = GetEffectsByType(effectType, uniqueObject);
    return effects.empty() ? nullptr : effects.front();
}

// Tests only the list's key and the disabled flag, not the effect's own type name or UniqueObject
// as GetEffectByType does.
AbilityEffect* Unit::FirstEnabledEffect(std::string_view effectType) const
{
    const auto found = _abilityEffects.find(effectType);
    if (found == _abilityEffects.end()) {
        return nullptr;
    }
    for (const auto& ref : found->second) {
        if (AbilityEffect* effect = ref.get(); effect != nullptr && !effect->EffectDisabled) {
            return effect;
        }
    }
    return nullptr;
}

void Unit::RemoveEffect(std::string_view effectType)
{
    const auto found = _abilityEffects.find(effectType);
    if (found == _abilityEffects.end()) {
        return;
    }
    // The list is taken out of the map before the events, so a listener that queries the type no
    // longer finds these effects, and one that adds the type again cannot disturb this loop. The
    // effects themselves are only announced here, not destroyed.
    const AbilityEffectList removed = std::move(found->second);
    _abilityEffects.erase(found);
    for (const auto& ref : removed) {
        if (AbilityEffect* effect = ref.get()) {
            AbilityEffectRemovedEvent.Invoke(effect);
        }
    }
}

// Enters an existing effect without the refusals, the resistance roll, AbilityEffectAddedEvent or
// ApplyEffect of AddEffectByType. It does not check for duplicates, so registering one effect
// twice lists it twice.
void Unit::RegisterEffect(AbilityEffect& effect)
{
    _abilityEffects[std::string(effect.EffectTypeName())].push_back(engine::Ref<AbilityEffect>(&effect));
}

}  // namespace Valdrenn
