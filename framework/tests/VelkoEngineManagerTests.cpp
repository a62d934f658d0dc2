/*
 * Boots a test engine with VelkoEngineManager registered and checks what the manager connects:
 * logging, compression functions, REST hooks and the per-frame draining of dispatch queues. Tests
 * drive frames with engine.Step() and call the REST hooks directly, then look at the manager and
 * at a recording overlay created from a prefab. The hooks, the log target and the design values
 * are static, so the fixture resets or restores them around each test. The remaining tests cover
 * GameObjectLoader and the typed engine events.
 */
#include "framework/ByteArrayExtensions.h"
#include "framework/EngineEvents.h"
#include "framework/EngineLogger.h"
#include "framework/GameObjectLoader.h"
#include "framework/RESTBase.h"
#include "framework/StepTimeLog.h"
#include "framework/VelkoEngineManager.h"
#include "framework/tests/LoggerTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

namespace VelkoCore {
namespace {

// Records what the engine manager asks of its overlay.
class RecordingOverlay : public engine::Component, public IRESTRequestLoadingOverlay {
public:
    // The request count is plain storage and never changes the blocked state. Only the start and
    // finish calls do, so tests can tell counting from blocking.
    int RequestCount() const override { return count; }
    void SetRequestCount(int value) override { count = value; }
    bool Blocked() const override { return blocked; }
    void OnStartRequest() override
    {
        ++starts;
        blocked = true;
    }
    void OnRequestFinished() override
    {
        ++finishes;
        blocked = false;
    }
    int count = 0;
    int starts = 0;
    int finishes = 0;
    bool blocked = false;
};

engine::Prefab OverlayTemplate()
{
    // The function builds the object's content on instantiation, so the template itself holds no
    // overlay.
    return engine::Prefab("RequestOverlay", [](engine::GameObject& root) { root.AddComponent<RecordingOverlay>(); });
}

// Boots the engine with the engine manager registered before the first scene.
class VelkoEngineManagerTest : public ::testing::Test {
protected:
    // Passing false leaves booting to the explicit Boot() call, because the manager must be
    // registered first. The old log target is saved before that, since booting installs the
    // engine's own logger.
    VelkoEngineManagerTest() : engine(false)
    {
        previousTarget = Logger::LogTarget();
        // The hook is static and would otherwise carry design values from one test into the next.
        VelkoEngineManager::CustomDesignValuesHook = nullptr;
        VelkoEngineManager::RegisterBeforeFirstSceneLoad();
        engine.Boot();
        manager = VelkoEngineManager::Instance();
    }
    ~VelkoEngineManagerTest() override
    {
        VelkoEngineManager::CustomDesignValuesHook = nullptr;
        // The destructor body runs before the members are destroyed, so the framework shuts down
        // while the test engine still exists.
        VelkoEngine::Exit();
        Logger::SetLogTarget(previousTarget);
    }
    // Gives null while no overlay instance exists, so tests assert on it before using it.
    RecordingOverlay* Overlay() const { return dynamic_cast<RecordingOverlay*>(manager->RequestOverlayInstance()); }

    engine::ScopedEngine engine;
    std::shared_ptr<LogTarget> previousTarget;
    VelkoEngineManager* manager = nullptr;
};

TEST_F(VelkoEngineManagerTest, BootCreatesTheManagerAndWiresTheFramework)
{
    ASSERT_NE(manager, nullptr);
    engine::GameObject* object = engine::GameObject::Find("VelkoEngineManager");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<VelkoEngineManager>(), manager);
    EXPECT_EQ(manager->hideFlags(), engine::HideFlags::DontSave);
    EXPECT_TRUE(VelkoEngine::IsMainThread());
    // The cast proves that booting replaced the log target with the one that writes to the engine
    // log; the capture below checks the same path from end to end.
    EXPECT_NE(dynamic_cast<EngineLogger*>(Logger::LogTarget().get()), nullptr);
    EXPECT_TRUE(ByteArrayExtensions::ZLibEncodeFunc);
    EXPECT_TRUE(ByteArrayExtensions::ZLibDecodeFunc);
    EXPECT_TRUE(RESTBase::CustomStartRequestHook);
    EXPECT_TRUE(RESTBase::CustomEndRequestHook);
    EXPECT_TRUE(RESTBase::CustomStartCoroutineHook);

