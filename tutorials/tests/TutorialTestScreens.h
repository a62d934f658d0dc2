// Test support of the tutorial tests: the tutorial screens as the rules see
// them, recording every show and hide in order, with the open screens the
// common opening waits for set by the test.
#pragma once

#include "framework/Seam.h"
#include "tutorials/TutorialScreens.h"

#include <functional>
#include <string>
#include <vector>

namespace Valdrenn::testing {

struct RecordingTutorialScreens final : ITutorialScreens {
    std::vector<std::string> calls;
    bool levelUpOpen = false;
    bool levelUpRewardsQueued = false;
    bool handlingLevelUp = false;
    bool settingsOpen = false;
    // Run on HideStep (the overlay's own hide, where a test has one).
    std::function<void()> onHideStep;

    void ShowInputBlock() override { calls.push_back("block"); }
    void HideInputBlock() override { calls.push_back("unblock"); }
    void HideStep() override
    {
        calls.push_back("hide step");
        if (onHideStep) onHideStep();
    }
    bool LevelUpScreenOpen() override { return levelUpOpen; }
    bool LevelUpRewardsQueued() override { return levelUpRewardsQueued; }
    bool HandlingLevelUp() override { return handlingLevelUp; }
    bool SettingsScreenOpen() override { return settingsOpen; }

private:
    VelkoCore::ScopedSeam<ITutorialScreens> _installed{*this};
};

}  // namespace Valdrenn::testing
