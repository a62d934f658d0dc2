#include "combat/units/EnemyUnits.h"

#include "platform/engine/Ref.h"

namespace Valdrenn {

engine::Routine MeleeBoss::Enrage()
{
    // The routine outlives nothing: it reads the unit through a reference
    // that goes none when the unit's object is destroyed.
    const engine::Ref<MeleeBoss> self(this);
    const auto& data = UnitData();
    if (!data) {
        co_return;
    }
    const float timer = data->EnrageTimer;
    const float interval = data->EnrageInterval;
    const float multiplier = data->EnrageMultiplier;
    co_yield engine::WaitForSeconds(timer);
    for (;;) {
        MeleeBoss* boss = self.get();
        if (boss == nullptr || !boss->IsAlive()) {
            co_return;
        }
        boss->BonusUnitStats.MinMaxDamage += boss->UnitStats.MinMaxDamage * multiplier;
        co_yield engine::WaitForSeconds(interval);
    }
}

}  // namespace Valdrenn
