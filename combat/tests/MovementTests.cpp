// Movement orders: path orders through the agent, joystick steps with the
// grid test and sliding along walls, and the guards of a running cast.
#include "abilities/talents/AbilityTalentAction.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/testing/BehaviourFixture.h"

#include <memory>

namespace Valdrenn::testing {
namespace {

// One unit with melee behaviour on the player team, standing at the origin with speed 4. The tests
// give their orders to its UnitBehavior and read the state, the agent and the transform
// afterwards.
class MovementTest : public BehaviourTest {
protected:
    MovementTest()
    {
        UnitData walker;
        walker.AttackDistance = 2;
        AddKind("guid-walker", walker);
        unit = Make<MeleeEnemyBehavior>("guid-walker", teams->PlayerTeam(), {0, 0, 0});
        Place(unit, {0, 0, 0});
        behavior = unit->Behavior();
        behavior->SetAgentMovementSpeed(4);
    }

    // One joystick frame towards `direction`.
    void Push(glm::vec3 direction)
    {
        engine.Step();
        // Move takes a point, not a direction, so the point is set 10 units ahead of the last
        // known position. How far one frame really goes follows from the speed: 4 at 60 frames a
        // second is about 0.067.
        behavior->Move(unit->LastTransformPosition + direction * 10.0f, true, false);
    }

    AnimatedUnit* unit = nullptr;
    UnitBehavior* behavior = nullptr;
};

TEST_F(MovementTest, PathOrderWalksThroughTheAgentAndClearsTheTarget)
{
    FixedHero* hero = Hero({30, 0, 30});
    // The target and auto move are set first so that the checks below prove the order clears both.
    behavior->SetTarget(hero);
    unit->SetAutoMove(true);
    behavior->Move({8, 0, 0}, false, true);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Moving);
    EXPECT_TRUE(behavior->AgentEnabled());
    EXPECT_FALSE(unit->AutoMove());
    EXPECT_EQ(behavior->Target(), nullptr);
    EXPECT_EQ(behavior->AgentDestination(), glm::vec3(8, 0, 0));
    // Three seconds at speed 4 allow up to 12 units, enough for the 8 to the destination.
    engine.StepFrames(60 * 3);
    EXPECT_LT(Flat(unit->transform()->position(), {8, 0, 0}), 0.5f);
}

TEST_F(MovementTest, ClickToMoveTurnsAJoystickStepIntoAPathOrder)
{
    behavior->CurrentManualMoveMode = ManualMoveMode::ClickToMove;
    // The second argument asks for a joystick step, but the mode set above takes precedence and
    // the agent gets the order.
    behavior->Move({5, 0, 0}, true, true);
    EXPECT_TRUE(behavior->AgentEnabled()) << "a path order in click-to-move";
    behavior->CurrentManualMoveMode = ManualMoveMode::Joystick;
    behavior->Move({5, 0, 0}, true, false);
    EXPECT_FALSE(behavior->AgentEnabled()) << "a joystick step switches the agent off";
}

TEST_F(MovementTest, JoystickStepMovesOnOpenGroundAndZeroSpeedDoesNotMove)
{
    behavior->CurrentManualMoveMode = ManualMoveMode::Joystick;
    for (int i = 0; i < 30; ++i) Push({1, 0, 0});
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Moving);
    // 30 frames of 1/60 s at speed 4 make 2 units along x.
    EXPECT_NEAR(unit->transform()->position().x, 30 * 4.0f / 60.0f, 0.05f);
    EXPECT_NEAR(unit->transform()->position().z, 0, 1e-4f);

    behavior->SetAgentMovementSpeed(0);
    // Back to Idle, so that the Moving state checked below can come only from the push.
    behavior->SetUnitState(UnitState::Idle);
    const glm::vec3 before = unit->transform()->position();
    Push({1, 0, 0});
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Moving) << "a zero-length step still reads as moving";
    EXPECT_EQ(unit->transform()->position(), before);
}

