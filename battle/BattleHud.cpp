/*
 * Supplies the fallback bodies of the battle HUD interface. Each default passes its own method
 * name and the shared WaitsFor text to SeamNotBuilt and leaves its arguments unnamed, because
 * nothing reads them. A HUD installed in the seam overrides these virtual methods, and callers
 * reach whichever one is active through the accessor at the end. The name strings are written by
 * hand, so renaming a method means changing its string too.
 */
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

void IBattleHud::SetUpAttributeBar(Unit&) { VelkoCore::SeamNotBuilt("IBattleHud::SetUpAttributeBar", WaitsFor); }
void IBattleHud::HideAttributeBar(Unit&) { VelkoCore::SeamNotBuilt("IBattleHud::HideAttributeBar", WaitsFor); }
void IBattleHud::RemoveAttributeBar(Unit&) { VelkoCore::SeamNotBuilt("IBattleHud::RemoveAttributeBar", WaitsFor); }
void IBattleHud::AddStatusEffectIcon(Unit&, AbilityEffect&) { VelkoCore::SeamNotBuilt("IBattleHud::AddStatusEffectIcon", WaitsFor); }
void IBattleHud::RemoveStatusEffectIcon(Unit&, AbilityEffect&)
{
    VelkoCore::SeamNotBuilt("IBattleHud::RemoveStatusEffectIcon", WaitsFor);
}
void IBattleHud::SetStatusEffectIconVisible(Unit&, AbilityEffect&, bool)
{
    VelkoCore::SeamNotBuilt("IBattleHud::SetStatusEffectIconVisible", WaitsFor);
}

void IBattleHud::SetBattleScreenVisible(bool) { VelkoCore::SeamNotBuilt("IBattleHud::SetBattleScreenVisible", WaitsFor); }
engine::Routine IBattleHud::AnimateBattleScreen()
{
    VelkoCore::SeamNotBuilt("IBattleHud::AnimateBattleScreen", WaitsFor);
    // The co_return makes this body a coroutine, so the caller gets a Routine that finishes
    // without waiting for an animation.
    co_return;
}

void IBattleHud::SetAbilities(Unit&) { VelkoCore::SeamNotBuilt("IBattleHud::SetAbilities", WaitsFor); }
void IBattleHud::SetPerspectiveButtonClickable(bool)
{
    VelkoCore::SeamNotBuilt("IBattleHud::SetPerspectiveButtonClickable", WaitsFor);
}

// Asks the seam on every call instead of keeping a reference, so a HUD installed later is picked
// up.
IBattleHud& BattleHud() { return VelkoCore::Seam<IBattleHud>::Get(); }

}  // namespace Valdrenn
