// The behaviour tests' battle: a flat map with a path-finding grid, a hero on
// the player team, and units built in code with a path agent, a capsule and
// a behaviour kind. Casting goes through a fake that casts instantly and
// hits the target (so that fights end); the battle screen, dialogue and
// stage driver are recorded.
#pragma once

#include "abilities/UnitAbility.h"
#include "app/SubsystemSeams.h"
#include "combat/CombatSeams.h"
#include "combat/behaviour/BehaviorSeams.h"
#include "combat/behaviour/BehaviorState.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/tests/CombatFixture.h"
#include "combat/units/AnimancerUnit.h"
#include "combat/units/HitInfo.h"
#include "framework/Seam.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// A unit kind whose stat refresh installs fixed stats plus the bonus block.
template <class Base>
class Fixed : public Base {
public:
    // Each unit has its own copy, which a test may change; the change shows at the next stat
    // refresh.
    UnitStatsData stats = [] {
        UnitStatsData s;
        s.MaxHealth = 100;
        s.MovementSpeed = 4;
        s.MinMaxDamage = glm::vec2(10, 20);
        return s;
    }();
    void UpdateUnitStats(bool updateCurrentValues) override
    {
        // Built anew from the fixed stats each time, so repeated refreshes do not pile up the
        // bonus: 100 health with a bonus of 20 stays 120.
        this->UnitStats = stats + this->BonusUnitStats;
        // When set, health, shield and energy are filled to their new maximum; otherwise the
        // current values are left alone, so damage taken survives a refresh.
        if (updateCurrentValues) {
            this->Health()->SetValue(this->UnitStats.MaxHealth);
            this->Shield()->SetValue(this->UnitStats.MaxShield);
            this->Energy()->SetValue(this->UnitStats.MaxEnergy);
        }
    }
};

using PlainUnit = Fixed<Unit>;
using AnimatedUnit = Fixed<AnimancerUnit>;

// Empty kinds that differ in class name alone, which is what the ability type strings in the tests
// are matched against.
class MeleeAttack : public UnitAbility {};
class SpitSkill : public UnitAbility {};

// Instant casts: a cast hits the behaviour's target for `damage` and puts
// the ability on cooldown; an ability is available off cooldown and castable
// with its target in range.
class FakeCasting : public IBehaviorCasting {
public:
    // How one ability behaves in the fake. The last field is working state: the game time from
    // which the ability can be cast again, where 0 means from the start.
    struct Rules {
        float cooldown = 1;
        float range = 0;  // 0: the unit's attack range
        bool available = true;
        bool requireTarget = true;
        float canCastTime = 0;
    };
    // A cast as it was when it happened; the distance is measured before the hit is dealt.
    struct Cast {
        Unit* unit;
        UnitAbility* ability;
        Unit* target;
        float time;
        float distance;
    };
    std::map<const UnitAbility*, Rules> rules;
    std::vector<Cast> casts;
    float damage = 10;
    // Targets a test prescribes, read by GetPreferredTarget. What the code under test sets goes to
    // preferredSet instead, so the two do not mix.
    std::map<const UnitAbility*, Unit*> preferred;

    // An unknown ability gets default rules on first use, so a test has to set up only what
    // differs.
    Rules& Of(const UnitAbility& ability) { return rules[&ability]; }
    // Null when the ability's object has no unit, the unit has no behaviour or the behaviour has
    // no target; callers have to handle all three alike.
    static Unit* TargetOf(const UnitAbility& ability)
    {
        const Unit* owner = ability.GetComponent<Unit>();
        const UnitBehavior* behavior = owner != nullptr ? owner->Behavior() : nullptr;
        return behavior != nullptr ? behavior->Target() : nullptr;
    }
    float Range(UnitAbility& ability)
    {
        const float range = Of(ability).range;
        const Unit* owner = ability.GetComponent<Unit>();
        return range > 0 ? range : (owner != nullptr ? owner->AttackRange() : 0.0f);
    }

