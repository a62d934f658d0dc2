// The weapon behaviour: automatic combat's target choice and switch, the
// state machine's guards, strafing in manual combat, the hero's wave
// targets, and the direction marker.
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "combat/testing/WeaponFixture.h"
#include "platform/animation/Animancer.h"
#include "platform/navigation/AstarPath.h"

#include "app/gamedata/settings/GameJoystickSettings.h"
#include "items/GameHelper.h"

namespace Valdrenn::testing {
namespace {

// A battle map in play on the driver.
class WeaponBehaviorTest : public WeaponTest {
protected:
    // Google Test builds a new fixture for each test, so the map is already in play before a test
    // body creates its first unit.
    WeaponBehaviorTest() { driver.Levels().IsInGame = true; }
};

TEST_F(WeaponBehaviorTest, AutomaticCombatTargetsTheNearestVisibleEnemyAndSwitchesWhenItDies)
{
    FixedWeaponUnit* gunner = Gunner<EnemyPistolBehavior>(teams->PlayerTeam(), {0, 0, 0});
    EquipBody(*gunner, WeaponTypes::Pistol);
    Place(gunner, {0, 0, 0});
    // Far is created before Near, so picking Near (about 4.2 away, against 7) shows that distance
    // decides and not the order of creation.
    PlainUnit* far = Dummy({0, 0, 7}, "Far");
    PlainUnit* near = Dummy({3, 0, 3}, "Near");
    PlainUnit* outOfRange = Dummy({0, 0, 30}, "OutOfRange");
    (void)outOfRange;
    auto* behavior = gunner->WeaponUnitBehavior();

    // The combat update is called directly instead of stepping frames, so each call makes exactly
    // one decision that can be checked.
    behavior->UpdateCombatBehaviorAuto();
    EXPECT_EQ(behavior->Target(), near);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Casting) << "in reach and visible: it attacks";

    // The dead target is not replaced at once; the next combat update makes the new choice.
    Kill(near);
    behavior->UpdateCombatBehaviorAuto();
    EXPECT_EQ(behavior->Target(), far) << "the next nearest";

    Kill(far);
    behavior->UpdateCombatBehaviorAuto();
    // The attack target and the move target are separate: an enemy 30 away is too far to be
    // attacked but still gives the unit somewhere to walk.
    EXPECT_EQ(behavior->Target(), nullptr) << "the last one is out of range";
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Moving) << "it walks to the remaining enemy";
    EXPECT_EQ(behavior->MoveTarget(), outOfRange->transform());
}

TEST_F(WeaponBehaviorTest, AutomaticCombatSkipsAnEnemyBehindAWall)
{
    FixedWeaponUnit* gunner = Gunner<EnemyPistolBehavior>(teams->PlayerTeam(), {10, 0, 10});
    EquipBody(*gunner, WeaponTypes::Pistol);
    Place(gunner, {10, 0, 10});
    // The wall stands at z 12, between the gunner at z 10 and the hidden enemy at z 14, and leaves
    // the line along x to the open enemy free.
    Wall({10, 1.5f, 12}, {4, 3, 0.5f});
    // The hidden enemy is 4 away and the open one 5, so a choice by distance alone would take the
    // hidden one and fail the test.
    PlainUnit* hidden = Dummy({10, 0, 14}, "Hidden");
    PlainUnit* open = Dummy({15, 0, 10}, "Open");
    (void)hidden;
    auto* behavior = gunner->WeaponUnitBehavior();
    behavior->UpdateCombatBehaviorAuto();
    EXPECT_EQ(behavior->Target(), open);
}

TEST_F(WeaponBehaviorTest, UnsupportedStateIsLoggedAndTheStateKept)
{
    FixedWeaponUnit* gunner = Gunner(teams->PlayerTeam(), {0, 0, 0});
    Place(gunner, {0, 0, 0});
    UnitBehavior* behavior = gunner->Behavior();
    behavior->SetUnitState(UnitState::Idle);
    // Emptying the log first ensures that the error found below comes from the unsupported state
    // and not from the set-up.
    log.Clear();
    // The cast produces a value the state machine does not handle; it must come through as a
    // logged error with the old state kept, not as an exception.
    EXPECT_NO_THROW(behavior->SetUnitState(static_cast<UnitState>(77)));
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Idle);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "state 77"));
}

