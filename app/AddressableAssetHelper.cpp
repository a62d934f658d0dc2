/*
 * Ties the release of a loaded object to the life of a scene object, through a component holding
 * one weak reference. Replacing the object and destroying the component both end in TryRelease,
 * where _isUsingManager picks the manager or the catalog. That flag must therefore be right before
 * AddData runs.
 */
#include "app/AddressableAssetHelper.h"

#include "app/AddressablesManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"

namespace Valdrenn {

std::unique_ptr<engine::Component> AddressableAssetHelper::Clone() const
{
    // The flag is copied but the tracked object is not; otherwise both helpers would release it.
    auto copy = std::make_unique<AddressableAssetHelper>();
    copy->_isUsingManager = _isUsingManager;
    return copy;
}

void AddressableAssetHelper::AddData(engine::Object* data)
{
    TryRelease(_data.get());
    _data = engine::Ref<engine::Object>(data);
}

void AddressableAssetHelper::TryRelease(engine::Object* data)
{
    if (data == nullptr) {
        return;
    }
    AddressablesManager* manager = AddressablesManager::Instance();
    if (manager == nullptr) {
        return;
    }
    if (_isUsingManager) {
        manager->ReleaseAsset(AddressableGroupType::ReleaseOnDestroy, data);
    } else if (auto* instance = dynamic_cast<engine::GameObject*>(data)) {
        engine::AssetCatalog::ReleaseInstance(instance);
    } else {
        engine::AssetCatalog::Release(data);
    }
}

void AddressableAssetHelper::OnDestroy()
{
    // ReleaseAsset disables the helper of an instance it releases, which keeps this from releasing
    // it a second time.
    if (enabled()) {
        TryRelease(_data.get());
        _data.reset();
    }
}

void AddressableAssetOwner::TrackDirectLoad(engine::GameObject* owner, engine::Object* asset)
{
    auto* helper = owner->GetComponent<AddressableAssetHelper>();
    if (helper == nullptr) {
        helper = owner->AddComponent<AddressableAssetHelper>();
    }
    // Set before AddData, which releases any earlier object according to this flag.
    helper->SetIsUsingManager(false);
    helper->AddData(asset);
}

AddressableAssetOwner& AddressableAssetOwner::Shared()
{
    static AddressableAssetOwner owner;
    return owner;
}

} // namespace Valdrenn
