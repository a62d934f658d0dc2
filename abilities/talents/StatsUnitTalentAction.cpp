// Stat talents: the table-driven stage and the tree points of the utility kind.
#include "abilities/talents/StatsUnitTalentAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::IUnitStatsTalent, Valdrenn::StatsUnitTalentAction,
                       Valdrenn::DefaultUnitStatsTalentAction, Valdrenn::StatsBoostUtilityAction)

#include "combat/units/Unit.h"

namespace Valdrenn {

bool StatsUnitTalentAction::Check(const Unit* unit) const
{
    (void)unit;
    return TalentSpent() > 0;
}

void StatsUnitTalentAction::UpdateUnitStats(Unit* unit, UnitStatsData& stats)
{
    if (TalentSpent() <= 0) {
        return;
    }
    for (const auto& [type, value] : StatsBoostDict) {
        UnitStatsData::ApplyStats(unit, GetValue(value, 0), value.Type, type, stats);
    }
}

const TalentValueData* StatsUnitTalentAction::GetUnitStatValue(StatsBoostTypes type) const
{
    const auto found = StatsBoostDict.find(type);
    return found == StatsBoostDict.end() ? nullptr : &found->second;
}

float StatsUnitTalentAction::SumUnitStatValue(StatsBoostTypes type) const
{
    const TalentValueData* value = GetUnitStatValue(type);
    return value != nullptr ? value->GetValue(1) : 0.0f;
}

std::int32_t StatsBoostUtilityAction::TalentSpent() const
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
    cache.emplace(node->TalentId, spent);
    return spent;
}

}  // namespace Valdrenn

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(StatsUnitTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(DefaultUnitStatsTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(StatsBoostUtilityAction, TalentAction);

}  // namespace Valdrenn
