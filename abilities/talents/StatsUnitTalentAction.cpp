// Stat talents: the table-driven stage and the tree points of the utility kind.
#include "abilities/talents/StatsUnitTalentAction.h"

// Applies and describes stat tables, with the number of spent points steering both.
// UpdateUnitStats feeds each table entry into the unit's stats, and DescribeStatTable writes the
// same entries into a text. Both ask TalentSpent, which StatsBoostUtilityAction answers from its
// tree node through a runtime cache.
VALDRENN_RECORD_TABLES(Valdrenn::IUnitStatsTalent, Valdrenn::StatsUnitTalentAction,
                       Valdrenn::DefaultUnitStatsTalentAction, Valdrenn::StatsBoostUtilityAction)

#include "combat/units/Unit.h"

#include <boost/describe/enum_to_string.hpp>

namespace Valdrenn {

bool StatsUnitTalentAction::Check(const Unit* unit) const
{
    (void)unit;
    return TalentSpent() > 0;
}

void StatsUnitTalentAction::UpdateUnitStats(Unit* unit, UnitStatsData& stats)
{
    // Tested here as well as in Check, because some kinds override Check to return true even with
    // no points spent.
    if (TalentSpent() <= 0) {
        return;
    }
    for (const auto& [type, value] : StatsBoostDict) {
        UnitStatsData::ApplyStats(unit, GetValue(value, 0), value.Type, type, stats);
    }
}

bool StatsUnitTalentAction::GetUnitStatValue(StatsBoostTypes type, TalentValueData& value) const
{
    const auto found = StatsBoostDict.find(type);
    if (found == StatsBoostDict.end()) {
        return false;
    }
    value = found->second;
    return true;
}

float StatsUnitTalentAction::SumUnitStatValue(StatsBoostTypes type) const
{
    const auto found = StatsBoostDict.find(type);
    // Reads the record at level 1 whatever has been spent; a kind not in the table counts as 0.
    return found != StatsBoostDict.end() ? found->second.GetValue(1) : 0.0f;
}

std::string StatsUnitTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return DescribeStatTable(*this, StatsBoostDict, text, levelOffset);
}

std::string DescribeStatTable(const TalentAction& talent, const IUnitStatsTalent::StatsBoostTable& table,
                              std::string text, std::int32_t levelOffset)
{
    const std::int32_t spent = talent.TalentSpent();
    // Drops the preview when nothing is spent and no level ahead is asked for, or when the talent
    // is maxed. With 0 points, offset 0 shows one number, while offset 1 adds the next value
    // unless maxed.
    const bool currentOnly = (levelOffset < 1 && spent < 1) || !talent.HasNotMaxed(spent);
    for (const auto& [type, value] : table) {
        // Non-flat values are stored as fractions and shown as percentages: 0.15 becomes 15, while
        // a flat 15 stays 15.
        const float factor = value.Type != BoostType::Flat ? 100.0f : 1.0f;
        const std::string placeholder = "{" + std::string(boost::describe::enum_to_string(type, "?")) + "}";
        const float current = talent.GetValue(value, 0) * factor;
        if (currentOnly) {
            text = TalentAction::ReplaceCaseInsensitive(std::move(text), placeholder, current, std::nullopt);
        } else {
            text = TalentAction::ReplaceCaseInsensitive(std::move(text), placeholder, current,
                                                        talent.GetValue(value, levelOffset) * factor);
        }
    }
    return text;
}

std::int32_t StatsBoostUtilityAction::TalentSpent() const
{
    const TalentNode* node = Node();
    // Without a tree node there is no id to cache under, so the override count stands in.
    if (node == nullptr) {
        return OverrideTalentSpent();
    }
    RuntimeCache& cache = InternalRuntimeTalentSpent();
    if (const auto found = cache.find(node->TalentId); found != cache.end()) {
        return found->second;
    }
    const std::int32_t spent = GetUtilityPointSpend(*TalentEntry());
    // Zero is cached too. Later calls return this count for as long as the entry stays, so a
    // change in points shows only after it is removed.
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
