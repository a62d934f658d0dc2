// Asset-reference helpers: whether a reference is usable, and the two ways
// of putting a catalog sprite onto an image (or into a callback) so that it
// is released when the receiving object goes (the installed asset owner
// tracks it, releasing directly through the catalog). Main thread only.
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/UIElements.h"

namespace VelkoCore {

// Keeps a sprite this file loaded itself alive for an object and releases it
// with that object. The game installs its asset helper here; without an owner
// sprites are still set but stay loaded until the catalog is cleared.
class IAssetOwner {
public:
    virtual ~IAssetOwner() = default;
    virtual void TrackDirectLoad(engine::GameObject* owner, engine::Object* asset) = 0;
};

class AddressablesExtensions {
public:
    // The reference exists and its GUID text is not empty.
    static bool IsValidReference(const engine::AssetReference* ar) { return ar != nullptr && !ar->AssetGUID().empty(); }
    static bool IsValidReference(const engine::AssetReferencePtr& ar) { return IsValidReference(ar.get()); }

    // Loads the sprite and sets it on `instance`. With `setActive` the
    // image's object is hidden until a sprite is set (and stays hidden
    // without one). A sprite loaded for an image destroyed meanwhile is
    // released at once.
    static void SetSprite(const engine::AssetReferenceSpritePtr& ar, engine::ui::Image* instance, bool setActive = true);
    // Loads the sprite, registers it with `behaviour`'s object and calls
    // `action` once with it (none on any failure).
    static void SetAction(const engine::AssetReferenceSpritePtr& ar, engine::Component* behaviour,
        std::function<void(engine::Sprite*)> action);

    // The owner of directly loaded sprites (nullptr: none). Not owned.
    static void SetAssetOwner(IAssetOwner* owner);
    static IAssetOwner* AssetOwner();
};

// Installs an asset owner for a scope and restores the previous one.
class ScopedAssetOwner {
public:
    explicit ScopedAssetOwner(IAssetOwner* owner) : _previous(AddressablesExtensions::AssetOwner())
    {
        AddressablesExtensions::SetAssetOwner(owner);
    }
    ~ScopedAssetOwner() { AddressablesExtensions::SetAssetOwner(_previous); }
    ScopedAssetOwner(const ScopedAssetOwner&) = delete;
    ScopedAssetOwner& operator=(const ScopedAssetOwner&) = delete;

private:
    IAssetOwner* _previous;
};

} // namespace VelkoCore
