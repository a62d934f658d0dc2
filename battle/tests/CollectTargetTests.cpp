// Collect targets on a loaded code-built stage: the fill and its decay
// driven by frames, who starts and stops collecting, completion raised once,
// the bar's segments, triggers off until the wave starts, and patched
// figures that must not divide by zero.
#include "battle/testing/StageWorld.h"

#include "app/GameManager.h"
#include "battle/CollectTarget.h"
#include "battle/CollectTargetData.h"
#include "battle/LevelManager.h"
#include "combat/hero/Hero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn::testing {
namespace {

// Drives one collect target by hand on a loaded story stage. The fixture builds a spot with a
// sphere trigger, and the tests call OnTriggerEnter and OnTriggerExit themselves, so no physics
// contact is needed; stepped frames then move the progress. A target takes its figures from
// Initialize, and StartWave turns its trigger on. Results are read from the target's percentage,
// amount and events, or for the bar from the order of its child objects.
class CollectTargets : public ::testing::Test {
protected:
    static StageWorld::Options Options()
    {
        StageWorld::Options options;
        options.objective = false;
        return options;
    }
    CollectTargets() : world(Options())
    {
        // The ASSERT macros of gtest return from the function and cannot be used in a constructor,
        // so a failed load is reported here and the setup still goes on.
        EXPECT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
        world.Step(2);
        engine::GameObject* object = engine::GameObject::Create("Spot");
        trigger = object->AddComponent<engine::SphereCollider>();
        trigger->SetIsTrigger(true);
        target = object->AddComponent<CollectTarget>();
    }
    // Makes a new record with all mask bits set, so no layer is refused. The target keeps reading
    // the record it was given: a test that holds the pointer can change the mask after Initialize
    // and the next entry obeys it.
    std::shared_ptr<CollectTargetData> Objective(float time, std::int32_t amount)
    {
        auto data = std::make_shared<CollectTargetData>();
        data->InteractionTimeTarget = time;
        data->Amount = amount;
        data->CollisionLayerMask = ~0;
        return data;
    }
    // Needs a loaded stage whose player hero has a collider, since nothing is checked for null on
    // the way.
    engine::Collider& HeroCollider() { return *GameManager::Instance()->PlayerHero->GetComponent<engine::Collider>(); }
    // Seconds of frames at the world's 30 per second.
    void Seconds(int seconds) { world.Step(seconds * 30); }

