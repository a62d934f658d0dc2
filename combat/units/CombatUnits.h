// The combat subsystem's answer to the pools' creation hook
// (ICombatUnits, app/SubsystemSeams.h): a new pooled unit is named after its
// kind and gets its stats with full attributes. Installed by client/.
// Main thread only.
#pragma once

#include "app/SubsystemSeams.h"

namespace Valdrenn {

class CombatUnits final : public ICombatUnits {
public:
    void OnPoolObjectCreated(IVelkoPool* instance) override;
};

}  // namespace Valdrenn
