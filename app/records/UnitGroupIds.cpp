/*
 * Resolves faction and focus group ids to their records in the configuration's Unit group,
 * searching on demand and remembering the record in the id object.
 */
#include "app/records/UnitGroupIds.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/UnitGroupRecords.h"

namespace Valdrenn {

using namespace content_ids;

std::shared_ptr<FactionGroup> VelkoFactionGroupId::GetData() const {
    // Only a found record ends the search for good: while the configuration is absent or nothing
    // matches, the next call looks again. Once set, the record is returned without comparing
    // GroupId again.
    if (_cached) return _cached;
    const auto configuration = Configuration();
    if (!configuration || !configuration->Unit || !configuration->Unit->FactionGroups) return nullptr;
    _cached = FindHeld(configuration->Unit, *configuration->Unit->FactionGroups, &FactionGroup::GroupId, GroupId);
    return _cached;
}

std::shared_ptr<FocusGroup> VelkoFocusGroupId::GetData() const {
    if (_cached) return _cached;
    const auto configuration = Configuration();
    if (!configuration || !configuration->Unit || !configuration->Unit->FocusGroups) return nullptr;
    _cached = FindHeld(configuration->Unit, *configuration->Unit->FocusGroups, &FocusGroup::GroupId, GroupId);
    return _cached;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoFactionGroupId, Valdrenn::VelkoFocusGroupId)
