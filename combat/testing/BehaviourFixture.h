// The behaviour tests' battle: a flat map with a path-finding grid, a hero on
// the player team, and units built in code with a path agent, a capsule and
// a behaviour kind. Casts are the unit's real casts of test abilities whose
// cast lands at once and hits the target (so that fights end); the battle
// screen and the dialogue are recorded; the stage driver is the real one,
// its state set by the test (DriverState), combat started. Bodies in
// BehaviourFixture.cpp.
#pragma once

#include "abilities/UnitAbility.h"
#include "battle/BattleHud.h"
#include "battle/DialogScreen.h"
#include "combat/hero/Hero.h"
#include "combat/testing/CombatFixture.h"
#include "combat/testing/DriverState.h"
#include "combat/units/AnimancerUnit.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AstarPath;
class BoxCollider;
}  // namespace engine

namespace Valdrenn {
class Team;
}  // namespace Valdrenn

namespace Valdrenn::testing {

// A unit kind whose stat refresh installs fixed stats plus the bonus block.
template <class Base>
class Fixed : public Base {
public:
    UnitStatsData stats = [] {
        UnitStatsData s;
        s.MaxHealth = 100;
        s.MovementSpeed = 4;
        s.MinMaxDamage = glm::vec2(10, 20);
        return s;
    }();
    void UpdateUnitStats(bool updateCurrentValues) override
    {
        this->UnitStats = stats + this->BonusUnitStats;
        if (updateCurrentValues) {
            this->Health()->SetValue(this->UnitStats.MaxHealth);
            this->Shield()->SetValue(this->UnitStats.MaxShield);
            this->Energy()->SetValue(this->UnitStats.MaxEnergy);
        }
    }
};

// Instantiated once, in BehaviourFixture.cpp.
extern template class Fixed<Unit>;
extern template class Fixed<AnimancerUnit>;
extern template class Fixed<Valdrenn::Hero>;

using PlainUnit = Fixed<Unit>;
using AnimatedUnit = Fixed<AnimancerUnit>;
// The player's kind: the game manager's player hero is a Hero.
using FixedHero = Fixed<Valdrenn::Hero>;

// The casts that reached their main step, in order.
struct CastLog {
    struct Cast {
        Unit* unit;
        UnitAbility* ability;
        Unit* target;
        float time;
        float distance;
    };
    std::vector<Cast> casts;
    // What a cast takes of its target's health.
    float damage = 10;
};

// A test ability whose cast has no clip and no cast time, so that the unit's
// cast runs to its end at once: the main step hits the behaviour's target for
// the log's damage and records the cast; every cast puts the ability on its
// cooldown (SpellInfo.Cooldown, 1 s). It needs a target in cast range
// (RequireTarget) and binds the unit on its object when added.
class InstantAbility : public UnitAbility {
public:
    InstantAbility();
    // Where casts are recorded; the behaviour fixture sets it.
    static CastLog* Log;
    void Awake() override;

protected:
    engine::Routine CastAbility() override;
};

class MeleeAttack : public InstantAbility {};
class SpitSkill : public InstantAbility {};

// The dialogue screen: a conversation runs until `dialogDone`.
class FakeDialog : public IDialogScreen {
public:
    bool dialogDone = false;
    std::vector<std::string> dialogs;
    engine::Event<bool> dialogStop;

    engine::Routine StartDialog(std::string conversation) override;
    engine::EventSubscription OnDialogStop(std::function<void(bool)> listener) override;
};

class BehaviourBattle : public IBattleHud {
public:
    int barSetUps = 0;
    void SetUpAttributeBar(Unit&) override;
    // The HUD slots no test counts here: silent.
    void MarkQueuedAbility(UnitAbility&) override {}
    void SetSpellSlotCooldown(const std::string&, float) override {}
    void UpdateSkillToolTip(const UISpellInfo&) override {}
    void StopMoveInputUpdater(bool) override {}
    void HideAttributeBar(Unit&) override {}
    // The bars removed, the screen's visibility and entrance animations.
    int barsRemoved = 0;
    std::vector<bool> screenVisible;
    int animations = 0;
    void RemoveAttributeBar(Unit&) override { ++barsRemoved; }
    void SetBattleScreenVisible(bool visible) override { screenVisible.push_back(visible); }
    engine::Routine AnimateBattleScreen() override;
    void AddStatusEffectIcon(Unit&, AbilityEffect&) override {}
    void RemoveStatusEffectIcon(Unit&, AbilityEffect&) override {}
    void SetStatusEffectIconVisible(Unit&, AbilityEffect&, bool) override {}
    // The hero's calls, recorded.
    std::vector<Unit*> abilityBinds;
    std::vector<bool> buttonClickable;
    void SetAbilities(Unit& hero) override { abilityBinds.push_back(&hero); }
    void SetPerspectiveButtonClickable(bool clickable) override { buttonClickable.push_back(clickable); }
};

class BehaviourTest : public CombatFixture {
protected:
    BehaviourTest();

    // A unit kind in the design data under `guid`.
    void AddKind(const std::string& guid, UnitData data);

    engine::BoxCollider* Wall(glm::vec3 center, glm::vec3 size, bool rescan = true);

    // A unit with a path agent and a capsule; B the behaviour kind.
    template <class B, class U = AnimatedUnit>
    U* Make(const std::string& guid, const std::shared_ptr<Team>& team, glm::vec3 position, const std::string& name = "Unit")
    {
        engine::GameObject* object = AgentObject(name, position);
        auto* unit = object->AddComponent<U>();
        object->AddComponent<B>();
        SetUpMade(*unit, guid, team);
        return unit;
    }

    // Gives the unit a default attack that casts at once.
    template <class A = MeleeAttack>
    A* GiveAttack(Unit* unit)
    {
        auto* attack = unit->gameObject()->template AddComponent<A>();
        attack->SetIsDefaultWeaponAbility(true);
        unit->DefaultAbility = engine::Ref<UnitAbility>(attack);
        return attack;
    }

    static void Place(Unit* unit, glm::vec3 position) { unit->Respawn(position, glm::quat(1, 0, 0, 0)); }

    // A hero of the player team with the fixed stats, placed; the newest
    // is the game manager's player hero.
    FixedHero* Hero(glm::vec3 position);

    static float Flat(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    ~BehaviourTest() override;

    engine::AstarPath* astar = nullptr;
    CastLog casting;
    // The real stage driver; like a running battle it waits for dead units.
    DriverState driver;
    FakeDialog dialog;
    VelkoCore::ScopedSeam<IDialogScreen> dialogInstalled{dialog};
    BehaviourBattle battle;
    VelkoCore::ScopedSeam<IBattleHud> hudInstalled{battle};

private:
    // Make's object before its unit: at `position`, with a capsule, a path
    // agent and an animation player.
    static engine::GameObject* AgentObject(const std::string& name, glm::vec3 position);
    // Make's unit after its behaviour: its asset reference and team.
    static void SetUpMade(Unit& unit, const std::string& guid, const std::shared_ptr<Team>& team);
};

}  // namespace Valdrenn::testing
