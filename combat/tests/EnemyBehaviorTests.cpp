// Melee and caster enemies in a small battle: aggro, the script that walks
// them into range and casts, their state transitions, enrage, and the path
// requests of a chase that cannot reach its target.
#include "combat/behaviour/BehaviorState.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/testing/BehaviourFixture.h"
#include "combat/units/EnemyUnits.h"
#include "platform/navigation/AIPath.h"

namespace Valdrenn::testing {
namespace {

constexpr const char* kZombie = "guid-melee-zombie";
constexpr const char* kSpitter = "guid-spitter";

// Registers two kinds for every test. The zombie has an aggro distance and a behaviour state, so
// it finds and attacks a hero by itself; the spitter is given neither here, so tests hand it
// targets and states directly.
class EnemyTest : public BehaviourTest {
protected:
    EnemyTest()
    {
        UnitData zombie;
        zombie.FriendlyName = "Zombie";
        zombie.AttackDistance = 2;
        zombie.AggroDistance = 30;
        BehaviorState chase;
        auto cast = std::make_shared<CastBehaviorCondition>();
        cast->DefaultAbility = true;
        cast->MoveInRange = true;
        chase.Condition = cast;
        // The state is copied into the shared pointer here, so its condition must be set before
        // this line; a later change to chase would not reach the kind.
        zombie.BehaviorStates = std::vector<std::shared_ptr<BehaviorState>>{std::make_shared<BehaviorState>(chase)};
        AddKind(kZombie, zombie);

        UnitData spitter;
        spitter.FriendlyName = "Spitter";
        spitter.AttackDistance = 6;
        AddKind(kSpitter, spitter);
    }

    // A melee zombie with its attack, initialised and placed.
    AnimatedUnit* Zombie(glm::vec3 position)
    {
        auto* zombie = Make<MeleeEnemyBehavior>(kZombie, teams->EnemyTeam(), position, "Zombie");
        GiveAttack(zombie);
        zombie->LateInit();
        Place(zombie, position);
        return zombie;
    }
};

TEST_F(EnemyTest, MeleeZombieApproachesAttacksInRangeAndDropsItsDeadTarget)
{
    // The two start 20 apart: inside the zombie's aggro distance of 30 but far outside its attack
    // distance of 2, so it has to walk before it can strike.
    FixedHero* hero = Hero({10, 0, 0});
    AnimatedUnit* zombie = Zombie({-10, 0, 0});
    auto* behavior = zombie->GetComponent<MeleeEnemyBehavior>();
    ASSERT_NE(behavior, nullptr);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Idle) << "a zombie without respawn clips goes idle at once";

    bool walked = false;
    // Runs for at most 1200 frames, 20 seconds at 60 frames a second, and stops at the first cast.
    // Moving is sampled after every step because the state may have changed again by the time the
    // loop ends.
    for (int i = 0; i < 60 * 20 && casting.casts.empty(); ++i) {
        engine.Step();
        walked = walked || behavior->CurrentUnitState() == UnitState::Moving;
    }
    EXPECT_EQ(behavior->Target(), hero);
    EXPECT_TRUE(walked);
    ASSERT_FALSE(casting.casts.empty()) << "the zombie never attacked";
    EXPECT_EQ(casting.casts.front().target, hero);
    EXPECT_LE(casting.casts.front().distance, zombie->AttackRange() + 1e-3f) << "attacked out of range";
    EXPECT_LT(hero->Health()->Value(), 100.0f);

    // It keeps hitting on its cooldown while the hero stands.
    engine.StepFrames(60 * 3);
    EXPECT_GE(casting.casts.size(), 3u);

