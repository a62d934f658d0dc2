/*
 * Drives the asset catalog, asset references and a few UI components one frame at a time. The
 * fixture fills the catalog with the same small content set for each of its tests; a test then
 * starts operations, calls engine.Step() to let them complete, and checks handles, callbacks and
 * counts. With the default latency of 1, a single step completes what was started before it. The
 * catalog is static and so outlives each test, which is why it is cleared both before and after
 * use.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/UIElements.h"

using namespace engine;

namespace {

// Counts Awake calls over all instances. The counter is static, so it carries over between tests
// unless the fixture resets it; a count of 0 shows that no template object was ever awoken.
class Built : public Component {
public:
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

// Members are constructed before the constructor's body and destroyed after the destructor's, so
// the engine is running both when content is registered and when the catalog is cleared. The log
// is declared before the engine and therefore still exists while the engine shuts down.
class AssetCatalogTest : public ::testing::Test {
protected:
    AssetCatalogTest()
    {
        AssetCatalog::Clear();
        Built::awakes = 0;
        // One Built on the root and one child: tests count on exactly one awake and a childCount
        // of 1 per instance.
        AssetCatalog::RegisterTemplate("g-unit", "Units/Unit", Prefab("Unit", [](GameObject& root) {
            root.AddComponent<Built>();
            GameObject::Create("Child", root.transform());
        }));
        AssetCatalog::RegisterAsset("g-icon", "Icons/Icon", [] { return Asset::Create<Sprite>("Icon"); });
        // Two entries share the 1000-byte bundle and a third sits alone in the 500-byte one, so a
        // size query shows whether bytes are counted per bundle or per entry.
        AssetCatalog::RegisterBundle("remote", 1000, true);
        AssetCatalog::RegisterBundle("remote-b", 500, true);
        AssetCatalog::RegisterAsset("g-far", "Far/One", [] { return Asset::Create<TextAsset>("One"); }, "remote");
        AssetCatalog::RegisterAsset("g-far2", "Far/Two", [] { return Asset::Create<TextAsset>("Two"); }, "remote");
        AssetCatalog::RegisterAsset("g-far3", "Far/Three", [] { return Asset::Create<TextAsset>("Three"); }, "remote-b");
    }
    ~AssetCatalogTest() override { AssetCatalog::Clear(); }

    LogCapture log;
    ScopedEngine engine;
};

// A load the engine drops unrun (every routine stops at shutdown) can no
// longer complete: its callbacks go at once, so a callback that holds what
// holds the handle (an asset reference keeps its own load's handle) forms
// no cycle that outlives the run.
TEST(AssetCatalogShutdown, ALoadDroppedUnrunLetsItsCallbacksGo)
{
    AssetCatalog::Clear();
    // Only the GUID is stored here, so the reference can be made before the entry is registered
    // and before an engine exists.
    auto reference = std::make_shared<AssetReference>("g-icon");
    std::weak_ptr<AssetReference> watched = reference;
    bool ran = false;
    {
        // The engine gets its own scope and is never stepped, so the load is still pending when
        // the closing brace shuts the engine down.
        ScopedEngine engine;
        AssetCatalog::RegisterAsset("g-icon", "Icons/Icon", [] { return Asset::Create<Sprite>("Icon"); });
        reference->LoadAssetAsync<Sprite>().Completed([reference, &ran](const AssetHandle&) { ran = true; });
        EXPECT_FALSE(reference->OperationHandle().IsDone());
        // From here the load's state holds the callback, the callback holds the reference, and the
        // reference's handle holds that same state. Only dropping the callback can break this
        // ring.
        reference.reset();  // now only the load's callback holds the reference
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watched.expired()) << "the dropped load let its callback, and so the reference, go";
    AssetCatalog::Clear();
}

// Two loads of one entry are given back in two different ways, through a handle and through the
// asset pointer, and both must lower the same count.
TEST_F(AssetCatalogTest, LoadsCompleteOnALaterFrameAndShareOneAssetUntilTheLastRelease)
{
    AssetHandle first = AssetCatalog::LoadAssetAsync<Sprite>("Icons/Icon");
    AssetHandle second = AssetCatalog::LoadAssetAsync<Sprite>("g-icon");
    int completions = 0;
    first.Completed([&](const AssetHandle&) { ++completions; });
    EXPECT_FALSE(first.IsDone());
    engine.Step();
    ASSERT_TRUE(first.Succeeded());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(first.Result(), second.Result()) << "by address and by GUID: the same asset";
    Ref<Object> asset = first.Result();
    EXPECT_EQ(AssetCatalog::LoadCount("g-icon"), 2);

    // Releasing one handle twice gives back a single load: the count goes from 2 to 1, so the
    // asset must survive.
    first.Release();
    first.Release(); // once only
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(asset);
    // This gives back the second load by object, taking the count from 1 to 0, and the asset goes
    // at once without another step.
    EXPECT_TRUE(AssetCatalog::Release(asset.get()));
    EXPECT_FALSE(asset) << "destroyed with its last load";
    EXPECT_FALSE(AssetCatalog::Release(asset.get()));
    EXPECT_EQ(AssetCatalog::LoadCount("g-icon"), 0);
}

TEST_F(AssetCatalogTest, FailedLoadsCompleteWithFailureAndNoResult)
{
    struct Case {
        const char* key;
        bool scripted;
    };
    // Failure is reported through the handle after a frame, as a status, an empty result and an
    // error text, and not by an exception from the call.
    for (const Case c : {Case{"nothing", false}, Case{"g-unit", false}, Case{"g-icon", true}}) {
        SCOPED_TRACE(c.key);
        // The script lasts for the whole test, so each case starts from an empty set of failing
        // keys.
        AssetCatalog::script().failingKeys.clear();
        if (c.scripted) {
            AssetCatalog::script().failingKeys.insert(c.key);
        }
        // A template is not a TextAsset; the others are unknown or scripted.
        AssetHandle handle = AssetCatalog::LoadAssetAsync<TextAsset>(c.key);
        engine.Step();
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
        EXPECT_FALSE(handle.Result());
        EXPECT_FALSE(handle.OperationException().empty());
    }
}

TEST_F(AssetCatalogTest, ATemplateLoadedAsAnAssetIsKeptOutsideEveryScene)
{
    AssetHandle handle = AssetCatalog::LoadAssetAsync<GameObject>("g-unit");
    engine.Step();
    // The handle carries a Ref to the base Object even for templates, so the caller has to cast
    // the result.
    auto* asset = dynamic_cast<GameObject*>(handle.Result().get());
    ASSERT_NE(asset, nullptr);
    EXPECT_FALSE(asset->activeInHierarchy());
    EXPECT_EQ(Built::awakes, 0) << "the template object is never awoken";
    EXPECT_EQ(Object::FindObjectOfType<Built>(), nullptr);
    // The Ref is taken before the release because the raw pointer dangles afterwards. It reads
    // empty with no further step, so giving back the only load destroys the copy immediately.
    Ref<GameObject> ref(asset);
    handle.Release();
    EXPECT_FALSE(ref);
}

TEST_F(AssetCatalogTest, InstancesAreBuiltFromTheFactoryAndReleasedOnlyByTheCatalog)
{
    auto* parent = GameObject::Create("Parent");
    auto handle = AssetCatalog::InstantiateAsync("Units/Unit", parent->transform());
    engine.Step();
    ASSERT_TRUE(handle.Succeeded());
    Ref<GameObject> instance = handle.Result();
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->transform()->parent(), parent->transform());
    // The child comes from the template's factory, which shows that the whole tree was built and
    // not just the root.
    EXPECT_EQ(instance->childCount(), 1);
    EXPECT_EQ(Built::awakes, 1);
    EXPECT_EQ(AssetCatalog::liveInstanceCount(), 1);

    EXPECT_FALSE(AssetCatalog::ReleaseInstance(parent)) << "not made by the catalog";
    EXPECT_TRUE(AssetCatalog::ReleaseInstance(instance.get()));
    // The object itself lasts until the end of the frame, so this second call still passes a live
    // instance and must be refused because it was already released.
    EXPECT_FALSE(AssetCatalog::ReleaseInstance(instance.get()));
    engine.Step();
    EXPECT_FALSE(instance);
    EXPECT_EQ(AssetCatalog::liveInstanceCount(), 0);
}

// Many instances released in a scattered order: each is released once, the
// others stay known, and instances destroyed elsewhere stop counting.
TEST_F(AssetCatalogTest, ManyInstancesReleasedInAnyOrderAreEachReleasedOnce)
{
    constexpr int kCount = 300;
    std::vector<Ref<GameObject>> made;
    // All 300 requests complete in the single step below. The callbacks capture the vector by
    // reference and append in start order, so it has to outlive that step.
    for (int i = 0; i < kCount; ++i) {
        AssetCatalog::InstantiateAsync("g-unit", nullptr, false, [&made](GameObject* instance) {
            made.emplace_back(instance);
        });
    }
    engine.Step();
    ASSERT_EQ(made.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(AssetCatalog::liveInstanceCount(), kCount);
    std::vector<bool> released(kCount, false);
    int left = kCount;
    // Releases 150 of the 300 in the order 0, 7, 14 up to 294, then 1, 8 and so on, so that
    // removals hit the catalog's records at scattered places.
    for (int step = 0; step < kCount / 2; ++step) {
        const int i = (step * 7) % kCount; // 7 and 300 share no factor: every index once
        ASSERT_TRUE(AssetCatalog::ReleaseInstance(made[i].get())) << "instance " << i;
        EXPECT_FALSE(AssetCatalog::ReleaseInstance(made[i].get())) << "instance " << i << " again";
        released[i] = true;
        --left;
    }
    engine.Step();
    EXPECT_EQ(AssetCatalog::liveInstanceCount(), left);
    int destroyed = 0;
    // Ten of the remaining 150 are destroyed behind the catalog's back. After the next step the
    // live count must be 140, although ReleaseInstance was never called for them.
    for (int i = 0; i < kCount && destroyed < 10; ++i) {
        if (!released[i]) {
            Object::Destroy(made[i].get());
            released[i] = true;
            ++destroyed;
        }
    }
    engine.Step();
    EXPECT_EQ(AssetCatalog::liveInstanceCount(), left - destroyed);
    // Each of the 140 survivors must still be known to the catalog after all the scattered
    // removals.
    for (int i = 0; i < kCount; ++i) {
        if (!released[i]) {
            EXPECT_TRUE(AssetCatalog::ReleaseInstance(made[i].get())) << "instance " << i;
        }
    }
    engine.Step();
    EXPECT_EQ(AssetCatalog::liveInstanceCount(), 0);
}

TEST_F(AssetCatalogTest, AnInstanceWhoseParentWentAwayIsNotMade)
{
    auto* parent = GameObject::Create("Parent");
    auto handle = AssetCatalog::InstantiateAsync("g-unit", parent->transform());
    // Destroyed at once, between the start of the operation and its completion. The instantiation
    // must then fail and not fall back to making an instance without a parent.
    Object::DestroyImmediate(parent);
    engine.Step();
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(Built::awakes, 0);
}

TEST_F(AssetCatalogTest, OperationsStartedInOneFrameCompleteTogetherInOrder)
{
    // Handle and callback forms, a failing key between them, a latency
    // change within the frame, and a callback that throws.
    std::vector<std::string> order;
    auto first = AssetCatalog::InstantiateAsync("g-unit");
    first.Completed([&](const auto&) { order.push_back("first"); });
    AssetCatalog::InstantiateAsync("Units/Unit", nullptr, false, [&](GameObject* made) {
        order.push_back(made != nullptr ? "second" : "second failed");
        // Thrown after the entry was noted, so the order check still sees "second"; the exception
        // must not stop the completions queued behind it.
        throw std::runtime_error("a listener failed");
    });
    AssetCatalog::InstantiateAsync("no-such-key", nullptr, false,
        [&](GameObject* made) { order.push_back(made == nullptr ? "missing" : "missing made"); });
    // The quaternion takes w first, so this is the identity rotation.
    auto placed = AssetCatalog::InstantiateAsync("g-unit", glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    placed.Completed([&](const auto&) { order.push_back("placed"); });
    // Latency is read when an operation starts: the four above keep 1 frame, and only the next one
    // takes 2.
    AssetCatalog::script().latencyFrames = 2;
    auto later = AssetCatalog::InstantiateAsync("g-unit");
    later.Completed([&](const auto&) { order.push_back("later"); });
    EXPECT_TRUE(order.empty()) << "nothing completes in the call that started it";

    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "missing", "placed"}));
    EXPECT_TRUE(first.Succeeded());
    ASSERT_TRUE(placed.Succeeded());
    EXPECT_EQ(placed.Result()->transform()->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(log.Count(LogType::Exception, "a listener failed"), 1) << "logged, and the others still ran";
    EXPECT_FALSE(later.IsDone());
    engine.Step();
    EXPECT_TRUE(later.Succeeded());
    EXPECT_EQ(order.back(), "later");
    // The instances are first, second, placed and later. The missing key made none, and the one
    // whose callback threw still counts.
    EXPECT_EQ(AssetCatalog::liveInstanceCount(), 4);
}

// Completions run in the routine step in the order they were scheduled
// among every other routine: one started between two of them runs between
// them, also when it was started from a completion or ended at once.
TEST_F(AssetCatalogTest, CompletionsKeepTheirPlaceAmongOtherRoutines)
{
    std::vector<std::string> order;
    // The text is taken by value because the coroutine resumes after the caller's argument is
    // gone. The lambda must itself outlive its routines, since its captures stay in the lambda
    // object and are not copied into the coroutine.
    const auto note = [&order](std::string what) -> Routine {
        // Waits one frame, which matches the default latency, so routines and completions started
        // together fall due in the same step.
        co_yield nullptr;
        order.push_back(what);
    };
    const auto made = [&order](std::string what) {
        return [&order, what](GameObject* instance) { order.push_back(instance != nullptr ? what : what + " failed"); };
    };
    AssetCatalog::InstantiateAsync("g-unit", nullptr, false, made("a"));
    AssetCatalog::InstantiateAsync("g-unit", nullptr, false, made("b"));
    Routines::StartFree(note("routine 1"));
    AssetCatalog::InstantiateAsync("g-unit", nullptr, false, made("c"));
    auto handle = AssetCatalog::InstantiateAsync("g-unit");
    handle.Completed([&](const auto&) { order.push_back("d"); });
    // A routine that ends at once, placed between "d" and "e" to show that it leaves the order
    // around it unchanged.
    Routines::StartFree(Routines::Nothing());
    // Both pieces of work started inside this callback belong to the next step, so "f" and
    // "routine 2" still run before them.
    AssetCatalog::InstantiateAsync("g-unit", nullptr, false, [&](GameObject*) {
        order.push_back("e");
        Routines::StartFree(note("started by e"));
        AssetCatalog::InstantiateAsync("g-unit", nullptr, false, made("from e"));
    });
    AssetCatalog::InstantiateAsync("g-unit", nullptr, false, made("f"));
    Routines::StartFree(note("routine 2"));

    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "routine 1", "c", "d", "e", "f", "routine 2"}));
    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "routine 1", "c", "d", "e", "f", "routine 2", "started by e",
                         "from e"}));
}

TEST_F(AssetCatalogTest, LatencyIsScriptable)
{
    AssetCatalog::script().latencyFrames = 3;
    auto handle = AssetCatalog::InstantiateAsync("g-unit");
    // With a latency of 3, two steps leave the operation pending and the third completes it.
    engine.StepFrames(2);
    EXPECT_FALSE(handle.IsDone());
    engine.Step();
    EXPECT_TRUE(handle.Succeeded());
}

TEST_F(AssetCatalogTest, DownloadSizesCountEachUncachedRemoteBundleOnce)
{
    // The keys mix addresses and GUIDs, and the icon is third in the list. It still comes out at
    // index 0 because it was registered first.
    auto locations = AssetCatalog::LoadResourceLocationsAsync({"Far/One", "g-far2", "Icons/Icon", "g-far3"});
    engine.Step();
    ASSERT_EQ(locations.Result().size(), 4u);
    EXPECT_EQ(locations.Result()[0].PrimaryKey, "Icons/Icon") << "in registration order";
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the id has this prefix.
    EXPECT_EQ(locations.Result()[1].InternalId.rfind("https://", 0), 0u);
    EXPECT_NE(locations.Result()[0].InternalId.rfind("https://", 0), 0u);

    struct Case {
        std::vector<std::string> keys;
        std::int64_t bytes;
    };
    // Far/One and Far/Two share a bundle, giving 1000 and not 2000; adding the other bundle gives
    // 1000 + 500 = 1500; the icon is local and costs nothing.
    const Case cases[] = {
        {{"Far/One", "Far/Two"}, 1000},
        {{"Far/One", "g-far3"}, 1500},
        {{"Icons/Icon"}, 0},
    };
    for (const Case& c : cases) {
        auto size = AssetCatalog::GetDownloadSizeAsync(c.keys);
        engine.Step();
        EXPECT_EQ(size.Result(), c.bytes);
    }

    AssetCatalog::script().downloadBytesPerFrame = 400;
    auto download = AssetCatalog::DownloadDependenciesAsync(locations.Result());
    std::vector<std::int64_t> seen;
    // The limit of ten frames makes a download that never finishes fail the test instead of
    // hanging it.
    for (int i = 0; i < 10 && !download.IsDone(); ++i) {
        engine.Step();
        seen.push_back(download.GetDownloadStatus().DownloadedBytes);
    }
    ASSERT_TRUE(download.Succeeded());
    // At 400 bytes per frame, the fourth frame would reach 1600 but is capped at the total of
    // 1500.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{400, 800, 1200, 1500}));
    EXPECT_TRUE(AssetCatalog::IsBundleCached("remote"));

    // The vector type is spelled out to pick the overload for a list of keys over the one for a
    // single key.
    auto after = AssetCatalog::GetDownloadSizeAsync(std::vector<std::string>{"Far/One"});
    engine.Step();
    EXPECT_EQ(after.Result(), 0);
    // Clearing the cache undoes the download, so the bundle counts as remote content still to be
    // fetched.
    Caching::ClearCache();
    EXPECT_FALSE(AssetCatalog::IsBundleCached("remote"));
}

TEST_F(AssetCatalogTest, RemoteStepsFailAsScripted)
{
    // The first call throws and counts this down to 0, so the second call returns a handle, which
    // then fails through initializeFails.
    AssetCatalog::script().initializeThrows = 1;
    EXPECT_THROW(AssetCatalog::InitializeAsync(), std::runtime_error);
    AssetCatalog::script().initializeFails = true;
    auto init = AssetCatalog::InitializeAsync();
    AssetCatalog::script().checkForUpdatesFails = true;
    auto check = AssetCatalog::CheckForCatalogUpdates();
    AssetCatalog::script().failingSizeKeys.insert("Far/One");
    auto size = AssetCatalog::GetDownloadSizeAsync(std::string("Far/One"));
    AssetCatalog::script().downloadFails = true;
    auto download = AssetCatalog::DownloadDependenciesAsync(std::string("Far/One"));
    // No bytes per frame are scripted, so the download also ends within this one step, along with
    // the other three operations.
    engine.Step();
    for (AsyncOperationStatus status : {init.Status(), check.Status(), size.Status(), download.Status()}) {
        EXPECT_EQ(status, AsyncOperationStatus::Failed);
    }
    // A failed download must not mark its bundle as cached.
    EXPECT_FALSE(AssetCatalog::IsBundleCached("remote"));
}

TEST_F(AssetCatalogTest, CatalogUpdatesAnswerTheScriptedIds)
{
    AssetCatalog::script().catalogsWithUpdates = {"content-v2"};
    auto check = AssetCatalog::CheckForCatalogUpdates();
    engine.Step();
    ASSERT_EQ(check.Result(), (std::vector<std::string>{"content-v2"}));
    // The ids found by the check are the input of the update, so the check has to complete first,
    // and each of the two needs its own step.
    auto update = AssetCatalog::UpdateCatalogs(check.Result());
    engine.Step();
    ASSERT_EQ(update.Result().size(), 1u);
    EXPECT_EQ(update.Result()[0].LocatorId, "content-v2");
    EXPECT_FALSE(update.Result()[0].Keys.empty());
}

TEST_F(AssetCatalogTest, AReferenceKeepsItsOwnLoadUntilReleased)
{
    AssetReferenceSprite reference("g-icon");
    EXPECT_FALSE(reference.IsValid());
    AssetHandle handle = reference.LoadAssetAsync<Sprite>();
    EXPECT_TRUE(reference.IsValid());
    // The reference is valid as soon as the load starts, but it has no asset until the load
    // completes.
    EXPECT_EQ(reference.Asset(), nullptr);
    engine.Step();
    ASSERT_NE(reference.Asset(), nullptr);
    // Handles compare equal when they share one operation. No second load is started, which is why
    // the single ReleaseAsset below brings the count to 0.
    EXPECT_EQ(reference.LoadAssetAsync<Sprite>(), handle) << "a second load through it logs and answers the first";
    EXPECT_EQ(log.Count(LogType::Error, "already holds a load"), 1);
    reference.ReleaseAsset();
    EXPECT_FALSE(reference.IsValid());
    EXPECT_EQ(AssetCatalog::LoadCount("g-icon"), 0);
}

TEST_F(AssetCatalogTest, ScenesLoadAdditivelyAndUnload)
{
    // The builder ignores its scene argument and simply creates an object; the root count checked
    // below shows that it lands in the scene being loaded.
    AssetCatalog::RegisterScene("g-scene", "Scenes/Arena", [](Scene) { GameObject::Create("ArenaRoot"); });
    auto load = AssetCatalog::LoadSceneAsync("Scenes/Arena", LoadSceneMode::Additive);
    engine.StepFrames(3);
    ASSERT_TRUE(load.Succeeded());
    Scene scene = load.Result().scene;
    ASSERT_TRUE(scene.IsValid());
    EXPECT_EQ(scene.rootCount(), 1);
    // Taken before the unload to prove that the scene's objects are destroyed along with it.
    Ref<GameObject> root(scene.GetRootGameObjects().front());
    auto unload = AssetCatalog::UnloadSceneAsync(load.Result());
    engine.Step();
    EXPECT_TRUE(unload.Succeeded());
    EXPECT_FALSE(scene.IsValid());
    EXPECT_FALSE(root);
}

TEST(UIElements, ValuesAreClampedAndCopiedWithTheirObject)
{
    ScopedEngine engine;
    auto* go = GameObject::Create("Bar");
    auto* image = go->AddComponent<ui::Image>();
    // Values outside the range 0 to 1 are pulled to the nearer end: 1.5 becomes 1 and -1 becomes
    // 0.
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-1.0f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    auto* group = go->AddComponent<ui::CanvasGroup>();
    group->SetAlpha(2.0f);
    EXPECT_EQ(group->alpha(), 1.0f);
    auto* text = go->AddComponent<ui::Text>();
    text->SetText("Hello");
    text->SetColor({1, 0, 0, 0.5f});
    // No RectTransform was added by hand, yet the object has one once it carries UI components,
    // and its copy must have one too.
    EXPECT_NE(image->rectTransform(), nullptr);

    // Copied after the text and colour were set, so equal values show that the component's state
    // was carried over and not reset to defaults.
    GameObject* copy = Object::Instantiate(*go);
    ASSERT_NE(copy->GetComponent<ui::Text>(), nullptr);
    EXPECT_EQ(copy->GetComponent<ui::Text>()->text(), "Hello");
    EXPECT_EQ(copy->GetComponent<ui::Text>()->color(), (ui::Color{1, 0, 0, 0.5f}));
    EXPECT_NE(copy->GetComponent<ui::RectTransform>(), nullptr);
}

} // namespace
