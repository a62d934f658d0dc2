// Shop product previews: a tile whose offer grants a skin (or a pet) shows
// the offered model inside the tile. ShopPreview remembers where the model
// goes (Parent), loads it in a routine on the game manager (so it outlives
// the tile's own activity) and releases it (Clean). SkinPreview loads the
// preview hero template, marks it a shop model, rebuilds its weapon, puts
// the offered skin on it and places it with the shop design data's skin
// preview placement. Loading again releases the previous model first; a
// model delivered after its preview was destroyed is released at once.
// Main thread only.
#pragma once

#include "combat/records/UnitAttributeType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "items/Fwd.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Valdrenn {

class Pet;
class Skins;

class ShopPreview : public engine::CopyableComponent<ShopPreview> {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::GameObject> PreviewObject;
    engine::Ref<engine::Transform> Parent;

    // Stores the parent; the base does not run onInitialized.
    virtual void Initialize(engine::Transform* parent, Action onInitialized, std::shared_ptr<IDropable> drop);
    // Starts LoadPreview on the game manager's object. `index` is the skin
    // id for skins and the pet id for pets.
    void Preview(std::int32_t index, Action previewCallback);
    // Waits a frame; without a parent ends without calling back; otherwise
    // runs CreatePreviewObject to its end, then the callback.
    static engine::Routine LoadPreview(engine::Ref<ShopPreview> preview, std::int32_t index, Action previewCallback);
    // The model's loading; the base has nothing to load.
    virtual engine::Routine CreatePreviewObject(std::int32_t index);
    // Releases the model (group ReleaseOnDestroy) when the asset manager exists.
    void Clean();
};

class SkinPreview final : public engine::CopyableComponent<SkinPreview, ShopPreview> {
public:
    engine::Ref<Skins> PreviewHeroSkins;

    // The base's, keeps the drop, then runs onInitialized at once.
    void Initialize(engine::Transform* parent, Action onInitialized, std::shared_ptr<IDropable> drop) override;
    engine::Routine CreatePreviewObject(std::int32_t index) override;
    static engine::Routine LoadPreviewHero(engine::Ref<SkinPreview> preview, std::int32_t index,
                                           UnitAttributeType attributeType);
    const std::shared_ptr<IDropable>& Drop() const { return _drop; }

private:
    std::shared_ptr<IDropable> _drop;
};

// A pet offer's preview: the pet's model under the tile, placed with the
// shop design data's pet preview placement.
class PetPreview final : public engine::CopyableComponent<PetPreview, ShopPreview> {
public:
    using PetCallback = std::function<void(Pet*)>;

    // The base's, keeps the drop, then runs onInitialized at once.
    void Initialize(engine::Transform* parent, Action onInitialized, std::shared_ptr<IDropable> drop) override;
    // `index` is the pet id.
    engine::Routine CreatePreviewObject(std::int32_t index) override;
    // Loads pet `index`'s model under `parent` as PreviewObject (the
    // previous one released). `petCallback` is called (with none) only when
    // the pet has no model to load.
    static engine::Routine LoadPet(engine::Ref<PetPreview> preview, std::int32_t index, glm::vec3 position,
                                   glm::quat rotation, engine::Transform* parent, PetCallback petCallback);
    const std::shared_ptr<IDropable>& Drop() const { return _drop; }

private:
    std::shared_ptr<IDropable> _drop;
};

}  // namespace Valdrenn
