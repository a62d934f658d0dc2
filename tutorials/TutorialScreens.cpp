/*
 * Finds the installed tutorial screens through the seam and supplies the base answers: the three
 * show and hide calls report to the seam as not built, and the queries return false, so no screen
 * state holds a tutorial back.
 */
#include "tutorials/TutorialScreens.h"

#include "framework/Seam.h"

namespace Valdrenn {

ITutorialScreens& TutorialScreens() { return VelkoCore::Seam<ITutorialScreens>::Get(); }

void ITutorialScreens::ShowInputBlock() { VelkoCore::SeamNotBuilt("ITutorialScreens::ShowInputBlock", WaitsFor); }
void ITutorialScreens::HideInputBlock() { VelkoCore::SeamNotBuilt("ITutorialScreens::HideInputBlock", WaitsFor); }
void ITutorialScreens::HideStep() { VelkoCore::SeamNotBuilt("ITutorialScreens::HideStep", WaitsFor); }
bool ITutorialScreens::LevelUpScreenOpen() { return false; }
bool ITutorialScreens::LevelUpRewardsQueued() { return false; }
bool ITutorialScreens::HandlingLevelUp() { return false; }
bool ITutorialScreens::SettingsScreenOpen() { return false; }

}  // namespace Valdrenn
