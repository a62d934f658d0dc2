// IBattleHud: what the battle's rules ask of the battle HUD (the battle
// screen's buttons and movement input), installed by client/ over the
// battle screen. The stage driver's battle context forwards the units' HUD
// calls here. The defaults do nothing (no screen) and say once that the
// HUD is not built. Main thread only.
#pragma once

#include "abilities/Fwd.h"
#include "combat/Fwd.h"
#include "platform/engine/Coroutine.h"

#include <glm/vec3.hpp>

#include <string>

namespace Valdrenn {

class IBattleHud {
public:
    static constexpr const char* WaitsFor = "the battle flow (the battle HUD)";
    virtual ~IBattleHud() = default;
    // The button showing the ability gets its queued mark again.
    virtual void MarkQueuedAbility(UnitAbility& ability);
    // The button showing the spell shows `seconds` of cooldown.
    virtual void SetSpellSlotCooldown(const std::string& spellName, float seconds);
    virtual void UpdateSkillToolTip(const UISpellInfo& info);
    // Stops the held movement input (and the hero, with `fromJoystick`).
    virtual void StopMoveInputUpdater(bool fromJoystick);
    // The unit's bar: made the first time, set up again on every call;
    // hidden; removed; and its status-effect icons.
    virtual void SetUpAttributeBar(Unit& unit);
    virtual void HideAttributeBar(Unit& unit);
    virtual void RemoveAttributeBar(Unit& unit);
    virtual void AddStatusEffectIcon(Unit& unit, AbilityEffect& effect);
    virtual void RemoveStatusEffectIcon(Unit& unit, AbilityEffect& effect);
    virtual void SetStatusEffectIconVisible(Unit& unit, AbilityEffect& effect, bool visible);
    // The battle screen hidden (for an ally's conversation) and shown
    // again, and its buttons' entrance animation (default: ends at once).
    virtual void SetBattleScreenVisible(bool visible);
    virtual engine::Routine AnimateBattleScreen();
    // The skill slots show the hero's default ability and its visible
    // selected abilities; the perspective button accepts clicks or not
    // (locked while the hero's camera switches).
    virtual void SetAbilities(Unit& hero);
    virtual void SetPerspectiveButtonClickable(bool clickable);
    // Places the click-to-move footstep marker. A headless screen draws no
    // marker: the default does nothing.
    virtual void SpawnMoveTargetFootstep(const glm::vec3& position) { (void)position; }
};

// The installed HUD, or the defaults.
IBattleHud& BattleHud();

}  // namespace Valdrenn
