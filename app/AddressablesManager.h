// AddressablesManager: every content asset reaches the game through it.
//
// Lifetime groups (AddressableGroupType): each load and instantiation names
// a group; the manager records per group the instances it made and the
// assets it loaded, so that ReleaseAllInstances frees a whole group except
// the keep-alive list. Instances of ReleaseOnDestroy carry an
// AddressableAssetHelper that releases them when their object is destroyed.
// Instances (and loaded templates) carrying an IVelkoPool component are told
// their group and template reference.
//
// Callbacks of the *Async operations run exactly once, on a later frame, with
// none on any failure (an unusable reference answers at once). The *Coroutine
// forms call back when the routine reaches its end; a routine stopped before
// that (its host destroyed) calls nothing, while the object it asked for is
// still tracked in its group.
//
// Start-up: Initialize resets the device's content cache on the first start
// ("FirstTimeInit_V3") and runs the local stage (FastInitializeAddressables)
// on the engine manager's object. OnInitialized actions run once per stage:
// with false when the local stage completes, with true when a remote stage
// does. LoadAddressables(true, ...) releases Lobby and Game, checks for
// catalog updates, sizes the content and, when there is something to
// download, asks the player (ModalPopupMenu) before downloading with
// progress. Any failure before the question ends the run with false and
// downloads nothing.
//
// Errors go to the engine log. Main thread only.
//
// The class is implemented by role: AddressablesManager.cpp (groups and
// releasing), AddressablesManagerLoading.cpp (assets and scenes),
// AddressablesManagerInstantiate.cpp, AddressablesManagerRemote.cpp
// (start-up and the remote content update).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/AddressableGroupType.h"
#include "app/AsyncResultData.h"
#include "framework/MonoSingleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"

namespace Valdrenn {

class AddressablesManager : public VelkoCore::MonoSingleton<AddressablesManager> {
public:
    using ObjectCallback = std::function<void(engine::Object*)>;
    using GameObjectCallback = std::function<void(engine::GameObject*)>;
    using DownloadKey = std::any; // a std::string or a std::vector<engine::ResourceLocation>
    using SizeTable = std::map<std::string, std::int64_t>;

    static constexpr int CONCURRENT_STEPS = 100;

    AddressablesManager();

    // ---- loading ----
    // T: an engine object type (GameObject for a template, or an Asset type).
    template <class T>
    void LoadAssetAsync(AddressableGroupType group, const engine::AssetReferencePtr& reference,
        std::function<void(T*)> callback)
    {
        LoadAssetAsync(group, reference, typeid(T), &IsA<T>, Typed<T>(std::move(callback)));
    }
    template <class T>
    engine::Routine LoadAssetCoroutine(AddressableGroupType group, engine::AssetReferencePtr reference,
        std::function<void(T*)> callback)
    {
        return LoadAssetCoroutine(group, std::move(reference), typeid(T), &IsA<T>, Typed<T>(std::move(callback)));
    }
    template <class T>
    static engine::Routine RuntimeLoadAssetCoroutine(AddressableGroupType group, engine::AssetReferencePtr reference,
        std::function<void(T*)> callback)
    {
        return RuntimeLoadAssetCoroutine(group, std::move(reference), typeid(T), &IsA<T>,
            Typed<T>(std::move(callback)));
    }
    // Untyped forms (the typed ones forward here).
    void LoadAssetAsync(AddressableGroupType group, const engine::AssetReferencePtr& reference,
        const std::type_info& type, bool (*isType)(engine::Object*), ObjectCallback callback);
    engine::Routine LoadAssetCoroutine(AddressableGroupType group, engine::AssetReferencePtr reference,
        const std::type_info& type, bool (*isType)(engine::Object*), ObjectCallback callback);
    static engine::Routine RuntimeLoadAssetCoroutine(AddressableGroupType group, engine::AssetReferencePtr reference,
        const std::type_info& type, bool (*isType)(engine::Object*), ObjectCallback callback);

