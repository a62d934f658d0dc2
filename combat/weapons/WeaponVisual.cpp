/*
 * Turns a set of equipped items into part models, loading them asynchronously and then deriving
 * the muzzle from their collider boxes. A build clears the parts whose item id changed, runs one
 * routine per slot and waits for them together. prevEquippedItems ties the steps: clearing empties
 * an entry, the slot routine compares against it, and the new set is stored once the wait is over.
 * The component can be destroyed during a wait, so the code after it goes through a reference
 * taken beforehand.
 */
#include "combat/weapons/WeaponVisual.h"

#include "app/AddressablesManager.h"
#include "combat/CombatRoutineHost.h"
#include "framework/GameObjectExtensions.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace Valdrenn {

namespace {

constexpr std::array<ItemTypes, 6> kAllSlots = {ItemTypes::Helmet, ItemTypes::Body,   ItemTypes::Stock,
                                                ItemTypes::Loader, ItemTypes::Barrel, ItemTypes::Handle};
// The order parts are cleared in, and the gun parts that size the muzzle.
constexpr std::array<ItemTypes, 6> kClearOrder = {ItemTypes::Handle, ItemTypes::Barrel, ItemTypes::Body,
                                                  ItemTypes::Loader, ItemTypes::Stock,  ItemTypes::Helmet};
constexpr std::array<ItemTypes, 6> kBuildOrder = {ItemTypes::Barrel, ItemTypes::Body,  ItemTypes::Handle,
                                                  ItemTypes::Loader, ItemTypes::Stock, ItemTypes::Helmet};
// The helmet is left out, so its colliders do not stretch the box the muzzle is taken from.
constexpr std::array<ItemTypes, 5> kGunParts = {ItemTypes::Handle, ItemTypes::Barrel, ItemTypes::Body,
                                                ItemTypes::Loader, ItemTypes::Stock};

// Grows box to hold both. The two corners are computed before a field is written, because min and
// max follow from center and extents. On one axis, -1..1 joined with 0..3 gives low -1 and high 3,
// so center 1 and extent 2.
void Encapsulate(engine::Bounds& box, const engine::Bounds& other)
{
    const glm::vec3 low = glm::min(box.min(), other.min());
    const glm::vec3 high = glm::max(box.max(), other.max());
    box.center = (low + high) * 0.5f;
    box.extents = (high - low) * 0.5f;
}

// Tests a child, then its whole subtree, before the next sibling, so the first match in that order
// wins. The root's own name is not tested, and root must not be null.
engine::Transform* FindDepthFirst(engine::Transform* root, std::string_view name)
{
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Transform* child = root->GetChild(i);
        if (child->gameObject()->name() == name) return child;
        if (engine::Transform* found = FindDepthFirst(child, name)) return found;
    }
    return nullptr;
}

void DestroyPart(engine::Ref<engine::GameObject>& part)
{
    if (engine::GameObject* object = part.get()) {
        engine::Object::Destroy(object);
    }
    part = nullptr;
}

}  // namespace

WeaponVisual::WeaponVisual()
{
    // ClearVisuals leaves a slot alone when its key is absent, so each slot needs an entry even
    // while it is empty.
    for (const ItemTypes slot : kAllSlots) prevEquippedItems[slot] = nullptr;
}

engine::Ref<engine::GameObject>& WeaponVisual::Part(ItemTypes slot)
{
    switch (slot) {
    case ItemTypes::Helmet: return Helmet;
    case ItemTypes::Body: return Body;
    case ItemTypes::Stock: return Stock;
    case ItemTypes::Loader: return Loader;
    case ItemTypes::Barrel: return Barrel;
    case ItemTypes::Handle: break;
    }
    return Handle;
}

