// DriverBattleContext: the answers of the stage driver to what units and
// their behaviours ask of the battle in progress (IUnitBattleContext and
// IBehaviorBattle), read from LevelManager, its loaded Map and the game
// manager. client/ installs it; the battle tests install it with
// VelkoCore::ScopedSeam. The battle HUD's and the unit bars' slots go on to
// IBattleHud. Main thread only.
#pragma once

#include "combat/CombatSeams.h"
#include "combat/behaviour/BehaviorSeams.h"

namespace Valdrenn {

class DriverBattleContext final : public IUnitBattleContext, public IBehaviorBattle {
public:
    // ---- IUnitBattleContext ----
    engine::Transform* MapTransform() override;
    std::optional<std::int32_t> StageLevel() override;
    bool IsSquadDimensionMode() override;
    bool InArena() override;
    std::optional<float> CurrentArenaMultiplierTier() override;
    float CombatTime() override;
    Unit* PlayerHero() override;
    void AddEnemyKilled() override;
    bool CombatStarted() override;
    bool IsFirstWave() override;
    void AddHeroExperience(std::int32_t amount) override;
    void AddHeroItem(const std::shared_ptr<ItemData>& item) override;
    void AddHeroCurrency(const std::shared_ptr<Currency>& currency) override;
    bool IsWaveHit(const HitInfo& hit) override;
    std::optional<float> TrialExperienceMultiplier() override;
    // The battle HUD's slots, forwarded to IBattleHud.
    void SetSpellSlotCooldown(const std::string& spellName, float seconds) override;
    void MarkQueuedAbility(UnitAbility& ability) override;
    void UpdateSkillToolTip(const UISpellInfo& info) override;
    void SetUpAttributeBar(Unit& unit) override;
    void HideAttributeBar(Unit& unit) override;
    void AddStatusEffectIcon(Unit& unit, AbilityEffect& effect) override;
    void RemoveStatusEffectIcon(Unit& unit, AbilityEffect& effect) override;
    void SetStatusEffectIconVisible(Unit& unit, AbilityEffect& effect, bool visible) override;

    // ---- IBehaviorBattle ----
    bool WaitForDeadUnits() override;
    // The game manager's answer, as the stage driver and the end rules read it.
    bool AutoBattleActive() override;
    void Defeat(bool surrendered, bool forceQuit) override;
    void Victory() override;
    std::int32_t CurrentWaveType() override;
    void StartHordeEvent(std::function<void()> victoryAction, std::function<void()> defeatAction) override;
    engine::Transform* CurrentWaveMoveTarget() override;
    bool CurrentWaveHasCollectTarget() override;
    std::int64_t CurrentWaveSerial() override;
    InteractableAlly* CurrentInteractableAlly() override;
    bool IsInGame() override;
    void StopMoveInputUpdater(bool fromJoystick) override;
    void RemoveAttributeBar(Unit& unit) override;
};

}  // namespace Valdrenn
