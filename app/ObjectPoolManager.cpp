/*
 * Keeps pools of template instances by lifetime group and template GUID, and supplies the actions
 * those pools run. A request finds or builds a pool, whose factory is the CreatePooled coroutine:
 * it waits for the asset manager, tags the new object and delivers it. DoDestroy, Get and Release
 * are passed to each pool as plain functions, so they work from the instance alone.
 */
#include "app/ObjectPoolManager.h"

#include "app/AddressablesManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace Valdrenn {

namespace {

// Creates one pooled instance in `group` and hands it to `deliver`; does
// not call it when the catalog delivers nothing.
engine::Routine CreatePooled(engine::Ref<ObjectPoolManager> manager, AddressableGroupType group,
    engine::AssetReferenceGameObjectPtr reference, std::function<void(IVelkoPool*)> deliver)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) {
        engine::Debug::LogError("[ObjectPoolManager] no AddressablesManager exists; the pool cannot create instances.");
        co_return;
    }
    // The callback and this coroutine share the slot; it stays empty when nothing is delivered,
    // which ends the routine below.
    auto instance = std::make_shared<engine::Ref<engine::GameObject>>();
    engine::Routine nested1 = assets->InstantiateAssetCoroutine(group, reference,
        [instance](engine::GameObject* made) { *instance = engine::Ref<engine::GameObject>(made); });
    co_yield std::move(nested1);
    if (!*instance) {
        co_return;
    }
    IVelkoPool* pooled = (*instance)->GetComponent<IVelkoPool>();
    if (pooled == nullptr) {
        engine::Debug::LogError("[ObjectPoolManager] the template '" + reference->AssetGUID() +
            "' carries no pool component (IVelkoPool); the instance is not pooled.");
        co_return;
    }
    // Reference and group are set before the custom action and delivery, because an instance needs
    // both to find its own pool again.
    pooled->SetAssetReferenceGameObject(reference);
    pooled->SetAssetGroupType(group);
    // The manager is tested again here since it may have gone while the routine was suspended.
    if (manager && manager->PoolObjectCustomCreateAction()) {
        manager->PoolObjectCustomCreateAction()(pooled);
    }
    if (deliver) {
        deliver(pooled);
    }
}

} // namespace

ObjectPoolManager::ObjectPoolManager()
{
    _pools[AddressableGroupType::Lobby];
    _pools[AddressableGroupType::Game];
    _pools[AddressableGroupType::ReleaseOnDestroy];
}

ObjectPoolManager::PoolPtr ObjectPoolManager::GetAssetReferencePool(AddressableGroupType group,
    const engine::AssetReferenceGameObjectPtr& assetReference)
{
    VALDRENN_ASSERT_MAIN_THREAD("ObjectPoolManager::GetAssetReferencePool");
    if (!VelkoCore::AddressablesExtensions::IsValidReference(assetReference)) {
        return nullptr;
    }
    auto& pools = _pools[group];
    if (auto it = pools.find(assetReference->AssetGUID()); it != pools.end()) {
        return it->second;
    }
    // Callers share ownership of the pool, so its factory holds a Ref to the manager and its own
    // copies of group and reference.
    engine::Ref<ObjectPoolManager> self(this);
    auto pool = std::make_shared<Pool>(
        [self, group, assetReference](Pool::Delivery deliver) {
            return CreatePooled(self, group, assetReference, std::move(deliver));
        },
        &ObjectPoolManager::DoDestroy, &ObjectPoolManager::Get, &ObjectPoolManager::Release, true, this);
    pools.emplace(assetReference->AssetGUID(), pool);
    return pool;
}

void ObjectPoolManager::ReleasePooledAssetReferences(AddressableGroupType group)
{
    // The pools stay in the map, so pointers already handed out still match later requests.
    for (auto& [guid, pool] : _pools[group]) {
        pool->SetSize(0);
    }
}

void ObjectPoolManager::DoDestroy(IVelkoPool* instance)
{
    auto* component = dynamic_cast<engine::Component*>(instance);
    // The cast also yields null for a null instance; an object already marked for destruction must
    // not be released twice.
    if (component == nullptr || component->destroyRequested()) {
        return;
    }
    engine::GameObject* object = component->gameObject();
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr || !assets->ReleaseAsset(AddressableGroupType::Game, object)) {
        engine::Object::Destroy(object);
    }
}

void ObjectPoolManager::Get(IVelkoPool* instance)
{
    if (instance != nullptr) {
        instance->Claim();
    }
}

void ObjectPoolManager::Release(IVelkoPool* instance)
{
    if (instance != nullptr) {
        instance->Release();
    }
}

} // namespace Valdrenn