TEST_F(WeaponBehaviorTest, StunAcceptsOnlyDeathAndFinalStatesHold)
{
    FixedWeaponUnit* gunner = Gunner(teams->PlayerTeam(), {0, 0, 0});
    // Keeps the unit from being put away when it dies, so its state can still be read after Death.
    gunner->AutoReleaseOnDeath = false;
    Place(gunner, {0, 0, 0});
    UnitBehavior* behavior = gunner->Behavior();
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Idle);
    behavior->SetUnitState(UnitState::Spawning);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::None) << "Spawning always ends as None";

    behavior->SetUnitState(UnitState::Stunned);
    // The state and the flag are set separately, and the refusals below are checked with both in
    // place.
    behavior->IsStunned = true;
    for (UnitState refused : {UnitState::Idle, UnitState::Moving, UnitState::Casting, UnitState::Victory}) {
        behavior->SetUnitState(refused);
        EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Stunned);
    }
    // Death has to get through the stun, or a stunned unit could not die.
    behavior->SetUnitState(UnitState::Death);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Death);
    // With the stun flag gone, the refusal of Idle can only come from Death being final.
    behavior->IsStunned = false;
    behavior->SetUnitState(UnitState::Idle);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Death);
}

TEST_F(WeaponBehaviorTest, ManualStrafeUnderTheHeldAttackPicksTheClipAndSpeedCap)
{
    // A reference into the shared configuration, so the caps written here are the ones the
    // behaviour reads. They all differ and lie below the hero's own speed of 4, which lets the
    // resulting speed tell which cap was used.
    GameJoystickSettings& joystick = *configuration->Game;
    joystick.JoystickHeroMaxWalkSpeedFront = 3.5f;
    joystick.JoystickHeroMaxWalkSpeedBack = 1.5f;
    joystick.JoystickHeroMaxWalkSpeedLeft = 2.5f;
    joystick.JoystickHeroMaxWalkSpeedRight = 2.0f;
    FixedWeaponUnit* hero = Gunner<HeroBehavior>(teams->PlayerTeam(), {0, 0, 0});
    hero->stats.MovementSpeed = 4;
    Place(hero, {0, 0, 0});
    hero->SetAutoCast(false);
    hero->SetAutoMove(false);
    // The cast is valid because the hero was created with HeroBehavior as its behaviour.
    auto* behavior = static_cast<HeroBehavior*>(hero->WeaponUnitBehavior());
    behavior->CurrentManualMoveMode = ManualMoveMode::Joystick;
    behavior->SetIsHoldingDefaultAttack(true);

    // One direction of input with the expected index into AimMoveClips and the expected speed. The
    // hero stands unrotated and faces +z, so +x is its right.
    struct Case {
        glm::vec3 input;
        int clip;
        float speed;
        const char* what;
    };
    // About 0.7071, just over the 0.7 limit along both axes. Forward and right therefore both
    // qualify, and the expected clip 3 with 2.5 shows that the side is preferred to forward.
    const float diagonal = std::sqrt(0.5f);
    for (const Case c : {Case{{0, 0, 1}, 4, 3.5f, "forward"}, Case{{0, 0, -1}, 1, 1.5f, "backward"},
                         Case{{1, 0, 0}, 3, 2.5f, "to its right: clip 3, the Left cap"},
                         Case{{-1, 0, 0}, 2, 2.0f, "to its left: clip 2, the Right cap"},
                         Case{{diagonal, 0, diagonal}, 3, 2.5f, "diagonal: the side wins"},
                         Case{{0, 0, 0}, 0, 0.0f, "no input: standing"}}) {
        // Returning to Idle makes the following Moving a real change of state. The input has to be
        // set before that change, because clip and speed are chosen during it and no frame is
        // stepped before the checks.
        behavior->SetUnitState(UnitState::Idle);
        behavior->MoveInputDirection = c.input;
        behavior->SetUnitState(UnitState::Moving);
        // Moving is requested but Casting results: with the attack held, the hero keeps firing
        // while it strafes.
        EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Casting) << c.what << ": strafing shoots on";
        const auto& state = hero->Animancer->Layers(0).CurrentState();
        ASSERT_TRUE(state) << c.what;
        EXPECT_EQ(state->clip(), hero->AimMoveClips[static_cast<std::size_t>(c.clip)]) << c.what;
        EXPECT_FLOAT_EQ(behavior->AgentMovementSpeed(), c.speed) << c.what;
    }

    // A short input (both dot products below 0.7) leaves the previous clip.
    behavior->SetUnitState(UnitState::Idle);
    behavior->MoveInputDirection = glm::vec3(1, 0, 0);
    behavior->SetUnitState(UnitState::Moving);
    behavior->SetUnitState(UnitState::Idle);
    // Clip 3 is started by hand, since the step through Idle may have replaced it. The qualified
    // call runs AnimancerUnit's own version and bypasses an override in a derived class.
    hero->AnimancerUnit::PlayAnimation(hero->AimMoveClips[3], false, 1, true, 0, 0);
    // The input has 0.3 along each axis, so neither direction reaches the limit and the clip
    // already playing must stay.
    behavior->MoveInputDirection = glm::vec3(0.3f, 0, 0.3f);
    behavior->SetUnitState(UnitState::Moving);
    EXPECT_EQ(hero->Animancer->Layers(0).CurrentState()->clip(), hero->AimMoveClips[3]);

    // Without the held attack (and no weapon attack queued) it walks plainly.
    behavior->SetIsHoldingDefaultAttack(false);
    behavior->SetUnitState(UnitState::Idle);
    behavior->MoveInputDirection = glm::vec3(1, 0, 0);
    behavior->SetUnitState(UnitState::Moving);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Moving);
    EXPECT_EQ(hero->Animancer->Layers(0).CurrentState()->clip(), hero->MoveClip);
    // The full MovementSpeed of 4 applies although the input is the same rightward one that was
    // capped at 2.5 above, so the caps belong to strafing.
    EXPECT_FLOAT_EQ(behavior->AgentMovementSpeed(), 4.0f);
}

