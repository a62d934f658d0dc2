// Utility talents: the nodes of the account-wide talent-point tree whose
// points are the utility points spent on the node. Most have no battle
// effect: the player data, prices and reward rules look them up by class
// (TalentAction::GetAllUserUtility / GetUserUtility) and read their value.
// Also the squad bonus talent and the talent-point unlock of an ability
// level, which live outside the tree. Main thread only.
#pragma once

#include "abilities/PassiveTalentAction.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

// A passive of the talent-point tree: in the tree its points are the
// build's (or the player's) points on its node, cached per node id until
// ClearCache; outside it OverrideTalentSpent.
class UtilityPassiveAction : public PassiveTalentAction {
public:
    std::int32_t TalentSpent() const override;
};
BOOST_DESCRIBE_STRUCT(UtilityPassiveAction, (PassiveTalentAction), ())

// Utility kinds with one value and its placeholder; readers named per kind.
#define VALDRENN_UTILITY_TALENT(T, Field)                                                      \
    class T : public UtilityPassiveAction {                                                    \
    public:                                                                                    \
        TalentValueData Field;                                                                 \
        std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override \
        {                                                                                      \
            return ProcessDescriptions(text, levelOffset, DescriptionValues{{"{" #Field "}", Field}}); \
        }                                                                                      \
    };                                                                                         \
    BOOST_DESCRIBE_STRUCT(T, (UtilityPassiveAction), (Field))
// Gold find sum: every owned one adds its value.
VALDRENN_UTILITY_TALENT(GoldFindTalentAction, GoldFind)
// Magic find sum: every owned one adds its value.
VALDRENN_UTILITY_TALENT(LuckyTalentAction, Lucky)
// Repeat count: every owned one adds its value as a whole number.
VALDRENN_UTILITY_TALENT(IncreaseGPSAmountTalentAction, Amount)
// Stage item drops: one more per owned node, whatever the value.
VALDRENN_UTILITY_TALENT(MetalDetectorTalentAction, ExtraItem)
// Item power-up price: the first owned one takes price × value off.
VALDRENN_UTILITY_TALENT(PowerUpCostReductionTalentAction, CostReduction)
// Blueprint gold cost: the first owned one takes floor(cost × value) off.
VALDRENN_UTILITY_TALENT(BlueprintGoldCostReductionTalentAction, CostReduction)
// Description only.
VALDRENN_UTILITY_TALENT(ItemLevelRangeMaxTalentAction, MaxLevelReductionPercentage)
VALDRENN_UTILITY_TALENT(ItemLevelRangeMinTalentAction, MinLevelReductionPercentage)
VALDRENN_UTILITY_TALENT(NimblePassiveTalentAction, Damage)
#undef VALDRENN_UTILITY_TALENT

// Owning one sells newly won Common items automatically; the Rare one Rare items.
class AutoSellGreyTalentAction : public UtilityPassiveAction {};
BOOST_DESCRIBE_STRUCT(AutoSellGreyTalentAction, (UtilityPassiveAction), ())
class AutoSellRareTalentAction : public UtilityPassiveAction {};
BOOST_DESCRIBE_STRUCT(AutoSellRareTalentAction, (UtilityPassiveAction), ())

// Raises the unit's default weapon attack damage once its kit is built.
class DefaultAttackDamageIncreaseTalentAction : public UtilityPassiveAction {
public:
    TalentValueData ExtraDamage;

    // When the unit's default attack is a default weapon ability given by
    // a weapon talent: its DamageModifier × (1 + ExtraDamage), logged. Each
    // run multiplies again; a unit without such an attack is left alone.
    void LateInit(Unit& unit) override;
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override
    {
        return ProcessDescriptions(text, levelOffset, DescriptionValues{{"{ExtraDamage}", ExtraDamage}});
    }
};
BOOST_DESCRIBE_STRUCT(DefaultAttackDamageIncreaseTalentAction, (UtilityPassiveAction), (ExtraDamage))

// A squad progression bonus; the player data sums SquadBonus × 100.
class SquadBonusTalentAction : public TalentAction {
public:
    TalentValueData SquadBonus;

    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override
    {
        return ProcessDescriptions(text, levelOffset, DescriptionValues{{"{SquadBonus}", SquadBonus}});
    }
};
BOOST_DESCRIBE_STRUCT(SquadBonusTalentAction, (TalentAction), (SquadBonus))

// In an ability's level unlocks: that many extra talent points for the
// ability once the unit reaches the unlock level.
class TalentUpTalentAction : public TalentAction {
public:
    std::int32_t TalentSpentAmount = 1;

    // Every placeholder loses its braces and wraps the whole text once more
    // in green; a text without placeholders stays as it is.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(TalentUpTalentAction, (TalentAction), (TalentSpentAmount))

// The cost-reduction fraction of the player's first owned utility talent
// registered as `talentClass` ("PowerUpCostReductionTalentAction" or
// "BlueprintGoldCostReductionTalentAction"), its points read afresh; 0 when
// none is owned or for any other class. PlayerRulesHooks::UtilityCostReduction
// starts out bound to it.
float OwnedUtilityCostReduction(const std::string& talentClass);

}  // namespace Valdrenn

// Type tables built once, in UtilityTalents.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::UtilityPassiveAction, Valdrenn::GoldFindTalentAction, Valdrenn::LuckyTalentAction,
                        Valdrenn::IncreaseGPSAmountTalentAction, Valdrenn::MetalDetectorTalentAction,
                        Valdrenn::PowerUpCostReductionTalentAction, Valdrenn::BlueprintGoldCostReductionTalentAction,
                        Valdrenn::ItemLevelRangeMaxTalentAction, Valdrenn::ItemLevelRangeMinTalentAction,
                        Valdrenn::NimblePassiveTalentAction, Valdrenn::AutoSellGreyTalentAction,
                        Valdrenn::AutoSellRareTalentAction, Valdrenn::DefaultAttackDamageIncreaseTalentAction,
                        Valdrenn::SquadBonusTalentAction, Valdrenn::TalentUpTalentAction)
