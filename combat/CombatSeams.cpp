// The defaults of IUnitBattleContext that the game library answers: the
// local settings.
#include "combat/CombatSeams.h"

#include "app/SubsystemSeams.h"

namespace Valdrenn {

bool IUnitBattleContext::HudEffectEnabled() { return Subsystem<ILocalSettings>().HudEffectEnabled(); }

engine::EventSubscription IUnitBattleContext::OnHudEffectChanged(std::function<void(bool)> listener)
{
    return Subsystem<ILocalSettings>().OnHudEffectChanged(std::move(listener));
}

}  // namespace Valdrenn