TEST_F(WeaponBehaviorTest, ManualCombatShootsWhileTheAttackIsHeldAndQueuesTheAttackWhenIdle)
{
    FixedWeaponUnit* hero = Gunner<HeroBehavior>(teams->PlayerTeam(), {0, 0, 0});
    EquipBody(*hero, WeaponTypes::Pistol);
    Place(hero, {0, 0, 0});
    UnitAbility* attack = GiveAttack(hero);
    hero->SetAutoCast(false);
    auto* behavior = static_cast<HeroBehavior*>(hero->WeaponUnitBehavior());
    behavior->CurrentManualMoveMode = ManualMoveMode::Joystick;
    // At 30 the target is out of reach, so the switch to Casting below has to come from the held
    // attack and not from the distance.
    PlainUnit* far = Dummy({0, 0, 30});
    behavior->SetTarget(far);

    behavior->SetUnitState(UnitState::Idle);
    behavior->SetIsHoldingDefaultAttack(true);
    // A single update does both things: it queues the attack because the hero is idle with an
    // empty queue, and then starts casting because the attack is held.
    behavior->UpdateCombatBehaviorManual();
    EXPECT_EQ(hero->QueuedAbility.get(), attack) << "idle with nothing queued: the attack is queued";
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Casting) << "held: it shoots out of range";

    // The second update finds the hero already casting; an attack left in the queue would
    // otherwise still be waiting after the cast.
    behavior->UpdateCombatBehaviorManual();
    EXPECT_EQ(hero->QueuedAbility.get(), nullptr) << "casting: the queued attack is dropped";

    behavior->SetIsHoldingDefaultAttack(false);
    behavior->SetUnitState(UnitState::Idle);
    behavior->UpdateCombatBehaviorManual();
    // Released and out of reach: it walks towards the target (strafing, as the attack is queued).
    EXPECT_TRUE(behavior->AgentEnabled());
    // The tap movement transform serves as the destination and is moved onto the target, so the
    // hero heads there without a tap from the player.
    EXPECT_EQ(behavior->TapMovementTransform->position(), far->transform()->position());
}

