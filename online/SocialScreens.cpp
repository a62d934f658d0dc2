/*
 * Default RefreshSquadView: reports the seam as not built, then ends at once, ignoring its
 * argument.
 */
#include "online/SocialScreens.h"

namespace Valdrenn {

namespace {

void NotBuilt(const char* slot) { VelkoCore::SeamNotBuilt(slot, ISocialScreens::WaitsFor); }

}  // namespace

engine::Routine ISocialScreens::RefreshSquadView(bool)
{
    NotBuilt("ISocialScreens::RefreshSquadView");
    co_return;
}

}  // namespace Valdrenn
