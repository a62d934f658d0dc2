/*
 * Supplies the fallback bodies of the two interfaces: they report the missing tutorials and hand
 * back an empty routine, so callers still get something to run.
 */
#include "tutorials/StartOfPlayTutorials.h"

#include "framework/Seam.h"

namespace Valdrenn {

engine::Routine IStartOfPlayTutorial::StartGame()
{
    VelkoCore::SeamNotBuilt("IStartOfPlayTutorial::StartGame", WaitsFor);
    return engine::Routines::Nothing();
}

engine::Routine IHubTutorialArrival::RunArrivalTutorials()
{
    VelkoCore::SeamNotBuilt("IHubTutorialArrival::RunArrivalTutorials", WaitsFor);
    return engine::Routines::Nothing();
}

}  // namespace Valdrenn