    // ---- instantiating ----
    // Under `parent` with the template's local placement (null: scene root).
    void InstantiateAssetAsync(AddressableGroupType group, const engine::AssetReferencePtr& reference,
        engine::Transform* parent, GameObjectCallback callback);
    // At a world position and rotation under `parent`.
    void InstantiateAssetAsync(AddressableGroupType group, const engine::AssetReferencePtr& reference,
        const glm::vec3& position, const glm::quat& rotation, engine::Transform* parent, GameObjectCallback callback);
    engine::Routine InstantiateAssetCoroutine(AddressableGroupType group, engine::AssetReferenceGameObjectPtr reference,
        GameObjectCallback callback);
    engine::Routine InstantiateAssetCoroutine(AddressableGroupType group, engine::AssetReferenceGameObjectPtr reference,
        engine::Transform* parent, GameObjectCallback callback);
    engine::Routine InstantiateAssetCoroutine(AddressableGroupType group, engine::AssetReferenceGameObjectPtr reference,
        glm::vec3 position, glm::quat rotation, engine::Transform* parent, GameObjectCallback callback);
    static engine::Routine RuntimeInstantiateAssetCoroutine(AddressableGroupType group,
        engine::AssetReferenceGameObjectPtr reference, GameObjectCallback callback);
    static engine::Routine RuntimeInstantiateAssetCoroutine(AddressableGroupType group,
        engine::AssetReferenceGameObjectPtr reference, engine::Transform* parent, GameObjectCallback callback);

    // ---- releasing ----
    // True when `object` was tracked in `group` and is now released.
    bool ReleaseAsset(AddressableGroupType group, engine::Object* object);
    static void RuntimeReleaseAsset(AddressableGroupType group, engine::Object* object);
    // Releases the group except the keep-alive list and empties its sets.
    void ReleaseAllInstances(AddressableGroupType group);
    void DontDestroyAsset(AddressableGroupType group, engine::Object* object);
    void RemoveDontDestroyAsset(AddressableGroupType group, engine::Object* object);

    int NumLoadingAssets() const { return _numLoadingAssets; }
    int NumInstantiatingAssets() const { return _numInstantiatingAssets; }
    // One template reference per GUID, made on first need, kept for the run.
    static std::map<std::string, engine::AssetReferenceGameObjectPtr>& CachedArGoes();
    // The cached template reference of `reference` (itself when it is one).
    static engine::AssetReferenceGameObjectPtr CachedTemplateReference(const engine::AssetReferencePtr& reference);

    // Live objects tracked in a group's sets, in tracking order.
    std::vector<engine::GameObject*> Instances(AddressableGroupType group) const;
    std::vector<engine::Object*> AssetObjects(AddressableGroupType group) const;
    // Occurrences of `object` on the keep-alive list.
    int DontDestroyCount(engine::Object* object) const;

    // ---- start-up and remote content ----
    void Initialize() override;
    engine::Routine FastInitializeAddressables();
    void OnInitialized(std::function<void(bool)> action);
    engine::Routine LoadAddressables(bool withRemote, AsyncResultDataPtr result,
        std::function<void()> startDownloadCallback = nullptr);
    engine::Routine InitializeAddressables(AsyncResultDataPtr result);
    engine::Routine CheckUpdateCatalog(AsyncResultDataPtr result);
    // Data: std::vector<engine::ResourceLocation>.
    engine::Routine GetAllResourceLocations(AsyncResultDataPtr result, std::vector<std::string> keys);
    // `key`: a std::string, a std::vector<std::string> or a
    // std::vector<engine::ResourceLocation>. Data: std::pair<DownloadKey,
    // std::int64_t> on success.
    engine::Routine GetDownloadSize(AsyncResultDataPtr result, DownloadKey key);
    engine::Routine DownloadDependenciesAsync(AsyncResultDataPtr result, DownloadKey key,
        std::function<void(const DownloadKey&)> downloadStart,
        std::function<void(const DownloadKey&, const engine::DownloadStatus&)> downloadUpdate,
        std::function<void(const DownloadKey&)> downloadComplete);
    static engine::Routine PercentageWatcher(DownloadKey key, engine::AsyncOperationHandle<bool> operation,
        std::function<void(const DownloadKey&, const engine::DownloadStatus&)> downloadUpdate);
    engine::Routine RemoteLoadAddressablesFast(AsyncResultDataPtr result, std::function<void()> startDownloadCallback);

