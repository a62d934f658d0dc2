// The squad as the application core asks for it (ISquadService): the
// player's squad row fetched through the player data (from its cache when
// allowed) and the squad's experience bonus. Installed by the client.
// Main thread only.
#pragma once

#include "app/SubsystemSeams.h"

namespace Valdrenn {

class PlayerSquadService final : public ISquadService {
public:
    // Calls back once: none without a squad row (not loaded or a failed
    // fetch), else whether the row holds a squad and its progression (none
    // when the squad has no progression data).
    engine::Routine GetSquad(bool useCache, SquadCallback callback) override;
    // PlayerSaveData::GetTotalSquadBonus (percent; 0 without squad data).
    float TotalSquadBonus() override;
};

}  // namespace Valdrenn
