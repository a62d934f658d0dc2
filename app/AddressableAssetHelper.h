// AddressableAssetHelper: tracks one loaded asset or instance of its scene
// object and releases it when the object is destroyed (while the helper is
// enabled) or when AddData replaces it.
//  - IsUsingManager true: the asset manager's instances of ReleaseOnDestroy;
//    release goes through AddressablesManager::ReleaseAsset.
//  - IsUsingManager false: sprites set on images; released directly through
//    the catalog (instances as instances, anything else as a loaded asset).
// Nothing is released when the manager does not exist (shutdown) or the
// tracked object is gone. Main thread only.
#pragma once

#include "framework/AddressablesExtensions.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Valdrenn {

class AddressableAssetHelper final : public engine::Component {
public:
    // A copy tracks nothing (the tracked object belongs to the original).
    std::unique_ptr<engine::Component> Clone() const override;

    engine::Object* Data() const { return _data.get(); }
    void SetData(engine::Object* data) { _data = engine::Ref<engine::Object>(data); }
    bool IsUsingManager() const { return _isUsingManager; }
    void SetIsUsingManager(bool value) { _isUsingManager = value; }

    // Releases the tracked object, then tracks `data`.
    void AddData(engine::Object* data);
    // Releases `data` the way this helper is set up to.
    void TryRelease(engine::Object* data);

    void OnDestroy() override;

private:
    engine::Ref<engine::Object> _data;
    bool _isUsingManager = false;
};

// The framework's owner of directly loaded sprites: an asset helper on the
// receiving object, not using the manager, tracks the sprite.
class AddressableAssetOwner final : public VelkoCore::IAssetOwner {
public:
    void TrackDirectLoad(engine::GameObject* owner, engine::Object* asset) override;
    // The one instance the composition root installs.
    static AddressableAssetOwner& Shared();
};

} // namespace Valdrenn
