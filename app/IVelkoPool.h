// IVelkoPool: the interface of a poolable component. The asset manager sets
// the template reference and group of a new instance and then calls
// OnInstantiated; the pools call Claim when they hand it out and Release
// when they take it back. Implementers keep the reference and the group and
// use them to find their pool again (ObjectPoolManager::GetAssetReferencePool).
// Implemented by engine::Component subclasses only. Main thread only.
#pragma once

#include "app/AddressableGroupType.h"
#include "platform/engine/assets/AssetReference.h"

namespace Valdrenn {

class IVelkoPool {
public:
    virtual ~IVelkoPool() = default;
    virtual void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr reference) = 0;
    virtual void SetAssetGroupType(AddressableGroupType group) = 0;
    virtual bool IsClaimed() const = 0;
    virtual void SetIsClaimed(bool claimed) = 0;
    virtual void Claim() = 0;
    virtual void Release() = 0;
    virtual void OnInstantiated() = 0;
};

} // namespace Valdrenn
