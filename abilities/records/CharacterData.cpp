// CharacterData's helpers, and the type tables of the records in CharacterData.h.
#include "abilities/records/CharacterData.h"

namespace Valdrenn {

std::int32_t CharacterData::SpentUtilityPoints(const std::string& talentId) const
{
    for (const auto& pair : OverrideSpentUtilities) {
        if (pair.Key == talentId) {
            return pair.Value;
        }
    }
    return 0;
}

void PadSkillSlots(std::vector<std::int32_t>& list, std::size_t slots)
{
    if (list.size() < slots) {
        list.resize(slots, 0);
    }
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::CharacterData)