    HitInfo kill;
    kill.AmountDamage = 1000;
    hero->Damage(kill);
    ASSERT_FALSE(hero->IsAlive());
    // The behaviour gets two frames to notice the death, and the casts are counted only after
    // that, so a strike finished in those frames does not fail the last check.
    engine.StepFrames(2);
    EXPECT_EQ(behavior->Target(), nullptr) << "a dead target is dropped";
    const std::size_t castsAtDeath = casting.casts.size();
    engine.StepFrames(60 * 2);
    EXPECT_EQ(casting.casts.size(), castsAtDeath) << "no more attacks without a target";
}

TEST_F(EnemyTest, AggroDistanceIsStrictWhileRangeQueriesAreInclusive)
{
    UnitData watcher;
    watcher.AggroDistance = 5;
    AddKind("guid-watcher", watcher);
    struct Case {
        float distance;
        bool aggro;
    };
    // At exactly 5 the hero is listed by the range query but draws no aggro; at 4.99 both hold,
    // and at 6 neither does.
    for (const Case& c : {Case{5.0f, false}, Case{4.99f, true}, Case{6.0f, false}}) {
        FixedHero* hero = Hero({c.distance, 0, 0});
        auto* unit = Make<MeleeEnemyBehavior>("guid-watcher", teams->EnemyTeam(), {0, 0, 0});
        Place(unit, {0, 0, 0});
        auto* behavior = unit->GetComponent<MeleeEnemyBehavior>();
        behavior->UpdateBehaviour();
        EXPECT_EQ(behavior->Target() == hero, c.aggro) << "at " << c.distance;
        const auto inRange = teams->GetEnemiesWithinRange(unit, unit->LastTransformPosition, 5.0f);
        const bool listed = std::find(inRange.begin(), inRange.end(), hero) != inRange.end();
        EXPECT_EQ(listed, c.distance <= 5.0f) << "range query at " << c.distance;
        // Both leave their teams, so units of an earlier case cannot be picked as targets or
        // listed by the range query in a later one.
        hero->SetTeam(nullptr);
        unit->SetTeam(nullptr);
    }
}

TEST_F(EnemyTest, AggroReachesAlliesThatCanJoinButNeverForcesThem)
{
    FixedHero* hero = Hero({3, 0, 0});
    FixedHero* other = Hero({-3, 0, 0});
    auto* first = Make<MeleeEnemyBehavior>(kSpitter, teams->EnemyTeam(), {});
    auto* busy = Make<MeleeEnemyBehavior>(kSpitter, teams->EnemyTeam(), {});
    auto* idle = Make<MeleeEnemyBehavior>(kSpitter, teams->EnemyTeam(), {});
    for (Unit* u : {static_cast<Unit*>(first), static_cast<Unit*>(busy), static_cast<Unit*>(idle)}) Place(u, {0, 0, 0});
    busy->Behavior()->SetTarget(other);
    int changes = 0;
    auto subscription = first->Behavior()->OnTargetChangedEvent.Subscribe([&](Unit*) { ++changes; });

    // The second argument passes the aggro on to allies and the third forces it. Unforced, idle
    // joins because it has no target, while busy keeps other.
    first->Behavior()->Aggro(hero, true, false);
    EXPECT_EQ(first->Behavior()->Target(), hero);
    EXPECT_EQ(idle->Behavior()->Target(), hero);
    EXPECT_EQ(busy->Behavior()->Target(), other) << "an ally with a target keeps it";
    EXPECT_EQ(changes, 1);

    first->Behavior()->Aggro(other, true, false);
    EXPECT_EQ(first->Behavior()->Target(), hero) << "unforced aggro on a unit with a target changes nothing";
    first->Behavior()->SetTarget(hero);
    // The count covers both calls above: neither the refused aggro nor setting the same hero
    // raised the event.
    EXPECT_EQ(changes, 1) << "setting the same target raises nothing";
    // Idle held hero until now and still switches to other, so force does displace an ally's
    // target; busy already had other and shows no change.
    first->Behavior()->Aggro(other, true, true);
    EXPECT_EQ(busy->Behavior()->Target(), other);
    EXPECT_EQ(idle->Behavior()->Target(), other) << "a forced aggro reaches every ally";
}

TEST_F(EnemyTest, HitPullsAnIdleEnemyIntoTheFightButNotOffItsTarget)
{
    FixedHero* hero = Hero({3, 0, 0});
    FixedHero* other = Hero({-3, 0, 0});
    auto* unit = Make<CasterEnemyBehavior>(kSpitter, teams->EnemyTeam(), {});
    Place(unit, {0, 0, 0});
    HitInfo hit;
    hit.AmountDamage = 1;
    hit.Attacker = engine::Ref<Unit>(hero);
    unit->Damage(hit);
    EXPECT_EQ(unit->Behavior()->Target(), hero);
    HitInfo second;
    second.AmountDamage = 1;
    second.Attacker = engine::Ref<Unit>(other);
    unit->Damage(second);
    EXPECT_EQ(unit->Behavior()->Target(), hero);
    HitInfo hazard;
    hazard.AmountDamage = 1;
    // The target is cleared first, so one found afterwards would have come from the hit, which
    // leaves its Attacker unset.
    unit->Behavior()->SetTarget(nullptr);
    unit->Damage(hazard);
    EXPECT_EQ(unit->Behavior()->Target(), nullptr) << "a hit without an attacker names no one";
}

TEST_F(EnemyTest, StateTransitionsOfBothKinds)
{
    auto* melee = Make<MeleeEnemyBehavior>(kSpitter, teams->EnemyTeam(), {});
    auto* caster = Make<CasterEnemyBehavior>(kSpitter, teams->EnemyTeam(), {});
    Place(melee, {0, 0, 0});
    Place(caster, {2, 0, 0});
    UnitBehavior* m = melee->Behavior();
    UnitBehavior* c = caster->Behavior();
    EXPECT_EQ(m->CurrentUnitState(), UnitState::Idle);
    EXPECT_EQ(c->CurrentUnitState(), UnitState::Idle) << "a caster goes None and then Idle at its respawn";

    m->SetUnitState(UnitState::Moving);
    EXPECT_TRUE(m->AgentEnabled());
    EXPECT_FLOAT_EQ(m->AgentMovementSpeed(), 4.0f);
    m->SetUnitState(UnitState::Casting);
    EXPECT_FALSE(m->AgentEnabled());
    EXPECT_FLOAT_EQ(m->AgentMovementSpeed(), 0.0f);

    for (UnitBehavior* b : {m, c}) {
        b->SetUnitState(UnitState::Idle);
        b->IsStunned = true;
        for (UnitState ignored : {UnitState::Moving, UnitState::Casting, UnitState::Victory}) {
            b->SetUnitState(ignored);
            EXPECT_EQ(b->CurrentUnitState(), UnitState::Idle) << "a stunned unit ignores " << static_cast<int>(ignored);
        }
        b->SetUnitState(UnitState::Death);
        EXPECT_EQ(b->CurrentUnitState(), UnitState::Death) << "a stunned unit still dies";
        // The stun is lifted before Victory is tried; otherwise the refusal could come from the
        // stun and not from Death being final.
        b->IsStunned = false;
        b->SetUnitState(UnitState::Victory);
        EXPECT_EQ(b->CurrentUnitState(), UnitState::Death) << "Death is final";
    }
}

TEST_F(EnemyTest, UnsupportedCasterStateIsLoggedRecordedAndTheBattleGoesOn)
{
    FixedHero* hero = Hero({1, 0, 0});
    auto* caster = Make<CasterEnemyBehavior>(kSpitter, teams->EnemyTeam(), {});
    Place(caster, {0, 0, 0});
    UnitBehavior* behavior = caster->Behavior();
    // The unsupported state is stored even though an error is logged for it, so the unit stays in
    // it until the next change.
    EXPECT_NO_THROW(behavior->SetUnitState(UnitState::InternalCanAttack));
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::InternalCanAttack);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "\"state\""));
    GiveAttack(caster);
    behavior->SetTarget(hero);
    // Casting is still accepted from that state, and the hero stands 1 away, within the attack
    // distance of 6, so a cast follows within five frames.
    behavior->SetUnitState(UnitState::Casting);
    engine.StepFrames(5);
    EXPECT_FALSE(casting.casts.empty()) << "frames go on after the error";
}

