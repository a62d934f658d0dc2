// WeaponVisual: the component that assembles a gun (and the helmet) from the
// models of the equipped items. Each of the six item slots shows the model
// of its item's template under its mount; a build loads the changed parts
// asynchronously, keeps the parts whose item did not change, places the
// muzzle (computed once from the parts' boxes), finds the shell eject point
// and announces the finished model (OnWeaponGenerated). A unit template
// carries one for the right hand and, for dual wield, one for the left;
// the hero previews use the same component. Builds run on the game
// manager's object so that they outlive the unit. Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Physics.h"
#include "items/Fwd.h"

#include <glm/vec3.hpp>

#include <map>
#include <memory>

namespace Valdrenn {

class WeaponVisual : public engine::Component {
public:
    using EquippedItems = std::map<ItemTypes, std::shared_ptr<ItemData>>;

    WeaponVisual();

    bool LeftHand = false;
    // ---- mounts (template) ----
    engine::Ref<engine::Transform> handleTransform;
    engine::Ref<engine::Transform> barrelTransform;
    engine::Ref<engine::Transform> bodyTransform;
    engine::Ref<engine::Transform> loaderTransform;
    engine::Ref<engine::Transform> stockTransform;
    engine::Ref<engine::Transform> helmTransform;
    // ---- current part models (none when empty) ----
    engine::Ref<engine::GameObject> Helmet;
    engine::Ref<engine::GameObject> Handle;
    engine::Ref<engine::GameObject> Barrel;
    engine::Ref<engine::GameObject> Body;
    engine::Ref<engine::GameObject> Loader;
    engine::Ref<engine::GameObject> Stock;
    // The muzzle, found or made by the first build; shells leave from the
    // eject point (none when the models carry no "EjectPointTransform").
    engine::Ref<engine::Transform> FirePointTransform;
    engine::Ref<engine::Transform> EjectPointTransform;
    engine::Event<> OnWeaponGenerated;
    // What the current parts show; all six slots present, empty at first.
    EquippedItems prevEquippedItems;
    // The muzzle in the model's own space, computed by the first build.
    glm::vec3 FirePointOffset{0.0f};

    // Builds or updates the model for `equippedItems` (null: nothing, no
    // event). Run it on the game manager's object.
    engine::Routine GenerateWeapon(std::shared_ptr<const EquippedItems> equippedItems, bool showHelmet);
    // Removes the parts the new equipment changes; with none, every part.
    void ClearVisuals(const EquippedItems* newEquippedItems);
    void CalculateFirePoint();
    // The box around the object's enabled colliders (the headless stand-in
    // for its renderers); the zero box for none.
    static engine::Bounds CalculateBounds(engine::GameObject* go);

    // The part field and mount of a slot.
    engine::Ref<engine::GameObject>& Part(ItemTypes slot);
    engine::Transform* Mount(ItemTypes slot) const;

private:
    engine::Routine SlotRoutine(std::shared_ptr<const EquippedItems> equippedItems, ItemTypes slot);
};

}  // namespace Valdrenn