    StageWorld world;
    engine::SphereCollider* trigger = nullptr;
    CollectTarget* target = nullptr;
};

TEST_F(CollectTargets, AHeroInTheSpotFillsItAndLeavingLetsTheCurrentFillDecay)
{
    // Three fills of 5 seconds make 15 seconds in all, so the 3 seconds spent below give 3 / 15 =
    // 0.2.
    target->Initialize(Objective(5, 3));
    int updates = 0, completions = 0;
    const auto updated = target->CollectUpdateEvent.Subscribe([&](CollectTarget&) { ++updates; });
    const auto completed = target->CollectCompletedEvent.Subscribe([&](CollectTarget&) { ++completions; });
    EXPECT_FALSE(trigger->enabled()) << "not touchable before its wave";
    target->StartWave();
    EXPECT_TRUE(trigger->enabled());

    target->OnTriggerEnter(HeroCollider());
    EXPECT_TRUE(target->HasInteracted);
    Seconds(3);
    EXPECT_NEAR(target->GetInteractionPercentage(), 0.2f, 0.01f);
    // Leaving for 2 seconds decays 2 of the 3 seconds of progress.
    target->OnTriggerExit(HeroCollider());
    Seconds(2);
    EXPECT_NEAR(target->InteractionTime(), 1.0f, 0.05f);
    // One second of progress is left and five seconds pass, so without a floor the time would be
    // about -4.
    Seconds(5);
    EXPECT_EQ(target->InteractionTime(), 0.0f) << "never below 0";
    target->OnTriggerEnter(HeroCollider());
    // Six seconds complete one fill and leave about one second in the next, so the amount rises by
    // one and the update event is raised once.
    Seconds(6);
    EXPECT_EQ(target->collectedAmount, 1);
    EXPECT_EQ(updates, 1);
    target->OnTriggerExit(HeroCollider());
    Seconds(10);
    EXPECT_NEAR(target->GetInteractionPercentage(), 1.0f / 3.0f, 0.001f) << "a completed fill is never lost";

    target->OnTriggerEnter(HeroCollider());
    // The two open fills need 10 seconds; the eleventh is margin. The last fill raises both
    // events, so updates reach 3 while completions stay at 1.
    Seconds(11);
    EXPECT_EQ(target->collectedAmount, 3);
    EXPECT_EQ(target->GetInteractionPercentage(), 1.0f);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(target->CanCollect());

    // Nothing changes any more.
    target->OnTriggerExit(HeroCollider());
    target->OnTriggerEnter(HeroCollider());
    Seconds(6);
    EXPECT_EQ(target->collectedAmount, 3);
    EXPECT_EQ(completions, 1);
    target->WaveCompleted();
    EXPECT_FALSE(trigger->enabled());
}

TEST_F(CollectTargets, OnlyAnAlivePlayerUnitOnACollectingLayerStartsIt)
{
    std::shared_ptr<CollectTargetData> data = Objective(5, 1);
    target->Initialize(data);
    target->StartWave();
    auto* stranger = engine::GameObject::Create("Crate")->AddComponent<engine::BoxCollider>();
    target->OnTriggerEnter(*stranger);
    EXPECT_FALSE(target->IsCollecting()) << "no unit";
    // Zero has no bit set, so even the hero's layer is refused; the same collider is accepted once
    // the mask is restored.
    data->CollisionLayerMask = 0;
    target->OnTriggerEnter(HeroCollider());
    EXPECT_FALSE(target->IsCollecting()) << "a layer outside the mask";
    data->CollisionLayerMask = ~0;
    target->OnTriggerEnter(HeroCollider());
    EXPECT_TRUE(target->IsCollecting());
    target->OnTriggerExit(*stranger);
    EXPECT_TRUE(target->IsCollecting()) << "only the hero leaving stops it";
    target->OnTriggerExit(HeroCollider());
    EXPECT_FALSE(target->IsCollecting());
    // A second initialisation starts over.
    target->Initialize(data);
    EXPECT_FALSE(target->HasInteracted);
}

TEST_F(CollectTargets, NothingToCollectCountsAsComplete)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float time;
        std::int32_t amount;
        float percentage;
    };
    const Case cases[] = {
        {"no fills", 5, 0, 1.0f},
        {"a fill of no time", 0, 3, 1.0f},
        {"negative fills", 5, -2, 1.0f},
        {"a fill time that is not a number", nan, 3, 1.0f},
        {"a normal target", 5, 3, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target->Initialize(Objective(c.time, c.amount));
        // Exact comparison also catches a division by zero that gives NaN, because NaN is equal to
        // nothing, not even itself.
        EXPECT_EQ(target->GetInteractionPercentage(), c.percentage);
    }
    CollectTarget* bare = engine::GameObject::Create("Bare")->AddComponent<CollectTarget>();
    EXPECT_EQ(bare->GetInteractionPercentage(), 1.0f) << "no record";
}

TEST_F(CollectTargets, TheBarHasOneSegmentPerFillWithDividersBetween)
{
    engine::GameObject* object = engine::GameObject::Create("Bar");
    auto* bar = object->AddComponent<CollectProgressBar>();
    bar->AmountIndicator = engine::Ref<engine::GameObject>(engine::GameObject::Create("Amount", object->transform()));
    bar->SpacerPrefab = engine::Prefab("Spacer", [](engine::GameObject&) {});
    bar->SeparatorPrefab = engine::Prefab("Separator", [](engine::GameObject&) {});
    target->Initialize(Objective(5, 4));
    bar->Setup(*target);
    std::string order;
    engine::Transform* indicator = bar->AmountIndicator->transform();
    for (int i = 0; i < indicator->childCount(); ++i) {
        // Compares just the start of the name, so a suffix on a created copy does not matter; any
        // other child counts as a divider. Four fills give four spacers and three dividers.
        order += indicator->GetChild(i)->gameObject()->name().find("Spacer") == 0 ? "S" : "|";
    }
    EXPECT_EQ(order, "S|S|S|S");
}

}  // namespace
}  // namespace Valdrenn::testing
