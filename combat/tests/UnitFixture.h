// The unit tests' fixture: fake behaviour, ability, talent and battle
// context, and a zombie kind in the design data and the asset catalog.
#pragma once

#include "abilities/TalentAction.h"
#include "abilities/UnitAbility.h"
#include "app/SubsystemSeams.h"
#include "combat/CombatSeams.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/tests/CombatFixture.h"
#include "combat/units/CombatUnits.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "framework/Seam.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// Each override counts its call and does nothing else, so a test reads how often the unit reached
// a hook without any real behaviour running.
class FakeBehavior : public UnitBehavior {
public:
    int updates = 0;
    int respawns = 0;
    int instantiated = 0;
    // Set by a test; AgentVelocity hands it back unchanged, with no movement behind it.
    glm::vec3 velocity{0.0f};
    void UpdateBehaviour() override { ++updates; }
    void Respawn() override { ++respawns; }
    void OnInstantiated() override { ++instantiated; }
    glm::vec3 AgentVelocity() const override { return velocity; }
};

// The hooks only count. None of them calls the base class, so whatever UnitAbility does in these
// four does not happen here.
class FakeAbility : public UnitAbility {
public:
    int lateInits = 0;
    int startCooldowns = 0;
    int fired = 0;
    int ended = 0;
    void EventFireProjectile() override { ++fired; }
    void EventEndTime() override { ++ended; }
    void LateInit(Unit&) override { ++lateInits; }
    void SetStartCooldown() override { ++startCooldowns; }
};

class CountingTalent : public TalentAction {
public:
    // Borrowed from the test and dereferenced without a check, so it must be set before LateInit
    // runs. Talents sharing one vector leave their names in the order they were initialised.
    std::vector<std::string>* order = nullptr;
    std::string name;
    void LateInit(Unit&) override { order->push_back(name); }
};

// Answers the unit's questions about the battle from plain fields that a test sets, and records
// the unit's calls in counters and lists.
class FakeBattle : public IUnitBattleContext {
public:
    // Empty until a test sets it, which tells the unit that there is no stage level.
    std::optional<std::int32_t> level;
    bool dimension = false;
    bool squadDimension = false;
    int barSetUps = 0;
    std::optional<std::int32_t> StageLevel() override { return level; }
    bool IsDimensionStage() override { return dimension; }
    bool IsSquadDimensionMode() override { return squadDimension; }
    void SetUpAttributeBar(Unit&) override { ++barSetUps; }
    int iconsShown = 0;
    int iconsHidden = 0;
    void AddStatusEffectIcon(Unit&, AbilityEffect&) override { ++iconsShown; }
    void RemoveStatusEffectIcon(Unit&, AbilityEffect&) override { ++iconsHidden; }
    // One entry per call in call order, without saying which effect was meant, so repeated calls
    // stay visible.
    std::vector<bool> iconVisibility;
    void SetStatusEffectIconVisible(Unit&, AbilityEffect&, bool visible) override { iconVisibility.push_back(visible); }
    bool combatStarted = true;
    bool firstWave = false;
    bool CombatStarted() override { return combatStarted; }
    bool IsFirstWave() override { return firstWave; }
    // A list and not a map, so a second cooldown for the same slot name is kept beside the first.
    std::vector<std::pair<std::string, float>> slotCooldowns;
    void SetSpellSlotCooldown(const std::string& name, float seconds) override { slotCooldowns.emplace_back(name, seconds); }
    Unit* playerHero = nullptr;
    Unit* PlayerHero() override { return playerHero; }
    bool hudEffect = true;
    // Changing hudEffect does not raise this event. A test that wants listeners to hear of the
    // change must raise it as well.
    engine::Event<bool> hudEffectChanged;
    bool HudEffectEnabled() override { return hudEffect; }
    engine::EventSubscription OnHudEffectChanged(std::function<void(bool)> listener) override
    {
        return hudEffectChanged.Subscribe(std::move(listener));
    }
};

// Joins the two halves of the zombie: its UnitData and its prefab are both stored under this key.
inline constexpr const char* kZombieGuid = "guid-zombie";

class UnitTest : public CombatFixture {
protected:
    UnitTest()
    {
        UnitData zombie;
        zombie.FriendlyName = "Zombie";
        zombie.AttackDistance = 4;
        zombie.IsZombie = true;
        configuration->Unit->UnitDataList.emplace_back(kZombieGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(zombie));
        engine::AssetCatalog::RegisterTemplate(kZombieGuid, "Enemies/Zombie", engine::Prefab("Zombie", [](engine::GameObject& root) {
            root.AddComponent<TestUnit>();
            root.AddComponent<FakeBehavior>();
        }));
        engine.StepFrames(3);  // the local catalog gets ready
    }

    // Builds a unit directly, bypassing the pool. The asset reference and the team are in place
    // before Respawn, so the respawn already sees them. With no team given, the unit keeps the one
    // it had.
    TestUnit* Spawned(const std::shared_ptr<Team>& team = nullptr)
    {
        TestUnit* unit = MakeUnit();
        unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kZombieGuid));
        if (team) unit->SetTeam(team);
        unit->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        return unit;
    }

    // Claims a unit from the zombie pool, stepping until it arrives.
    TestUnit* Claim()
    {
        TestUnit* got = nullptr;
        pools->StartCoroutine(pools->GetAssetReferenceCoroutine<Unit>(AddressableGroupType::Game,
            std::make_shared<engine::AssetReferenceGameObject>(kZombieGuid),
            [&](Unit* unit) { got = dynamic_cast<TestUnit*>(unit); }));
        // Stops at the first step that delivers. After five steps without a TestUnit, including
        // when the cast gives null for another kind of unit, the result is null, so callers should
        // assert on it.
        for (int i = 0; i < 5 && got == nullptr; ++i) engine.Step();
        return got;
    }

    FakeBattle battle;
    // Must stay declared after battle: members are built in order and destroyed in reverse, so the
    // seam never refers to a dead battle. It is also in place before the constructor body steps
    // its frames.
    VelkoCore::ScopedSeam<IUnitBattleContext> installed{battle};
};

}  // namespace Valdrenn::testing
