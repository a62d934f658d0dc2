// GameMenuHud: the battle screen behind the HUD seam IBattleHud (what the
// battle's rules and the hero ask of the buttons and the movement input),
// installed by the composition root. Calls reach GameMenu through GameMenu::Current();
// without the screen they take the seams' defaults. The unit bars are built
// in code (UnitAttributeBarTemplate) under each unit. Main thread only.
#pragma once

#include "battle/BattleHud.h"
#include "platform/engine/assets/AssetReference.h"

namespace Valdrenn {

class UnitAttributeBar;

// A unit bar with all its parts, built in code (not yet under a unit).
UnitAttributeBar* BuildUnitAttributeBar();

// The status-effect icon's template (background, icon and remaining-time
// fill), registered in the asset catalog under kStatusEffectPanelGuid;
// returns the reference for UIManager::StatusEffectPanelAssetReference.
inline constexpr const char* kStatusEffectPanelGuid = "ui-StatusEffectPanel";
engine::AssetReferenceGameObjectPtr RegisterStatusEffectPanelTemplate();

class GameMenuHud final : public IBattleHud {
public:
    // ---- IBattleHud ----
    void MarkQueuedAbility(UnitAbility& ability) override;
    void SetSpellSlotCooldown(const std::string& spellName, float seconds) override;
    void UpdateSkillToolTip(const UISpellInfo& info) override;
    void StopMoveInputUpdater(bool fromJoystick) override;
    void SetUpAttributeBar(Unit& unit) override;
    void HideAttributeBar(Unit& unit) override;
    void RemoveAttributeBar(Unit& unit) override;
    void AddStatusEffectIcon(Unit& unit, AbilityEffect& effect) override;
    void RemoveStatusEffectIcon(Unit& unit, AbilityEffect& effect) override;
    void SetStatusEffectIconVisible(Unit& unit, AbilityEffect& effect, bool visible) override;
    void SetBattleScreenVisible(bool visible) override;
    engine::Routine AnimateBattleScreen() override;
    // The hero's slots and perspective button.
    void SetAbilities(Unit& hero) override;
    void SetPerspectiveButtonClickable(bool clickable) override;
};

}  // namespace Valdrenn
