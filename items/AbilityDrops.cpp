/*
 * Turns the talent record behind an unlocked ability, passive or rune into the name, tooltip,
 * icon, tint and level-up line a reward shows. The drops hold just an id, so each display call
 * resolves it anew and picks its fallback when that fails; nothing is cached between calls.
 * Tooltips run from the talent's own description through DescriptionOf into TitleAndBody, which
 * goes back to the drop for its coloured title. Level-up notes take a separate path through
 * LevelUpLine, with their own heading and colour tags.
 */
#include "items/AbilityDrops.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "items/IDropableExtensions.h"
#include "playerdata/DropKindGrants.h"

namespace Valdrenn {

namespace {

constexpr const char* UnknownAbility = "Unknown Ability";
constexpr const char* UnknownRune = "Unknown rune";

// A resolved talent's display name, and its description text filled in for
// the player's build (placeholders, values and the tagged parts).
std::string TalentNameOf(const TalentAction& talent)
{
    return talent.TalentName();
}

// Needs a mutable talent, which is why the tooltip methods cast to a plain TalentAction where the
// name and icon methods make do with a const one.
std::string DescriptionOf(TalentAction& talent)
{
    return talent.GetRuntimeDescription(talent.TalentDescription());
}

// The title comes from the drop, not from the talent, so the drop's own name and colour rules
// apply to it. The "~" and the backtick are part of the returned text: a body "Burns" ends up as
// "~", the coloured name, a newline and "`Burns". The fallback texts of the callers carry neither
// mark.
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

AssetReference ActiveAbilityDrop::IconAssetReference()
{
    const auto ability = AbilityId.GetData();
    return ability ? ability->TalentIconAssetReference() : AssetReference{};
}

Color ActiveAbilityDrop::IconColor()
{
    const auto ability = AbilityId.GetData();
    return ability ? ability->TalentIconColor() : Color::white();
}

std::string PassiveAbilityDrop::Name()
{
    // The id resolves to a passive that need not be a TalentAction. Casting a null pointer yields
    // null again, so the single check on talent covers both an unresolved id and a passive of
    // another kind. The local passive must outlive talent, because the raw pointer does not own
    // the record.
    const auto passive = AbilityId.GetData();
    const auto* talent = dynamic_cast<const TalentAction*>(passive.get());
    return talent ? TalentNameOf(*talent) : std::string(UnknownAbility);
}

std::string PassiveAbilityDrop::GetRuntimeTooltipLeft()
{
    const auto passive = AbilityId.GetData();
    auto* talent = dynamic_cast<TalentAction*>(passive.get());
    return talent ? TitleAndBody(*this, DescriptionOf(*talent)) : std::string(UnknownAbility);
}

AssetReference PassiveAbilityDrop::IconAssetReference()
{
    const auto passive = AbilityId.GetData();
    const auto* talent = dynamic_cast<const TalentAction*>(passive.get());
    return talent ? talent->TalentIconAssetReference() : AssetReference{};
}

Color PassiveAbilityDrop::IconColor()
{
    const auto passive = AbilityId.GetData();
    const auto* talent = dynamic_cast<const TalentAction*>(passive.get());
    return talent ? talent->TalentIconColor() : Color::white();
}

std::string AbilityRuneDrop::Name()
{
    const auto rune = runeId.GetData();
    if (!rune) {
        return UnknownRune;
    }
    // A rune without a linked ability keeps the separator: ability "Leap" and rune "Echo" give
    // "Leap - Echo", a missing ability gives " - Echo".
    const std::string linked = rune->LinkedAbility ? TalentNameOf(*rune->LinkedAbility) : std::string{};
    return linked + " - " + TalentNameOf(*rune);
}

std::string AbilityRuneDrop::GetRuntimeTooltipLeft()
{
    const auto rune = runeId.GetData();
    return rune ? TitleAndBody(*this, DescriptionOf(*rune)) : std::string(UnknownRune);
}

AssetReference AbilityRuneDrop::IconAssetReference()
{
    const auto rune = runeId.GetData();
    return rune ? rune->TalentIconAssetReference() : AssetReference{};
}

Color AbilityRuneDrop::IconColor()
{
    const auto rune = runeId.GetData();
    return rune ? rune->TalentIconColor() : Color::white();
}

// ------------------------------------------------------- the level-up note

namespace {

// "<color=#FF8C00>" + title + "</color>: " + the description filled in for
// the player's build.
std::string LevelUpLine(const std::string& title, TalentAction& talent, const VelkoLocalizationId& description)
{
    // GetDataDirect yields a pair whose first member is the text; the talent then fills it in. A
    // title "Leap" becomes "<color=#FF8C00>Leap</color>: " followed by that text.
    return "<color=#FF8C00>" + title + "</color>: " + talent.GetRuntimeDescription(description.GetDataDirect().first);
}

}  // namespace

std::optional<NewAbilityNote> AbilityRuneDrop::NewAbility()
{
    // The note is returned even when the id does not resolve; then it has its heading and no
    // description. Callers must therefore test Description, not just the returned optional.
    NewAbilityNote note{"<color=yellow>NEW RUNE!</color>", std::nullopt};
    if (const auto talent = runeId.GetData()) {
        const std::shared_ptr<TalentAction>& owner = talent->LinkedAbility;
        // Uses the rune's own RuneName and RuneDescriptionLocalized, while Name and the tooltip go
        // through TalentName and TalentDescription. A change to the rune's wording has to consider
        // both paths.
        note.Description = LevelUpLine((owner ? owner->TalentName() : std::string()) + " - " + talent->RuneName, *talent,
                                       talent->RuneDescriptionLocalized);
    }
    return note;
}

std::optional<NewAbilityNote> ActiveAbilityDrop::NewAbility()
{
    NewAbilityNote note{"<color=yellow>NEW SKILL!</color>", std::nullopt};
    if (const auto talent = AbilityId.GetData()) {
        note.Description = LevelUpLine(talent->TalentName(), *talent, talent->TalentDescriptionLocalization());
    }
    return note;
}

std::optional<NewAbilityNote> PassiveAbilityDrop::NewAbility()
{
    NewAbilityNote note{"<color=yellow>NEW PASSIVE!</color>", std::nullopt};
    // The pointer cast gives a shared owner, so the talent stays alive through the whole block. It
    // is null for an unresolved id as well as for a passive that is no TalentAction, and both
    // leave the description unset.
    if (const auto talent = std::dynamic_pointer_cast<TalentAction>(AbilityId.GetData())) {
        note.Description = LevelUpLine(talent->TalentName(), *talent, talent->TalentDescriptionLocalization());
    }
    return note;
}

}  // namespace Valdrenn

// The type tables of the records in AbilityDrops.h.
VALDRENN_RECORD_TABLES(Valdrenn::ActiveAbilityDrop, Valdrenn::PassiveAbilityDrop, Valdrenn::AbilityRuneDrop)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(ActiveAbilityDrop, IDropable);
VALDRENN_REGISTER_TYPE(PassiveAbilityDrop, IDropable);
VALDRENN_REGISTER_TYPE(AbilityRuneDrop, IDropable);


// Display entries: nothing to grant.
DropGrantResult ActiveAbilityDrop::GrantTo(PlayerSaveData&, const RewardClaimSettings&) { return DropGrantResult::Granted; }
// Reports success whatever the id resolves to, and leaves both the save and the settings unread.
DropGrantResult PassiveAbilityDrop::GrantTo(PlayerSaveData&, const RewardClaimSettings&) { return DropGrantResult::Granted; }
DropGrantResult AbilityRuneDrop::GrantTo(PlayerSaveData&, const RewardClaimSettings&) { return DropGrantResult::Granted; }

}  // namespace Valdrenn