    bool CastAbility(Unit& unit, UnitAbility& ability) override
    {
        if (!CanCast(ability)) return false;
        Unit* target = TargetOf(ability);
        // The cooldown starts before the hit and the finish event, so a listener that asks at once
        // already finds the ability unavailable. A cast at 3 s with a cooldown of 1 is ready again
        // at 4 s.
        Of(ability).canCastTime = engine::Time::time() + Of(ability).cooldown;
        casts.push_back({&unit, &ability, target, engine::Time::time(),
                         target ? glm::distance(unit.LastTransformPosition, target->LastTransformPosition) : 0.0f});
        // The target can be null here when the rules do not require one; the cast then counts and
        // raises its event but hits nothing.
        if (target != nullptr && damage > 0) {
            HitInfo hit;
            hit.AmountDamage = damage;
            hit.Attacker = engine::Ref<Unit>(&unit);
            hit.Target = engine::Ref<Unit>(target);
            target->Damage(hit);
        }
        // Raised last and inside the call: listeners run after the damage is dealt and before the
        // caller learns of the success.
        unit.FinishCastAbilityEvent.Invoke(&ability);
        return true;
    }
    float CanCastTime(const UnitAbility& ability) override { return rules[&ability].canCastTime; }
    bool HasEnoughEnergy(const UnitAbility&) override { return true; }
    bool RequireTarget(const UnitAbility& ability) override { return rules[&ability].requireTarget; }
    bool IsAvailable(UnitAbility& ability) override
    {
        return Of(ability).available && engine::Time::time() >= Of(ability).canCastTime;
    }
    bool CanCast(UnitAbility& ability) override
    {
        // Cooldown is checked first, then abilities without a target pass at once, and the others
        // need a living target. A target exactly at the range still counts as in reach.
        if (!IsAvailable(ability)) return false;
        if (!Of(ability).requireTarget) return true;
        const Unit* target = TargetOf(ability);
        const Unit* owner = ability.GetComponent<Unit>();
        return target != nullptr && target->IsAlive() && owner != nullptr &&
               glm::distance(owner->LastTransformPosition, target->LastTransformPosition) <= Range(ability);
    }
    bool CanCastAuto(UnitAbility& ability) override { return CanCast(ability); }
    Unit* GetPreferredTarget(UnitAbility& ability) override
    {
        const auto found = preferred.find(&ability);
        // An entry holding null is returned as it is, so a test can prescribe having no target;
        // without an entry the behaviour's target is used.
        return found != preferred.end() ? found->second : TargetOf(ability);
    }
    std::map<const UnitAbility*, Unit*> preferredSet;
    void SetPreferredTarget(UnitAbility& ability, Unit* target) override { preferredSet[&ability] = target; }
    float GetAbilityCastRange(UnitAbility& ability) override { return Of(ability).range; }
};

// Stands in for the stage: calls are counted or listed, and the answers come from fields a test
// can change during the battle.
class FakeBehaviorBattle : public IBehaviorBattle {
public:
    int defeats = 0;
    int victories = 0;
    int hordeEvents = 0;
    std::int32_t waveType = -1;
    bool autoBattle = false;
    bool dialogDone = false;
    std::vector<std::string> dialogs;
    std::vector<bool> screenVisible;
    int animations = 0;
    int barsRemoved = 0;
    engine::Event<bool> dialogStop;
    std::function<void()> hordeWon;

    void Defeat(bool, bool) override { ++defeats; }
    void Victory() override { ++victories; }
    std::int32_t CurrentWaveType() override { return waveType; }
    void StartHordeEvent(std::function<void()> won, std::function<void()>) override
    {
        ++hordeEvents;
        // Kept so that a test can decide when the event is won by calling it.
        hordeWon = std::move(won);
    }
    bool AutoBattleActive() override { return autoBattle; }
    engine::Routine StartDialog(std::string conversation) override
    {
        // The name is noted when the routine first runs, not when it is created. The routine then
        // waits until a test sets dialogDone, or ends without a wait if it is already set.
        dialogs.push_back(conversation);
        while (!dialogDone) co_yield engine::WaitForNextFrame{};
    }
    engine::EventSubscription OnDialogStop(std::function<void(bool)> listener) override
    {
        return dialogStop.Subscribe(std::move(listener));
    }
    void SetBattleScreenVisible(bool visible) override { screenVisible.push_back(visible); }
    engine::Routine AnimateBattleScreen() override
    {
        ++animations;
        // Makes this a coroutine even though it waits for nothing; it ends as soon as it is run.
        co_return;
    }
    void RemoveAttributeBar(Unit&) override { ++barsRemoved; }
};

