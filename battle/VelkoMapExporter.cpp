/*
 * Turns exported placement data back into scenery objects. A load first settles the area to fill,
 * then releases the previous instances, collects the placements whose boxes reach into the area,
 * and hands them as one shared work list to a limited number of concurrent steps. Each step asks
 * the asset system for one instance, and a callback places it and adds it to the exporter's lists.
 * Those lists are what the next load, or a direct clear, uses to release the objects. The waits
 * hold weak references, because the exporter or the asset manager may go away meanwhile.
 */
#include "battle/VelkoMapExporter.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CoroutineExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AstarPath.h"
#include "playerdata/LiveGameGroup.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <cmath>
#include <memory>

namespace Valdrenn {

namespace {

// One placement of a load: instantiated under the root, placed, listed.
engine::Routine SpawnPlacement(engine::Ref<VelkoMapExporter> self, std::shared_ptr<std::vector<SerializedMapData>> work,
                               int index)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (!self || assets == nullptr) {
        co_return;
    }
    // A copy, which the callback captures in turn, so the placement's values stay at hand however
    // late the instance arrives.
    const SerializedMapData placement = (*work)[static_cast<std::size_t>(index)];
    if (!VelkoCore::AddressablesExtensions::IsValidReference(placement.AssetReference)) {
        engine::Debug::LogError("Map visual without a valid template skipped");
        co_return;
    }
    // Callbacks and routines are named before the yield: temporaries with
    // owning captures in a yield expression are not safe with this compiler.
    std::function<void(engine::GameObject*)> arrived = [self, placement](engine::GameObject* instance) {
            if (instance == nullptr || !self) {
                return;
            }
            engine::Transform* t = instance->transform();
            t->SetLocalPosition(placement.Position);
            t->SetLocalRotation(placement.Rotation);
            t->SetLocalScale(placement.Scale);
            instance->SetLayer(placement.Layer);
            self->InstantiatedPrefabs.push_back(engine::Ref<engine::GameObject>(instance));
            // Id 0 gets neither a marker component nor a dictionary entry; a repeated id keeps the
            // instance that arrived last.
            if (placement.InstanceId != 0) {
                instance->AddComponent<MapVisualObject>()->InstanceId = placement.InstanceId;
                self->InstantiatedPrefabDict[placement.InstanceId] = engine::Ref<engine::GameObject>(instance);
            }
        };
    engine::Routine nested = assets->InstantiateAssetCoroutine(AddressableGroupType::ReleaseOnDestroy, placement.AssetReference,
                                                               self->RootTransform.get(), std::move(arrived));
    co_yield std::move(nested);
}

}  // namespace

bool SerializedMapData::Intersects(const engine::Bounds& bounds) const
{
    // Scale may be negative for mirrored scenery, hence the absolute value. The rotation plays no
    // part: Position 10 and Scale 4 on an axis cover 8 to 12, so bounds ending at 8 still count as
    // touching.
    const glm::vec3 half = glm::abs(Scale) * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = Position[axis] - half[axis];
        const float hi = Position[axis] + half[axis];
        if (hi < bounds.min()[axis] || lo > bounds.max()[axis]) {
            return false;
        }
    }
    return true;
}

void VelkoMapExporter::ClearVisuals()
{
    AddressablesManager* assets = AddressablesManager::Instance();
    for (const engine::Ref<engine::GameObject>& instance : InstantiatedPrefabs) {
        if (!instance) {
            continue;
        }
        // An instance the asset system does not release, or that has no manager left to release
        // it, is destroyed directly, so nothing listed stays in the scene.
        if (assets == nullptr || !assets->ReleaseAsset(AddressableGroupType::ReleaseOnDestroy, instance.get())) {
            engine::Object::Destroy(instance.get());
        }
    }
    InstantiatedPrefabs.clear();
}

engine::Routine VelkoMapExporter::LoadMapDataAddressables(std::optional<engine::Bounds> overrideBounds,
                                                          bool skipAstarBounds)
{
    // An override wins over the grid. With no override and no grid, or with the grid skipped, the
    // area stays empty and every placement is selected.
    std::optional<engine::Bounds> area = overrideBounds;
    if (!area && !skipAstarBounds) {
        engine::AstarPath* astar = engine::AstarPath::active();
        if (astar == nullptr) {
            astar = GetComponentInChildren<engine::AstarPath>(true);
        }
        if (astar != nullptr) {
            const engine::GridGraph& grid = astar->data();
            engine::Bounds box;
            box.center = grid.center;
            // Extents are half sizes, hence the final factor. A grid 20 nodes wide with node size
            // 2 and an extension of 10 gives (40 + 10) * 0.5 = 25 to each side of the centre; the
            // height reaches 500 up and down.
            box.extents = glm::vec3(static_cast<float>(grid.width) * grid.nodeSize + VisualBoundsExtension.x, 1000.0f,
                                    static_cast<float>(grid.depth) * grid.nodeSize + VisualBoundsExtension.y) *
                          0.5f;
            area = box;
        }
    }
    // Placement positions are local, so the area is shifted by the parent's local position before
    // the comparison. This applies to an override too.
    if (area && transform()->parent() != nullptr) {
        area->center -= transform()->parent()->localPosition();
    }
    ClearVisuals();
    if (!RootTransform) {
        RootTransform = engine::Ref<engine::Transform>(transform());
    }

    auto work = std::make_shared<std::vector<SerializedMapData>>();
    for (Placements& entry : MapDataList) {
        for (SerializedMapData& placement : entry.Value) {
            if (!area || placement.Intersects(*area)) {
                // The template is written into the stored entry first, so that the copy put in the
                // work list carries it to the spawning step.
                placement.AssetReference = entry.Key;
                work->push_back(placement);
            }
        }
    }
    InstantiatedPrefabs.reserve(work->size());

    AddressablesManager* assets = AddressablesManager::Instance();
    // The old visuals are already released here, so an empty selection leaves the exporter without
    // scenery.
    if (assets == nullptr || work->empty()) {
        co_return;
    }
    {
        const engine::Ref<AddressablesManager> manager(assets);
        // The wait also ends when the manager is destroyed; otherwise the load would hang. Each
        // step looks the manager up again and gives up without one.
        engine::WaitUntil ready([manager] { return !manager || manager->LocalInitialized(); });
        co_yield ready;
    }
    const engine::Ref<VelkoMapExporter> self(this);
    // The step is a free routine with its own copies: a routine made by a
    // lambda would read the lambda's captures after the lambda is gone.
    std::function<engine::Routine(int)> step = [self, work](int index) { return SpawnPlacement(self, work, index); };
    GameManager* host = GameManager::Instance();
    // A setting of zero or less still runs one step at a time.
    const int batch = std::max(1, LiveGameGroup().ConcurrentCoroutineSteps);
    engine::Routine batches = VelkoCore::CoroutineExtensions::StartMultiCoroutineConcurrent(
        host != nullptr ? static_cast<engine::Component*>(host) : this, static_cast<int>(work->size()), batch,
        std::move(step));
    co_yield std::move(batches);
}

bool MapVisualObject::RaycastToGround()
{
    engine::Transform* at = transform();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(at->position(), -at->up(), hit, kGroundRayLength)) return false;
    at->SetPosition(hit.point);
    // A normal of almost no length cannot be normalised, so the object then moves but keeps its
    // rotation.
    if (glm::length(hit.normal) > 1e-6f) {
        at->SetRotation(engine::Quaternion::FromToRotation(at->forward(), glm::normalize(hit.normal)) * at->rotation());
    }
    return true;
}

}  // namespace Valdrenn
