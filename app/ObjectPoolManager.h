// ObjectPoolManager: owns one pool per lifetime group and template GUID,
// made on first request and never removed (only emptied). Pooled templates
// carry a component implementing IVelkoPool (their own, or a
// DynamicMonoVelkoPool); instances come from the asset manager in the
// pool's group and return themselves with Release on the pool that
// GetAssetReferencePool gives for their own group and reference.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/AddressableGroupType.h"
#include "app/IVelkoPool.h"
#include "app/VelkoObjectPoolAsync.h"
#include "framework/AddressablesExtensions.h"
#include "framework/MonoSingleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/assets/AssetReference.h"

namespace Valdrenn {

class ObjectPoolManager : public VelkoCore::MonoSingleton<ObjectPoolManager> {
public:
    using Pool = VelkoObjectPoolAsync<IVelkoPool>;
    using PoolPtr = std::shared_ptr<Pool>;

    ObjectPoolManager();

    // Run on every instance the pools create, before it enters its pool.
    const std::function<void(IVelkoPool*)>& PoolObjectCustomCreateAction() const { return _customCreateAction; }
    void SetPoolObjectCustomCreateAction(std::function<void(IVelkoPool*)> action) { _customCreateAction = std::move(action); }

    // Group -> template GUID -> pool.
    const std::map<AddressableGroupType, std::map<std::string, PoolPtr>>& AssetReferencePoolDict() const
    {
        return _pools;
    }

    // The pool of that template in that group (made on first request); none
    // for an invalid reference. Another reference object of the same GUID
    // gets the same pool.
    PoolPtr GetAssetReferencePool(AddressableGroupType group, const engine::AssetReferenceGameObjectPtr& assetReference);

    // Delivers one instance as T; with an invalid reference the callback
    // receives none at once.
    template <class T>
    engine::Routine GetAssetReferenceCoroutine(AddressableGroupType group,
        engine::AssetReferenceGameObjectPtr assetReference, std::function<void(T*)> callback)
    {
        if (!VelkoCore::AddressablesExtensions::IsValidReference(assetReference)) {
            if (callback) {
                callback(nullptr);
            }
            co_return;
        }
        PoolPtr pool = GetAssetReferencePool(group, assetReference);
        engine::Routine nested1 = pool->template GetCoroutineAs<T>(std::move(callback));
        co_yield std::move(nested1);
    }

    // Shrinks every pool of the group to 0; handed-out instances stay.
    void ReleasePooledAssetReferences(AddressableGroupType group);

    // The pools' actions. DoDestroy releases the object from the Game group
    // of the asset manager, or destroys it when that did not release it.
    static void DoDestroy(IVelkoPool* instance);
    static void Get(IVelkoPool* instance);
    static void Release(IVelkoPool* instance);

private:
    std::map<AddressableGroupType, std::map<std::string, PoolPtr>> _pools;
    std::function<void(IVelkoPool*)> _customCreateAction;
};

} // namespace Valdrenn