    bool LocalInitialized() const { return _localInitialized; }
    bool RemoteInitialized() const { return _remoteInitialized; }

    // Optional hooks of the content update (none by default).
    std::function<void(const DownloadKey&)> ConcurrentDownloadStartFunc;
    std::function<void(const DownloadKey&, const engine::DownloadStatus&)> ConcurrentDownloadUpdateFunc;
    std::function<void(const DownloadKey&)> ConcurrentDownloadCompleteFunc;
    std::function<void(const std::vector<engine::ResourceLocation>&, const SizeTable&)>
        InitializeAddressableDownloadFuncFast;
    std::function<void()> EndAddressableDownloadFunc;

    // ---- scenes ----
    using SceneCallback = std::function<void(std::optional<engine::SceneInstance>)>;
    void LoadSceneAssetAsync(const engine::AssetReferencePtr& reference, engine::LoadSceneMode loadSceneMode,
        SceneCallback onSceneLoad);
    engine::Routine LoadSceneAssetCoroutine(engine::AssetReferencePtr reference, engine::LoadSceneMode loadSceneMode,
        SceneCallback onSceneLoad);
    void UnloadSceneAssetAsync(const engine::SceneInstance& instance, std::function<void(bool)> unloadCallback);
    engine::Routine UnloadSceneAssetCoroutine(engine::SceneInstance instance, std::function<void(bool)> unloadCallback);

private:
    template <class T>
    static bool IsA(engine::Object* object)
    {
        return dynamic_cast<T*>(object) != nullptr;
    }
    template <class T>
    static ObjectCallback Typed(std::function<void(T*)> callback)
    {
        if (!callback) {
            return nullptr;
        }
        return [cb = std::move(callback)](engine::Object* object) { cb(dynamic_cast<T*>(object)); };
    }

    static engine::Routine SizeOneLocation(engine::Ref<AddressablesManager> manager, engine::ResourceLocation location,
        std::shared_ptr<std::vector<std::int64_t>> slots, int slot);
    // The completion of an instantiation started by either
    // InstantiateAssetAsync; delivers null once the manager is gone.
    engine::AssetCatalog::InstanceCallback InstanceDelivery(AddressableGroupType group,
        const engine::AssetReferencePtr& reference, GameObjectCallback callback);
    void HandleGameObjectResult(AddressableGroupType group, const engine::AssetReferencePtr& reference,
        engine::GameObject* instance, const GameObjectCallback& callback);
    void ApplyPoolSetUp(AddressableGroupType group, const engine::AssetReferencePtr& reference, engine::Object* result);
    void Track(AddressableGroupType group, engine::Object* object);
    bool Untrack(AddressableGroupType group, engine::Object* object);
    bool OnKeepAliveList(const engine::Object* object) const;

    std::map<AddressableGroupType, std::vector<engine::Ref<engine::GameObject>>> _assets;
    std::map<AddressableGroupType, std::vector<engine::Ref<engine::Object>>> _assetObjects;
    std::vector<engine::Ref<engine::Object>> _dontDestroyAssets;
    int _numLoadingAssets = 0;
    int _numInstantiatingAssets = 0;

    bool _localInitialized = false;
    bool _remoteInitialized = false;
    std::vector<std::function<void(bool)>> _localInvokeQueue;
    std::vector<std::function<void(bool)>> _remoteInvokeQueue;
};

} // namespace Valdrenn