TEST_F(EnemyTest, VictoryAndDeathHoldUntilTheRespawn)
{
    auto* melee = Make<MeleeEnemyBehavior>(kSpitter, teams->EnemyTeam(), {});
    Place(melee, {0, 0, 0});
    melee->Behavior()->SetUnitState(UnitState::Victory);
    melee->Behavior()->SetUnitState(UnitState::Death);
    EXPECT_EQ(melee->Behavior()->CurrentUnitState(), UnitState::Victory) << "Victory is final too";
    Place(melee, {0, 0, 0});
    EXPECT_EQ(melee->Behavior()->CurrentUnitState(), UnitState::Idle) << "a respawn starts over";
}

TEST_F(EnemyTest, MeleeBossEnragesOnItsTimerFromItsRefreshedDamage)
{
    UnitData brute;
    brute.CanEnrage = true;
    brute.EnrageTimer = 2;
    brute.EnrageInterval = 1;
    brute.EnrageMultiplier = 0.1f;
    AddKind("guid-brute", brute);
    auto* boss = Make<MeleeEnemyBehavior, Fixed<BruteBoss>>("guid-brute", teams->EnemyTeam(), {});
    Place(boss, {0, 0, 0});
    engine.StepFrames(60);
    EXPECT_EQ(boss->BonusUnitStats.MinMaxDamage, glm::vec2(0, 0)) << "nothing before the timer";
    // This makes 121 frames in all, just past the timer of 2 seconds. The first gain is 0.1 of the
    // damage range 10 to 20, which adds 1 and 2.
    engine.StepFrames(61);
    EXPECT_NEAR(boss->BonusUnitStats.MinMaxDamage.x, 1.0f, 1e-4f);
    EXPECT_NEAR(boss->BonusUnitStats.MinMaxDamage.y, 2.0f, 1e-4f);
    // Folds the bonus into the unit's stats, raising the minimum damage from 10 to 11. The next
    // gain, due at 3 seconds, is then 0.1 of 11, and the bonus reaches 2.1; the 62 frames cover
    // that one interval and no second one.
    boss->UpdateUnitStats(false);
    engine.StepFrames(62);
    EXPECT_NEAR(boss->BonusUnitStats.MinMaxDamage.x, 1.0f + 1.1f, 1e-4f) << "the gain grows with the refreshed damage";
    Place(boss, {0, 0, 0});
    EXPECT_EQ(boss->BonusUnitStats.MinMaxDamage, glm::vec2(0, 0)) << "the respawn clears the bonus";
}