TEST_F(MovementTest, StepIntoAWallSlidesAlongItInsteadOfStopping)
{
    Wall({0, 1, 3}, {40, 2, 0.2f});
    behavior->CurrentManualMoveMode = ManualMoveMode::Joystick;
    const glm::vec3 diagonal = glm::normalize(glm::vec3(1, 0, 1));
    // 150 frames cover 10 units, about 7.1 of them along x. A unit that stopped at first contact
    // would stay near x 2.4, so passing 5 takes real sliding.
    for (int i = 0; i < 150; ++i) Push(diagonal);
    const glm::vec3 at = unit->transform()->position();
    // The wall's centre at 3, less half its thickness of 0.2 and the body radius of 0.5, leaves
    // 2.4 for the unit's centre.
    EXPECT_LT(at.z, 3.0f - 0.1f - 0.5f + 1e-3f) << "the capsule never passes into the wall";
    EXPECT_GT(at.x, 5.0f) << "the unit kept moving along the wall";
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Moving);
    EXPECT_FLOAT_EQ(at.y, 0.0f) << "sliding keeps the height";
}

TEST_F(MovementTest, StepStraightIntoAWallStopsIdle)
{
    Wall({0, 1, 2}, {40, 2, 0.2f});
    behavior->CurrentManualMoveMode = ManualMoveMode::Joystick;
    // 90 frames could cover 6 units, far more than the 1.4 up to the wall. The push has no
    // sideways part to slide with, so x stays at 0.
    for (int i = 0; i < 90; ++i) Push({0, 0, 1});
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Idle);
    EXPECT_LT(unit->transform()->position().z, 2.0f - 0.1f - 0.5f + 1e-3f);
    EXPECT_NEAR(unit->transform()->position().x, 0.0f, 1e-3f);
}

TEST_F(MovementTest, StepOffTheGridIsRefused)
{
    // The grid spans 64 m around the origin; the unit stands at its edge.
    Place(unit, {31.8f, 0, 0});
    behavior->CurrentManualMoveMode = ManualMoveMode::Joystick;
    // Unhindered, 60 frames would carry the unit 4 units to x 35.8, past the limit of 34 checked
    // below.
    for (int i = 0; i < 60; ++i) Push({1, 0, 0});
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Idle);
    EXPECT_LE(unit->transform()->position().x, 32.0f + 2.0f);
}

TEST_F(MovementTest, NonInterruptibleCastIgnoresMovesAndStops)
{
    // Both abilities' talents mark them non-interruptible.
    auto skillTalent = std::make_shared<AbilityTalentAction<SpitSkill>>();
    skillTalent->NonInterruptable = true;
    auto attackTalent = std::make_shared<AbilityTalentAction<MeleeAttack>>();
    attackTalent->NonInterruptable = true;
    auto* skill = unit->gameObject()->AddComponent<SpitSkill>();
    skill->LoadAbilityData(skillTalent, 1);
    UnitAbility* attack = GiveAttack(unit);
    attack->LoadAbilityData(attackTalent, 1);
    // The skill counts as running while the default attack waits behind it. No real cast is
    // started; the Casting state is set by hand.
    unit->CurrentActiveAbility = engine::Ref<UnitAbility>(skill);
    unit->QueuedAbility = engine::Ref<UnitAbility>(attack);
    behavior->SetUnitState(UnitState::Casting);
    behavior->Move({5, 0, 0}, false, true);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Casting) << "the order is ignored";
    EXPECT_FALSE(unit->QueuedAbility) << "a queued default attack is dropped";
    behavior->StopMovement();
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Casting);

    // The skill was loaded with this same talent object, so changing the flag here changes the
    // running cast too.
    skillTalent->SkipNonInterruptibleDirectMovement = true;
    behavior->Move({5, 0, 0}, false, true);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Moving) << "marked to skip the guard";

    behavior->SetUnitState(UnitState::Casting);
    // The attack's own talent is marked non-interruptible as well, so the move gets through
    // because this is the default attack and not because of the talent.
    unit->CurrentActiveAbility = engine::Ref<UnitAbility>(attack);
    skillTalent->SkipNonInterruptibleDirectMovement = false;
    behavior->Move({5, 0, 0}, false, true);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Moving) << "the default attack is never non-interruptible here";

    // With no active ability StopMovement ends in Idle, whereas the call during the skill's cast
    // left the state at Casting.
    unit->CurrentActiveAbility = nullptr;
    behavior->StopMovement();
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Idle);
    EXPECT_FALSE(behavior->AgentEnabled());
}

}  // namespace
}  // namespace Valdrenn::testing
