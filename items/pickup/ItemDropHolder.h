// ItemDropHolder: an item dropped on the battlefield, shown as its model,
// enlarged, floating and turning, with a light ray of its rarity. The combat
// code makes it from the pickup template at the enemy's position (Spawn),
// hands it the rolled item and it joins DropsOnGround. The hero collects it
// by touching its trigger collider, and at the end of a wave every pickup
// flies to the hero (MoveAllToPlayer). A pickup is only a visual: the item
// itself is recorded by the combat code when it drops.
//
// The hero is the game manager's PlayerHero (BattleQueries::PlayerHero), so
// the driver's hero spawning sets the hero the pickups go to.
//
// Main thread only.
#pragma once

#include "framework/VelkoPair.h"
#include "items/ItemData.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/physics/Physics.h"

#include <glm/vec3.hpp>

#include <optional>
#include <vector>

namespace Valdrenn {

// The headless stand-in for a model's renderers: the box the renderer would
// draw, in its object's local space. Bounds queries read the enabled ones.
class RendererBounds final : public engine::CopyableComponent<RendererBounds> {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};

    // The world-space box around the local box (its corners transformed).
    engine::Bounds WorldBounds() const;
};

class ItemDropHolder final : public engine::CopyableComponent<ItemDropHolder> {
public:
    using RarityRay = VelkoCore::VelkoPair<Rarities, engine::AssetReferenceGameObjectPtr>;

    // Set on the pickup template: the ray of each rarity, the parents of the
    // model and of the ray, the model's scale and its turning speed.
    std::vector<RarityRay> RarityRayList;
    engine::Ref<engine::Transform> ItemTransform;
    engine::Ref<engine::Transform> LootRayTransform;
    float ItemScale = 3.0f;
    // Degrees per second about the world up axis.
    float RotationSpeed = 10.0f;
    // The item model once it is placed; none before.
    engine::Ref<engine::GameObject> CurrentItem;
    // The ray instance once it is placed; none without a ray.
    engine::Ref<engine::GameObject> CurrentRay;

    // Makes a pickup from `pickupTemplate` (a copy of it) at `position`,
    // hands it `item` and adds it to DropsOnGround. None without a template.
    static ItemDropHolder* Spawn(const ItemDropHolder& pickupTemplate, const glm::vec3& position, const ItemData& item);
    // Every pickup on the ground, oldest first (destroyed ones read as none
    // until they are removed).
    static std::vector<engine::Ref<ItemDropHolder>>& DropsOnGround();
    // The wave end: every pickup on the ground flies to the hero over `time`
    // seconds and is then removed; the routines run on `host` (the game
    // manager's object), so they outlive the pickups.
    static void MoveAllToPlayer(engine::Component& host, float time = 1.0f);

    // Starts loading the template's model of `itemData` into the Game group;
    // the model is placed when it arrives (nothing for an item without a
    // template or model).
    void SetItem(const ItemData& itemData);
    const std::optional<ItemData>& Item() const { return _item; }
    // Moves this pickup to the hero over `time` seconds (the hero's position
    // read anew each frame), then removes it; at once when the pickup or the
    // hero is gone.
    engine::Routine MoveToPlayer(float time);
    // Removes this pickup from DropsOnGround and destroys it.
    void Remove();

    // The union of the world bounds of the enabled renderers under `object`;
    // an empty box at the origin when there is none.
    static engine::Bounds GetBounds(engine::GameObject* object);

    // Raised when the hero touches the pickup, before it is removed.
    engine::Event<ItemDropHolder&> Collected;

    void Update() override;
    // The hero's collider touching the pickup's trigger collects it.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void PlaceModel(engine::GameObject* model);
    void PlaceRay(engine::GameObject* ray);

    std::optional<ItemData> _item;
};

}  // namespace Valdrenn