engine::Transform* WeaponVisual::Mount(ItemTypes slot) const
{
    switch (slot) {
    case ItemTypes::Helmet: return helmTransform.get();
    case ItemTypes::Body: return bodyTransform.get();
    case ItemTypes::Stock: return stockTransform.get();
    case ItemTypes::Loader: return loaderTransform.get();
    case ItemTypes::Barrel: return barrelTransform.get();
    case ItemTypes::Handle: break;
    }
    return handleTransform.get();
}

engine::Routine WeaponVisual::GenerateWeapon(std::shared_ptr<const EquippedItems> equippedItems, bool showHelmet)
{
    const engine::Ref<WeaponVisual> self(this);
    if (!equippedItems) {
        co_return;
    }
    // Must run before the slot routines: it empties the entries of changed slots, and an emptied
    // entry never counts as unchanged there.
    ClearVisuals(equippedItems.get());
    std::vector<engine::Routine> slots;
    slots.reserve(kBuildOrder.size());
    for (const ItemTypes slot : kBuildOrder) slots.push_back(SlotRoutine(equippedItems, slot));
    engine::Routine all = engine::Routines::WhenAll(std::move(slots));
    co_yield std::move(all);

    WeaponVisual* visual = self.get();
    if (visual == nullptr) {
        co_return;
    }
    // Stored only after the slots are done. Stored earlier, the items would match themselves in
    // SlotRoutine and no model would load.
    visual->prevEquippedItems = *equippedItems;
    visual->CalculateFirePoint();
    visual->EjectPointTransform = engine::Ref<engine::Transform>(FindDepthFirst(visual->transform(), "EjectPointTransform"));
    if (!visual->EjectPointTransform) {
        engine::Debug::LogWarning("No EjectPointTransform found");
    }
    if (engine::GameObject* helmet = visual->Helmet.get()) {
        helmet->SetActive(showHelmet);
    }
    visual->OnWeaponGenerated.Invoke();
}

engine::Routine WeaponVisual::SlotRoutine(std::shared_ptr<const EquippedItems> equippedItems, ItemTypes slot)
{
    const auto found = equippedItems->find(slot);
    if (found == equippedItems->end() || !found->second) {
        co_return;
    }
    const std::shared_ptr<ItemData> item = found->second;
    // Compares instances, while ClearVisuals compares item ids. Going from instance 1 to instance
    // 2 of item 7, ClearVisuals keeps the old model, this test fails, and the old model stays
    // until the new one replaces it below.
    if (const auto previous = prevEquippedItems.find(slot);
        previous != prevEquippedItems.end() && previous->second &&
        previous->second->UniqueInstanceId == item->UniqueInstanceId) {
        co_return;  // the model stays
    }
    const std::shared_ptr<ItemPrefabData> prefab = item->GetPrefab();
    AddressablesManager* assets = AddressablesManager::Instance();
    if (!prefab || assets == nullptr || !prefab->ItemAssetReferenceGameObject.RuntimeKeyIsValid()) {
        co_return;  // no model: the slot stays empty
    }
    const engine::Ref<WeaponVisual> self(this);
    const engine::Ref<engine::Transform> mount(Mount(slot));
    engine::GameObject* arrived = nullptr;
    engine::Routine load = assets->InstantiateAssetCoroutine(
        AddressableGroupType::ReleaseOnDestroy,
        std::make_shared<engine::AssetReferenceGameObject>(prefab->ItemAssetReferenceGameObject.AssetGUID), mount.get(),
        [&arrived](engine::GameObject* object) { arrived = object; });
    co_yield std::move(load);

    if (arrived == nullptr) {
        co_return;
    }
    WeaponVisual* visual = self.get();
    if (visual == nullptr) {
        AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, arrived);
        co_return;
    }
    if (slot == ItemTypes::Helmet) {
        arrived->transform()->SetLocalScale(glm::vec3(1.0f) * prefab->Scale);
    }
    if (const auto* body = dynamic_cast<const WeaponBodyItemPrefabData*>(prefab.get());
        body != nullptr && slot == ItemTypes::Body) {
        // Moves the mount and not the barrel itself, so the result does not depend on whether the
        // body or the barrel finishes loading first.
        if (engine::Transform* barrelMount = visual->barrelTransform.get()) barrelMount->SetLocalPosition(body->BarrelOffset);
    }
    if (engine::Transform* m = mount.get()) {
        VelkoCore::GameObjectExtensions::SetLayer(arrived, m->gameObject()->layer());
    }
    engine::Ref<engine::GameObject>& part = visual->Part(slot);
    DestroyPart(part);
    part = engine::Ref<engine::GameObject>(arrived);
}

