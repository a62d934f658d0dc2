// ITutorialScreens: what the tutorial rules ask of screens — the
// input-blocking screen shown and hidden around steps, hiding the step
// overlay when a tutorial is stopped, and whether the level-up, reward and
// settings screens hold a tutorial back. Installed by the client over the
// screens of tutorials/ui/; until then the shows and hides log once that the
// tutorial screens are not built and every query answers "not open".
// Main thread only.
#pragma once

namespace Valdrenn {

class ITutorialScreens {
public:
    static constexpr const char* WaitsFor = "the tutorial screens";

    virtual ~ITutorialScreens() = default;
    // The full-screen blocker that takes every touch between steps.
    virtual void ShowInputBlock();
    virtual void HideInputBlock();
    // Ends the step shown now (listener removed, arrow loop and feedbacks
    // stopped), detaches and deactivates the overlay. Nothing when none shows.
    virtual void HideStep();
    // The level-up screen is open.
    virtual bool LevelUpScreenOpen();
    // The reward screen holds queued level-up or paragon level-up rewards.
    virtual bool LevelUpRewardsQueued();
    // The reward screen is handling a level-up.
    virtual bool HandlingLevelUp();
    // The settings screen is open.
    virtual bool SettingsScreenOpen();
};

// The installed presenter, else the defaults.
ITutorialScreens& TutorialScreens();

}  // namespace Valdrenn