TEST_F(WeaponBehaviorTest, CastingTheWeaponAttackAtATargetBehindTurnsTheUnitSmoothly)
{
    // Sets the length of the turn. The checks bracket it: unfinished after 10 frames, finished
    // after 50.
    configuration->Game->JoystickHeroRotationTime = 0.5f;
    FixedWeaponUnit* gunner = Gunner(teams->PlayerTeam(), {0, 0, 0});
    Place(gunner, {0, 0, 0});
    auto* behavior = gunner->WeaponUnitBehavior();
    PlainUnit* behind = Dummy({0, 0, -6});
    behavior->SetTarget(behind);
    UnitAbility* attack = GiveAttack(gunner);
    // The active ability has to be in place before Casting is entered, because the turn checked
    // next starts during that state change.
    gunner->CurrentActiveAbility = engine::Ref<UnitAbility>(attack);
    behavior->SetUnitState(UnitState::Casting);
    EXPECT_TRUE(behavior->IsRotating()) << "outside the attack angle: a smooth turn starts";
    engine.StepFrames(10);
    // The z of forward runs from 1 when facing away to -1 when facing the target, so a value above
    // -0.99 means the turn was not made in one jump.
    EXPECT_GT(gunner->transform()->forward().z, -0.99f) << "still turning";
    engine.StepFrames(40);
    EXPECT_FALSE(behavior->IsRotating());
    EXPECT_NEAR(gunner->transform()->forward().z, -1.0f, 1e-3f) << "it faces the target";
    gunner->CurrentActiveAbility = nullptr;
}

TEST_F(WeaponBehaviorTest, HeroWaveTargetsByWaveType)
{
    auto* goal = engine::GameObject::Create("WaveGoal");
    goal->transform()->SetPosition(glm::vec3(20, 0, 20));
    // A wave without a kind: the hero only follows the kinds StartWave is given.
    driver.CurrentWave(static_cast<WaveTypes>(-1)).MoveTarget = engine::Ref<engine::Transform>(goal->transform());
    // The automatic battle mode is switched on before the hero exists, so it holds for all three
    // waves below.
    driver.AutoBattle() = true;
    FixedWeaponUnit* hero = Gunner<HeroBehavior>(teams->PlayerTeam(), {0, 0, 0});
    Place(hero, {0, 0, 0});
    auto* behavior = hero->WeaponUnitBehavior();

    behavior->StartWave(WaveTypes::Enemies);
    EXPECT_EQ(behavior->MoveTarget(), goal->transform()) << "no enemies: the wave's target";
    PlainUnit* enemy = Dummy({5, 0, 5});
    // The same hero now has a living enemy, which takes precedence over the wave's own target;
    // both the move target and the remembered wave target follow it.
    behavior->StartWave(WaveTypes::Boss);
    EXPECT_EQ(behavior->MoveTarget(), enemy->transform());
    EXPECT_EQ(behavior->CurrentWaveMoveTarget.get(), enemy->transform());
    // The enemy is still alive here, so reaching the goal again shows that a finish wave ignores
    // enemies.
    behavior->StartWave(WaveTypes::Finish);
    EXPECT_EQ(behavior->MoveTarget(), goal->transform()) << "finish waves walk to the wave's target";
}

TEST_F(WeaponBehaviorTest, DirectionMarkerRunsOnlyForThePlayersManualHeroAndEndsWithTheWave)
{
    auto* goal = engine::GameObject::Create("WaveGoal");
    goal->transform()->SetPosition(glm::vec3(30, 0, 30));
    driver.CurrentWave(WaveTypes::Empty).MoveTarget = engine::Ref<engine::Transform>(goal->transform());
    FixedWeaponUnit* hero = Gunner<HeroBehavior>(teams->PlayerTeam(), {2, 0, 2});
    // The marker is meant for a hero that the player controls and that does not cast
    // automatically, so both conditions are set up before a wave starts.
    hero->PlayerControlled = true;
    Place(hero, {2, 0, 2});
    hero->SetAutoCast(false);
    auto* behavior = static_cast<HeroBehavior*>(hero->WeaponUnitBehavior());
    // In the automatic battle mode no marker is drawn; otherwise it asks the
    // path-finder for the way from the hero to the goal.
    driver.AutoBattle() = true;
    // The first start, in automatic mode, gives the baseline: its pending requests contain no
    // marker request.
    behavior->StartWave(WaveTypes::Empty);
    const int withoutMarker = astar->pendingRequests();
    driver.AutoBattle() = false;
    behavior->StartWave(WaveTypes::Empty);
    // No frame is stepped between the two counts, so the difference comes from the second
    // StartWave alone.
    EXPECT_EQ(astar->pendingRequests(), withoutMarker + 1) << "the agent's request is replaced; the marker adds one";
    driver.NextWave();  // the wave changed
    // The marker is not cleared by the wave change itself; the frames give its own update time to
    // notice the new wave and remove the particles.
    engine.StepFrames(70);
    EXPECT_TRUE(GameHelper::DirectionParticles().empty()) << "cleared when the wave ends";
}

}  // namespace
}  // namespace Valdrenn::testing
