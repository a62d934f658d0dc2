// ITrialScreens: what a trial level in the battle asks of the trial choice
// popup, the battle screen's trial panel and the battle screen, installed
// by client/. The default shows nothing, answers "stop" to the choice (the
// run ends at once with what it gathered, nothing) and logs once that the
// trial screens are not built. Tests install a recording double with
// VelkoCore::ScopedSeam. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

struct UserTrialData;

class ITrialScreens {
public:
    static constexpr const char* WaitsFor = "the trial screens";
    virtual ~ITrialScreens() = default;

    // Before a level: the trial panel shown with its next button and
    // without its timer, bound to `run`; the popup's answer cleared. With
    // `openPopup` (the first level) the popup opens for `run` and the
    // battle screen's automatic mode goes off.
    virtual void PrepareLevel(const std::shared_ptr<UserTrialData>& run, bool openPopup);
    // The popup's answer: none while undecided, true = continue, false = stop.
    virtual std::optional<bool> PlayerReady();
    // The player chose: the timer shown, the next button hidden; on
    // continuing the battle screen's stage text becomes `stageText`.
    virtual void LevelChosen(bool continued, const std::string& stageText);
    // The horde's running time: seconds left with one decimal and the fill.
    virtual void UpdateTimer(float elapsed, float timer);
    // The horde ended (timer hidden) / the level ended (next button shown).
    virtual void HordeEnded();
    virtual void LevelEnded();
};

}  // namespace Valdrenn
