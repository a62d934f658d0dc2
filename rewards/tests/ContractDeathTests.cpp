// Contract checks that end the program (VALDRENN_ASSERT aborts in every test
// program): the main-thread entry points of the engine and the game called
// from another thread, a pool taking back an element it must not, and a
// second grant presented on the reward screen while the first one's
// callback is still pending. One row per broken contract.

#include "rewards/tests/RewardScreenFixture.h"

#include "app/AddressablesManager.h"
#include "app/IVelkoPool.h"
#include "app/ObjectPoolManager.h"
#include "app/VelkoObjectPoolAsync.h"
#include "platform/engine/Application.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Scene.h"
#include "platform/system/Assert.h"

#include <functional>
#include <memory>
#include <thread>

namespace Valdrenn::testing {
namespace {

// Runs `call` on a thread of its own and waits for it.
void OnAnotherThread(const std::function<void()>& call) { std::thread(call).join(); }

// The pool interface without the component every pooled element is.
class PoolInterfaceOnly : public IVelkoPool {
public:
    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr) override {}
    void SetAssetGroupType(AddressableGroupType) override {}
    bool IsClaimed() const override { return false; }
    void SetIsClaimed(bool) override {}
    void Claim() override {}
    void Release() override {}
    void OnInstantiated() override {}
};

class PooledMarker : public engine::Component, public PoolInterfaceOnly {};

engine::Routine EndsAtOnce() { co_return; }

class ContractDeath : public RewardScreenFixture {
protected:
    using Pool = VelkoObjectPoolAsync<IVelkoPool>;
    static std::shared_ptr<Pool> EmptyPool() { return std::make_shared<Pool>(nullptr, nullptr, nullptr, nullptr, true); }
    static PooledMarker* Marker() { return engine::GameObject::Create("Marker")->AddComponent<PooledMarker>(); }
};

struct ContractCase {
    const char* contract;
    std::function<void()> breakIt;
    const char* message;
};

TEST_F(ContractDeath, EachBrokenContractEndsTheProgramWithItsMessage)
{
    // Each row runs in a fresh copy of this program: the fixture's engine
    // and workers stay out of a forked child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ContractCase cases[] = {
        {"a frame run off the main thread",
            [] { OnAnotherThread([] { engine::Application::RunFrame(); }); },
            "Application::RunFrame is main thread only"},
        {"the engine shut down off the main thread",
            [] { OnAnotherThread([] { engine::Application::Shutdown(); }); },
            "Application::Shutdown is main thread only"},
        {"a game object made off the main thread",
            [] { OnAnotherThread([] { engine::GameObject::Create("Elsewhere"); }); },
            "GameObject::Create is main thread only"},
        {"a game object destroyed off the main thread",
            [] {
                engine::GameObject* object = engine::GameObject::Create("Doomed");
                OnAnotherThread([object] { engine::Object::Destroy(object); });
            },
            "Object::Destroy is main thread only"},
        {"a template instantiated off the main thread",
            [] {
                OnAnotherThread([] { engine::Object::Instantiate(engine::Prefab("Elsewhere", [](engine::GameObject&) {})); });
            },
            "Object::Instantiate is main thread only"},
        {"a routine started off the main thread",
            [] { OnAnotherThread([] { engine::Routines::StartFree(EndsAtOnce()); }); },
            "Routines::Start is main thread only"},
        {"a scene loaded off the main thread",
            [] { OnAnotherThread([] { engine::SceneManager::LoadScene("Elsewhere"); }); },
            "SceneManager::LoadScene is main thread only"},
        {"a pool asked for off the main thread",
            [] {
                ObjectPoolManager* pools = ObjectPoolManager::Instance();
                if (pools == nullptr) {
                    pools = engine::GameObject::Create("Pools")->AddComponent<ObjectPoolManager>();
                }
                OnAnotherThread([pools] { pools->GetAssetReferencePool(AddressableGroupType::Game, nullptr); });
            },
            "ObjectPoolManager::GetAssetReferencePool is main thread only"},
        {"an asset released off the main thread",
            [] {
                AddressablesManager* assets = AddressablesManager::Instance();
                if (assets == nullptr) {
                    assets = engine::GameObject::Create("Assets")->AddComponent<AddressablesManager>();
                }
                OnAnotherThread([assets] { assets->ReleaseAsset(AddressableGroupType::Game, nullptr); });
            },
            "AddressablesManager::ReleaseAsset is main thread only"},
        {"an element released into its pool off the main thread",
            [this] {
                auto pool = EmptyPool();
                PooledMarker* marker = Marker();
                OnAnotherThread([&] { pool->Release(marker); });
            },
            "VelkoObjectPoolAsync::Release is main thread only"},
        {"a pool given an element that is no pooled component",
            [this] {
                PoolInterfaceOnly notPooled;
                EmptyPool()->Release(&notPooled);
            },
            "a pool takes back only pooled components"},
        {"an element released twice",
            [this] {
                auto pool = EmptyPool();
                PooledMarker* marker = Marker();
                pool->Release(marker);
                pool->Release(marker);
            },
            "it was released twice"},
        {"a second grant presented while the first one's callback is pending",
            [this] {
                screen->Present(RewardClaimSettings::Global(), {GoldOf(1)}, [] {});
                screen->Present(RewardClaimSettings::Global(), {GoldOf(2)}, [] {});
            },
            "Present while the grant on screen still waits for its callback"},
    };
    for (const ContractCase& c : cases) {
        SCOPED_TRACE(c.contract);
        EXPECT_DEATH(c.breakIt(), c.message);
    }
}

// What the checks let through: an element released again once it was
// handed out, and a grant presented once the last one's callback ran.
TEST_F(ContractDeath, TheKeptContractsPass)
{
    auto pool = EmptyPool();
    PooledMarker* marker = Marker();
    pool->Release(marker);
    EXPECT_EQ(pool->TryGetAs<PooledMarker>(), marker);
    pool->Release(marker);
    EXPECT_EQ(pool->PoolSize(), 1);

    int closed = 0;
    screen->Present(RewardClaimSettings::Global(), {GoldOf(1)}, [&] { ++closed; });
    screen->Hide();
    screen->Present(RewardClaimSettings::Global(), {GoldOf(2)}, [&] { ++closed; });
    screen->Hide();
    EXPECT_EQ(closed, 2);
}

// Where the checks only log (release builds), a second release still puts
// the element on the idle stack once, so it is handed out once.
TEST_F(ContractDeath, ASecondReleaseThatOnlyLogsKeepsTheElementIdleOnce)
{
    engine::contracts::ModeScope logOnly(engine::contracts::FailureMode::LogAndContinue);
    auto pool = EmptyPool();
    PooledMarker* marker = Marker();
    pool->Release(marker);
    pool->Release(marker);
    EXPECT_EQ(pool->PoolSize(), 1);
    EXPECT_EQ(pool->TryGetAs<PooledMarker>(), marker);
    EXPECT_EQ(pool->TryGetAs<PooledMarker>(), nullptr) << "handed out once";
}

}  // namespace
}  // namespace Valdrenn::testing
