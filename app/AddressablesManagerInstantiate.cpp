// AddressablesManager: instantiating templates. Both placements go through
// one completion (InstanceDelivery): count, track in the group, tell a pooled
// instance its group and template, give ReleaseOnDestroy instances their
// helper, then call back.
#include "app/AddressablesManager.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "app/AddressableAssetHelper.h"
#include "app/AddressablesDelivery.h"
#include "app/IVelkoPool.h"
#include "platform/engine/Debug.h"

namespace Valdrenn {

using AddressablesDelivery::AwaitDelivery;
using AddressablesDelivery::RejectInvalid;
using engine::Ref;
using engine::Routine;

namespace {
// The instance's pooled interface as GetComponent<IVelkoPool>() finds it (the
// first component that is one), with the outcome of the cast remembered per
// component type: for one complete type it is always the same offset, and a
// cross cast costs more than the rest of the hand-over. Main thread only.
IVelkoPool* PooledInterfaceOf(const engine::GameObject& instance)
{
    // A marker no real offset can equal. Zero would not do, since an interface may sit at the very
    // start of its component, and offsets may also be negative.
    constexpr std::ptrdiff_t kNotPooled = std::numeric_limits<std::ptrdiff_t>::min();
    // Allocated once and not deleted, so the table stays usable while other static objects are
    // torn down at exit.
    static auto* offsets = new std::unordered_map<const std::type_info*, std::ptrdiff_t>();
    for (const auto& owned : instance.components()) {
        engine::Component* component = owned.get();
        if (component == nullptr) {
            continue;
        }
        // One lookup both finds a known type and enters a new one. The entry starts as kNotPooled,
        // so a cast that fails is remembered as well and is not tried again for that type.
        auto [it, added] = offsets->try_emplace(&typeid(*component), kNotPooled);
        if (added) {
            if (auto* pooled = dynamic_cast<IVelkoPool*>(component)) {
                // The distance is counted in bytes from the Component part to the IVelkoPool part.
                // If it is 24 for the first instance of a type, later instances of that type get
                // their interface by adding 24 to their own component address, without a cast.
                it->second = reinterpret_cast<char*>(pooled) - reinterpret_cast<char*>(component);
            }
        }
        // A component that is not pooled only moves the search on, so component order decides
        // which interface wins when several qualify.
        if (it->second != kNotPooled) {
            return reinterpret_cast<IVelkoPool*>(reinterpret_cast<char*>(component) + it->second);
        }
    }
    return nullptr;
}

// A starter for AwaitDelivery; delivers null once the manager is gone.
std::function<void(AddressablesManager::GameObjectCallback)> InstantiateStarter(Ref<AddressablesManager> self,
    AddressableGroupType group, engine::AssetReferenceGameObjectPtr reference,
    std::optional<std::pair<glm::vec3, glm::quat>> pose, engine::Transform* parent)
{
    // Everything is captured by value because the starter may run after this function has
    // returned. The parent is a plain pointer, so it has to stay alive until the starter is
    // called.
    return [self, group, reference, pose, parent](AddressablesManager::GameObjectCallback deliver) {
        if (!self) {
            deliver(nullptr);
        } else if (pose) {
            // A pose selects the overload with world position and rotation; without one the
            // template keeps its own local placement.
            self->InstantiateAssetAsync(group, reference, pose->first, pose->second, parent, std::move(deliver));
        } else {
            self->InstantiateAssetAsync(group, reference, parent, std::move(deliver));
        }
    };
}
} // namespace

void AddressablesManager::InstantiateAssetAsync(AddressableGroupType group,
    const engine::AssetReferencePtr& reference, engine::Transform* parent, GameObjectCallback callback)
{
    if (RejectInvalid(reference, callback, "Not a valid reference")) {
        return;
    }
    // Counted only once the reference is accepted, because a rejected one never reaches
    // HandleGameObjectResult, which takes the count back.
    ++_numInstantiatingAssets;
    reference->InstantiateAsync(parent, false, InstanceDelivery(group, reference, std::move(callback)));
}

void AddressablesManager::InstantiateAssetAsync(AddressableGroupType group,
    const engine::AssetReferencePtr& reference, const glm::vec3& position, const glm::quat& rotation,
    engine::Transform* parent, GameObjectCallback callback)
{
    if (RejectInvalid(reference, callback, "Not a valid reference")) {
        return;
    }
    ++_numInstantiatingAssets;
    reference->InstantiateAsync(position, rotation, parent, InstanceDelivery(group, reference, std::move(callback)));
}

engine::AssetCatalog::InstanceCallback AddressablesManager::InstanceDelivery(AddressableGroupType group,
    const engine::AssetReferencePtr& reference, GameObjectCallback callback)
{
    // The completion comes later, when the manager may be destroyed, so it holds a Ref and tests
    // it instead of using this. The reference and callback are copied in for the same reason.
    return [self = Ref<AddressablesManager>(this), group, reference, callback = std::move(callback)](
               engine::GameObject* instance) {
        if (AddressablesManager* manager = self.get()) {
            manager->HandleGameObjectResult(group, reference, instance, callback);
        } else if (callback) {
            callback(instance);
        }
    };
}

void AddressablesManager::HandleGameObjectResult(AddressableGroupType group,
    const engine::AssetReferencePtr& reference, engine::GameObject* instance, const GameObjectCallback& callback)
{
    // Lowered before the null test, so a failed instantiation is taken off the count too, and
    // before any outside code runs, so hooks and the callback read a count without this instance.
    --_numInstantiatingAssets;
    // OnInstantiated is outside code and may destroy the object. The Ref notices that, where the
    // plain pointer would dangle.
    Ref<engine::GameObject> alive(instance);
    if (instance != nullptr) {
        // A delivered instance is new: no need to look for it in the set.
        _assets[group].emplace_back(instance);
        if (auto* pooled = PooledInterfaceOf(*instance)) {
            // Group and template reference are set before OnInstantiated, so the hook can already
            // rely on both. The instance is also in its group's set by then.
            pooled->SetAssetGroupType(group);
            pooled->SetAssetReferenceGameObject(CachedTemplateReference(reference));
            pooled->OnInstantiated();
        }
        // The second test skips an instance that did not survive its own OnInstantiated; adding a
        // component to it would touch a dead object.
        if (group == AddressableGroupType::ReleaseOnDestroy && alive) {
            // A template may already carry the helper, so it is looked up first and added only
            // when absent.
            auto* helper = instance->GetComponent<AddressableAssetHelper>();
            if (helper == nullptr) {
                helper = instance->AddComponent<AddressableAssetHelper>();
            }
            helper->SetIsUsingManager(true);
            helper->AddData(instance);
        }
    }
    if (callback) {
        // Read from the Ref and not from instance: an object destroyed during the hand-over
        // reaches the callback as null, the same as a failed instantiation.
        callback(alive.get());
    }
}

Routine AddressablesManager::InstantiateAssetCoroutine(AddressableGroupType group,
    engine::AssetReferenceGameObjectPtr reference, GameObjectCallback callback)
{
    // Not a coroutine itself: it hands back the routine of the overload with a parent, where null
    // means the scene root.
    return InstantiateAssetCoroutine(group, std::move(reference), static_cast<engine::Transform*>(nullptr),
        std::move(callback));
}

Routine AddressablesManager::InstantiateAssetCoroutine(AddressableGroupType group,
    engine::AssetReferenceGameObjectPtr reference, engine::Transform* parent, GameObjectCallback callback)
{
    // The message is built before RejectInvalid looks at the reference, so the GUID is read only
    // when the reference is not null.
    if (RejectInvalid(reference, callback,
            "Not a valid reference - " + (reference ? reference->AssetGUID() : std::string()))) {
        co_return;
    }
    // Counting, tracking and pool set-up all happen in the InstantiateAssetAsync call made by the
    // starter. Repeating any of them here would do it twice for one instance.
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
    // Passing the pair fills the starter's optional pose, which leads to the world placement
    // overload.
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
    // Static, so it can be called without holding a manager. The manager is looked up when the
    // body runs.
    AddressablesManager* manager = Instance();
    if (manager == nullptr) {
        engine::Debug::LogError("[RuntimeInstantiateAssetCoroutine] no AddressablesManager exists; nothing is made.");
        if (callback) {
            // The caller still gets its answer, null, so code waiting for the callback is not left
            // hanging.
            callback(nullptr);
        }
        co_return;
    }
    engine::Routine nested3 = manager->InstantiateAssetCoroutine(group, std::move(reference), parent, std::move(callback));
    co_yield std::move(nested3);
}

} // namespace Valdrenn
