// The addressable asset catalog: content found by key (GUID or address),
// loaded, instantiated and released asynchronously, plus the remote side
// (catalog updates, download sizes, bundle downloads) that tests script.
//
// Content is registered by program or test set-up:
//  - a template: a Prefab (C++ factory) that builds a GameObject tree;
//  - an asset: a factory of an engine::Asset (sprite, clip, text...);
//  - a scene: a scene builder.
// Each entry lives in a content bundle. A remote bundle has a download size
// until it was downloaded (or after Caching::ClearCache); a local one never.
//
// Every operation completes on a later frame (CatalogScript::latencyFrames,
// at least 1), on the main thread, through its handle's callbacks; none
// completes inside the call that started it. A key that names nothing, a
// wrong asset type or a scripted failure completes with status Failed and an
// empty result; nothing throws except InitializeAsync when scripted to.
//
// Loaded assets are shared: loading one key twice gives the same object, and
// it is destroyed when the last of its loads is released. Instances are
// scene objects owned by their scene; ReleaseInstance destroys one made by
// the catalog (at the end of the frame) and refuses others.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/assets/AsyncOperation.h"

namespace engine {

using AssetHandle = AsyncOperationHandle<Ref<Object>>;

// Where one entry lives.
struct ResourceLocation {
    std::string PrimaryKey;  // the address
    std::string InternalId;  // "https://..." for remote bundles, else a local path
    std::string Bundle;
    int DependencyHashCode = 0;
    friend bool operator==(const ResourceLocation&, const ResourceLocation&) = default;
};

// A registered catalog with its keys (GUIDs and addresses of its entries).
struct ResourceLocator {
    std::string LocatorId;
    std::vector<std::string> Keys;
};

struct SceneInstance {
    Scene scene;
    bool IsValid() const { return scene.IsValid(); }
};

// What tests script. Reset by AssetCatalog::Clear.
struct CatalogScript {
    int latencyFrames = 1;
    // InitializeAsync: how many starts throw, and whether it then fails.
    int initializeThrows = 0;
    bool initializeFails = false;
    // Catalog updates.
    bool checkForUpdatesFails = false;
    std::vector<std::string> catalogsWithUpdates;
    bool updateCatalogsFails = false;
    // Download sizes: a query of a list (of keys or locations) fails with
    // totalSizeFails; a query naming one of failingSizeKeys fails.
    bool totalSizeFails = false;
    std::set<std::string, std::less<>> failingSizeKeys;
    // Downloads: fail at the end, and how many bytes arrive per frame
    // (0: all in the last frame).
    bool downloadFails = false;
    std::int64_t downloadBytesPerFrame = 0;
    // Loads and instantiations of these keys fail.
    std::set<std::string, std::less<>> failingKeys;
    // Frames a loaded scene keeps activating after its load completed.
    int sceneActivationFrames = 0;
    bool unloadSceneFails = false;
};

// What the catalog saw (tests assert on it).
struct CatalogCounters {
    int initializeStarts = 0;
    int checkForUpdates = 0;
    int updateCatalogs = 0;
    int sizeQueries = 0;
    int downloads = 0;
    int loads = 0;
    int instantiations = 0;
    int instancesReleased = 0;
    int assetsReleased = 0; // loads given back
};

class AssetCatalog {
public:
    using AssetFactory = std::function<std::unique_ptr<Asset>()>;

    // ---- content (set-up) ----
    // Registers (or replaces) an entry. `address` may be empty; `bundle`
    // empty puts it in the built-in local bundle.
    static void RegisterTemplate(std::string guid, std::string address, Prefab prefab, std::string bundle = {});
    static void RegisterAsset(std::string guid, std::string address, AssetFactory factory, std::string bundle = {});
    static void RegisterScene(std::string guid, std::string address, std::function<void(Scene)> builder,
        std::string bundle = {});
    static void RegisterBundle(std::string name, std::int64_t bytes, bool remote);
    // Whether `key` (GUID or address) names an entry.
    static bool Contains(std::string_view key);
    // Forgets every entry, bundle, load, script and counter; live loaded
    // assets are destroyed.
    static void Clear();

    static CatalogScript& script();
    static CatalogCounters& counters();

