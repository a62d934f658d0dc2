#include "framework/MonoSingleton.h"
#include "framework/tests/LoggerTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace VelkoCore {
namespace {

using Level = Logger::VerboseTypes;
using testing::ScopedRecording;

struct Counters {
    int initialize = 0;
    int initializeTask = 0;
    int destroy = 0;
    int quit = 0;
    bool tokenCancelled = false;
    engine::tasks::CancellationToken token;
    bool throwInTask = false;
};

class TestManager : public MonoSingleton<TestManager> {
public:
    static inline Counters counters;

    void Initialize() override { ++counters.initialize; }
    engine::tasks::Task<void> InitializeTask(engine::tasks::CancellationToken token) override
    {
        ++counters.initializeTask;
        counters.token = token;
        if (counters.throwInTask) {
            throw std::runtime_error("set-up task failed");
        }
        return engine::tasks::CompletedTask();
    }
    void Destroy() override { ++counters.destroy; }
    void ApplicationQuit() override
    {
        ++counters.quit;
        counters.tokenCancelled = counters.token.IsCancellationRequested();
    }
};

class MonoSingletonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestManager::counters = Counters{};
        MonoSingletonSettings::TryFindObjectOfType = true;
    }
    void TearDown() override
    {
        MonoSingletonSettings::TryFindObjectOfType = true;
        VelkoEngine::Exit();
    }
    // Frames with the framework pump, until the manager's set-up task ran.
    void RunUntilTaskStarted()
    {
        ASSERT_TRUE(testing::PumpUntil([&] {
            engine.Step();
            return TestManager::counters.initializeTask > 0;
        }));
    }

    engine::ScopedEngine engine;
};

TEST_F(MonoSingletonTest, CreationRegistersInitialisesAndStartsTheTaskLater)
{
    auto* manager = engine::GameObject::Create("Manager")->AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), manager);
    EXPECT_EQ(TestManager::counters.initialize, 1);
    EXPECT_EQ(TestManager::counters.initializeTask, 0); // not inside the creation hook
    RunUntilTaskStarted();
    EXPECT_EQ(TestManager::counters.initializeTask, 1);
    EXPECT_FALSE(TestManager::counters.token.IsCancellationRequested());
}

TEST_F(MonoSingletonTest, ASecondInstanceLogsAndRemovesItsObject)
{
    auto* first = engine::GameObject::Create("First")->AddComponent<TestManager>();
    engine::LogCapture capture;
    engine::GameObject* duplicate = engine::GameObject::Create("Duplicate");
    duplicate->AddComponent<TestManager>();
    engine::Ref<engine::GameObject> duplicateRef(duplicate);
    engine.Step();
    EXPECT_FALSE(duplicateRef);
    EXPECT_EQ(TestManager::Instance(), first);
    EXPECT_EQ(TestManager::counters.initialize, 1);
    EXPECT_EQ(capture.Count(engine::LogType::Error, "Failed to create a new instance of VelkoCore::(anonymous "
                                                    "namespace)::TestManager, because the singleton already exists."),
        1);
}

TEST_F(MonoSingletonTest, SeveralActiveAtCreationAreAllRejected)
{
    engine::LogCapture capture;
    engine::Prefab twoManagers("Two", [](engine::GameObject& root) {
        root.AddComponent<TestManager>();
        root.AddComponent<TestManager>();
    });
    engine::Ref<engine::GameObject> object(engine::Object::Instantiate(twoManagers));
    engine.Step();
    EXPECT_FALSE(object);
    EXPECT_EQ(TestManager::counters.initialize, 0);
    EXPECT_GE(capture.Count(engine::LogType::Error, "There are multiple MonoSingletons active of the type"), 1);
    EXPECT_EQ(TestManager::Instance(), nullptr);
}

TEST_F(MonoSingletonTest, InstanceSearchesTheScenesOnlyWhenAllowed)
{
    EXPECT_EQ(TestManager::Instance(), nullptr);
    MonoSingletonSettings::TryFindObjectOfType = false;
    auto* manager = engine::GameObject::Create("Manager")->AddComponent<TestManager>();
    manager->OnApplicationQuit(); // unregistered, still in the scene
    EXPECT_EQ(TestManager::Instance(), nullptr);
    MonoSingletonSettings::TryFindObjectOfType = true;
    EXPECT_EQ(TestManager::Instance(), manager); // found and registered again
    EXPECT_EQ(TestManager::counters.initialize, 1);
}

TEST_F(MonoSingletonTest, QuitUnregistersCancelsTheTokenAndRunsApplicationQuit)
{
    auto* manager = engine::GameObject::Create("Manager")->AddComponent<TestManager>();
    RunUntilTaskStarted();
    manager->OnApplicationQuit();
    EXPECT_EQ(TestManager::counters.quit, 1);
    EXPECT_TRUE(TestManager::counters.tokenCancelled);
    EXPECT_FALSE(manager->IsRegisteredInstance());

    // Unregistered: destroying it runs no Destroy hook...
    MonoSingletonSettings::TryFindObjectOfType = false;
    engine::Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(TestManager::counters.destroy, 0);
}

TEST_F(MonoSingletonTest, DestroyingTheRegisteredInstanceRunsDestroyOnce)
{
    auto* manager = engine::GameObject::Create("Manager")->AddComponent<TestManager>();
    manager->OnApplicationQuit();
    ASSERT_EQ(TestManager::Instance(), manager); // re-registered by the search
    engine::Object::Destroy(manager->gameObject());
    engine.Step();
    EXPECT_EQ(TestManager::counters.destroy, 1);
    EXPECT_EQ(TestManager::counters.quit, 1);
}

TEST_F(MonoSingletonTest, AThrowingInitializeTaskIsOnlyLogged)
{
    ScopedRecording recording;
    TestManager::counters.throwInTask = true;
    auto* manager = engine::GameObject::Create("Manager")->AddComponent<TestManager>();
    RunUntilTaskStarted();
    engine.Step();
    EXPECT_EQ(recording->Count(Level::Exception, "set-up task failed"), 1);
    EXPECT_EQ(TestManager::Instance(), manager);
}

class FailingManager : public MonoSingleton<FailingManager> {
public:
    static inline int tasks = 0;
    void Initialize() override { throw std::runtime_error("set-up failed"); }
    engine::tasks::Task<void> InitializeTask(engine::tasks::CancellationToken) override
    {
        ++tasks;
        return engine::tasks::CompletedTask();
    }
};

TEST_F(MonoSingletonTest, AThrowingInitializeStaysRegisteredWithoutItsTask)
{
    engine::LogCapture capture;
    auto* manager = engine::GameObject::Create("Failing")->AddComponent<FailingManager>();
    EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "set-up failed"));
    EXPECT_EQ(FailingManager::Instance(), manager);
    for (int i = 0; i < 5; ++i) {
        VelkoEngine::Update();
        engine.Step();
    }
    EXPECT_EQ(FailingManager::tasks, 0);
}

} // namespace
} // namespace VelkoCore
