/*
 * Keeps one shared set of hooks, built on first use, and calls the bound entry or, when it is
 * empty, passes its slot and screen names to SeamNotBuilt.
 */
#include "progression/ui/hub/HubScreenHooks.h"

#include "framework/Seam.h"

namespace Valdrenn {

HubScreenHooks& HubScreenHooks::Current()
{
    static HubScreenHooks hooks;
    return hooks;
}

void HubScreenHooks::Run(const Action& action, const char* slot, const char* screen)
{
    if (action) {
        action();
        return;
    }
    VelkoCore::SeamNotBuilt(slot, screen);
}

bool HubScreenHooks::Ask(const Query& query, const char* slot, const char* screen)
{
    if (query) {
        return query();
    }
    VelkoCore::SeamNotBuilt(slot, screen);
    return false;
}

} // namespace Valdrenn
