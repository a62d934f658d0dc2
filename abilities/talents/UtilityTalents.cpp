// Utility talents: points from the tree, the default-attack increase and
// the talent-up description.
#include "abilities/talents/UtilityTalents.h"

VALDRENN_RECORD_TABLES(Valdrenn::UtilityPassiveAction, Valdrenn::GoldFindTalentAction, Valdrenn::LuckyTalentAction,
                       Valdrenn::IncreaseGPSAmountTalentAction, Valdrenn::MetalDetectorTalentAction,
                       Valdrenn::PowerUpCostReductionTalentAction, Valdrenn::BlueprintGoldCostReductionTalentAction,
                       Valdrenn::ItemLevelRangeMaxTalentAction, Valdrenn::ItemLevelRangeMinTalentAction,
                       Valdrenn::NimblePassiveTalentAction, Valdrenn::AutoSellGreyTalentAction,
                       Valdrenn::AutoSellRareTalentAction, Valdrenn::DefaultAttackDamageIncreaseTalentAction,
                       Valdrenn::SquadBonusTalentAction, Valdrenn::TalentUpTalentAction)

#include "abilities/UnitAbility.h"
#include "combat/units/Unit.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"

namespace Valdrenn {

// Three sources are tried in order: the override when the talent sits on no node, the cached count
// of the node, then the build's spent points.
std::int32_t UtilityPassiveAction::TalentSpent() const
{
    const TalentNode* node = Node();
    if (node == nullptr) {
        return OverrideTalentSpent();
    }
    RuntimeCache& cache = InternalRuntimeTalentSpent();
    if (const auto found = cache.find(node->TalentId); found != cache.end()) {
        return found->second;
    }
    const std::int32_t spent = GetUtilityPointSpend(*TalentEntry());
    // A count of 0 is cached as well, so points spent afterwards stay unseen until ClearCache.
    cache.emplace(node->TalentId, spent);
    return spent;
}

namespace {

// T needs a CostReduction record. Both price talents have one but share no base that declares it,
// hence the template.
template <class T>
float FirstOwnedCostReduction()
{
    const TalentAction reader;  // no build: the player's own spent points
    const std::shared_ptr<T> talent = reader.GetUserUtility<T>();
    if (!talent) return 0.0f;
    // The talent found may still hold a point count from an earlier read. Without clearing it
    // first, GetValue could answer with the reduction from before the latest point was spent.
    talent->ClearCache();
    return talent->GetValue(talent->CostReduction, 0);
}

}  // namespace

// The class name is compared with the registered names and picks the template instance to run, so
// a further cost talent needs its own branch here.
float OwnedUtilityCostReduction(const std::string& talentClass)
{
    if (talentClass == TalentAction::RegisteredNameOf<PowerUpCostReductionTalentAction>()) {
        return FirstOwnedCostReduction<PowerUpCostReductionTalentAction>();
    }
    if (talentClass == TalentAction::RegisteredNameOf<BlueprintGoldCostReductionTalentAction>()) {
        return FirstOwnedCostReduction<BlueprintGoldCostReductionTalentAction>();
    }
    return 0.0f;
}

void DefaultAttackDamageIncreaseTalentAction::LateInit(Unit& unit)
{
    (void)TalentIndex();
    // Each guard below leaves the unit unchanged: no default attack, one not marked as a weapon
    // attack, one not given by a weapon talent, or one whose talent offers no damage modifier.
    UnitAbility* attack = unit.DefaultAbility.get();
    if (attack == nullptr || !attack->IsDefaultWeaponAbility()) {
        return;
    }
    const auto* weaponTalent = dynamic_cast<const WeaponAbilityTalentAction*>(attack->TalentAction().get());
    // The pointer leads into the ability itself, so multiplying through it changes the live attack
    // and not the talent's design record. With a modifier of 2 and a value of 0.25 the attack ends
    // at 2.5.
    float* modifier = weaponTalent != nullptr ? weaponTalent->AttackDamageModifier(*attack) : nullptr;
    if (modifier == nullptr) {
        return;
    }
    *modifier *= 1.0f + GetValue(ExtraDamage, 0);
    engine::Debug::Log("DefaultAttackDamageIncreaseTalentAction: " + engine::FormatNumber(*modifier));
}

std::string TalentUpTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    (void)levelOffset;
    std::string description = text;
    // Placeholders are collected from the original text, while the replacements pile up in the
    // description. Two different ones therefore leave the text inside two nested colour tags.
    for (const std::string& placeholder : FindAttributes(text, false, '{', '}')) {
        const std::string name = placeholder.size() >= 2 ? placeholder.substr(1, placeholder.size() - 2) : placeholder;
        std::string replaced;
        // One pass replaces every occurrence of this placeholder. The search runs over the
        // unchanged description and resumes behind each match, so an inserted name is never
        // scanned again.
        std::size_t start = 0;
        for (std::size_t at = description.find(placeholder); at != std::string::npos;
             at = description.find(placeholder, start)) {
            replaced.append(description, start, at - start).append(name);
            start = at + placeholder.size();
        }
        // The rest after the last match must be copied too, or the text would end at the final
        // placeholder.
        replaced.append(description, start, std::string::npos);
        description = "<color=#2ae320ff>" + replaced + "</color>";
    }
    return description;
}

// Registrations of the types declared in the header, made once at start-up.
#define VALDRENN_REGISTER_UTILITY(T)         \
    VALDRENN_REGISTER_TYPE(T, TalentAction); \
    VALDRENN_REGISTER_TYPE(T, IPassiveTalentAction);
// Each of these passives is registered under both bases, so it can be created where a TalentAction
// or an IPassiveTalentAction is expected.
VALDRENN_REGISTER_UTILITY(UtilityPassiveAction)
VALDRENN_REGISTER_UTILITY(GoldFindTalentAction)
VALDRENN_REGISTER_UTILITY(LuckyTalentAction)
VALDRENN_REGISTER_UTILITY(IncreaseGPSAmountTalentAction)
VALDRENN_REGISTER_UTILITY(MetalDetectorTalentAction)
VALDRENN_REGISTER_UTILITY(PowerUpCostReductionTalentAction)
VALDRENN_REGISTER_UTILITY(BlueprintGoldCostReductionTalentAction)
VALDRENN_REGISTER_UTILITY(ItemLevelRangeMaxTalentAction)
VALDRENN_REGISTER_UTILITY(ItemLevelRangeMinTalentAction)
VALDRENN_REGISTER_UTILITY(NimblePassiveTalentAction)
VALDRENN_REGISTER_UTILITY(AutoSellGreyTalentAction)
VALDRENN_REGISTER_UTILITY(AutoSellRareTalentAction)
VALDRENN_REGISTER_UTILITY(DefaultAttackDamageIncreaseTalentAction)
#undef VALDRENN_REGISTER_UTILITY
VALDRENN_REGISTER_TYPE(SquadBonusTalentAction, TalentAction);
// Derives straight from TalentAction, as the squad bonus does, and so has no passive registration.
VALDRENN_REGISTER_TYPE(TalentUpTalentAction, TalentAction);

}  // namespace Valdrenn
