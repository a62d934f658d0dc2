#include "app/AddressablesManager.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "app/AddressableAssetHelper.h"
#include "app/IVelkoPool.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CollectionExtensions.h"
#include "framework/CoroutineExtensions.h"
#include "framework/StepTimeLog.h"
#include "framework/StringExtensions.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "ui/ModalPopupMenu.h"

namespace Valdrenn {

using engine::Ref;
using engine::Routine;
using VelkoCore::AddressablesExtensions;

const char* AddressableGroupTypeName(AddressableGroupType group)
{
    switch (group) {
    case AddressableGroupType::Lobby: return "Lobby";
    case AddressableGroupType::Game: return "Game";
    case AddressableGroupType::ReleaseOnDestroy: return "ReleaseOnDestroy";
    }
    return "Unknown";
}

namespace {

constexpr AddressableGroupType kGroups[] = {
    AddressableGroupType::Game, AddressableGroupType::Lobby, AddressableGroupType::ReleaseOnDestroy};

// The routines of start-up and download run on the engine manager's object
// so that they outlive screens; without one, on `fallback`.
engine::Coroutine StartOnEngineManager(engine::Component* fallback, Routine routine)
{
    if (auto* manager = VelkoCore::VelkoEngineManager::Instance()) {
        return manager->StartCoroutine(std::move(routine));
    }
    return fallback->StartCoroutine(std::move(routine));
}

std::string ObjectText(const engine::Object* object)
{
    return object == nullptr ? std::string("null") : object->name();
}

AsyncResultDataPtr Fresh() { return std::make_shared<AsyncResultData>(); }

// Starts the catalog's initialisation, once more after a first throw; none
// after a second (logged, so that the caller reports a failure instead of
// leaving its waiters without a result).
std::optional<engine::AsyncOperationHandle<bool>> StartCatalogInitialisation()
{
    try {
        return engine::AssetCatalog::InitializeAsync();
    } catch (const std::exception&) {
        engine::Debug::Log("[Failed] Retrying to initialize Addressables");
    }
    try {
        return engine::AssetCatalog::InitializeAsync();
    } catch (const std::exception& second) {
        engine::Debug::LogException(second);
    }
    return std::nullopt;
}

} // namespace

// The size query of one location, written to its slot (-1: failed).
Routine AddressablesManager::SizeOneLocation(Ref<AddressablesManager> manager, engine::ResourceLocation location,
    std::shared_ptr<std::vector<std::int64_t>> slots, int slot)
{
    auto box = Fresh();
    if (!manager) {
        (*slots)[static_cast<std::size_t>(slot)] = -1;
        co_return;
    }
    engine::Routine nested1 = manager->GetDownloadSize(box, DownloadKey(location));
    co_yield std::move(nested1);
    if (box->Result == true) {
        (*slots)[static_cast<std::size_t>(slot)] =
            std::any_cast<const std::pair<DownloadKey, std::int64_t>&>(box->Data).second;
    } else {
        (*slots)[static_cast<std::size_t>(slot)] = -1;
    }
}

namespace {

template <class T>
bool Contains(const std::vector<Ref<T>>& list, const engine::Object* object)
{
    return object != nullptr && std::any_of(list.begin(), list.end(), [&](const Ref<T>& item) {
        return static_cast<const engine::Object*>(item.get()) == object;
    });
}

template <class T>
bool RemoveOne(std::vector<Ref<T>>& list, const engine::Object* object)
{
    auto it = std::find_if(list.begin(), list.end(),
        [&](const Ref<T>& item) { return static_cast<const engine::Object*>(item.get()) == object; });
    if (object == nullptr || it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}

} // namespace

AddressablesManager::AddressablesManager()
{
    for (AddressableGroupType group : kGroups) {
        _assets[group];
        _assetObjects[group];
    }
}

// ---- bookkeeping ----

std::map<std::string, engine::AssetReferenceGameObjectPtr>& AddressablesManager::CachedArGoes()
{
    static auto* cache = new std::map<std::string, engine::AssetReferenceGameObjectPtr>();
    return *cache;
}

engine::AssetReferenceGameObjectPtr AddressablesManager::CachedTemplateReference(
    const engine::AssetReferencePtr& reference)
{
    if (auto typed = std::dynamic_pointer_cast<engine::AssetReferenceGameObject>(reference)) {
        return typed;
    }
    if (!reference) {
        return nullptr;
    }
    auto& cache = CachedArGoes();
    auto it = cache.find(reference->AssetGUID());
    if (it != cache.end()) {
        return it->second;
    }
    auto created = std::make_shared<engine::AssetReferenceGameObject>(reference->AssetGUID());
    VelkoCore::DictionaryExtensions::AddOrReplace(cache, reference->AssetGUID(), created);
    return created;
}

void AddressablesManager::Track(AddressableGroupType group, engine::Object* object)
{
    if (object == nullptr) {
        return;
    }
    auto& set = _assetObjects[group];
    if (!Contains(set, object)) {
        set.emplace_back(object);
    }
}

bool AddressablesManager::Untrack(AddressableGroupType group, engine::Object* object)
{
    if (auto* instance = dynamic_cast<engine::GameObject*>(object)) {
        return RemoveOne(_assets[group], instance);
    }
    return RemoveOne(_assetObjects[group], object);
}

bool AddressablesManager::OnKeepAliveList(const engine::Object* object) const
{
    return Contains(_dontDestroyAssets, object);
}

namespace {
// The living entries of one group's list.
template <class T>
std::vector<T*> Living(const std::map<AddressableGroupType, std::vector<Ref<T>>>& lists, AddressableGroupType group)
{
    std::vector<T*> out;
    if (auto it = lists.find(group); it != lists.end()) {
        for (const auto& ref : it->second) {
            if (ref) {
                out.push_back(ref.get());
            }
        }
    }
    return out;
}
} // namespace

std::vector<engine::GameObject*> AddressablesManager::Instances(AddressableGroupType group) const
{
    return Living(_assets, group);
}

std::vector<engine::Object*> AddressablesManager::AssetObjects(AddressableGroupType group) const
{
    return Living(_assetObjects, group);
}

int AddressablesManager::DontDestroyCount(engine::Object* object) const
{
    return static_cast<int>(std::count_if(_dontDestroyAssets.begin(), _dontDestroyAssets.end(),
        [&](const Ref<engine::Object>& item) { return object != nullptr && item.get() == object; }));
}

void AddressablesManager::ApplyPoolSetUp(AddressableGroupType group, const engine::AssetReferencePtr& reference,
    engine::Object* result)
{
    auto* object = dynamic_cast<engine::GameObject*>(result);
    if (object == nullptr) {
        return;
    }
    if (auto* pooled = object->GetComponent<IVelkoPool>()) {
        pooled->SetAssetGroupType(group);
        pooled->SetAssetReferenceGameObject(CachedTemplateReference(reference));
    }
}

// ---- loading ----

void AddressablesManager::LoadAssetAsync(AddressableGroupType group, const engine::AssetReferencePtr& reference,
    const std::type_info& type, bool (*isType)(engine::Object*), ObjectCallback callback)
{
    if (!AddressablesExtensions::IsValidReference(reference)) {
        engine::Debug::LogError("Not a valid reference");
        if (callback) {
            callback(nullptr);
        }
        return;
    }
    const bool templateType = type == typeid(engine::GameObject);
    Ref<AddressablesManager> self(this);
    auto deliver = [self, group, reference, templateType, isType, callback](const engine::AssetHandle& handle) {
        engine::Object* result = handle.Succeeded() ? handle.Result().get() : nullptr;
        if (result != nullptr && !isType(result)) {
            result = nullptr;
        }
        if (AddressablesManager* manager = self.get()) {
            --manager->_numLoadingAssets;
            if (templateType) {
                manager->ApplyPoolSetUp(group, reference, result);
            }
            manager->Track(group, result);
        }
        if (callback) {
            callback(result);
        }
    };
    if (!reference->IsValid()) {
        ++_numLoadingAssets;
        reference->LoadAssetAsync(type, isType).Completed(deliver);
        return;
    }
    const engine::AssetHandle& own = reference->OperationHandle();
    if (own.IsDone()) {
        engine::Object* result = own.Result().get();
        if (result != nullptr && !isType(result)) {
            result = nullptr;
        }
        if (templateType) {
            ApplyPoolSetUp(group, reference, result);
        }
        if (callback) {
            callback(result);
        }
        return;
    }
    ++_numLoadingAssets;
    engine::AssetCatalog::LoadAssetAsync(reference->RuntimeKey(), type, isType).Completed(deliver);
}

namespace {
// One delivery of an asynchronous load or instantiation, held weakly.
template <class T>
struct DeliveryBox {
    Ref<T> item;
    bool delivered = false;
};

template <class T>
std::function<void(T*)> DeliverInto(const std::shared_ptr<DeliveryBox<T>>& box)
{
    return [box](T* item) {
        box->item = Ref<T>(item);
        box->delivered = true;
    };
}

template <class T>
engine::WaitUntil UntilDelivered(std::shared_ptr<DeliveryBox<T>> box)
{
    return engine::WaitUntil([box] { return box->delivered; });
}

// Starts `start` with a delivery callback and ends once it delivered; then
// hands `callback` the item, or null when it went away meanwhile.
template <class T>
Routine AwaitDelivery(std::function<void(std::function<void(T*)>)> start, std::function<void(T*)> callback)
{
    auto box = std::make_shared<DeliveryBox<T>>();
    start(DeliverInto(box));
    if (!box->delivered) {
        engine::WaitUntil wait = UntilDelivered(box);
        co_yield wait;
    }
    if (callback) {
        callback(box->item.get());
    }
}

// Logs the invalid reference and answers null; false when `reference` is valid.
template <class Reference, class Callback>
bool RejectInvalid(const Reference& reference, const Callback& callback, const std::string& message)
{
    if (AddressablesExtensions::IsValidReference(reference)) {
        return false;
    }
    engine::Debug::LogError(message);
    if (callback) {
        callback(nullptr);
    }
    return true;
}
} // namespace

namespace {
// The starters are made in plain functions: g++ 12 mishandles lambdas that
// capture coroutine parameters. Each does nothing but deliver null once the
// manager is gone.
std::function<void(AddressablesManager::ObjectCallback)> LoadStarter(Ref<AddressablesManager> self,
    AddressableGroupType group, engine::AssetReferencePtr reference, const std::type_info& type,
    bool (*isType)(engine::Object*))
{
    return [self, group, reference, &type, isType](AddressablesManager::ObjectCallback deliver) {
        if (self) {
            self->LoadAssetAsync(group, reference, type, isType, std::move(deliver));
        } else {
            deliver(nullptr);
        }
    };
}

std::function<void(AddressablesManager::GameObjectCallback)> InstantiateStarter(Ref<AddressablesManager> self,
    AddressableGroupType group, engine::AssetReferenceGameObjectPtr reference,
    std::optional<std::pair<glm::vec3, glm::quat>> pose, engine::Transform* parent)
{
    return [self, group, reference, pose, parent](AddressablesManager::GameObjectCallback deliver) {
        if (!self) {
            deliver(nullptr);
        } else if (pose) {
            self->InstantiateAssetAsync(group, reference, pose->first, pose->second, parent, std::move(deliver));
        } else {
            self->InstantiateAssetAsync(group, reference, parent, std::move(deliver));
        }
    };
}
} // namespace

Routine AddressablesManager::LoadAssetCoroutine(AddressableGroupType group, engine::AssetReferencePtr reference,
    const std::type_info& type, bool (*isType)(engine::Object*), ObjectCallback callback)
{
    if (RejectInvalid(reference, callback, "Not a valid reference")) {
        co_return;
    }
    engine::Routine delivery =
        AwaitDelivery<engine::Object>(LoadStarter(Ref<AddressablesManager>(this), group, reference, type, isType),
            std::move(callback));
    co_yield std::move(delivery);
}

Routine AddressablesManager::RuntimeLoadAssetCoroutine(AddressableGroupType group,
    engine::AssetReferencePtr reference, const std::type_info& type, bool (*isType)(engine::Object*),
    ObjectCallback callback)
{
    AddressablesManager* manager = Instance();
    if (manager == nullptr) {
        engine::Debug::LogError("[RuntimeLoadAssetCoroutine] no AddressablesManager exists; nothing is loaded.");
        if (callback) {
            callback(nullptr);
        }
        co_return;
    }
    engine::Routine nested2 = manager->LoadAssetCoroutine(group, std::move(reference), type, isType, std::move(callback));
    co_yield std::move(nested2);
}

// ---- instantiating ----

void AddressablesManager::InstantiateAssetAsync(AddressableGroupType group,
    const engine::AssetReferencePtr& reference, engine::Transform* parent, GameObjectCallback callback)
{
    if (!AddressablesExtensions::IsValidReference(reference)) {
        engine::Debug::LogError("Not a valid reference");
        if (callback) {
            callback(nullptr);
        }
        return;
    }
    ++_numInstantiatingAssets;
    Ref<AddressablesManager> self(this);
    reference->InstantiateAsync(parent, false)
        .Completed([self, group, reference, callback](const engine::AsyncOperationHandle<Ref<engine::GameObject>>& h) {
            engine::GameObject* instance = h.Succeeded() ? h.Result().get() : nullptr;
            if (AddressablesManager* manager = self.get()) {
                manager->HandleGameObjectResult(group, reference, instance, callback);
            } else if (callback) {
                callback(instance);
            }
        });
}

void AddressablesManager::InstantiateAssetAsync(AddressableGroupType group,
    const engine::AssetReferencePtr& reference, const glm::vec3& position, const glm::quat& rotation,
    engine::Transform* parent, GameObjectCallback callback)
{
    if (!AddressablesExtensions::IsValidReference(reference)) {
        engine::Debug::LogError("Not a valid reference");
        if (callback) {
            callback(nullptr);
        }
        return;
    }
    ++_numInstantiatingAssets;
    Ref<AddressablesManager> self(this);
    reference->InstantiateAsync(position, rotation, parent)
        .Completed([self, group, reference, callback](const engine::AsyncOperationHandle<Ref<engine::GameObject>>& h) {
            engine::GameObject* instance = h.Succeeded() ? h.Result().get() : nullptr;
            if (AddressablesManager* manager = self.get()) {
                manager->HandleGameObjectResult(group, reference, instance, callback);
            } else if (callback) {
                callback(instance);
            }
        });
}

void AddressablesManager::HandleGameObjectResult(AddressableGroupType group,
    const engine::AssetReferencePtr& reference, engine::GameObject* instance, const GameObjectCallback& callback)
{
    --_numInstantiatingAssets;
    Ref<engine::GameObject> alive(instance);
    if (instance != nullptr) {
        // A delivered instance is new: no need to look for it in the set.
        _assets[group].emplace_back(instance);
        if (auto* pooled = instance->GetComponent<IVelkoPool>()) {
            pooled->SetAssetGroupType(group);
            pooled->SetAssetReferenceGameObject(CachedTemplateReference(reference));
            pooled->OnInstantiated();
        }
        if (group == AddressableGroupType::ReleaseOnDestroy && alive) {
            auto* helper = instance->GetComponent<AddressableAssetHelper>();
            if (helper == nullptr) {
                helper = instance->AddComponent<AddressableAssetHelper>();
            }
            helper->SetIsUsingManager(true);
            helper->AddData(instance);
        }
    }
    if (callback) {
        callback(alive.get());
    }
}

Routine AddressablesManager::InstantiateAssetCoroutine(AddressableGroupType group,
    engine::AssetReferenceGameObjectPtr reference, GameObjectCallback callback)
{
    return InstantiateAssetCoroutine(group, std::move(reference), static_cast<engine::Transform*>(nullptr),
        std::move(callback));
}

Routine AddressablesManager::InstantiateAssetCoroutine(AddressableGroupType group,
    engine::AssetReferenceGameObjectPtr reference, engine::Transform* parent, GameObjectCallback callback)
{
    if (RejectInvalid(reference, callback,
            "Not a valid reference - " + (reference ? reference->AssetGUID() : std::string()))) {
        co_return;
    }
    engine::Routine delivery = AwaitDelivery<engine::GameObject>(
        InstantiateStarter(Ref<AddressablesManager>(this), group, reference, std::nullopt, parent),
        std::move(callback));
    co_yield std::move(delivery);
}

Routine AddressablesManager::InstantiateAssetCoroutine(AddressableGroupType group,
    engine::AssetReferenceGameObjectPtr reference, glm::vec3 position, glm::quat rotation, engine::Transform* parent,
    GameObjectCallback callback)
{
    if (RejectInvalid(reference, callback, "Not a valid reference")) {
        co_return;
    }
    engine::Routine delivery = AwaitDelivery<engine::GameObject>(
        InstantiateStarter(Ref<AddressablesManager>(this), group, reference, std::pair(position, rotation), parent),
        std::move(callback));
    co_yield std::move(delivery);
}

Routine AddressablesManager::RuntimeInstantiateAssetCoroutine(AddressableGroupType group,
    engine::AssetReferenceGameObjectPtr reference, GameObjectCallback callback)
{
    return RuntimeInstantiateAssetCoroutine(group, std::move(reference), nullptr, std::move(callback));
}

Routine AddressablesManager::RuntimeInstantiateAssetCoroutine(AddressableGroupType group,
    engine::AssetReferenceGameObjectPtr reference, engine::Transform* parent, GameObjectCallback callback)
{
    AddressablesManager* manager = Instance();
    if (manager == nullptr) {
        engine::Debug::LogError("[RuntimeInstantiateAssetCoroutine] no AddressablesManager exists; nothing is made.");
        if (callback) {
            callback(nullptr);
        }
        co_return;
    }
    engine::Routine nested3 = manager->InstantiateAssetCoroutine(group, std::move(reference), parent, std::move(callback));
    co_yield std::move(nested3);
}

// ---- releasing ----

bool AddressablesManager::ReleaseAsset(AddressableGroupType group, engine::Object* object)
{
    if (object == nullptr) {
        return false;
    }
    if (OnKeepAliveList(object)) {
        engine::Debug::LogError(fmt::format(
            "[ReleaseAsset] Addressable asset {0} is in the _dontDestroyAssets list", ObjectText(object)));
        return false;
    }
    if (auto* instance = dynamic_cast<engine::GameObject*>(object)) {
        if (!RemoveOne(_assets[group], instance)) {
            return false;
        }
        if (group == AddressableGroupType::ReleaseOnDestroy) {
            if (auto* helper = instance->GetComponent<AddressableAssetHelper>()) {
                helper->SetEnabled(false);
            }
        }
        Ref<engine::GameObject> alive(instance);
        engine::AssetCatalog::ReleaseInstance(instance);
        if (alive) {
            engine::Object::Destroy(alive.get());
        }
        return true;
    }
    if (!RemoveOne(_assetObjects[group], object)) {
        return false;
    }
    engine::AssetCatalog::Release(object);
    return true;
}

void AddressablesManager::RuntimeReleaseAsset(AddressableGroupType group, engine::Object* object)
{
    if (AddressablesManager* manager = Instance()) {
        manager->ReleaseAsset(group, object);
    }
}

void AddressablesManager::ReleaseAllInstances(AddressableGroupType group)
{
    std::vector<Ref<engine::GameObject>> instances;
    for (const auto& ref : _assets[group]) {
        if (ref && !OnKeepAliveList(ref.get())) {
            instances.push_back(ref);
        }
    }
    std::vector<Ref<engine::Object>> assets;
    for (const auto& ref : _assetObjects[group]) {
        if (ref && !OnKeepAliveList(ref.get())) {
            assets.push_back(ref);
        }
    }
    _assets[group].clear();
    _assetObjects[group].clear();
    for (const auto& ref : instances) {
        if (ref) {
            engine::AssetCatalog::ReleaseInstance(ref.get());
        }
    }
    for (const auto& ref : assets) {
        if (ref) {
            engine::AssetCatalog::Release(ref.get());
        }
    }
}

void AddressablesManager::DontDestroyAsset(AddressableGroupType group, engine::Object* object)
{
    if (object == nullptr) {
        return;
    }
    _dontDestroyAssets.emplace_back(object);
    Untrack(group, object);
}

void AddressablesManager::RemoveDontDestroyAsset(AddressableGroupType group, engine::Object* object)
{
    if (object == nullptr || !RemoveOne(_dontDestroyAssets, object)) {
        return;
    }
    if (auto* instance = dynamic_cast<engine::GameObject*>(object)) {
        auto& set = _assets[group];
        if (!Contains(set, instance)) {
            set.emplace_back(instance);
        }
    } else {
        Track(group, object);
    }
}

// ---- start-up ----

void AddressablesManager::Initialize()
{
    MonoSingleton<AddressablesManager>::Initialize();
    if (!engine::PlayerPrefs::HasKey("FirstTimeInit_V3")) {
        engine::PlayerPrefs::SetInt("FirstTimeInit_V3", 1);
        engine::PlayerPrefs::Save();
        engine::Caching::ClearCache();
        engine::PlayerPrefs::DeleteKey("AddressablesRuntimeDataPath");
    }
    StartOnEngineManager(this, FastInitializeAddressables());
}

Routine AddressablesManager::FastInitializeAddressables()
{
    auto result = Fresh();
    engine::Routine nested4 = LoadAddressables(false, result, nullptr);
    co_yield std::move(nested4);
    engine::Debug::Log(result->GetValueOrDefault() ? "[FastInitializeAddressables] Addressables initialized!"
                                                   : "[FastInitializeAddressables] Addressables failed to initialize!");
}

void AddressablesManager::OnInitialized(std::function<void(bool)> action)
{
    if (!_localInitialized) {
        _localInvokeQueue.push_back(action);
    } else if (action) {
        action(false);
    }
    if (!_remoteInitialized) {
        _remoteInvokeQueue.push_back(action);
    } else if (action) {
        action(false);
    }
}

Routine AddressablesManager::LoadAddressables(bool withRemote, AsyncResultDataPtr result,
    std::function<void()> startDownloadCallback)
{
    Ref<AddressablesManager> self(this);
    if (!result) {
        result = Fresh();
    }
    if (!withRemote) {
        VelkoCore::StepTimeLog scope(fmt::format("[LoadAddressables] Initialize (withRemote: {0})", "False"));
        auto initialized = Fresh();
        engine::Routine nested5 = InitializeAddressables(initialized);
        co_yield std::move(nested5);
        if (!self || initialized->Result != true) {
            result->Result = false;
            co_return;
        }
    } else {
        co_yield nullptr;
        if (!self) {
            result->Result = false;
            co_return;
        }
        {
            VelkoCore::StepTimeLog scope("[LoadAddressables] Release instances");
            ReleaseAllInstances(AddressableGroupType::Lobby);
            ReleaseAllInstances(AddressableGroupType::Game);
        }
        {
            VelkoCore::StepTimeLog scope("[Local] LoadAddressables");
            auto checked = Fresh();
            engine::Routine nested6 = CheckUpdateCatalog(checked);
            co_yield std::move(nested6);
            // A failed check ends the run here: nothing is sized, asked or
            // downloaded against a catalog that may be stale.
            if (!self || checked->Result != true) {
                result->Result = false;
                co_return;
            }
        }
        {
            VelkoCore::StepTimeLog scope("[Remote] LoadAddressables");
            engine::Routine nested7 = RemoteLoadAddressablesFast(result, std::move(startDownloadCallback));
            co_yield std::move(nested7);
            if (!self) {
                result->Result = false;
                co_return;
            }
        }
    }
    if (result->Result == false) {
        co_return;
    }
    result->Result = true;
    if (withRemote) {
        if (!_remoteInitialized) {
            _remoteInitialized = true;
            auto queue = std::move(_remoteInvokeQueue);
            _remoteInvokeQueue.clear();
            for (auto& action : queue) {
                if (action) {
                    action(true);
                }
            }
        }
    } else if (!_localInitialized) {
        _localInitialized = true;
        auto queue = std::move(_localInvokeQueue);
        _localInvokeQueue.clear();
        for (auto& action : queue) {
            if (action) {
                action(false);
            }
        }
    }
}

Routine AddressablesManager::InitializeAddressables(AsyncResultDataPtr result)
{
    result->Result.reset();
    auto done = std::make_shared<bool>(false);
    engine::Debug::Log("Trying to initialize Addressables");
    // Started outside the routine body: no handler inside a routine.
    std::optional<engine::AsyncOperationHandle<bool>> started = StartCatalogInitialisation();
    if (!started) {
        result->Result = false;
        co_return;
    }
    engine::AsyncOperationHandle<bool> operation = *started;
    engine::Debug::Log("Waiting for addressables initialize to complete");
    operation.Completed([result, done](const engine::AsyncOperationHandle<bool>& handle) {
        engine::Debug::Log(std::string("Addressables Initialize Status ") + engine::AsyncOperationStatusName(handle.Status()));
        result->Result = handle.Succeeded();
        *done = true;
    });
    if (!(result->Result.has_value() && *done)) {
        engine::WaitUntil wait([result, done] { return result->Result.has_value() && *done; });
        co_yield wait;
    }
    engine::Debug::Log(std::string("Addressables Initialize Result: ") + (result->GetValueOrDefault() ? "True" : "False"));
}

Routine AddressablesManager::CheckUpdateCatalog(AsyncResultDataPtr result)
{
    engine::AssetCatalog::CheckForCatalogUpdates().Completed(
        [result](const engine::AsyncOperationHandle<std::vector<std::string>>& check) {
            if (!check.Succeeded()) {
                result->Result = false;
                return;
            }
            const std::vector<std::string>& ids = check.Result();
            engine::Debug::Log("Catalogs to update: " + fmt::format("{}", fmt::join(ids, ",")));
            std::vector<std::string> keys;
            for (const auto& locator : engine::AssetCatalog::ResourceLocators()) {
                keys.insert(keys.end(), locator.Keys.begin(), locator.Keys.end());
            }
            if (ids.empty()) {
                result->Result = true;
                engine::Debug::Log(fmt::format("[Catalog-UpToDate] Total Resource locators count: {}", keys.size()));
                result->Data = std::move(keys);
                return;
            }
            engine::AssetCatalog::UpdateCatalogs(ids).Completed(
                [result, total = keys.size()](const engine::AsyncOperationHandle<std::vector<engine::ResourceLocator>>& update) {
                    if (!update.Succeeded()) {
                        result->Result = false;
                        return;
                    }
                    engine::Debug::Log(fmt::format("Updated catalogs ({})", update.Result().size()));
                    std::vector<std::string> updatedKeys;
                    for (const auto& locator : update.Result()) {
                        updatedKeys.insert(updatedKeys.end(), locator.Keys.begin(), locator.Keys.end());
                    }
                    engine::Debug::Log(fmt::format("Downloaded Locators: {}", updatedKeys.size()));
                    engine::Debug::Log(fmt::format("Total Resource locators count: {}", total));
                    result->Data = std::move(updatedKeys);
                    result->Result = true;
                });
        });
    if (!result->Result.has_value()) {
        engine::WaitUntil wait([result] { return result->Result.has_value(); });
        co_yield wait;
    }
}

Routine AddressablesManager::GetAllResourceLocations(AsyncResultDataPtr result, std::vector<std::string> keys)
{
    result->Result.reset();
    auto operation = engine::AssetCatalog::LoadResourceLocationsAsync(keys);
    operation.Completed([result](const engine::AsyncOperationHandle<std::vector<engine::ResourceLocation>>& h) {
        result->Data = h.Result();
        result->Result = true;
        h.Release();
    });
    if (!result->Result.has_value()) {
        engine::WaitUntil wait([result] { return result->Result.has_value(); });
        co_yield wait;
    }
}

Routine AddressablesManager::GetDownloadSize(AsyncResultDataPtr result, DownloadKey key)
{
    result->Result.reset();
    engine::AsyncOperationHandle<std::int64_t> operation;
    if (const auto* text = std::any_cast<std::string>(&key)) {
        operation = engine::AssetCatalog::GetDownloadSizeAsync(*text);
    } else if (const auto* keys = std::any_cast<std::vector<std::string>>(&key)) {
        operation = engine::AssetCatalog::GetDownloadSizeAsync(*keys);
    } else if (const auto* locations = std::any_cast<std::vector<engine::ResourceLocation>>(&key)) {
        operation = engine::AssetCatalog::GetDownloadSizeAsync(*locations);
    } else if (const auto* location = std::any_cast<engine::ResourceLocation>(&key)) {
        operation = engine::AssetCatalog::GetDownloadSizeAsync(std::vector<engine::ResourceLocation>{*location});
    } else {
        result->Data.reset();
        result->Result = false;
        co_return;
    }
    operation.Completed([result, key](const engine::AsyncOperationHandle<std::int64_t>& h) {
        if (h.Succeeded()) {
            result->Data = std::pair<DownloadKey, std::int64_t>(key, h.Result());
            result->Result = true;
        } else {
            result->Data.reset();
            result->Result = false;
        }
        h.Release();
    });
    if (!result->Result.has_value()) {
        engine::WaitUntil wait([result] { return result->Result.has_value(); });
        co_yield wait;
    }
}

Routine AddressablesManager::DownloadDependenciesAsync(AsyncResultDataPtr result, DownloadKey key,
    std::function<void(const DownloadKey&)> downloadStart,
    std::function<void(const DownloadKey&, const engine::DownloadStatus&)> downloadUpdate,
    std::function<void(const DownloadKey&)> downloadComplete)
{
    result->Result.reset();
    if (downloadStart) {
        downloadStart(key);
    }
    engine::AsyncOperationHandle<bool> download;
    if (const auto* locations = std::any_cast<std::vector<engine::ResourceLocation>>(&key)) {
        download = engine::AssetCatalog::DownloadDependenciesAsync(*locations);
    } else if (const auto* text = std::any_cast<std::string>(&key)) {
        download = engine::AssetCatalog::DownloadDependenciesAsync(*text);
    } else {
        download = engine::AssetCatalog::DownloadDependenciesAsync(std::vector<engine::ResourceLocation>{});
    }
    engine::Coroutine watcher = StartOnEngineManager(this, PercentageWatcher(key, download, downloadUpdate));
    download.Completed([result](const engine::AsyncOperationHandle<bool>& h) {
        result->Result = h.Succeeded();
        h.Release();
    });
    if (!result->Result.has_value()) {
        engine::WaitUntil wait([result] { return result->Result.has_value(); });
        co_yield wait;
    }
    if (downloadComplete) {
        downloadComplete(key);
    }
    engine::Routines::Stop(watcher);
}

Routine AddressablesManager::PercentageWatcher(DownloadKey key, engine::AsyncOperationHandle<bool> operation,
    std::function<void(const DownloadKey&, const engine::DownloadStatus&)> downloadUpdate)
{
    while (!operation.IsDone()) {
        if (downloadUpdate) {
            downloadUpdate(key, operation.GetDownloadStatus());
        }
        co_yield nullptr;
    }
}

Routine AddressablesManager::RemoteLoadAddressablesFast(AsyncResultDataPtr result,
    std::function<void()> startDownloadCallback)
{
    Ref<AddressablesManager> self(this);
    std::vector<engine::ResourceLocation> locations;
    {
        VelkoCore::StepTimeLog scope("[RemoteLoadAddressablesFast] GetAllResourceLocations");
        std::vector<std::string> keys;
        const auto locators = engine::AssetCatalog::ResourceLocators();
        if (!locators.empty()) {
            keys = locators.front().Keys;
        }
        auto box = Fresh();
        engine::Routine nested8 = GetAllResourceLocations(box, std::move(keys));
        co_yield std::move(nested8);
        if (const auto* list = std::any_cast<std::vector<engine::ResourceLocation>>(&box->Data)) {
            locations = *list;
        }
    }
    if (!self) {
        result->Result = false;
        co_return;
    }
    SizeTable sizes;
    {
        auto box = Fresh();
        engine::Routine nested9 = GetDownloadSize(box, DownloadKey(locations));
        co_yield std::move(nested9);
        if (!self || box->Result != true) {
            result->Result = false;
            co_return;
        }
        const auto& sized = std::any_cast<const std::pair<DownloadKey, std::int64_t>&>(box->Data);
        if (sized.second > 0) {
            sizes["all"] = sized.second;
        }
    }
    std::vector<engine::ResourceLocation> downloadList;
    {
        VelkoCore::StepTimeLog scope(
            fmt::format("[RemoteLoadAddressablesFast] GetDownloadSize (num={0})", locations.size()));
        // One slot per location, written by its query (-1: failed).
        auto perLocation = std::make_shared<std::vector<std::int64_t>>(locations.size(), 0);
        auto shared = std::make_shared<const std::vector<engine::ResourceLocation>>(locations);
        engine::Routine nested10 = VelkoCore::CoroutineExtensions::StartMultiCoroutineConcurrent(this, static_cast<int>(locations.size()),
            CONCURRENT_STEPS, [self, perLocation, shared](int index) -> Routine {
                if (!self) {
                    return Routine();
                }
                return SizeOneLocation(self, (*shared)[static_cast<std::size_t>(index)], perLocation, index);
            });
        co_yield std::move(nested10);
        if (!self) {
            result->Result = false;
            co_return;
        }
        bool failed = false;
        for (std::size_t i = 0; i < locations.size(); ++i) {
            const std::int64_t bytes = (*perLocation)[i];
            if (bytes < 0) {
                failed = true;
            } else if (bytes >= 1 && std::find(downloadList.begin(), downloadList.end(), locations[i]) == downloadList.end()) {
                downloadList.push_back(locations[i]);
            }
        }
        // A location that cannot be sized ends the run before the player
        // is asked: the total shown would be wrong.
        if (failed) {
            result->Result = false;
            co_return;
        }
    }
    std::int64_t total = 0;
    for (const auto& [key, bytes] : sizes) {
        total += bytes;
    }
    engine::Debug::Log(fmt::format("Local Download size is: {}", total));
    engine::Debug::Log(fmt::format("Remote Download size is: {}", total));
    if (InitializeAddressableDownloadFuncFast) {
        InitializeAddressableDownloadFuncFast(downloadList, sizes);
    }
    if (total == 0) {
        if (EndAddressableDownloadFunc) {
            EndAddressableDownloadFunc();
        }
        co_return;
    }
    // The question waits in the popup's queue until the player answers.
    auto answer = std::make_shared<std::optional<bool>>();
    auto answerWith = [answer](bool yes) {
        return [answer, yes] {
            if (!answer->has_value()) {
                *answer = yes;
            }
        };
    };
    ModalPopupMenu::ShowYesNoModal("Game Update",
        "A total of " + VelkoCore::NumberExtensions::SizeSuffix(total, 1) + " will be downloaded.\nA Wi-Fi connection is recommended.",
        "Yes", "No", answerWith(true), answerWith(false));
    if (!answer->has_value()) {
        engine::WaitUntil wait([answer] { return answer->has_value(); });
        co_yield wait;
    }
    if (!self || !answer->value()) {
        result->Result = false;
        co_return;
    }
    if (startDownloadCallback) {
        startDownloadCallback();
    }
    auto downloaded = Fresh();
    engine::Routine nested11 = DownloadDependenciesAsync(downloaded, DownloadKey(downloadList), ConcurrentDownloadStartFunc,
        ConcurrentDownloadUpdateFunc, ConcurrentDownloadCompleteFunc);
    co_yield std::move(nested11);
    if (!self || downloaded->Result != true) {
        result->Result = false;
        co_return;
    }
    if (EndAddressableDownloadFunc) {
        EndAddressableDownloadFunc();
    }
}

// ---- scenes ----

void AddressablesManager::LoadSceneAssetAsync(const engine::AssetReferencePtr& reference,
    engine::LoadSceneMode loadSceneMode, SceneCallback onSceneLoad)
{
    engine::AsyncOperationHandle<engine::SceneInstance> operation =
        reference ? reference->LoadSceneAsync(loadSceneMode, true, 100)
                  : engine::AssetCatalog::LoadSceneAsync("", loadSceneMode, true, 100);
    operation.Completed([onSceneLoad](const engine::AsyncOperationHandle<engine::SceneInstance>& h) {
        if (onSceneLoad) {
            onSceneLoad(h.Result());
        }
    });
}

Routine AddressablesManager::LoadSceneAssetCoroutine(engine::AssetReferencePtr reference,
    engine::LoadSceneMode loadSceneMode, SceneCallback onSceneLoad)
{
    if (!AddressablesExtensions::IsValidReference(reference)) {
        if (onSceneLoad) {
            onSceneLoad(std::nullopt);
        }
        co_return;
    }
    struct Box {
        std::optional<engine::SceneInstance> instance;
        bool done = false;
    };
    auto box = std::make_shared<Box>();
    LoadSceneAssetAsync(reference, loadSceneMode, [box](std::optional<engine::SceneInstance> instance) {
        box->instance = instance;
        box->done = true;
    });
    if (!box->done) {
        engine::WaitUntil wait([box] { return box->done; });
        co_yield wait;
    }
    // A failed load hands over an empty scene, which never reports loaded.
    if (box->instance && box->instance->scene.IsValid() && !box->instance->scene.isLoaded()) {
        engine::WaitUntil wait([box] { return !box->instance->scene.IsValid() || box->instance->scene.isLoaded(); });
        co_yield wait;
    }
    if (onSceneLoad) {
        onSceneLoad(box->instance);
    }
}

void AddressablesManager::UnloadSceneAssetAsync(const engine::SceneInstance& instance,
    std::function<void(bool)> unloadCallback)
{
    engine::AssetCatalog::UnloadSceneAsync(instance).Completed(
        [unloadCallback](const engine::AsyncOperationHandle<engine::SceneInstance>& h) {
            if (unloadCallback) {
                unloadCallback(h.Succeeded());
            }
        });
}

Routine AddressablesManager::UnloadSceneAssetCoroutine(engine::SceneInstance instance,
    std::function<void(bool)> unloadCallback)
{
    struct Box {
        bool succeeded = false;
        bool done = false;
    };
    auto box = std::make_shared<Box>();
    UnloadSceneAssetAsync(instance, [box](bool succeeded) {
        box->succeeded = succeeded;
        box->done = true;
    });
    if (!box->done) {
        engine::WaitUntil wait([box] { return box->done; });
        co_yield wait;
    }
    if (unloadCallback) {
        unloadCallback(box->succeeded);
    }
}

} // namespace Valdrenn