void WeaponVisual::ClearVisuals(const EquippedItems* newEquippedItems)
{
    for (const ItemTypes slot : kClearOrder) {
        bool clear = true;
        if (newEquippedItems != nullptr) {
            const auto next = newEquippedItems->find(slot);
            const auto previous = prevEquippedItems.find(slot);
            if (next == newEquippedItems->end() || previous == prevEquippedItems.end()) {
                clear = false;
            } else if (!next->second != !previous->second) {
                // The negations turn both pointers into booleans, so this is true when exactly one
                // side has an item.
                clear = true;
            } else if (!next->second) {
                clear = false;
            } else {
                clear = next->second->ItemId != previous->second->ItemId;
            }
        }
        if (!clear) continue;
        DestroyPart(Part(slot));
        prevEquippedItems[slot] = nullptr;
    }
}

engine::Bounds WeaponVisual::CalculateBounds(engine::GameObject* go)
{
    engine::Bounds box;
    if (go == nullptr) {
        return box;
    }
    // The first enabled collider replaces the zero box. Merging into it would pull the origin into
    // the result: a collider spanning 2..3 would give 0..3.
    bool first = true;
    for (const engine::Collider* collider : go->GetComponentsInChildren<engine::Collider>(false)) {
        if (!collider->enabled()) continue;
        if (first) {
            box = collider->bounds();
            first = false;
        } else {
            Encapsulate(box, collider->bounds());
        }
    }
    return box;
}

void WeaponVisual::CalculateFirePoint()
{
    engine::Transform* model = transform();
    if (!FirePointTransform) {
        const glm::vec3 position = model->position();
        const glm::quat rotation = model->rotation();
        // Collider boxes are in world space, so the model is put at the origin without rotation
        // while it is measured; the boxes then read as offsets from the model. Its pose is
        // restored below.
        model->SetPosition(glm::vec3(0.0f));
        model->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        engine::Bounds box;
        for (const ItemTypes slot : kGunParts) {
            // The box starts as the zero box at the origin, so the origin stays inside it and a
            // part with no enabled collider adds nothing.
            if (engine::GameObject* part = Part(slot).get()) Encapsulate(box, CalculateBounds(part));
        }
        const glm::vec3 forward = model->forward();
        const float half = box.size().z / 2.0f;
        // The muzzle lies half the depth ahead of the center, at the barrel's height if there is a
        // barrel. With a forward of (0, 0, 1) and a box from z 0 to 1.2, half is 0.6 and z becomes
        // 0.6 + 0.6 = 1.2, the front face.
        const float y = Barrel ? CalculateBounds(Barrel.get()).center.y : box.center.y + forward.y * half;
        FirePointOffset = glm::vec3(box.center.x + forward.x * half, y, box.center.z + forward.z * half);
        model->SetPosition(position);
        model->SetRotation(rotation);
        engine::Transform* point = model->Find("FirePointTransform");
        if (point == nullptr) {
            engine::GameObject* made = engine::GameObject::Create("FirePointTransform");
            made->transform()->SetParent(model, false);
            point = made->transform();
        }
        FirePointTransform = engine::Ref<engine::Transform>(point);
    }
    engine::Transform* point = FirePointTransform.get();
    // Applied in each build, also to a point that came with the model, whose own placement is
    // overwritten.
    point->SetLocalPosition(FirePointOffset);
    point->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    point->SetLocalScale(glm::vec3(1.0f));
}

}  // namespace Valdrenn
