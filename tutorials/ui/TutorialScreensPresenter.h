// TutorialScreensPresenter: the tutorial rules' screens as the client
// installs them — the input-blocking screen through the menu manager, the
// step overlay, and the level-up, reward and settings screens' state.
#pragma once

#include "tutorials/TutorialScreens.h"

namespace Valdrenn {

class TutorialScreensPresenter final : public ITutorialScreens {
public:
    void ShowInputBlock() override;
    void HideInputBlock() override;
    void HideStep() override;
    bool LevelUpScreenOpen() override;
    bool LevelUpRewardsQueued() override;
    bool HandlingLevelUp() override;
    bool SettingsScreenOpen() override;
};

}  // namespace Valdrenn
