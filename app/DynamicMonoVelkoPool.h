// DynamicMonoVelkoPool: the placeholder pool component of a template whose
// behaviour component is only known when an instance is handed out. The pool
// attaches that component and makes it the RedirectTarget; Claim, Release
// and OnInstantiated are forwarded to it (and do nothing without one).
// IsClaimed reads the target's flag when there is one; writing it always
// stores the own flag and also the target's. Main thread only.
#pragma once

#include "app/IVelkoPool.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Valdrenn {

class DynamicMonoVelkoPool : public engine::Component, public IVelkoPool {
public:
    void SetAssetReferenceGameObject(engine::AssetReferenceGameObjectPtr reference) override
    {
        _assetReferenceGameObject = std::move(reference);
    }
    void SetAssetGroupType(AddressableGroupType group) override { _assetGroupType = group; }
    bool IsClaimed() const override;
    void SetIsClaimed(bool claimed) override;
    void Claim() override;
    void Release() override;
    void OnInstantiated() override;
    const engine::AssetReferenceGameObjectPtr& AssetReferenceGameObject() const { return _assetReferenceGameObject; }
    AddressableGroupType AssetGroupType() const { return _assetGroupType; }

    // The attached component (none until the pool attached one, or once it
    // is destroyed).
    IVelkoPool* RedirectTarget() const;
    void SetRedirectTarget(IVelkoPool* target);

    std::unique_ptr<engine::Component> Clone() const override;

private:
    engine::AssetReferenceGameObjectPtr _assetReferenceGameObject;
    AddressableGroupType _assetGroupType = AddressableGroupType::Lobby;
    engine::Ref<engine::Component> _redirectTarget;
    bool _isClaimed = false;
};

} // namespace Valdrenn
