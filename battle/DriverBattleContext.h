// DriverBattleContext: the battle flow's answers to what units ask of the
// battle in progress (IUnitBattleContext): the game manager's player hero,
// what a kill gives it, and particles from the battle's pools. client/
// installs it; the battle tests install it with VelkoCore::ScopedSeam.
// Main thread only.
#pragma once

#include "combat/CombatSeams.h"

namespace Valdrenn {

class DriverBattleContext final : public IUnitBattleContext {
public:
    // ---- IUnitBattleContext ----
    Unit* PlayerHero() override;
    void SpawnParticle(const std::string& particleGuid, const glm::vec3& position, const glm::quat& rotation) override;
    void AddHeroExperience(std::int32_t amount) override;
    void AddHeroItem(const std::shared_ptr<ItemData>& item) override;
    void AddHeroCurrency(const std::shared_ptr<Currency>& currency) override;
};

}  // namespace Valdrenn
