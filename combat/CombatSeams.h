// What a unit asks of the battle in progress (the stage driver, the loaded
// stage and game mode, the current wave and the local settings), reached
// through Subsystem<IUnitBattleContext>() (app/SubsystemSeams.h). The battle
// flow installs its answers from client/; the defaults answer "no battle
// running". What a unit shows on the battle HUD (bars, status icons, skill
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
    // The loaded map's transform, under which claimed units are put; default none.
    virtual engine::Transform* MapTransform() { return nullptr; }
    // The loaded stage's level (its own level evaluator's answer when it has
    // one); none (default) while no stage is loaded.
    virtual std::optional<std::int32_t> StageLevel() { return std::nullopt; }
    // The loaded stage is a dimension stage (no loot); default false.
    virtual bool IsDimensionStage() { return false; }
    // The battle runs in the squad-dimension mode (no experience); default false.
    virtual bool IsSquadDimensionMode() { return false; }
    // A map is loaded and the game mode is Arena; default false.
    virtual bool InArena() { return false; }
    // The loaded map's CurrentArenaMultiplierTier value when one is set; default none.
    virtual std::optional<float> CurrentArenaMultiplierTier() { return std::nullopt; }
    // The loaded map's combat time in seconds; default 0.
    virtual float CombatTime() { return 0; }
    // The player's hero of the battle (GameManager.PlayerHero); default none.
    virtual Unit* PlayerHero() { return nullptr; }
    // One more enemy killed on the current map; default nothing.
    virtual void AddEnemyKilled() {}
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

    // ---- what casting reads of the stage driver ----
    // The loaded map's combat has started (LevelManager.CombatStarted);
    // default false: no ability is castable outside a battle.
    virtual bool CombatStarted() { return false; }
    // The current wave is the stage's first wave (never in arena mode);
    // default false.
    virtual bool IsFirstWave() { return false; }

    // ---- what the kill reward and the battle statistics ask ----
    // The player's hero takes a kill's experience, item or currency
    // (Hero.AddExperience, AddItem, AddCurrency); asked only while
    // PlayerHero() answers a hero. Default nothing.
    virtual void AddHeroExperience(std::int32_t amount) { (void)amount; }
    virtual void AddHeroItem(const std::shared_ptr<ItemData>& item) { (void)item; }
    virtual void AddHeroCurrency(const std::shared_ptr<Currency>& currency) { (void)currency; }
    // The current wave's trial experience multiplier while it runs a trial;
    // default none.
    virtual std::optional<float> TrialExperienceMultiplier() { return std::nullopt; }
    // The hit's InfoObject is a wave of the battle (a wave heal); default false.
    virtual bool IsWaveHit(const HitInfo& hit) { return (void)hit, false; }
};

}  // namespace Valdrenn
