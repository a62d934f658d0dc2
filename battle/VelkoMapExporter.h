// VelkoMapExporter: a map's scenery as exported placement data, one list of
// placements per scenery template, spawned at run time from the asset
// system (optionally only those inside an area) and listed so that they can
// be released again and so that scripted events find the ones carrying an
// id. Used by battle maps, the hub city and menu backdrops. The instances
// belong to the asset system's ReleaseOnDestroy group; the loader only
// lists them and holds weak references, so a released instance reads as
// absent. Main thread only.
#pragma once

#include "framework/VelkoPair.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/physics/Physics.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Valdrenn {

// One exported placement.
struct SerializedMapData {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1, 0, 0, 0};
    // Local scale; also the size of the placement's box for the area test.
    glm::vec3 Scale{1.0f};
    std::int32_t Layer = 0;
    // Id used by scripted events; 0 means none.
    std::int32_t InstanceId = 0;
    // Filled at load time from the MapDataList entry holding the placement.
    engine::AssetReferenceGameObjectPtr AssetReference;

    // The box centred on Position with size Scale overlaps or touches
    // `bounds` on all three axes.
    bool Intersects(const engine::Bounds& bounds) const;

    friend bool operator==(const SerializedMapData&, const SerializedMapData&) = default;
};

// Marks a spawned placement with its id.
class MapVisualObject final : public engine::Component {
public:
    // How far RaycastToGround looks below the object.
    static constexpr float kGroundRayLength = 1000.0f;
    std::int32_t InstanceId = 0;
    // A placing tool: casts along the object's own down axis (at most
    // kGroundRayLength, default ray-cast layers); on a hit the object moves
    // to the hit point and turns its forward axis to the hit normal.
    // Returns whether ground was hit; a miss changes nothing.
    bool RaycastToGround();
};

class VelkoMapExporter final : public engine::Component {
public:
    using Placements = VelkoCore::VelkoPair<engine::AssetReferenceGameObjectPtr, std::vector<SerializedMapData>>;

    // Added to the path-finding grid's width (x) and depth (y) when the
    // load area comes from the grid; the stage driver widens the grid by
    // twice these before it scans.
    glm::vec2 VisualBoundsExtension{10.0f, 10.0f};
    // Parent of every spawned instance; this object's transform when empty.
    engine::Ref<engine::Transform> RootTransform;
    // The placements grouped by template, in export order.
    std::vector<Placements> MapDataList;
    // Every instance of the last load, in completion order.
    std::vector<engine::Ref<engine::GameObject>> InstantiatedPrefabs;
    // The instances whose placement has an id; not emptied by ClearVisuals
    // (a later load replaces entries of the same id), and an entry whose
    // instance was released reads as none.
    std::map<std::int32_t, engine::Ref<engine::GameObject>> InstantiatedPrefabDict;

    // Spawns the placements inside the area (`overrideBounds`; else the
    // active path-finding grid plus VisualBoundsExtension unless
    // `skipAstarBounds`; else everything), at most
    // Game.ConcurrentCoroutineSteps at once. Releases the previous load's
    // instances first. Ends when every selected instance was delivered or
    // refused (an invalid template is logged and skipped).
    engine::Routine LoadMapDataAddressables(std::optional<engine::Bounds> overrideBounds, bool skipAstarBounds);
    // Releases every listed instance and empties InstantiatedPrefabs.
    void ClearVisuals();
};

}  // namespace Valdrenn