    engine::LogCapture capture;
    Logger::Core().Log("through the engine log");
    EXPECT_TRUE(capture.Contains(engine::LogType::Log, "through the engine log"));
}

// Writes into the end-of-frame container from its late hook.
class LateWriter : public engine::Component {
public:
    std::vector<std::string>* order = nullptr;
    void LateUpdate() override
    {
        order->push_back("late");
        // The action is queued during the frame's late phase and must still run in that same
        // frame, which holds only if the end-of-frame container is drained after LateUpdate.
        VelkoEngine::ContainerDispatch(DispatchContainerType::WaitForEndOfFrame, [o = order] { o->push_back("end"); });
    }
};

TEST_F(VelkoEngineManagerTest, EachFrameDrainsTheMainQueueThenNewFrameAndEndOfFrameAtTheEnd)
{
    std::vector<std::string> order;
    engine::GameObject::Create("Writer")->AddComponent<LateWriter>()->order = &order;
    // This step also lets the writer add its own entries, so the list is cleared before the frame
    // that is measured.
    engine.Step(); // the writer starts
    order.clear();
    // The actions are queued in a different order from the one expected, so the result shows the
    // order of draining and not of queuing. "fixed" is missing from the expected list because this
    // step does not drain the fixed-update container.
    VelkoEngine::ContainerDispatch(DispatchContainerType::WaitForNewFrame, [&] { order.push_back("new"); });
    VelkoEngine::SimpleDispatch([&] { order.push_back("main"); });
    VelkoEngine::ContainerDispatch(DispatchContainerType::WaitForFixedUpdate, [&] { order.push_back("fixed"); });
    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"main", "new", "late", "end"}));
}

// The hooks ask for the design values on every call, so replacing the source after boot takes
// effect at once. Without a source, or with one that returns an empty optional, threads are used
// and the timeout is 5 seconds. The timeout value is in seconds: 2.5 becomes 2500 milliseconds.
TEST_F(VelkoEngineManagerTest, RestHooksFallBackToDefaultsWithoutDesignData)
{
    EXPECT_TRUE(RESTBase::CustomUseThreadsForRequestsHook());
    EXPECT_EQ(RESTBase::CustomThreadTimeoutHook(), engine::TimeSpan::FromSeconds(5));

    VelkoEngineManager::CustomDesignValuesHook = [] { return EngineDesignValues{false, 2.5f, 3}; };
    EXPECT_FALSE(RESTBase::CustomUseThreadsForRequestsHook());
    EXPECT_EQ(RESTBase::CustomThreadTimeoutHook(), engine::TimeSpan::FromMilliseconds(2500));

    VelkoEngineManager::CustomDesignValuesHook = [] { return std::optional<EngineDesignValues>(); };
    EXPECT_TRUE(RESTBase::CustomUseThreadsForRequestsHook());
}

TEST_F(VelkoEngineManagerTest, TheRoutineHookRunsOnTheManagersObject)
{
    int steps = 0;
    // The counter is a parameter and not a capture, because parameters are kept in the coroutine
    // frame while captures live in the lambda object.
    auto routine = [](int& counter) -> engine::Routine {
        ++counter;
        co_yield nullptr;
        ++counter;
    };
    RESTBase::CustomStartCoroutineHook(routine(steps));
    // Starting the routine runs it immediately up to its first yield; the next frame resumes it.
    EXPECT_EQ(steps, 1);
    engine.Step();
    EXPECT_EQ(steps, 2);
}

// An end without a matching start must create the overlay and leave the count at 0, not -1.
// Otherwise the next start would bring it only to 0 and the counting would stay one behind.
TEST_F(VelkoEngineManagerTest, HideBeforeShowCreatesAndResetsTheOverlay)
{
    manager->SetRequestLoadingPrefab(OverlayTemplate());
    RESTBase::CustomEndRequestHook();
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->count, 0);
    EXPECT_EQ(Overlay()->finishes, 1);
    RESTBase::CustomStartRequestHook();
    EXPECT_EQ(manager->RequestCount(), 1);
    RESTBase::CustomEndRequestHook();
    EXPECT_EQ(manager->RequestCount(), 0);
    EXPECT_EQ(Overlay()->starts, 0); // the count shows nothing
}

// Having no template is a valid state: show and hide create no instance and leave the count at 0.
TEST_F(VelkoEngineManagerTest, WithoutATemplateTheHooksDoNothing)
{
    manager->ShowRequestOverlay();
    manager->HideRequestOverlay();
    EXPECT_EQ(manager->RequestOverlayInstance(), nullptr);
    EXPECT_EQ(manager->RequestCount(), 0);
}

TEST_F(VelkoEngineManagerTest, ATemplateWithoutAnOverlayIsRefused)
{
    testing::ScopedRecording recording;
    // This prefab can be instantiated but carries no overlay component, so the manager must log
    // one error and keep no instance.
    manager->SetRequestLoadingPrefab(engine::Prefab("Empty", [](engine::GameObject&) {}));
    manager->ShowRequestOverlay();
    EXPECT_EQ(manager->RequestOverlayInstance(), nullptr);
    EXPECT_EQ(recording->Count(Logger::VerboseTypes::Error, "has no request overlay component"), 1);
}

