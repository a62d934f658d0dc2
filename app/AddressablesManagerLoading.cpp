// AddressablesManager: loading assets and scenes.
#include "app/AddressablesManager.h"

#include "app/AddressablesDelivery.h"
#include "framework/AddressablesExtensions.h"
#include "platform/engine/Debug.h"

namespace Valdrenn {

using AddressablesDelivery::AwaitDelivery;
using AddressablesDelivery::RejectInvalid;
using engine::Ref;
using engine::Routine;

namespace {
// `object` when it is of the asked type, else null.
engine::Object* OfType(engine::Object* object, bool (*isType)(engine::Object*))
{
    // An object of another type is treated like a missing one: a texture delivered where a
    // GameObject was asked for becomes null.
    return object != nullptr && isType(object) ? object : nullptr;
}
} // namespace

void AddressablesManager::LoadAssetAsync(AddressableGroupType group, const engine::AssetReferencePtr& reference,
    const std::type_info& type, bool (*isType)(engine::Object*), ObjectCallback callback)
{
    if (RejectInvalid(reference, callback, "Not a valid reference")) {
        return;
    }
    // Only a request for exactly GameObject counts as a template, and only templates get the pool
    // set-up.
    const bool templateType = type == typeid(engine::GameObject);
    Ref<AddressablesManager> self(this);
    // Shared by both loading routes below. It owns copies of the reference and callback, which
    // must last until completion, and a Ref that shows whether the manager still exists.
    auto deliver = [self, group, reference, templateType, isType, callback](const engine::AssetHandle& handle) {
        engine::Object* result = OfType(handle.Succeeded() ? handle.Result().get() : nullptr, isType);
        if (AddressablesManager* manager = self.get()) {
            // Runs for failed loads as well, matching the increment made just before each load
            // that uses deliver.
            --manager->_numLoadingAssets;
            if (templateType) {
                manager->ApplyPoolSetUp(group, reference, result);
            }
            manager->Track(group, result);
        }
        // Outside the manager test: the caller is answered with the result even when the manager
        // is gone and no bookkeeping is done.
        if (callback) {
            callback(result);
        }
    };
    // This asks whether the reference holds a load operation of its own, not whether it is usable,
    // which RejectInvalid has settled. Without one, the load is started through the reference,
    // which then keeps the handle.
    if (!reference->IsValid()) {
        ++_numLoadingAssets;
        reference->LoadAssetAsync(type, isType).Completed(deliver);
        return;
    }
    const engine::AssetHandle& own = reference->OperationHandle();
    if (own.IsDone()) {
        engine::Object* result = OfType(own.Result().get(), isType);
        if (templateType) {
            ApplyPoolSetUp(group, reference, result);
        }
        if (callback) {
            callback(result);
        }
        return;
    }
    // The reference's own operation is still running, so this request loads by key with a separate
    // handle. Two calls in a row on a fresh reference raise the count to 2, and each completion
    // takes off one.
    ++_numLoadingAssets;
    engine::AssetCatalog::LoadAssetAsync(reference->RuntimeKey(), type, isType).Completed(deliver);
}

namespace {
// A starter for AwaitDelivery; delivers null once the manager is gone.
std::function<void(AddressablesManager::ObjectCallback)> LoadStarter(Ref<AddressablesManager> self,
    AddressableGroupType group, engine::AssetReferencePtr reference, const std::type_info& type,
    bool (*isType)(engine::Object*))
{
    // The type is captured by reference: objects yielded by typeid live until the program ends, so
    // it cannot dangle. The other captures are copies.
    return [self, group, reference, &type, isType](AddressablesManager::ObjectCallback deliver) {
        if (self) {
            self->LoadAssetAsync(group, reference, type, isType, std::move(deliver));
        } else {
            deliver(nullptr);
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
    // The load itself goes through LoadAssetAsync, which does the counting and tracking, so
    // nothing is recorded here.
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
            // Answers with null before ending, so the caller hears of the failure through its
            // callback too.
            callback(nullptr);
        }
        co_return;
    }
    engine::Routine nested2 = manager->LoadAssetCoroutine(group, std::move(reference), type, isType, std::move(callback));
    co_yield std::move(nested2);
}

// ---- scenes ----

void AddressablesManager::LoadSceneAssetAsync(const engine::AssetReferencePtr& reference,
    engine::LoadSceneMode loadSceneMode, SceneCallback onSceneLoad)
{
    // A null reference cannot be asked to load, so the catalog is called directly. Either way
    // there is one operation to attach the completion to.
    engine::AsyncOperationHandle<engine::SceneInstance> operation =
        reference ? reference->LoadSceneAsync(loadSceneMode, true, 100)
                  : engine::AssetCatalog::LoadSceneAsync("", loadSceneMode, true, 100);
    // Captures only the callback and not the manager, so the answer does not depend on the manager
    // still existing.
    operation.Completed([onSceneLoad](const engine::AsyncOperationHandle<engine::SceneInstance>& h) {
        if (onSceneLoad) {
            onSceneLoad(h.Result());
        }
    });
}

Routine AddressablesManager::LoadSceneAssetCoroutine(engine::AssetReferencePtr reference,
    engine::LoadSceneMode loadSceneMode, SceneCallback onSceneLoad)
{
    if (!VelkoCore::AddressablesExtensions::IsValidReference(reference)) {
        if (onSceneLoad) {
            // No value at all means that no load was started, unlike a failed load, which hands
            // over an empty scene.
            onSceneLoad(std::nullopt);
        }
        co_return;
    }
    struct Box {
        std::optional<engine::SceneInstance> instance;
        bool done = false;
    };
    // Shared with the completion, because this routine may be stopped while the load is running.
    // The completion then still writes to live memory, which a local of the routine would not be.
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
        // The scene may be unloaded during this wait. Without the validity test it would never
        // report loaded and the routine would wait for ever.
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
    // Success comes from the handle's status; the scene instance in the handle is not looked at.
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
    // Shared ownership as in LoadSceneAssetCoroutine: the unload can complete after this routine
    // has been stopped.
    auto box = std::make_shared<Box>();
    UnloadSceneAssetAsync(instance, [box](bool succeeded) {
        box->succeeded = succeeded;
        // Set last, since the wait below takes done as the sign that succeeded holds its final
        // value.
        box->done = true;
    });
    // Skips the wait when the completion has already run.
    if (!box->done) {
        engine::WaitUntil wait([box] { return box->done; });
        co_yield wait;
    }
    if (unloadCallback) {
        unloadCallback(box->succeeded);
    }
}

} // namespace Valdrenn