TEST_F(EnemyTest, ChasingAnUnreachableTargetRetriesOnTheRepathScheduleOnly)
{
    // The hero stands in a closed box; the zombie keeps its order and asks
    // for a path on the agent's schedule, not every frame.
    FixedHero* hero = Hero({10, 0, 10});
    // Four walls, each 3 from the hero and long enough to cross its neighbours, leave no gap for a
    // path.
    Wall({10, 1, 7}, {8, 2, 0.5f}, false);
    Wall({10, 1, 13}, {8, 2, 0.5f}, false);
    Wall({7, 1, 10}, {0.5f, 2, 8}, false);
    Wall({13, 1, 10}, {0.5f, 2, 8});
    // About 28.3 from the hero, just inside the aggro distance of 30, so the chase starts although
    // no path leads into the box.
    AnimatedUnit* zombie = Zombie({-10, 0, -10});
    auto* agent = zombie->GetComponent<engine::AIPath>();
    engine.StepFrames(10);
    const int before = agent->searchCount();
    for (int i = 0; i < 120; ++i) {
        // The hero paces inside its box, so the destination moves every frame.
        hero->transform()->SetPosition({10.0f + std::sin(i * 0.1f), 0, 10});
        engine.Step();
    }
    const int searches = agent->searchCount() - before;
    // At 60 frames a second 30 frames are half a second, so 120 frames hold four scheduled
    // searches; two more are allowed for where the window starts and ends. A search in every frame
    // would give about 120.
    EXPECT_LE(searches, 120 / 30 + 2) << "two seconds of frames at a repath rate of 0.5 s";
    EXPECT_GE(searches, 2) << "it keeps retrying";
    EXPECT_EQ(zombie->Behavior()->Target(), hero) << "the order stands";
}

}  // namespace
}  // namespace Valdrenn::testing
