/*
 * Loads sprites by asset reference and hands them to an image or a callback. A reference that
 * holds no load yet starts one and finishes in a Completed callback; one that already holds a load
 * goes through the ReferenceLoad coroutine, which shares that load's result or loads again by key.
 * Receivers are held as Ref and tested again after the wait, because they can be destroyed
 * meanwhile. Sprites loaded here are reported to the installed asset owner.
 */
#include "framework/AddressablesExtensions.h"

#include "framework/VelkoEngineManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace VelkoCore {

namespace {

using engine::Ref;

// Not owned: whoever installs it must replace or clear it before destroying it, as
// ScopedAssetOwner does.
IAssetOwner* g_assetOwner = nullptr;

// Falls back to a free routine when there is no engine manager, so loads still finish without one.
engine::Coroutine StartOnEngineManager(engine::Routine routine)
{
    if (auto* manager = VelkoEngineManager::Instance()) {
        return manager->StartCoroutine(std::move(routine));
    }
    return engine::Routines::StartFree(std::move(routine));
}

void Register(engine::GameObject* object, engine::Sprite* sprite)
{
    if (g_assetOwner != nullptr) {
        g_assetOwner->TrackDirectLoad(object, sprite);
    }
}

void ShowWhenSet(engine::ui::Image* image, bool setActive)
{
    if (setActive && image != nullptr) {
        image->gameObject()->SetActive(image->sprite() != nullptr);
    }
}

// The reference already holds a load: wait for it, or load anew by its key
// when it has no result (that own load is registered with the receiver).
engine::Routine ReferenceLoad(engine::AssetReferenceSpritePtr ar, Ref<engine::ui::Image> image, bool forImage,
    bool setActive, Ref<engine::Component> behaviour, bool hadBehaviour, std::function<void(engine::Sprite*)> action)
{
    engine::AssetHandle op = ar->OperationHandle();
    // True only for a load started by this routine. The reference's own load is neither released
    // nor registered here, since it belongs to the reference.
    bool ownLoad = false;
    bool haveResult = false;
    if (op.IsValid()) {
        if (!op.IsDone()) {
            engine::WaitUntil wait([op] { return op.IsDone(); });
            co_yield wait;
        }
        // Validity is tested again because the handle may have been released while the routine was
        // suspended.
        haveResult = op.IsValid() && op.Result();
    }
    if (!haveResult) {
        op = engine::AssetCatalog::LoadAssetAsync<engine::Sprite>(ar->RuntimeKey());
        ownLoad = true;
        engine::WaitUntil wait([op] { return op.IsDone(); });
        co_yield wait;
    }
    // An asset of another type casts to null and is then handled like a failed load.
    engine::Sprite* sprite = op.IsValid() ? dynamic_cast<engine::Sprite*>(op.Result().get()) : nullptr;
    if (forImage) {
        if (sprite != nullptr) {
            // The image went away during the wait, so nothing would ever track the sprite; a load
            // of our own is released here.
            if (!image) {
                if (ownLoad) {
                    op.Release();
                }
                co_return;
            }
            if (ownLoad) {
                Register(image->gameObject(), sprite);
            }
            image->SetSprite(sprite);
        } else if (image) {
            // A failed load clears the previous sprite, and ShowWhenSet then keeps the object
            // hidden if setActive was asked for.
            image->SetSprite(nullptr);
        }
        ShowWhenSet(image.get(), setActive);
        co_return;
    }
    (void)hadBehaviour;
    // Registered before the callback runs, so the sprite is already tracked when the action
    // receives it.
    if (sprite != nullptr && ownLoad && behaviour) {
        Register(behaviour->gameObject(), sprite);
    }
    // Runs even when the behaviour has been destroyed, so an action must not assume its receiver
    // still exists.
    if (action) {
        action(sprite);
    }
}

} // namespace

void AddressablesExtensions::SetAssetOwner(IAssetOwner* owner)
{
    g_assetOwner = owner;
}

IAssetOwner* AddressablesExtensions::AssetOwner()
{
    return g_assetOwner;
}

void AddressablesExtensions::SetSprite(const engine::AssetReferenceSpritePtr& ar, engine::ui::Image* instance,
    bool setActive)
{
    if (instance == nullptr) {
        return;
    }
    // Hidden before the load starts, so the old sprite is not shown while waiting.
    if (setActive) {
        instance->gameObject()->SetActive(false);
    }
    if (!IsValidReference(ar)) {
        instance->SetSprite(nullptr);
        ShowWhenSet(instance, setActive);
        return;
    }
    Ref<engine::ui::Image> image(instance);
    // The reference already holds a load, so a second LoadAssetAsync on it is avoided and the
    // coroutine waits on the first.
    if (ar->IsValid()) {
        StartOnEngineManager(ReferenceLoad(ar, image, true, setActive, nullptr, false, nullptr));
        return;
    }
    engine::AssetHandle handle = ar->LoadAssetAsync<engine::Sprite>();
    handle.Completed([image, setActive](const engine::AssetHandle& done) {
        engine::Sprite* sprite = done.Succeeded() ? dynamic_cast<engine::Sprite*>(done.Result().get()) : nullptr;
        if (!image) {
            if (sprite != nullptr) {
                done.Release();
            }
            return;
        }
        if (sprite != nullptr) {
            Register(image->gameObject(), sprite);
        }
        image->SetSprite(sprite);
        ShowWhenSet(image.get(), setActive);
    });
}

void AddressablesExtensions::SetAction(const engine::AssetReferenceSpritePtr& ar, engine::Component* behaviour,
    std::function<void(engine::Sprite*)> action)
{
    // The action is called at once, inside this call, with null; on the other paths it can run
    // later.
    if (!IsValidReference(ar)) {
        if (action) {
            action(nullptr);
        }
        return;
    }
    Ref<engine::Component> receiver(behaviour);
    if (ar->IsValid()) {
        StartOnEngineManager(ReferenceLoad(ar, nullptr, false, false, receiver, behaviour != nullptr, std::move(action)));
        return;
    }
    engine::AssetHandle handle = ar->LoadAssetAsync<engine::Sprite>();
    handle.Completed([receiver, action = std::move(action)](const engine::AssetHandle& done) {
        engine::Sprite* sprite = done.Succeeded() ? dynamic_cast<engine::Sprite*>(done.Result().get()) : nullptr;
        if (receiver) {
            Register(receiver->gameObject(), sprite);
        }
        if (action) {
            action(sprite);
        }
    });
}

} // namespace VelkoCore
