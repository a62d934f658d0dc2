/*
 * Maps effect type names to functions that add the matching component to a game object. The table
 * is built on first access, whether through Register or Find, so the built-in kinds are in place
 * before a caller's entry is stored and a later registration under the same name replaces them.
 * AbilityEffect::Transfer relies on Find to create its copy.
 */
#include "combat/effects/AbilityEffectTypes.h"

#include "combat/effects/AbilityEffect.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"

#include <map>

namespace Valdrenn::AbilityEffectTypes {

namespace {
// A function-local static does not depend on the initialisation order of other globals. The
// transparent comparator lets Find search by string_view without building a string.
std::map<std::string, Factory, std::less<>>& Table()
{
    static std::map<std::string, Factory, std::less<>> table = [] {
        std::map<std::string, Factory, std::less<>> builtIn;
        // The null pointer argument merely carries the type and is not dereferenced. A kind added
        // here needs its own TypeName; an inherited one would overwrite the entry of another kind
        // with that name.
        const auto add = [&builtIn]<class T>(T*) {
            builtIn[T::TypeName] = [](engine::GameObject& object) -> AbilityEffect* {
                return object.AddComponent<T>();
            };
        };
        add(static_cast<PoisonEffect*>(nullptr));
        add(static_cast<BleedEffect*>(nullptr));
        add(static_cast<AttackBuffEffect*>(nullptr));
        add(static_cast<ArmorBuffEffect*>(nullptr));
        add(static_cast<AttackSpeedEffect*>(nullptr));
        add(static_cast<MovementSpeedEffect*>(nullptr));
        add(static_cast<MovementSlowEffect*>(nullptr));
        add(static_cast<AttackSlowEffect*>(nullptr));
        add(static_cast<AttackBreakEffect*>(nullptr));
        add(static_cast<ArmorBreakEffect*>(nullptr));
        add(static_cast<RootEffect*>(nullptr));
        add(static_cast<BlindEffect*>(nullptr));
        add(static_cast<StunEffect*>(nullptr));
        add(static_cast<DamageReductionEffect*>(nullptr));
        add(static_cast<BurnEffect*>(nullptr));
        add(static_cast<HealingOverTimeEffect*>(nullptr));
        add(static_cast<CheatDeathEffect*>(nullptr));
        add(static_cast<MarkEffect*>(nullptr));
        add(static_cast<ToughEffect*>(nullptr));
        add(static_cast<ThornsEffect*>(nullptr));
        add(static_cast<BlindOnHitEffect*>(nullptr));
        add(static_cast<CleanseEffect*>(nullptr));
        add(static_cast<StripEffect*>(nullptr));
        add(static_cast<FreeCastEffect*>(nullptr));
        add(static_cast<ImmunityEffect*>(nullptr));
        add(static_cast<InvincibleEffect*>(nullptr));
        add(static_cast<SilenceEffect*>(nullptr));
        return builtIn;
    }();
    return table;
}
}  // namespace

void Register(std::string typeName, Factory factory)
{
    // A null factory is ignored, so a null result from Find means just one thing: an unregistered
    // name.
    if (factory != nullptr) {
        Table()[std::move(typeName)] = factory;
    }
}

Factory Find(std::string_view typeName)
{
    const auto& table = Table();
    const auto found = table.find(typeName);
    return found == table.end() ? nullptr : found->second;
}

}  // namespace Valdrenn::AbilityEffectTypes
