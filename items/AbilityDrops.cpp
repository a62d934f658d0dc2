#include "items/AbilityDrops.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "items/IDropableExtensions.h"

namespace Valdrenn {

namespace {

constexpr const char* UnknownAbility = "Unknown Ability";
constexpr const char* UnknownRune = "Unknown rune";

// A resolved talent's display name and description. Talents carry them
// through their talent-tree entry, which the talent base does not expose
// yet: both read empty until it does.
std::string TalentNameOf(const TalentAction& talent)
{
    (void)talent;
    return {};
}

std::string DescriptionOf(const TalentAction& talent)
{
    (void)talent;
    return {};
}

std::string TitleAndBody(IDropable& drop, const std::string& body)
{
    return "~" + IDropableExtensions::GetColorName(&drop) + "\n`" + body;
}

}  // namespace

std::string ActiveAbilityDrop::Name()
{
    const auto ability = AbilityId.GetData();
    return ability ? TalentNameOf(*ability) : std::string(UnknownAbility);
}

std::string ActiveAbilityDrop::GetRuntimeTooltipLeft()
{
    const auto ability = AbilityId.GetData();
    return ability ? TitleAndBody(*this, DescriptionOf(*ability)) : std::string(UnknownAbility);
}

std::string PassiveAbilityDrop::Name()
{
    const auto* talent = dynamic_cast<const TalentAction*>(AbilityId.GetData().get());
    return talent ? TalentNameOf(*talent) : std::string(UnknownAbility);
}

std::string PassiveAbilityDrop::GetRuntimeTooltipLeft()
{
    const auto passive = AbilityId.GetData();
    const auto* talent = dynamic_cast<const TalentAction*>(passive.get());
    return talent ? TitleAndBody(*this, DescriptionOf(*talent)) : std::string(UnknownAbility);
}

std::string AbilityRuneDrop::Name()
{
    const auto rune = runeId.GetData();
    if (!rune) {
        return UnknownRune;
    }
    const std::string linked = rune->LinkedAbility ? TalentNameOf(*rune->LinkedAbility) : std::string{};
    return linked + " - " + TalentNameOf(*rune);
}

std::string AbilityRuneDrop::GetRuntimeTooltipLeft()
{
    const auto rune = runeId.GetData();
    return rune ? TitleAndBody(*this, DescriptionOf(*rune)) : std::string(UnknownRune);
}

}  // namespace Valdrenn

// The type tables of the records in AbilityDrops.h.
VALDRENN_RECORD_TABLES(Valdrenn::ActiveAbilityDrop, Valdrenn::PassiveAbilityDrop, Valdrenn::AbilityRuneDrop)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(ActiveAbilityDrop, IDropable);
VALDRENN_REGISTER_TYPE(PassiveAbilityDrop, IDropable);
VALDRENN_REGISTER_TYPE(AbilityRuneDrop, IDropable);

}  // namespace Valdrenn
