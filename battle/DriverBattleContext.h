// DriverBattleContext: the answers of the stage driver to what units and
// their behaviours ask of the battle in progress (IUnitBattleContext and
// IBehaviorBattle), read from LevelManager, its loaded Map and the game
// manager. client/ installs it; the battle tests install it with
// VelkoCore::ScopedSeam. The behaviours' HUD slots (movement input, bar
// removal, the battle screen's visibility) go on to IBattleHud, the
// conversation calls to IDialogScreen. Main thread only.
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

    // ---- IBehaviorBattle ----
    bool WaitForDeadUnits() override;
    // The game manager's answer, as the stage driver and the end rules read it.
    bool AutoBattleActive() override;
    void Defeat(bool surrendered, bool forceQuit) override;
    void Victory() override;
    std::int32_t CurrentWaveType() override;
    void StartHordeEvent(std::function<void()> victoryAction, std::function<void()> defeatAction) override;
    engine::Transform* CurrentWaveMoveTarget() override;
    std::int64_t CurrentWaveSerial() override;
    InteractableAlly* CurrentInteractableAlly() override;
    bool IsInGame() override;
    // The conversation calls, forwarded to IDialogScreen.
    engine::Routine StartDialog(std::string conversation) override;
    engine::EventSubscription OnDialogStop(std::function<void(bool)> listener) override;
    void StopMoveInputUpdater(bool fromJoystick) override;
    void SetBattleScreenVisible(bool visible) override;
    engine::Routine AnimateBattleScreen() override;
    void RemoveAttributeBar(Unit& unit) override;
};

}  // namespace Valdrenn
