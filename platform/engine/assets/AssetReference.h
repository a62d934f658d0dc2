// AssetReference: a serialisable reference to one catalog entry by GUID,
// shared by identity (hold it through std::shared_ptr, as records and
// components do). A reference can hold one load started through it
// (LoadAssetAsync); that load stays with the reference until ReleaseAsset.
// AssetReferenceGameObject and AssetReferenceSprite are the typed forms for
// templates and sprites. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/assets/AssetCatalog.h"

namespace engine {

class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string guid) : _guid(std::move(guid)) {}
    virtual ~AssetReference() = default;

    const std::string& AssetGUID() const { return _guid; }
    const std::string& RuntimeKey() const { return _guid; }
    bool RuntimeKeyIsValid() const { return !_guid.empty(); }

    // The load started through this reference (empty when none).
    const AssetHandle& OperationHandle() const { return _operation; }
    // Holds a load that was not released.
    bool IsValid() const { return _operation.IsValid(); }
    // That load's asset once it completed, else null.
    Object* Asset() const { return _operation.Result().get(); }

    // Starts the reference's own load. When it already holds one, logs an
    // error and returns that one.
    template <class T>
    AssetHandle LoadAssetAsync()
    {
        return LoadAssetAsync(typeid(T), [](Object* object) { return dynamic_cast<T*>(object) != nullptr; });
    }
    AssetHandle LoadAssetAsync(const std::type_info& type, std::function<bool(Object*)> isType);
    // Releases the held load (nothing when none).
    void ReleaseAsset();

    AsyncOperationHandle<Ref<GameObject>> InstantiateAsync(Transform* parent = nullptr,
        bool instantiateInWorldSpace = false) const
    {
        return AssetCatalog::InstantiateAsync(_guid, parent, instantiateInWorldSpace);
    }
    AsyncOperationHandle<Ref<GameObject>> InstantiateAsync(const glm::vec3& position, const glm::quat& rotation,
        Transform* parent = nullptr) const
    {
        return AssetCatalog::InstantiateAsync(_guid, position, rotation, parent);
    }
    // Handle-free forms: `done` gets the instance, or null on failure.
    void InstantiateAsync(Transform* parent, bool instantiateInWorldSpace, AssetCatalog::InstanceCallback done) const
    {
        AssetCatalog::InstantiateAsync(_guid, parent, instantiateInWorldSpace, std::move(done));
    }
    void InstantiateAsync(const glm::vec3& position, const glm::quat& rotation, Transform* parent,
        AssetCatalog::InstanceCallback done) const
    {
        AssetCatalog::InstantiateAsync(_guid, position, rotation, parent, std::move(done));
    }
    AsyncOperationHandle<SceneInstance> LoadSceneAsync(LoadSceneMode mode, bool activateOnLoad = true,
        int priority = 100) const
    {
        return AssetCatalog::LoadSceneAsync(_guid, mode, activateOnLoad, priority);
    }

private:
    std::string _guid;
    AssetHandle _operation;
};

class AssetReferenceGameObject : public AssetReference {
public:
    using AssetReference::AssetReference;
};

class AssetReferenceSprite : public AssetReference {
public:
    using AssetReference::AssetReference;
};

using AssetReferencePtr = std::shared_ptr<AssetReference>;
using AssetReferenceGameObjectPtr = std::shared_ptr<AssetReferenceGameObject>;
using AssetReferenceSpritePtr = std::shared_ptr<AssetReferenceSprite>;

} // namespace engine