class BehaviourBattle : public IUnitBattleContext {
public:
    Unit* hero = nullptr;
    int barSetUps = 0;
    Unit* PlayerHero() override { return hero; }
    void SetUpAttributeBar(Unit&) override { ++barSetUps; }
};

// Sets up the map and the fakes for each test. Tests add a kind, build units of it with Make, then
// place them and step the engine.
class BehaviourTest : public CombatFixture {
protected:
    BehaviourTest()
    {
        auto* map = engine::GameObject::Create("Pathfinding");
        astar = map->AddComponent<engine::AstarPath>();
        engine::GridGraph& graph = astar->data();
        graph.width = 64;
        graph.depth = 64;
        graph.nodeSize = 1.0f;
        graph.collisionDiameter = 0.5f;
        // The scan comes after the size and node settings because it builds the grid from them.
        astar->Scan();
        engine.StepFrames(3);  // the local catalog gets ready
    }

    // A unit kind in the design data under `guid`.
    void AddKind(const std::string& guid, UnitData data)
    {
        configuration->Unit->UnitDataList.emplace_back(guid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(data));
    }

    engine::BoxCollider* Wall(glm::vec3 center, glm::vec3 size, bool rescan = true)
    {
        auto* object = engine::GameObject::Create("Wall");
        // The layer, place and size have to be set before the scan, which marks the blocked nodes.
        // Pass rescan as false to put up several walls and scan once at the end.
        object->SetLayer(engine::LayerMask::Obstacle);
        object->transform()->SetPosition(center);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        if (rescan) astar->Scan();
        return box;
    }

    // A unit with a path agent and a capsule; B the behaviour kind.
    template <class B, class U = AnimatedUnit>
    U* Make(const std::string& guid, const std::shared_ptr<Team>& team, glm::vec3 position, const std::string& name = "Unit")
    {
        auto* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(position);
        // The collider, path agent and animation go on before the unit, and the unit before its
        // behaviour, so each finds the parts it works with already on the object.
        auto* capsule = object->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter(glm::vec3(0, 1, 0));
        object->AddComponent<engine::AIPath>();
        object->AddComponent<engine::AnimancerComponent>();
        auto* unit = object->AddComponent<U>();
        object->AddComponent<B>();
        // An empty guid leaves the unit without design data, and a null team leaves it without a
        // team.
        if (!guid.empty()) unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(guid));
        if (team) unit->SetTeam(team);
        return unit;
    }

    // Gives the unit a default attack the fake casting knows.
    template <class A = MeleeAttack>
    A* GiveAttack(Unit* unit)
    {
        auto* attack = unit->gameObject()->template AddComponent<A>();
        attack->SetIsDefaultWeaponAbility(true);
        unit->DefaultAbility = engine::Ref<UnitAbility>(attack);
        return attack;
    }

    // The quaternion takes w first, so this is the identity: the unit is placed without any turn.
    static void Place(Unit* unit, glm::vec3 position) { unit->Respawn(position, glm::quat(1, 0, 0, 0)); }

    // The hero gets no behaviour, path agent or capsule, so it stands still as a target. The
    // latest one made is the hero the battle reports.
    PlainUnit* Hero(glm::vec3 position)
    {
        auto* object = engine::GameObject::Create("Hero");
        auto* hero = object->AddComponent<PlainUnit>();
        hero->SetTeam(teams->PlayerTeam());
        Place(hero, position);
        battle.hero = hero;
        return hero;
    }

    // Height is ignored: from (0, 1, 0) to (3, 7, 4) the result is 5.
    static float Flat(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    engine::AstarPath* astar = nullptr;
    FakeCasting casting;
    // Each fake is declared before the seam that installs it. Members are destroyed in reverse
    // order, so the seam goes first and does not outlive its fake. All are in place before the
    // constructor's body steps the engine.
    VelkoCore::ScopedSeam<IBehaviorCasting> castingInstalled{casting};
    FakeBehaviorBattle stage;
    VelkoCore::ScopedSeam<IBehaviorBattle> stageInstalled{stage};
    BehaviourBattle battle;
    VelkoCore::ScopedSeam<IUnitBattleContext> battleInstalled{battle};
};

}  // namespace Valdrenn::testing
