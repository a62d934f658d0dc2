/*
 * Supplies the logging fallback for the squad screen's refresh and the one shared hook table.
 */
#include "social/SquadScreens.h"

namespace Valdrenn {

engine::Routine ISquadScreens::RefreshView(bool)
{
    VelkoCore::SeamNotBuilt("ISquadScreens::RefreshView", WaitsFor);
    co_return;
}

SquadScreenHooks& SquadScreenHooks::Current()
{
    static SquadScreenHooks hooks;
    return hooks;
}

}  // namespace Valdrenn
