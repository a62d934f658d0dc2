/*
 * Exercises pools of reusable objects, one for each pair of asset group and reference GUID, from
 * claim and creation on demand to return, resizing and release. A claim runs as a coroutine that
 * hands its object to a callback: an idle object arrives at once, while a new one needs engine
 * steps. PoolSize counts idle objects only, so the tests set it against the catalog's count of
 * live instances to tell objects handed out from objects destroyed. The last tests cover a
 * placeholder that passes pool calls on to a behaviour attached at hand-out.
 */
#include "app/tests/AssetTestSupport.h"

#include "app/DynamicMonoVelkoPool.h"

namespace Valdrenn::testing {
namespace {

using engine::AssetCatalog;
using G = AddressableGroupType;

// A behaviour attached to a placeholder template at hand-out.
class Projectile : public engine::Component, public IVelkoPool {
public:
    // Starts as Lobby, so finding Game later proves that the pool called the setter.
    AddressableGroupType group = AddressableGroupType::Lobby;
    engine::AssetReferenceGameObjectPtr reference;
    bool claimed = false;
    int claims = 0;
    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr value) override { reference = std::move(value); }
    void SetAssetGroupType(AddressableGroupType value) override { group = value; }
    bool IsClaimed() const override { return claimed; }
    void SetIsClaimed(bool value) override { claimed = value; }
    void Claim() override { ++claims; }
    void Release() override {}
    void OnInstantiated() override {}
};

class ObjectPoolTest : public AssetFixture {
protected:
    ObjectPoolTest()
    {
        AssetCatalog::RegisterTemplate("guid-dynamic", "Fx/Dynamic", engine::Prefab("Dynamic", [](engine::GameObject& root) {
            root.AddComponent<DynamicMonoVelkoPool>();
        }));
        Settle();
    }
    ObjectPoolManager::PoolPtr UnitPool(G group = G::Game) { return pools->GetAssetReferencePool(group, TemplateRef("guid-unit")); }

    // Claims one unit and steps until it arrives.
    PooledThing* ClaimUnit(G group = G::Game)
    {
        // Stays null if nothing arrives within five steps, so callers check the result before
        // using it.
        PooledThing* got = nullptr;
        pools->StartCoroutine(pools->GetAssetReferenceCoroutine<PooledThing>(group, TemplateRef("guid-unit"),
            [&](PooledThing* thing) { got = thing; }));
        for (int i = 0; i < 5 && got == nullptr; ++i) {
            engine.Step();
        }
        return got;
    }
};

TEST_F(ObjectPoolTest, PoolsAreMadeOncePerGroupAndGuid)
{
    auto first = UnitPool();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UnitPool(), first) << "another reference object of the same GUID";
    EXPECT_NE(UnitPool(G::Lobby), first);
    EXPECT_EQ(pools->GetAssetReferencePool(G::Game, TemplateRef("")), nullptr);
    EXPECT_EQ(pools->GetAssetReferencePool(G::Game, nullptr), nullptr);
    // The Lobby pool is kept under its own group, and the two refused references left no entry
    // behind.
    EXPECT_EQ(pools->AssetReferencePoolDict().at(G::Game).size(), 1u);
}

TEST_F(ObjectPoolTest, AnInvalidReferenceCallsBackWithNoneAtOnce)
{
    bool called = false;
    engine::Routines::StartFree(pools->GetAssetReferenceCoroutine<PooledThing>(G::Game, TemplateRef(""),
        [&](PooledThing* thing) { called = thing == nullptr; }));
    // No engine step has run yet, so the callback came from within StartFree itself.
    EXPECT_TRUE(called);
}

TEST_F(ObjectPoolTest, AClaimFromAnEmptyPoolCreatesAndTheReleasedObjectGoesBackToItsOwnPool)
{
    PooledThing* thing = ClaimUnit();
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->claims, 1);
    EXPECT_EQ(thing->releases, 1) << "passes through the pool once on creation";
    EXPECT_EQ(thing->group, G::Game);
    ASSERT_NE(thing->reference, nullptr);
    // The object is in use and so not counted, although the pool created it.
    EXPECT_EQ(UnitPool()->PoolSize(), 0);

    thing->ReturnToPool();
    EXPECT_EQ(UnitPool()->PoolSize(), 1);
    EXPECT_EQ(UnitPool(G::Lobby)->PoolSize(), 0) << "only the pool it came from";

    PooledThing* again = nullptr;
    engine::Routines::StartFree(UnitPool()->GetCoroutineAs<PooledThing>([&](PooledThing* t) { again = t; }));
    EXPECT_EQ(again, thing) << "an idle object is handed out at once";
    EXPECT_EQ(thing->claims, 2);
}

TEST_F(ObjectPoolTest, SetSizeGrowsAsynchronouslyCountingOnlyIdleObjects)
{
    int custom = 0;
    UnitPool()->SetSize(3, [&](IVelkoPool*) { ++custom; });
    EXPECT_EQ(UnitPool()->PoolSize(), 0) << "returns without waiting";
    // Both calls see zero idle objects, so each starts three creations and six arrive. Only the
    // first call passed a callback, which is why it runs three times.
    UnitPool()->SetSize(3); // the creations are not idle yet: three more
    engine.StepFrames(3);
    EXPECT_EQ(UnitPool()->PoolSize(), 6);
    EXPECT_EQ(custom, 3);

    UnitPool()->SetSize(6); // no change
    EXPECT_EQ(AssetCatalog::liveInstanceCount(), 6);
    // Relative to the idle count: 6 - 4 leaves 2. PoolSize drops at once, while the live count is
    // read after a step.
    UnitPool()->AddSize(-4);
    EXPECT_EQ(UnitPool()->PoolSize(), 2);
    engine.Step();
    EXPECT_EQ(AssetCatalog::liveInstanceCount(), 2) << "shrinking destroys idle objects";
}

