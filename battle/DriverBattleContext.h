// DriverBattleContext: the answers of the stage driver to what units ask of
// the battle in progress (IUnitBattleContext), read from LevelManager, its
// loaded Map and the game manager. client/ installs it; the battle tests install it with
// VelkoCore::ScopedSeam. Main thread only.
#pragma once

#include "combat/CombatSeams.h"

namespace Valdrenn {

class DriverBattleContext final : public IUnitBattleContext {
public:
    // ---- IUnitBattleContext ----
    engine::Transform* MapTransform() override;
    std::optional<std::int32_t> StageLevel() override;
    bool IsDimensionStage() override;
    bool IsSquadDimensionMode() override;
    bool InArena() override;
    std::optional<float> CurrentArenaMultiplierTier() override;
    float CombatTime() override;
    Unit* PlayerHero() override;
    void AddEnemyKilled() override;
    void SpawnParticle(const std::string& particleGuid, const glm::vec3& position, const glm::quat& rotation) override;
    bool CombatStarted() override;
    bool IsFirstWave() override;
    void AddHeroExperience(std::int32_t amount) override;
    void AddHeroItem(const std::shared_ptr<ItemData>& item) override;
    void AddHeroCurrency(const std::shared_ptr<Currency>& currency) override;
    bool IsWaveHit(const HitInfo& hit) override;
    std::optional<float> TrialExperienceMultiplier() override;
};

}  // namespace Valdrenn