TEST_F(VelkoEngineManagerTest, FailuresBlockAtTheThresholdOnceAndASuccessUnblocks)
{
    // The last value, 3, is the number of failures at which the overlay blocks.
    VelkoEngineManager::CustomDesignValuesHook = [] { return EngineDesignValues{true, 5.0f, 3}; };
    manager->SetRequestLoadingPrefab(OverlayTemplate());
    manager->ShowRequestOverlay();
    RecordingOverlay* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);

    // Expected number of start calls after failures 1 to 5: the third one blocks, and the fourth
    // and fifth must not block again while the failure count goes on rising.
    const int startsAfter[] = {0, 0, 1, 1, 1};
    for (int fail = 1; fail <= 5; ++fail) {
        manager->UpdateRequestFail();
        EXPECT_EQ(manager->FailCount(), fail);
        EXPECT_EQ(overlay->starts, startsAfter[fail - 1]) << "after failure " << fail;
    }
    // The comparison is relative, so finish calls made earlier do not matter and just the one
    // caused by the reset is counted.
    const int finishesBefore = overlay->finishes;
    manager->ResetRequestFail();
    EXPECT_EQ(manager->FailCount(), 0);
    EXPECT_EQ(overlay->finishes, finishesBefore + 1);
    EXPECT_FALSE(overlay->Blocked());
}

TEST_F(VelkoEngineManagerTest, FailuresNeverBlockWithoutDesignDataOrOverlay)
{
    // Failures are counted even when nothing can be blocked. The two loops remove one condition
    // each, first the overlay and then the design values, and together they reach 40.
    for (int i = 0; i < 20; ++i) {
        manager->UpdateRequestFail(); // no overlay yet
    }
    manager->SetRequestLoadingPrefab(OverlayTemplate());
    manager->ShowRequestOverlay();
    for (int i = 0; i < 20; ++i) {
        manager->UpdateRequestFail(); // no design data
    }
    EXPECT_EQ(manager->FailCount(), 40);
    EXPECT_EQ(Overlay()->starts, 0);
}

TEST_F(VelkoEngineManagerTest, PlatformIsAndroid)
{
    // The argument makes no difference to the result on this platform.
    EXPECT_EQ(VelkoEngineManager::GetPlatform(true), "android");
    EXPECT_EQ(VelkoEngineManager::GetPlatform(false), "android");
}

TEST_F(VelkoEngineManagerTest, ASecondManagerIsRejected)
{
    engine::LogCapture capture;
    // Runs the creation step a second time. The first manager must stay the instance, and the
    // duplicate is reported once with its full type name.
    VelkoEngineManager::RuntimeInitializeOnLoad();
    engine.Step();
    EXPECT_EQ(VelkoEngineManager::Instance(), manager);
    EXPECT_EQ(capture.Count(engine::LogType::Error, "VelkoCore::VelkoEngineManager, because the singleton already exists"), 1);
}

class CountingManager : public MonoSingleton<CountingManager> {
public:
    // Static, so the test can read it without holding an instance; it has to be set to zero before
    // use.
    static inline int initialized = 0;
    void Initialize() override { ++initialized; }
};

TEST_F(VelkoEngineManagerTest, TheLoaderInstantiatesItsTemplatesInOrderUnderItself)
{
    CountingManager::initialized = 0;
    engine::Prefab loaderTemplate("Loader", [](engine::GameObject& root) {
        auto* loader = root.AddComponent<GameObjectLoader>();
        loader->PrefabGameObjectsToLoad = {
            engine::Prefab("FirstManager", [](engine::GameObject& r) {
                r.AddComponent<CountingManager>();
                // Adding the component does not initialise it while its prefab is still being
                // built. Initialize runs after this function returns but before Instantiate does,
                // as the check for 1 at the end shows.
                EXPECT_EQ(CountingManager::initialized, 0);
            }),
            engine::Prefab(),
            engine::Prefab("Second", [](engine::GameObject&) {}),
        };
    });
    engine::GameObject* root = engine::Object::Instantiate(loaderTemplate);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(GameObjectLoader::Instance(), root->GetComponent<GameObjectLoader>());
    // Three entries give two children: the empty prefab in the middle is skipped without stopping
    // the ones after it.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->name(), "FirstManager");
    EXPECT_EQ(root->child(1)->name(), "Second");
    EXPECT_EQ(CountingManager::initialized, 1); // its start-up ran while it was created
}

TEST(EngineEvents, RaiseCallsEveryListenerWithTheValue)
{
    EngineIntEvent ints;
    EngineStringEvent texts;
    EngineBoolEvent flags;
    int sum = 0;
    std::string text;
    bool flag = false;
    ints.AddListener([&](int v) { sum += v; });
    // The factor 10 separates the two listeners: Invoke(2) gives 2 + 20 = 22, while a missing one
    // would leave 2 or 20.
    ints.AddListener([&](int v) { sum += 10 * v; });
    texts.AddListener([&](const std::string& v) { text = v; });
    flags.AddListener([&](bool v) { flag = v; });
    ints.Invoke(2);
    texts.Invoke("skill");
    flags.Invoke(true);
    EXPECT_EQ(sum, 22);
    EXPECT_EQ(text, "skill");
    EXPECT_TRUE(flag);
    StepTimeLog step("Loading Map"); // a marker only
}

} // namespace
} // namespace VelkoCore
