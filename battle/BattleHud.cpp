#include "battle/BattleHud.h"

#include "framework/Seam.h"

namespace Valdrenn {

void IBattleHud::MarkQueuedAbility(UnitAbility&) { VelkoCore::SeamNotBuilt("IBattleHud::MarkQueuedAbility", WaitsFor); }
void IBattleHud::SetSpellSlotCooldown(const std::string&, float)
{
    VelkoCore::SeamNotBuilt("IBattleHud::SetSpellSlotCooldown", WaitsFor);
}
void IBattleHud::UpdateSkillToolTip(const UISpellInfo&) { VelkoCore::SeamNotBuilt("IBattleHud::UpdateSkillToolTip", WaitsFor); }
void IBattleHud::StopMoveInputUpdater(bool) { VelkoCore::SeamNotBuilt("IBattleHud::StopMoveInputUpdater", WaitsFor); }

IBattleHud& BattleHud() { return VelkoCore::Seam<IBattleHud>::Get(); }

}  // namespace Valdrenn
