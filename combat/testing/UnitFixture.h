// The unit tests' fixture: fake behaviour, ability, talent and battle
// context, and a zombie kind in the design data and the asset catalog.
// Bodies in UnitFixture.cpp.
#pragma once

#include "abilities/TalentAction.h"
#include "abilities/UnitAbility.h"
#include "battle/BattleHud.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/testing/CombatFixture.h"
#include "combat/testing/DriverState.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "framework/Seam.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {
class Team;
}  // namespace Valdrenn

namespace Valdrenn::testing {

class FakeBehavior : public UnitBehavior {
public:
    int updates = 0;
    int respawns = 0;
    int instantiated = 0;
    glm::vec3 velocity{0.0f};
    void UpdateBehaviour() override;
    void Respawn() override;
    void OnInstantiated() override;
    glm::vec3 AgentVelocity() const override;
};

class FakeAbility : public UnitAbility {
public:
    int lateInits = 0;
    int startCooldowns = 0;
    int fired = 0;
    int ended = 0;
    void EventFireProjectile() override;
    void EventEndTime() override;
    void LateInit(Unit&) override;
    void SetStartCooldown() override;
};

class CountingTalent : public TalentAction {
public:
    std::vector<std::string>* order = nullptr;
    std::string name;
    void LateInit(Unit&) override;
};

// The battle HUD as units call it: counts what the tests check.
class FakeBattle : public IBattleHud {
public:
    int barSetUps = 0;
    void SetUpAttributeBar(Unit&) override;
    int iconsShown = 0;
    int iconsHidden = 0;
    void AddStatusEffectIcon(Unit&, AbilityEffect&) override;
    void RemoveStatusEffectIcon(Unit&, AbilityEffect&) override;
    std::vector<bool> iconVisibility;
    void SetStatusEffectIconVisible(Unit&, AbilityEffect&, bool visible) override;
    std::vector<std::pair<std::string, float>> slotCooldowns;
    void SetSpellSlotCooldown(const std::string& name, float seconds) override;
    // The HUD slots no test counts here: silent.
    void MarkQueuedAbility(UnitAbility&) override {}
    void UpdateSkillToolTip(const UISpellInfo&) override {}
    void StopMoveInputUpdater(bool) override {}
    void HideAttributeBar(Unit&) override {}
    void RemoveAttributeBar(Unit&) override {}
};

inline constexpr const char* kZombieGuid = "guid-zombie";

class UnitTest : public CombatFixture {
protected:
    UnitTest();

    TestUnit* Spawned(const std::shared_ptr<Team>& team = nullptr);

    // Claims a unit from the zombie pool, stepping until it arrives.
    TestUnit* Claim();

    // The live HUD-effect setting on, as a player leaves it (given back
    // after the test).
    struct HudEffectOn {
        HudEffectOn();
        ~HudEffectOn();
        bool before;
    } hudEffectOn;
    FakeBattle battle;
    VelkoCore::ScopedSeam<IBattleHud> hudInstalled{battle};
    // The real stage driver, its combat started (abilities are castable);
    // tests set its map, stage and waves.
    DriverState driver;
};

}  // namespace Valdrenn::testing
