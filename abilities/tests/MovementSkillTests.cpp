// The movement skills: the dodge roll's distance in both modes and when
// interrupted, and the charge hitting each unit it sweeps through once.
#include "abilities/skills/MovementSkills.h"
#include "abilities/tests/SkillUnitsFixture.h"
#include "combat/effects/StatEffects.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace Valdrenn::testing {
namespace {

// Makes the cast routine public, so the test can start it and interrupt it at a chosen frame.
class TestDodgeRoll : public DodgeRollAbility {
public:
    using DodgeRollAbility::StartCastAbility;
};
class TestCharge : public ChargeAttackUnitAbility {
public:
    using ChargeAttackUnitAbility::StartCastAbility;
};

using MovementSkillTest = SkillUnitsTest;

// Translating moves by speed and time, 5 × 0.3 = 1.5 m, and gets a margin for whole frames.
// Interpolating must end exactly on the range of 5 m. For the interrupted roll the bounds only
// require that it moved and did not jump to its end point. An interrupt frame of -1 means that the
// roll runs through.
TEST_F(MovementSkillTest, DodgeRollCoversItsDistanceAlongTheFacingWithoutAGroundPoint)
{
    struct Case {
        bool translate;
        int interruptAfterFrames;
        float minZ, maxZ;
        const char* what;
    };
    for (const Case c : {Case{true, -1, 1.4f, 1.6f, "translating: 5 m/s for 0.3 s"},
                         Case{false, -1, 5.0f, 5.0f, "interpolating: exactly the range"},
                         Case{false, 6, 0.5f, 4.9f, "interrupted half way: stops, not snapped"}}) {
        TestUnit* hero = At(glm::vec3(0.0f), teams->PlayerTeam());
        auto* roll = Give<TestDodgeRoll, DodgeRollTalentAction>(*hero);
        roll->Translate = c.translate;
        Run(roll->StartCastAbility(), 0);
        if (c.interruptAfterFrames >= 0) {
            engine.StepFrames(c.interruptAfterFrames);
            roll->Interrupt(false);
        }
        // Runs well past the roll's end, so an interrupted roll that kept moving would be caught
        // by the upper bound.
        engine.StepFrames(40);
        const glm::vec3 p = hero->transform()->position();
        // The small margin absorbs float error, which the interpolating case needs because its two
        // bounds are equal.
        EXPECT_GE(p.z, c.minZ - 1e-4f) << c.what;
        EXPECT_LE(p.z, c.maxZ + 1e-4f) << c.what;
        EXPECT_NEAR(p.x, 0.0f, 1e-5f) << c.what;
        hero->Release();
    }
}

// Sets up a 10 m charge lasting 0.5 s, with three enemies in a line on its path at 3, 5 and 7 m.
class ChargeTest : public MovementSkillTest {
protected:
    ChargeTest()
    {
        shooter->statsToInstall.MinMaxDamage = glm::vec2(10, 10);
        shooter->statsToInstall.FireRate = 2;
        shooter->statsToInstall.SkillDamageFactor = 1;
        shooter->UpdateUnitStats(true);
        talent = std::make_shared<ChargeAttackTalentAction>();
        talent->SpellValue.StartValue = 1;
        talent->ChargeRange.StartValue = 10;
        talent->ChargeTime.StartValue = 0.5f;
        // A straight line from (0, 0) to (1, 1) with slope 1 at both ends, so the distance covered
        // grows evenly with time.
        talent->ChargeCurve.keys = {{0, 0, 1, 1}, {1, 1, 1, 1}};
        talent->ChargeSphereRadius = 0.5f;
        talent->ChargeSphereCastDistance = 1;
        VelkoCore::VelkoPair<std::string, TalentValueData> stun;
        // The effect is chosen by its type name, and the hit test looks for this same slow effect
        // on the victims.
        stun.Key = MovementSlowEffect::TypeName;
        stun.Value.StartValue = 2;
        talent->AddEffects.push_back(stun);
        for (float z : {3.0f, 5.0f, 7.0f}) victims.push_back(At(glm::vec3(0, 0, z), teams->EnemyTeam(), 1000));
    }
    std::shared_ptr<ChargeAttackTalentAction> talent;
    std::vector<TestUnit*> victims;
};

TEST_F(ChargeTest, ChargeHitsEveryUnitItSweepsThroughOnceOrOnlyTheFirst)
{
    struct Case {
        bool stopAtTarget;
        std::vector<std::size_t> hits;
    };
    for (const Case& c : {Case{false, {1, 1, 1}}, Case{true, {1, 0, 0}}}) {
        // Victims and shooter are reused for the second round, so old hits must go and the shooter
        // must return to the start.
        for (TestUnit* v : victims) received[v].clear();
        shooter->transform()->SetPosition(glm::vec3(0.0f));
        // The flag is written to the talent the ability already holds, so the ability is added
        // only in the first round and follows the change in the second.
        talent->StopAtHittingTarget = c.stopAtTarget;
        auto* charge = shooter->gameObject()->GetComponent<TestCharge>();
        if (charge == nullptr) charge = Give<TestCharge>(*shooter, talent);
        // The cast start settles the direction that DoCharge then follows, so it has to run first.
        Run(charge->StartCastAbility(), 0);
        EXPECT_NEAR(charge->Direction().z, 1.0f, 1e-6f) << "no target: along the facing";
        Run(charge->DoCharge(), 45);
        for (std::size_t i = 0; i < victims.size(); ++i) {
            EXPECT_EQ(HitsOn(victims[i]).size(), c.hits[i]) << "victim " << i << (c.stopAtTarget ? ", stopping" : "");
            // Victims that are not hit are left unchecked, since they may still carry the effect
            // from the earlier round.
            if (c.hits[i] > 0) {
                EXPECT_TRUE(victims[i]->HasEffect<MovementSlowEffect>()) << "the talent's effect";
            }
        }
    }
    // Stops the test here if there is no hit, because back() on an empty list is undefined.
    ASSERT_FALSE(HitsOn(victims[0]).empty());
    EXPECT_FLOAT_EQ(HitsOn(victims[0]).back().amount, shooter->UnitStats.DamagePerSecond());
}

TEST_F(ChargeTest, AWallInThePathEndsTheChargeAtTheFirstFrameItsSweepMeetsIt)
{
    auto* wall = engine::GameObject::Create("Wall");
    wall->SetLayer(engine::LayerMask::Obstacle);
    wall->transform()->SetPosition(glm::vec3(0, 0, 4.2f));
    // The box is 0.2 m thick around z = 4.2, so its near face is at 4.1, between the victims at 3
    // and 5 m.
    wall->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(4, 2, 0.2f));
    auto* charge = Give<TestCharge>(*shooter, talent);
    Run(charge->StartCastAbility(), 0);
    Run(charge->DoCharge(), 45);
    EXPECT_EQ(HitsOn(victims[0]).size(), 1u) << "before the wall";
    EXPECT_TRUE(HitsOn(victims[1]).empty()) << "behind the wall";
    EXPECT_TRUE(HitsOn(victims[2]).empty());
    EXPECT_LT(shooter->transform()->position().z, 4.2f) << "stopped short of the wall";
}

TEST_F(ChargeTest, ChargeNeedsATargetFartherThanTheMinimumDistance)
{
    // With a minimum of 4 m, the victim at 3 m is too close and the one at 5 m is allowed. Having
    // no target also refuses the cast.
    talent->ChargeMinDistance.StartValue = 4;
    auto* behavior = shooter->gameObject()->AddComponent<FakeBehavior>();
    auto* charge = Give<TestCharge>(*shooter, talent);
    EXPECT_FALSE(charge->CanCast()) << "no target";
    behavior->SetTarget(victims[0]);
    EXPECT_FALSE(charge->CanCast()) << "3 m away";
    EXPECT_FALSE(charge->IsAvailable());
    behavior->SetTarget(victims[1]);
    EXPECT_TRUE(charge->CanCast()) << "5 m away";
}

}  // namespace
}  // namespace Valdrenn::testing
