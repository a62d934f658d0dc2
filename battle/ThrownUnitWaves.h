// The battle flow's answer to the zombie throw (IThrownUnitWaves): a wave
// runs while a battle map is loaded, the stage driver has a current wave and
// its wave routine is running; a thrown unit joins the enemy team through
// that wave (Wave::SetUnit, which initialises it) and is placed with
// Wave::SpawnUnit. Installed by client/. Main thread only.
#pragma once

#include "abilities/skills/ThrowSkills.h"

namespace Valdrenn {

class ThrownUnitWaves final : public IThrownUnitWaves {
public:
    bool WaveRunning() override;
    // Does nothing while no wave runs (the caller asks WaveRunning first).
    void AdoptAndSpawn(Unit& unit, const glm::vec3& position) override;
};

}  // namespace Valdrenn
