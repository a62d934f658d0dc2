// TutorialManager: the tutorials' manager. Only what the application core
// relies on exists so far: stopping the running tutorial at logout, which
// GameManager calls. Main thread only.
#pragma once

#include "framework/MonoSingleton.h"

#include <optional>
#include <string>

namespace Valdrenn {

class TutorialManager final : public VelkoCore::MonoSingleton<TutorialManager> {
public:
    // The running tutorial's name, none when none runs.
    std::optional<std::string> ActiveTutorial;

    // Stops the running tutorial, hides its overlay and detaches it;
    // nothing when none runs.
    void StopActiveTutorial();
};

}  // namespace Valdrenn
