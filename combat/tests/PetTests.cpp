// The pet in battle: it attacks while its hero is close to the hero's
// target, keeps its attack clip meanwhile, and comes back to the hero's pet
// spot when the hero has no target.
#include "combat/hero/Pet.h"
#include "combat/tests/HeroFixture.h"
#include "platform/animation/Animancer.h"
#include "platform/navigation/AIPath.h"

namespace Valdrenn::testing {
namespace {

// A hero at the origin with a pet spot beside it, and a pet that starts 20 units away on both
// axes, so the pet's own distance cannot account for an attack.
class PetTest : public HeroTest {
protected:
    PetTest()
    {
        hero = MakeHero({0, 0, 0});
        Place(hero, {0, 0, 0});
        auto* spot = engine::GameObject::Create("PetPosition", hero->transform());
        spot->transform()->SetLocalPosition({1, 0, -1});
        hero->PetPosition = engine::Ref<engine::Transform>(spot->transform());
        auto* object = engine::GameObject::Create("Pet");
        object->transform()->SetPosition({-20, 0, -20});
        // The agent and the animation mixer are added before Pet, so both are already on the
        // object when that component is created.
        object->AddComponent<engine::AIPath>();
        mixer = object->AddComponent<engine::AnimancerComponent>();
        pet = object->AddComponent<Pet>();
        pet->IdleClip = MadeClip("pet-idle", 1);
        pet->WalkClip = MadeClip("pet-walk", 1);
        pet->RunClip = MadeClip("pet-run", 1);
        pet->AttackClip = MadeClip("pet-attack", 1);
        pet->SetOwner(hero);
        behavior = hero->Behavior();
    }

    std::string CurrentClip() const
    {
        // Gives an empty name when no state is playing or the state has no clip, instead of
        // following a null pointer.
        const auto& state = mixer->Layers(0).CurrentState();
        return state && state->clip() ? state->clip()->name() : "";
    }

    FixedHero* hero = nullptr;
    Pet* pet = nullptr;
    engine::AnimancerComponent* mixer = nullptr;
    UnitBehavior* behavior = nullptr;
};

TEST_F(PetTest, TheHerosDistanceToItsTargetDecidesTheAttack)
{
    PlainUnit* target = Dummy({2.9f, 0, 0});
    behavior->SetTarget(target);
    engine.Step();
    EXPECT_TRUE(pet->IsAttacking()) << "the hero is 2.9 away, the pet far off";
    EXPECT_EQ(CurrentClip(), "pet-attack");
    EXPECT_FALSE(hero->GetComponent<engine::AIPath>() == nullptr);
    EXPECT_FALSE(pet->GetComponent<engine::AIPath>()->enabled()) << "the agent rests while attacking";

    struct Case {
        float distance;
        bool attacking;
        const char* what;
    };
    // The order of the rows matters, as each starts from the state the one before left. At exactly
    // 3.0 a running attack goes on, but after the stop at 3.2 the same 3.0 does not start a new
    // one.
    for (const Case& c : {Case{3.0f, true, "exactly the range: an attack goes on"}, Case{3.2f, false, "beyond: it stops"},
                          Case{3.0f, false, "exactly the range: no attack starts"}, Case{2.5f, true, "within: it starts"}}) {
        Place(target, {c.distance, 0, 0});
        engine.Step();
        EXPECT_EQ(pet->IsAttacking(), c.attacking) << c.what;
    }
}

TEST_F(PetTest, WhileAttackingTheLocomotionClipIsNotChanged)
{
    PlainUnit* target = Dummy({2, 0, 0});
    behavior->SetTarget(target);
    engine.Step();
    ASSERT_TRUE(pet->IsAttacking());
    // Half a second more gives the locomotion code many frames in which it could replace the clip.
    engine.StepFrames(30);
    EXPECT_EQ(CurrentClip(), "pet-attack");
}

TEST_F(PetTest, WithoutATargetThePetEndsItsAttackAndComesBackToItsSpot)
{
    PlainUnit* target = Dummy({2, 0, 0});
    behavior->SetTarget(target);
    engine.Step();
    ASSERT_TRUE(pet->IsAttacking());
    // The dummy is dead before the target is cleared, and the assert after the step confirms that
    // the hero has not taken a new one.
    Kill(target);
    behavior->SetTarget(nullptr);
    engine.Step();
    ASSERT_EQ(behavior->Target(), nullptr);
    EXPECT_FALSE(pet->IsAttacking());
    auto* agent = pet->GetComponent<engine::AIPath>();
    EXPECT_TRUE(agent->enabled());
    // This is the world position of the spot, which lies at (1, 0, -1) relative to the hero. The
    // height is not compared.
    const glm::vec3 spot = hero->PetPosition->position();
    EXPECT_FLOAT_EQ(agent->destination().x, spot.x);
    EXPECT_FLOAT_EQ(agent->destination().z, spot.z);
    // The pet may move as fast as the greater of the hero's two speed values, so it can keep up
    // whichever applies.
    EXPECT_FLOAT_EQ(agent->maxSpeed, std::max(behavior->AgentMovementSpeed(), hero->UnitStats.MovementSpeed));
}

}  // namespace
}  // namespace Valdrenn::testing
