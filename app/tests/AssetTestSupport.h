// Shared set-up of the asset tests: a booted engine with a manual clock, an
// empty catalog, and the asset and pool managers on one object.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AddressablesManager.h"
#include "app/IVelkoPool.h"
#include "app/ObjectPoolManager.h"
#include "framework/VelkoEngine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/assets/AssetReference.h"

namespace Valdrenn::testing {

// A poolable component that records what the pools and the manager told it.
class PooledThing : public engine::Component, public IVelkoPool {
public:
    // Reference and group together pick the pool in ReturnToPool, so both must be set before that
    // call.
    engine::AssetReferenceGameObjectPtr reference;
    AddressableGroupType group = AddressableGroupType::Lobby;
    // SetIsClaimed changes this flag alone, while Claim and Release also count. A test can
    // therefore tell a bare flag change from a real claim or release.
    bool claimed = false;
    int claims = 0;
    int releases = 0;
    int instantiated = 0;

    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr value) override { reference = std::move(value); }
    void SetAssetGroupType(AddressableGroupType value) override { group = value; }
    bool IsClaimed() const override { return claimed; }
    void SetIsClaimed(bool value) override { claimed = value; }
    void Claim() override { ++claims; claimed = true; }
    void Release() override { ++releases; claimed = false; }
    void OnInstantiated() override { ++instantiated; }

    // Goes back to the pool of its own group and template.
    void ReturnToPool()
    {
        // Needs a live ObjectPoolManager. Neither the flag nor the release count changes here;
        // that happens only if the pool calls back into this component.
        ObjectPoolManager::Instance()->GetAssetReferencePool(group, reference)->Release(this);
    }
};

// An empty component without the pool interface, so objects built from PlainTemplate can be
// recognised yet offer no pool callbacks.
class Marker : public engine::Component {};

// The lambda adds the component to whichever root it is handed, so each object built has its own
// counters starting at zero.
inline engine::Prefab PooledTemplate(std::string name)
{
    return engine::Prefab(std::move(name), [](engine::GameObject& root) { root.AddComponent<PooledThing>(); });
}
inline engine::Prefab PlainTemplate(std::string name)
{
    return engine::Prefab(std::move(name), [](engine::GameObject& root) { root.AddComponent<Marker>(); });
}

// Base for tests that need both managers. It registers one poolable template, one plain template,
// a sprite and an audio clip, so pooled, unpooled and non-object loads can all be tried.
class AssetFixture : public ::testing::Test {
protected:
    // The catalog is filled before the managers are added, so their start-up already finds the
    // entries. The engine member exists by then, as members are built before this body.
    AssetFixture()
    {
        engine::AssetCatalog::Clear();
        engine::AssetCatalog::RegisterTemplate("guid-unit", "Units/Unit", PooledTemplate("Unit"));
        engine::AssetCatalog::RegisterTemplate("guid-panel", "UI/Panel", PlainTemplate("Panel"));
        engine::AssetCatalog::RegisterAsset("guid-icon", "Icons/Sword", [] {
            return engine::Asset::Create<engine::Sprite>("Sword");
        });
        engine::AssetCatalog::RegisterAsset("guid-clip", "Audio/Hit", [] {
            return engine::Asset::Create<engine::AudioClip>("Hit");
        });
        auto* host = engine::GameObject::Create("Managers");
        manager = host->AddComponent<AddressablesManager>();
        pools = host->AddComponent<ObjectPoolManager>();
    }
    // Empties the static catalog so that no entry leaks into the next test, then exits VelkoEngine
    // while the engine member is still alive.
    ~AssetFixture() override
    {
        engine::AssetCatalog::Clear();
        VelkoCore::VelkoEngine::Exit();
    }

    // Returns a new reference each time: two calls with the same guid give distinct pointers, so
    // keep one when a test depends on identity.
    static engine::AssetReferenceGameObjectPtr TemplateRef(std::string guid)
    {
        return std::make_shared<engine::AssetReferenceGameObject>(std::move(guid));
    }
    static engine::AssetReferencePtr AssetRef(std::string guid)
    {
        return std::make_shared<engine::AssetReference>(std::move(guid));
    }
    // Frames until the start-up routine is done (local stage).
    void Settle(int frames = 3) { engine.StepFrames(frames); }

    // Built before the engine and destroyed after it, so messages from engine start and shutdown
    // fall within the capture.
    engine::LogCapture log;
    engine::ScopedEngine engine;
    // Both managers belong to the host object; these pointers are only borrowed.
    AddressablesManager* manager = nullptr;
    ObjectPoolManager* pools = nullptr;
};

} // namespace Valdrenn::testing