    // ---- start-up and remote content ----
    // Throws std::runtime_error while script().initializeThrows is above 0
    // (counting it down). Records "AddressablesRuntimeDataPath" in the
    // device store on success.
    static AsyncOperationHandle<bool> InitializeAsync();
    // The registered locators; the first holds the keys of every entry.
    static std::vector<ResourceLocator> ResourceLocators();
    // Locations of every entry any key names (union, each once, in
    // registration order). Succeeds also when nothing matches.
    static AsyncOperationHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(
        const std::vector<std::string>& keys);
    // Ids of the catalogs that have updates (script().catalogsWithUpdates).
    static AsyncOperationHandle<std::vector<std::string>> CheckForCatalogUpdates();
    // The updated locators (one per id).
    static AsyncOperationHandle<std::vector<ResourceLocator>> UpdateCatalogs(std::vector<std::string> catalogIds);
    // Bytes still to download for the bundles the key(s) need.
    static AsyncOperationHandle<std::int64_t> GetDownloadSizeAsync(std::string key);
    static AsyncOperationHandle<std::int64_t> GetDownloadSizeAsync(const std::vector<std::string>& keys);
    static AsyncOperationHandle<std::int64_t> GetDownloadSizeAsync(const std::vector<ResourceLocation>& locations);
    // Downloads the bundles; GetDownloadStatus reports progress each frame.
    static AsyncOperationHandle<bool> DownloadDependenciesAsync(const std::vector<ResourceLocation>& locations);
    static AsyncOperationHandle<bool> DownloadDependenciesAsync(std::string key);
    // Whether a remote bundle is downloaded.
    static bool IsBundleCached(std::string_view bundle);

    // ---- loading ----
    // T: an Asset type, or GameObject for a template (an inactive copy kept
    // outside every scene until released).
    template <class T>
    static AssetHandle LoadAssetAsync(std::string_view key)
    {
        return LoadAssetAsync(key, typeid(T), [](Object* object) { return dynamic_cast<T*>(object) != nullptr; });
    }
    static AssetHandle LoadAssetAsync(std::string_view key, const std::type_info& type,
        std::function<bool(Object*)> isType);
    // A new instance of a template under `parent` (local placement kept,
    // or the world placement of the template with instantiateInWorldSpace).
    static AsyncOperationHandle<Ref<GameObject>> InstantiateAsync(std::string_view key, Transform* parent = nullptr,
        bool instantiateInWorldSpace = false);
    static AsyncOperationHandle<Ref<GameObject>> InstantiateAsync(std::string_view key, const glm::vec3& position,
        const glm::quat& rotation, Transform* parent = nullptr);
    // The same without a handle, for callers that only wait for the
    // instance: `done` gets it (null on any failure) in the frame in which
    // the handle would complete.
    using InstanceCallback = std::function<void(GameObject*)>;
    static void InstantiateAsync(std::string_view key, Transform* parent, bool instantiateInWorldSpace,
        InstanceCallback done);
    static void InstantiateAsync(std::string_view key, const glm::vec3& position, const glm::quat& rotation,
        Transform* parent, InstanceCallback done);
    // Destroys an instance the catalog made (end of frame); false for any
    // other object.
    static bool ReleaseInstance(GameObject* instance);
    // Gives back one load of `asset`; false when no load of it is held.
    static bool Release(Object* asset);
    // Releases a handle (for loads: gives back that load).
    template <class T>
    static void Release(const AsyncOperationHandle<T>& handle)
    {
        handle.Release();
    }
    // Loads of `key` held and not released (0 when not loaded).
    static int LoadCount(std::string_view key);
    static int liveInstanceCount();

    // ---- scenes ----
    static AsyncOperationHandle<SceneInstance> LoadSceneAsync(std::string_view key, LoadSceneMode mode,
        bool activateOnLoad = true, int priority = 100);
    // Destroys the scene's objects and unloads it.
    static AsyncOperationHandle<SceneInstance> UnloadSceneAsync(const SceneInstance& instance);
};

// The engine's cache of downloaded content bundles.
class Caching {
public:
    // Forgets every downloaded remote bundle. True when done.
    static bool ClearCache();
};

} // namespace engine
