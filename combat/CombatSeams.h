// What a kill gives the player's hero, reached through
// Subsystem<IUnitBattleContext>() (app/SubsystemSeams.h). The battle flow
// installs its answers from client/; the defaults give nothing. The player's
// hero, the loaded map and stage (level, kind, game mode, arena tier, combat
// time) are read from the stage driver (battle/BattleQueries.h). What a unit
// shows on the battle HUD (bars, status icons, skill slots) goes to the HUD's
// own presenter, IBattleHud (battle/BattleHud.h);
// particles come from the pools (DefaultVelkoParticle::SpawnFromPool) and the
// HUD-effect setting from the live local settings (GameLocalSettings::Live).
// Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Fwd.h"
#include "abilities/Fwd.h"
#include "items/Fwd.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

class IUnitBattleContext {
public:
    // What the slots wait for while the subsystem is not built.
    static constexpr const char* WaitsFor = "the battle flow (the stage driver)";
    virtual ~IUnitBattleContext() = default;
    // The player's hero takes a kill's experience, item or currency
    // (Hero.AddExperience, AddItem, AddCurrency); asked only while the game
    // manager has a player hero (BattleQueries::PlayerHero). Default nothing.
    virtual void AddHeroExperience(std::int32_t amount) { (void)amount; }
    virtual void AddHeroItem(const std::shared_ptr<ItemData>& item) { (void)item; }
    virtual void AddHeroCurrency(const std::shared_ptr<Currency>& currency) { (void)currency; }
};

}  // namespace Valdrenn
