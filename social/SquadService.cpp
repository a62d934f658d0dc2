/*
 * Adapts the player data's squad fetch and bonus to the calls of the application core, reducing
 * the row to presence and progression.
 */
#include "social/SquadService.h"

#include "playerdata/PlayerSaveData.h"
#include "webapi/Dto/Squad.h"

#include <memory>

namespace Valdrenn {

engine::Routine PlayerSquadService::GetSquad(bool useCache, SquadCallback callback)
{
    // The fetch's callback fills this shared box, and the code after the co_yield reads it; it
    // stays null if no row was delivered.
    auto row = std::make_shared<std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad>>();
    auto fetched = [row](std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad> squad) { *row = std::move(squad); };
    co_yield PlayerSaveData::Instance().GetSquad(useCache, fetched);
    if (!callback) co_return;
    if (!*row) {
        callback(std::nullopt);
        co_return;
    }
    SquadInfo info;
    info.HasSquadInfo = (*row)->squad_info.has_value();
    if (info.HasSquadInfo && (*row)->squad_info->squad_data) info.Progression = (*row)->squad_info->squad_data->Progression;
    callback(info);
}

float PlayerSquadService::TotalSquadBonus() { return PlayerSaveData::Instance().GetTotalSquadBonus(); }

}  // namespace Valdrenn
