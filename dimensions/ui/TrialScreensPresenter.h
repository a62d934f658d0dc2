// TrialScreensPresenter answers ITrialScreens for a trial level in the
// battle: the battle screen's trial panel (timer and next button), the
// trial choice popup and the battle screen's automatic mode and stage
// text. Installed by client/. Main thread only.
#pragma once

#include "dimensions/TrialScreens.h"

namespace Valdrenn {

class TrialScreensPresenter final : public ITrialScreens {
public:
    void PrepareLevel(const std::shared_ptr<UserTrialData>& run, bool openPopup) override;
    // No popup loaded answers "stop" (logged), so the battle never waits for
    // a screen that cannot answer.
    std::optional<bool> PlayerReady() override;
    void LevelChosen(bool continued, const std::string& stageText) override;
    void UpdateTimer(float elapsed, float timer) override;
    void HordeEnded() override;
    void LevelEnded() override;
};

}  // namespace Valdrenn
