/*
 * Each default body ignores its arguments and only reports its own method name to SeamNotBuilt,
 * together with the shared WaitsFor text.
 */
#include "dimensions/TrialScreens.h"

#include "framework/Seam.h"

namespace Valdrenn {

void ITrialScreens::PrepareLevel(const std::shared_ptr<UserTrialData>&, bool)
{
    VelkoCore::SeamNotBuilt("ITrialScreens::PrepareLevel", WaitsFor);
}

std::optional<bool> ITrialScreens::PlayerReady()
{
    VelkoCore::SeamNotBuilt("ITrialScreens::PlayerReady", WaitsFor);
    // An empty answer would mean "still undecided", and a caller polling for the choice would wait
    // on.
    return false;
}

void ITrialScreens::LevelChosen(bool, const std::string&) { VelkoCore::SeamNotBuilt("ITrialScreens::LevelChosen", WaitsFor); }
void ITrialScreens::UpdateTimer(float, float) { VelkoCore::SeamNotBuilt("ITrialScreens::UpdateTimer", WaitsFor); }
void ITrialScreens::HordeEnded() { VelkoCore::SeamNotBuilt("ITrialScreens::HordeEnded", WaitsFor); }
void ITrialScreens::LevelEnded() { VelkoCore::SeamNotBuilt("ITrialScreens::LevelEnded", WaitsFor); }

}  // namespace Valdrenn
