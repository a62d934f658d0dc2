// AddressablesManager: the group bookkeeping and releasing. Loading,
// instantiating and the start-up and remote update live in
// AddressablesManagerLoading.cpp, AddressablesManagerInstantiate.cpp and
// AddressablesManagerRemote.cpp.
#include "app/AddressablesManager.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

#include <fmt/format.h>

#include "app/AddressableAssetHelper.h"
#include "app/IVelkoPool.h"
#include "framework/CollectionExtensions.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace Valdrenn {

using engine::Ref;

const char* AddressableGroupTypeName(AddressableGroupType group)
{
    switch (group) {
    case AddressableGroupType::Lobby: return "Lobby";
    case AddressableGroupType::Game: return "Game";
    case AddressableGroupType::ReleaseOnDestroy: return "ReleaseOnDestroy";
    }
    // Reached only for a number outside the enum, such as 3 cast to the type.
    return "Unknown";
}

namespace {

constexpr AddressableGroupType kGroups[] = {
    AddressableGroupType::Game, AddressableGroupType::Lobby, AddressableGroupType::ReleaseOnDestroy};

std::string ObjectText(const engine::Object* object)
{
    return object == nullptr ? std::string("null") : object->name();
}

// Compares by identity, as base pointers so that one template serves both list types. The null
// test is needed because a reference to a destroyed object also yields null and would match.
template <class T>
bool Contains(const std::vector<Ref<T>>& list, const engine::Object* object)
{
    return object != nullptr && std::any_of(list.begin(), list.end(), [&](const Ref<T>& item) {
        return static_cast<const engine::Object*>(item.get()) == object;
    });
}

// Erases the first match only: removing A from [A, B, A] leaves [B, A]. A null object may match a
// dead reference in the search, but the check after it stops the erase.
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
    // Indexing a map creates the entry, so every group starts with two empty lists.
    for (AddressableGroupType group : kGroups) {
        _assets[group];
        _assetObjects[group];
    }
}

// ---- bookkeeping ----

std::map<std::string, engine::AssetReferenceGameObjectPtr>& AddressablesManager::CachedArGoes()
{
    // Allocated once and never deleted, so the cache stays usable while other statics are
    // destroyed at exit.
    static auto* cache = new std::map<std::string, engine::AssetReferenceGameObjectPtr>();
    return *cache;
}

// Answers a game-object reference for any kind of reference: the same pointer when it already is
// one, else a new one made from its GUID and cached. Two plain references with the same GUID thus
// share one result. Null gives null.
engine::AssetReferenceGameObjectPtr AddressablesManager::CachedTemplateReference(
    const engine::AssetReferencePtr& reference)
{
    // Most references are of exactly that type, which a type comparison
    // tells more cheaply than a cast.
    if (reference && typeid(*reference) == typeid(engine::AssetReferenceGameObject)) {
        return std::static_pointer_cast<engine::AssetReferenceGameObject>(reference);
    }
    // Catches classes derived from the game-object reference, which the exact comparison above
    // misses.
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
    // Listed at most once, since one release removes one entry; a duplicate would let the same
    // object be released twice.
    auto& set = _assetObjects[group];
    if (!Contains(set, object)) {
        set.emplace_back(object);
    }
}

// Forgets the object without releasing it. Its type picks the list: game objects are looked for in
// _assets, anything else in _assetObjects. False when the list does not hold it.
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
    // Uses find because indexing would insert a missing group, which a const map does not allow.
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

// Can exceed 1, because DontDestroyAsset adds an entry at every call. Null counts as 0 even when
// the list holds dead references.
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
    // Tells a pooled object its group and the reference it was made from. Results that are not
    // game objects, or have no pool component, are left alone.
    if (auto* pooled = object->GetComponent<IVelkoPool>()) {
        pooled->SetAssetGroupType(group);
        pooled->SetAssetReferenceGameObject(CachedTemplateReference(reference));
    }
}

// ---- releasing ----

bool AddressablesManager::ReleaseAsset(AddressableGroupType group, engine::Object* object)
{
    // True only when the object was in this group's list and went back to the catalog. Null,
    // kept-alive and unlisted objects give false and are not released.
    VALDRENN_ASSERT_MAIN_THREAD("AddressablesManager::ReleaseAsset");
    if (object == nullptr) {
        return false;
    }
    // Checked before any list is touched, so a refused object keeps its place.
    if (OnKeepAliveList(object)) {
        engine::Debug::LogError(fmt::format(
            "[ReleaseAsset] Addressable asset {0} is in the _dontDestroyAssets list", ObjectText(object)));
        return false;
    }
    if (auto* instance = dynamic_cast<engine::GameObject*>(object)) {
        // Leaving the list comes first and acts as the guard: a second call for the same instance
        // finds no entry and stops here.
        if (!RemoveOne(_assets[group], instance)) {
            return false;
        }
        if (group == AddressableGroupType::ReleaseOnDestroy) {
            if (auto* helper = instance->GetComponent<AddressableAssetHelper>()) {
                // The helper's OnDestroy releases only while it is enabled, so switching it off
                // prevents a second release when the instance is destroyed below.
                helper->SetEnabled(false);
            }
        }
        // A weak reference taken before the release shows afterwards whether the catalog already
        // destroyed the instance; only a survivor is destroyed here.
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

// For callers that may run when no manager exists, as at shutdown: the call then does nothing. The
// result of the release is dropped.
void AddressablesManager::RuntimeReleaseAsset(AddressableGroupType group, engine::Object* object)
{
    if (AddressablesManager* manager = Instance()) {
        manager->ReleaseAsset(group, object);
    }
}

void AddressablesManager::ReleaseAllInstances(AddressableGroupType group)
{
    VALDRENN_ASSERT_MAIN_THREAD("AddressablesManager::ReleaseAllInstances");
    // Works on copies, so the lists can be emptied before the first release. Kept-alive objects
    // are not copied and so are not released.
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
    // Cleared before releasing: if a destroyed object's helper calls ReleaseAsset for something
    // from these lists, it finds no entry and releases nothing twice.
    _assets[group].clear();
    _assetObjects[group].clear();
    for (const auto& ref : instances) {
        // Tested again because an earlier release in this loop may have destroyed this object too,
        // for example a child along with its parent.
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
    // No check for duplicates: an object kept alive twice needs two RemoveDontDestroyAsset calls
    // before it can be released. It also leaves the group's list, so the entry here is what
    // protects it.
    _dontDestroyAssets.emplace_back(object);
    Untrack(group, object);
}

void AddressablesManager::RemoveDontDestroyAsset(AddressableGroupType group, engine::Object* object)
{
    // Takes away one entry and stops if there was none, so an object that was never kept alive is
    // not added to the group.
    if (object == nullptr || !RemoveOne(_dontDestroyAssets, object)) {
        return;
    }
    if (auto* instance = dynamic_cast<engine::GameObject*>(object)) {
        auto& set = _assets[group];
        // The object may already be back in the list. After two DontDestroyAsset calls, the first
        // removal lists it again while one entry still makes ReleaseAsset refuse it; the second
        // removal must not list it twice.
        if (!Contains(set, instance)) {
            set.emplace_back(instance);
        }
    } else {
        Track(group, object);
    }
}

} // namespace Valdrenn
