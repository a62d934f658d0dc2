// The type tables of the records in TalentAction.h.
#include "abilities/TalentAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::ITalentActionId, Valdrenn::TalentAction, Valdrenn::BaseAbilityTalentAction, Valdrenn::WeaponAbilityTalentAction)

#include "combat/units/Unit.h"

#include <algorithm>

namespace Valdrenn {

std::int32_t TalentAction::TalentIndex() const { return std::max(0, TalentSpent() - 1); }

float TalentAction::GetValue(const TalentValueData& record, std::int32_t levelOffset) const
{
    const Unit* owner = _overrideUnit.get();
    return record.GetValue(levelOffset + TalentIndex(), owner != nullptr ? &owner->TalentValueBoosts : nullptr);
}

std::int32_t TalentAction::GetValueInt(const TalentValueData& record, std::int32_t levelOffset) const
{
    const Unit* owner = _overrideUnit.get();
    return record.GetValueInt(levelOffset + TalentIndex(), owner != nullptr ? &owner->TalentValueBoosts : nullptr);
}

std::vector<std::string> TalentAction::FindAttributes(std::string_view text, bool trim, char start, char end)
{
    std::vector<std::string> found;
    std::size_t from = 0;
    while (true) {
        const std::size_t open = text.find(start, from);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find(end, open + 1);
        if (close == std::string_view::npos) break;
        found.emplace_back(trim ? text.substr(open + 1, close - open - 1) : text.substr(open, close - open + 1));
        from = close + 1;
    }
    return found;
}

}  // namespace Valdrenn

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(BaseAbilityTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(WeaponAbilityTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(WeaponAbilityTalentAction, BaseAbilityTalentAction);

}  // namespace Valdrenn
