// DriverBattleContext: the battle flow's answers to what a kill gives the
// game manager's player hero (IUnitBattleContext). client/ installs it;
// the battle tests install it with VelkoCore::ScopedSeam.
// Main thread only.
#pragma once

#include "combat/CombatSeams.h"

namespace Valdrenn {

class DriverBattleContext final : public IUnitBattleContext {
public:
    // ---- IUnitBattleContext ----
    void AddHeroExperience(std::int32_t amount) override;
    void AddHeroItem(const std::shared_ptr<ItemData>& item) override;
    void AddHeroCurrency(const std::shared_ptr<Currency>& currency) override;
};

}  // namespace Valdrenn