TEST_F(ObjectPoolTest, ReleasingAGroupEmptiesItsPoolsButLeavesHandedOutObjects)
{
    PooledThing* out = ClaimUnit();
    ASSERT_NE(out, nullptr);
    // The raw pointer could not tell whether the object still exists; this reference tests false
    // once it is destroyed.
    engine::Ref<engine::Component> outRef(out);
    UnitPool()->SetSize(2);
    engine.StepFrames(3);
    ASSERT_EQ(UnitPool()->PoolSize(), 2);
    pools->ReleasePooledAssetReferences(G::Game);
    engine.Step();
    EXPECT_EQ(UnitPool()->PoolSize(), 0);
    ASSERT_TRUE(outRef);
    out->ReturnToPool();
    EXPECT_EQ(UnitPool()->PoolSize(), 1) << "the empty pool stays registered and takes it back";
}

TEST_F(ObjectPoolTest, ShrinkingALobbyPoolDestroysTheIdleObjectsDirectly)
{
    UnitPool(G::Lobby)->SetSize(2);
    engine.StepFrames(3);
    ASSERT_EQ(UnitPool(G::Lobby)->PoolSize(), 2);
    UnitPool(G::Lobby)->SetSize(0);
    engine.Step();
    EXPECT_EQ(AssetCatalog::liveInstanceCount(), 0);
}

TEST_F(ObjectPoolTest, AFailedCreationNeverCallsTheRequester)
{
    AssetCatalog::script().failingKeys.insert("guid-unit");
    int calls = 0;
    pools->StartCoroutine(pools->GetAssetReferenceCoroutine<PooledThing>(G::Game, TemplateRef("guid-unit"),
        [&](PooledThing*) { ++calls; }));
    engine.StepFrames(5);
    // Unlike an invalid reference, which calls back with null, a failed creation does not call
    // back at all. A requester must not wait for an answer.
    EXPECT_EQ(calls, 0);
    UnitPool()->SetSize(2);
    engine.StepFrames(5);
    EXPECT_EQ(UnitPool()->PoolSize(), 0);
}

TEST_F(ObjectPoolTest, IdleObjectsDestroyedElsewhereAreNeverHandedOut)
{
    UnitPool()->SetSize(2);
    engine.StepFrames(3);
    manager->ReleaseAllInstances(G::Game); // the group release destroys the idle instances
    engine.Step();
    // The pool did not destroy these objects itself, yet it no longer counts them. The claim below
    // therefore creates a new one, whose claim count is 1.
    EXPECT_EQ(UnitPool()->PoolSize(), 0);
    PooledThing* fresh = ClaimUnit();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->claims, 1);
}

TEST_F(ObjectPoolTest, APlaceholderGetsTheRequestedBehaviourAtHandOut)
{
    Projectile* got = nullptr;
    auto dynamicRef = TemplateRef("guid-dynamic");
    pools->StartCoroutine(pools->GetAssetReferenceCoroutine<Projectile>(G::Game, dynamicRef,
        [&](Projectile* p) { got = p; }));
    engine.StepFrames(3);
    ASSERT_NE(got, nullptr);
    auto* placeholder = got->GetComponent<DynamicMonoVelkoPool>();
    ASSERT_NE(placeholder, nullptr) << "the placeholder stays";
    // From here on the placeholder forwards to the attached behaviour, which has already received
    // the same group and reference as the placeholder.
    EXPECT_EQ(placeholder->RedirectTarget(), got);
    EXPECT_EQ(got->group, G::Game);
    EXPECT_EQ(got->reference, placeholder->AssetReferenceGameObject());
    EXPECT_EQ(got->claims, 0) << "the attached behaviour is not claimed by the pool";

    placeholder->Claim();
    EXPECT_EQ(got->claims, 1) << "forwarded to the target";
    // With a target set, the claimed flag is written to the target and not just to the
    // placeholder.
    placeholder->SetIsClaimed(true);
    EXPECT_TRUE(got->IsClaimed());
}

TEST(DynamicMonoVelkoPool, WithoutATargetForwardsNothingAndReadsItsOwnFlag)
{
    // No fixture is used here, so the test brings its own engine for the game object to live in.
    engine::ScopedEngine engine;
    auto* placeholder = engine::GameObject::Create("P")->AddComponent<DynamicMonoVelkoPool>();
    placeholder->Claim();
    placeholder->Release();
    placeholder->OnInstantiated();
    EXPECT_FALSE(placeholder->IsClaimed()) << "Claim does not set the own flag";
    // Without a target the flag is kept on the placeholder itself, and only this setter changes
    // it.
    placeholder->SetIsClaimed(true);
    EXPECT_TRUE(placeholder->IsClaimed());
}

} // namespace
} // namespace Valdrenn::testing
