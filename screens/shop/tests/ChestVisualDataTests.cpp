// The visual entry of a chest opening: its trigger conditions as one table,
// loading once, and ending its visual by each kind.
#include "screens/shop/tests/SummonVisualsFixture.h"

namespace Valdrenn::testing {
namespace {

// Follows a ChestVisualData entry from loading through firing to its end. Load runs as a coroutine
// that spawns hidden objects and lists them with their particle systems; CheckTrigger shows them
// and restarts the particles once its conditions hold; Clear then hides, stops or destroys them.
// The fired state is kept apart from the spawned objects: Clear leaves it set, and ResetTrigger
// arms the entry again. Tests of the conditions alone use bare entries that are never loaded,
// while the others use the entries of the fixture.
class ChestVisualDataTest : public SummonVisualsFixture {
protected:
    // With the default null parent, an entry attached to the chest object stays unparented, while
    // one attached to the chest position still finds its transform.
    void Load(const std::shared_ptr<ChestVisualData>& entry, engine::Transform* parent = nullptr)
    {
        ChestVisualData::Parents parents{
            {TransformParentType::AttachedToChestGameObject, engine::Ref<engine::Transform>(parent)},
            {TransformParentType::AttachedToChestPositionTransform, engine::Ref<engine::Transform>(chestPosition)}};
        // The load is run to its end before returning, so callers can read the spawned lists at
        // once and the local parents outlive the coroutine.
        engine::Coroutine load = engine::Routines::StartFree(ChestVisualData::Load(entry, parents));
        RunUntilDone(load);
    }
};

// One row of the table: flags, useFall, fallAlpha, playOnSkip and rollChance set up the entry,
// current, position, skipped and fall are passed to the check, and fires is the expected result.
struct TriggerCase {
    const char* name;
    Rarities flags;
    Rarities current;
    bool useFall;
    float fallAlpha;
    bool playOnSkip;
    float rollChance;
    float position;
    bool skipped;
    // Empty when the check passes no fall progress. Passing one to an entry that does not use the
    // fall keeps it from firing, even at position 9.
    std::optional<float> fall;
    bool fires;
};

TEST_F(ChestVisualDataTest, CheckTriggerFiresOnlyWhenEveryConditionHolds)
{
    // 31 sets the five low bits (1+2+4+8+16), so the rarities in the rows using it all lie within
    // the flags.
    const Rarities all = static_cast<Rarities>(31);
    const Rarities none = Rarities::None;
    // Every row runs with a trigger position of 0.5. Both limits are inclusive: position 0.5 fires
    // and 0.49 does not, fall progress 0.6 fires and 0.59 does not. PlayOnSkip lifts only the
    // block on skipping, so a skipped check at 0.1 still fails. Flags of 0 match None but not
    // Common.
    const TriggerCase cases[] = {
        {"default flags, any rarity", all, Rarities::Mythic, false, 0, false, 1, 1.0f, false, {}, true},
        {"flags 0 with None", none, Rarities::None, false, 0, false, 1, 1.0f, false, {}, true},
        {"flags 0 with a rarity", none, Rarities::Common, false, 0, false, 1, 1.0f, false, {}, false},
        {"rarity outside the flags", static_cast<Rarities>(2 | 4), Rarities::Legendary, false, 0, false, 1, 1.0f, false, {}, false},
        {"rarity inside the flags", static_cast<Rarities>(2 | 4), Rarities::Epic, false, 0, false, 1, 1.0f, false, {}, true},
        {"position equal to the trigger", all, Rarities::Rare, false, 0, false, 1, 0.5f, false, {}, true},
        {"position below the trigger", all, Rarities::Rare, false, 0, false, 1, 0.49f, false, {}, false},
        {"skipped without PlayOnSkip", all, Rarities::Rare, false, 0, false, 1, 5.0f, true, {}, false},
        {"skipped with PlayOnSkip", all, Rarities::Rare, false, 0, true, 1, 5.0f, true, {}, true},
        {"skipped with PlayOnSkip before its position", all, Rarities::Rare, false, 0, true, 1, 0.1f, true, {}, false},
        {"fall progress equal to FallAlpha", all, Rarities::Rare, true, 0.6f, false, 1, 0.0f, false, 0.6f, true},
        {"fall progress below FallAlpha", all, Rarities::Rare, true, 0.6f, false, 1, 0.0f, false, 0.59f, false},
        {"fall progress to an entry without fall", all, Rarities::Rare, false, 0, false, 1, 9.0f, false, 1.0f, false},
        {"fall entry ignores the position", all, Rarities::Rare, true, 0.0f, false, 1, 9.0f, false, {}, true},
        {"chance 0", all, Rarities::Rare, false, 0, false, 0, 1.0f, false, {}, false},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new entry for each row, because a fired one would stay triggered and spoil the next
        // result.
        ChestVisualData entry;
        entry.TriggerPosition = 0.5f;
        entry.RarityFlag = c.flags;
        entry.UseChestFallAlpha = c.useFall;
        entry.FallAlpha = c.fallAlpha;
        entry.PlayOnSkip = c.playOnSkip;
        entry.RollChance = c.rollChance;
        int fired = 0;
        engine::EventSubscription on = entry.TriggerEvent.Subscribe([&](ChestVisualData&) { ++fired; });
        entry.CheckTrigger(c.current, c.position, c.skipped, c.fall);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        EXPECT_EQ(entry.Triggered(), c.fires);
    }
}

TEST_F(ChestVisualDataTest, FiresOncePerArmingAndAChanceIsDrawnPerCheck)
{
    ChestVisualData always;
    int fired = 0;
    engine::EventSubscription on = always.TriggerEvent.Subscribe([&](ChestVisualData&) { ++fired; });
    // Ten passing checks raise one event, since the first one disarms the entry until
    // ResetTrigger.
    for (int i = 0; i < 10; ++i) always.CheckTrigger(Rarities::Common, 1.0f, false);
    EXPECT_EQ(fired, 1);
    always.ResetTrigger();
    always.CheckTrigger(Rarities::Common, 1.0f, false);
    EXPECT_EQ(fired, 2);

    ChestVisualData never;
    never.RollChance = 0.0f;
    for (int i = 0; i < 1000; ++i) never.CheckTrigger(Rarities::Common, 1.0f, false);
    EXPECT_FALSE(never.Triggered());

    // A failed draw leaves the entry armed: a half chance fires within a few checks.
    ChestVisualData half;
    half.RollChance = 0.5f;
    int checks = 0;
    // The cap keeps the loop finite. Missing all 64 draws at a half chance has a probability of 2
    // to the power of -64, so a failure here points to the entry and not to bad luck.
    while (!half.Triggered() && checks < 64) {
        half.CheckTrigger(Rarities::Common, 1.0f, false);
        ++checks;
    }
    EXPECT_TRUE(half.Triggered());
}

TEST_F(ChestVisualDataTest, FiringShowsObjectsRestartsParticlesAndRaisesPreTriggerFirst)
{
    Load(swirl);
    ASSERT_EQ(swirl->spawnedObjects.size(), 1u);
    ASSERT_EQ(swirl->spawnedParticleSystems.size(), 1u);
    engine::GameObject* object = swirl->spawnedObjects[0].get();
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(object->transform()->parent(), nullptr);  // no chest object given: stays where it was made
    std::vector<std::string> order;
    engine::EventSubscription pre = swirl->PreTriggerEvent.Subscribe([&](ChestVisualData& e) {
        // The handler records whether the object is active at the moment of the event, which
        // proves that PreTriggerEvent comes before the object is shown and not merely before
        // TriggerEvent.
        order.push_back(e.spawnedObjects[0]->activeSelf() ? "pre:shown" : "pre:hidden");
    });
    engine::EventSubscription on = swirl->TriggerEvent.Subscribe([&](ChestVisualData&) { order.push_back("fired"); });
    swirl->CheckTrigger(Rarities::Epic, 1.0f, false);
    EXPECT_EQ(order, (std::vector<std::string>{"pre:hidden", "fired"}));
    EXPECT_TRUE(object->activeSelf());
    auto* particles = swirl->spawnedParticleSystems[0].get();
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(particles->clearCount(), 1);
}

TEST_F(ChestVisualDataTest, LoadSpawnsOncePlacedUnderItsParentAndClonesPerOffset)
{
    // Offset and scale are set before loading because they are applied when the object is placed.
    dust->SpawnPositionOffset = {1, 2, 3};
    dust->SpawnLocalScale = {2, 2, 2};
    Load(dust);
    // The second load must find the live object and spawn nothing, so the list stays at one entry.
    Load(dust);
    ASSERT_EQ(dust->spawnedObjects.size(), 1u);
    engine::Transform* t = dust->spawnedObjects[0]->transform();
    EXPECT_EQ(t->parent(), chestPosition);
    EXPECT_EQ(t->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(t->localScale(), glm::vec3(2, 2, 2));
    EXPECT_TRUE(dust->spawnedParticleSystems.empty());  // a model without particles adds none

    // Hidden objects are reused by the next load; destroyed ones are spawned again.
    dust->Clear(AfterAudioComplete::Hide);
    engine::GameObject* first = dust->spawnedObjects[0].get();
    Load(dust);
    EXPECT_EQ(dust->spawnedObjects[0].get(), first);
    dust->Clear(AfterAudioComplete::Destroy);
    // A frame is stepped so that the destruction is complete before the entry is loaded again.
    engine.Step();
    Load(dust);
    ASSERT_EQ(dust->spawnedObjects.size(), 1u);

    // Offsets clone the object under the same parent.
    swirl->SpawnObject = AssetReference{"guid-swirl"};
    ChestVisualData::Parents parents{{TransformParentType::AttachedToChestGameObject,
                                      engine::Ref<engine::Transform>(chestPosition)}};
    std::vector<engine::GameObject*> delivered;
    // Two offsets give three objects, the original and two clones, each with its own particle
    // system, yet the callback runs only once.
    engine::Coroutine load = engine::Routines::StartFree(ChestVisualData::Load(
        swirl, parents, [&](engine::GameObject* o) { delivered.push_back(o); },
        std::vector<glm::vec3>{{1, 0, 0}, {0, 1, 0}}));
    RunUntilDone(load);
    ASSERT_EQ(swirl->spawnedObjects.size(), 3u);
    EXPECT_EQ(swirl->spawnedParticleSystems.size(), 3u);
    EXPECT_EQ(delivered.size(), 1u);
    // Index 0 holds the original and the clones follow in the order of the offsets, so index 2
    // sits at the original's position plus (0, 1, 0).
    EXPECT_EQ(swirl->spawnedObjects[2]->transform()->position(), swirl->spawnedObjects[0]->transform()->position() + glm::vec3(0, 1, 0));
    EXPECT_FALSE(swirl->spawnedObjects[1]->activeSelf());
}

TEST_F(ChestVisualDataTest, UnusableOrFailingReferencesSpawnNothing)
{
    int calls = 0;
    // The optional tells a callback that never ran (empty) from one that ran with a null object.
    std::optional<engine::GameObject*> given;
    const auto run = [&](const std::shared_ptr<ChestVisualData>& entry) {
        engine::Coroutine load = engine::Routines::StartFree(ChestVisualData::Load(
            entry, {}, [&](engine::GameObject* o) { ++calls; given = o; }));
        RunUntilDone(load);
    };
    run(open);  // no reference at all: the callback hears none at once
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(*given, nullptr);
    open->SpawnObject = AssetReference{""};
    run(open);
    EXPECT_EQ(calls, 2);
    engine::AssetCatalog::script().failingKeys.insert("guid-dust");
    run(dust);  // a failed instantiation: no entry, no callback
    // The count stays at 2, so a caller cannot rely on the callback to learn that a load has
    // failed.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(dust->spawnedObjects.empty());
}

TEST_F(ChestVisualDataTest, ClearEndsTheVisualByKindAndIgnoresAnUnknownKind)
{
    // The state expected after Clear; listed is the number of objects the entry still holds.
    struct Case {
        AfterAudioComplete kind;
        bool exists, active, playing;
        std::size_t listed;
    };
    const Case cases[] = {
        {AfterAudioComplete::Nothing, true, true, true, 1},
        {AfterAudioComplete::Destroy, false, false, false, 0},
        {AfterAudioComplete::Hide, true, false, true, 1},
        {AfterAudioComplete::StopParticle, true, true, false, 1},
        {static_cast<AfterAudioComplete>(7), true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Each row starts afresh: the objects of the row before are destroyed and the trigger is
        // armed again. Without ResetTrigger the entry would still count as fired, and the check
        // below would not show the new object.
        swirl->Clear(AfterAudioComplete::Destroy);
        swirl->ResetTrigger();
        engine.Step();
        Load(swirl);
        swirl->CheckTrigger(Rarities::Common, 5.0f, false);
        // The references are copied before Clear, since Destroy empties the lists. They turn false
        // once their object is gone, which is what the exists column tests.
        engine::Ref<engine::GameObject> object = swirl->spawnedObjects.at(0);
        engine::Ref<engine::ParticleSystem> particles = swirl->spawnedParticleSystems.at(0);
        EXPECT_NO_THROW(swirl->Clear(c.kind));
        engine.Step();
        EXPECT_EQ(static_cast<bool>(object), c.exists);
        if (object) {
            EXPECT_EQ(object->activeSelf(), c.active);
        }
        // Particles are compared only where the object should stay active, so the playing value of
        // the Hide row is not checked.
        if (particles && c.active) {
            EXPECT_EQ(particles->isPlaying(), c.playing);
        }
        EXPECT_EQ(swirl->spawnedObjects.size(), c.listed);
        EXPECT_TRUE(swirl->Triggered());  // clearing does not re-arm
    }
    // The row with kind 7 is the one meant to cause this error: an unknown kind is logged and
    // changes nothing, without throwing.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "afterAudioComplete"));
}

}  // namespace
}  // namespace Valdrenn::testing
