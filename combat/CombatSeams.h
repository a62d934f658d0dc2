// What a unit asks of the battle in progress (the player's hero and what a
// kill gives it, particles and the local settings), reached
// through Subsystem<IUnitBattleContext>() (app/SubsystemSeams.h). The battle
// flow installs its answers from client/; the defaults answer "no battle
// running". The loaded map and stage (level, kind, game mode, arena tier,
// combat time) are read from the stage driver (battle/BattleQueries.h). What a unit shows on the battle HUD (bars, status icons, skill
// slots) goes to the HUD's own presenter, IBattleHud (battle/BattleHud.h).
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
    // The player's hero of the battle (GameManager.PlayerHero); default none.
    virtual Unit* PlayerHero() { return nullptr; }
    // Takes a particle of `particle` from its pool (lifetime group Game) and
    // places it; default nothing.
    virtual void SpawnParticle(const std::string& particleGuid, const glm::vec3& position, const glm::quat& rotation)
    {
        (void)particleGuid, (void)position, (void)rotation;
    }
    // The local setting EnableHudEffect and its changes until the handle
    // goes; the defaults read the local settings (CombatSeams.cpp).
    virtual bool HudEffectEnabled();
    virtual engine::EventSubscription OnHudEffectChanged(std::function<void(bool)> listener);

    // ---- what the kill reward and the battle statistics ask ----
    // The player's hero takes a kill's experience, item or currency
    // (Hero.AddExperience, AddItem, AddCurrency); asked only while
    // PlayerHero() answers a hero. Default nothing.
    virtual void AddHeroExperience(std::int32_t amount) { (void)amount; }
    virtual void AddHeroItem(const std::shared_ptr<ItemData>& item) { (void)item; }
    virtual void AddHeroCurrency(const std::shared_ptr<Currency>& currency) { (void)currency; }
};

}  // namespace Valdrenn
