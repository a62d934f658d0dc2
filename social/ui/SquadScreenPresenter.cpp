/*
 * Passes each refresh on to one inner routine and yields it, so a caller waiting on the refresh
 * continues after that redraw or fetch has ended.
 */
#include "social/ui/SquadScreenPresenter.h"

#include "playerdata/PlayerSaveData.h"
#include "social/ui/SquadMenu.h"

namespace Valdrenn {

engine::Routine SquadScreenPresenter::RefreshView(bool fromCache)
{
    if (SquadMenu* screen = SquadMenu::Current()) {
        engine::Routine refresh = SquadMenu::RefreshView(engine::Ref<SquadMenu>(screen), fromCache);
        co_yield std::move(refresh);
        co_return;
    }
    engine::Routine fetch = PlayerSaveData::Instance().GetSquad(fromCache, nullptr);
    co_yield std::move(fetch);
}

}  // namespace Valdrenn
